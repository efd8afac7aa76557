/*
 * Turns the VM's last error or a native text into a string the exception owns. LastErrorText reads
 * the error by way of the VM's stack and falls back to a fixed text, so the constructors built on
 * it work without a VM too.
 */
#include "script/binding/squirrel_error.h"

#include "script/binding/squirrel_context.h"

#include <cstdarg>
#include <cstdio>

namespace Tavimora::SquirrelBind {
namespace {

std::string LastErrorText(HSQUIRRELVM vm)
{
    if (vm == nullptr) return "unknown error";
    sq_getlasterror(vm);
    const SQChar* text = nullptr;
    std::string result = "unknown error";
    if (sq_gettype(vm, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(vm, -1, &text)) && text != nullptr) {
        result = text;
    }
    sq_poptop(vm);
    return result;
}

}  // namespace

SquirrelError::SquirrelError() : text_(LastErrorText(SquirrelContext::GetVM())) {}

SquirrelError::SquirrelError(HSQUIRRELVM vm) : text_(LastErrorText(vm)) {}

SquirrelError::SquirrelError(const SQChar* text) : text_(text != nullptr ? text : "unknown error") {}

SquirrelError::SquirrelError(std::string text) : text_(std::move(text)) {}

SquirrelError SquirrelError::Format(const SQChar* format, ...)
{
    // 257 bytes: 256 characters and the closing zero, so a formatted text of 300 characters loses
    // its last 44.
    char buffer[kMessageLimit + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return SquirrelError(std::string(buffer));
}

}  // namespace Tavimora::SquirrelBind
