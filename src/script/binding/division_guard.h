#pragma once
// The one integer division that traps: the smallest integer divided by -1.
//
// The VM divides two script integers with the processor's signed division, after checking only for
// a zero divisor. On x86-64 the quotient of -2^63 / -1 does not fit and the instruction raises a
// fault, which the process would die of (`(-9223372036854775807-1) / -1`, `% -1`, `/= -1`). No hook
// of the VM sees the operands, and the operands are only known when the statement runs, so the
// guard is a handler of the fault itself: when it comes from a division instruction of the VM's
// library whose divisor is -1 and whose dividend is -2^63, it completes the instruction as the VM's
// multiplication completes -2^63 * -1 (the result wraps to -2^63, the remainder is 0) and lets the
// script go on. Every other fault goes to the handler that was there before, or kills the process
// as it always did.
//
// Other processors do not trap on this division and need no guard.

namespace Tavimora::SquirrelBind {

// Installs the handler once per process (later calls do nothing). False when it could not be
// installed (the guard is then missing, and said so on stderr).
bool GuardIntegerDivision();

}  // namespace Tavimora::SquirrelBind
