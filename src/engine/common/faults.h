// Fault injection: engine operations named in EngineOptions::faults fail on purpose, so tests can
// drive every error path of the game through the real engine.
#pragma once

#include <string>

namespace Korvo::Engine {

// Counts the call and answers whether it must fail. `arg` is the call's path or name, if any.
// A fault "Op" fails every call of Op, "Op#N" the Nth call (from 1), "Op:arg" the calls with that argument.
bool ShouldFail(const char* op, const std::string& arg = {});

// Forgets the call counts (a new core starts counting afresh).
void ResetFaultCounters();

}  // namespace Korvo::Engine
