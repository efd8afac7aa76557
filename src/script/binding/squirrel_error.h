#pragma once
// The one exception type of the script binding layer.
//
// The text is always copied: the VM's last error may be replaced or collected by the next script
// call, so an error that only pointed into the VM could show a stale or freed text.

#include <squirrel.h>

#include <exception>
#include <string>

namespace Tavimora::SquirrelBind {

class SquirrelError : public std::exception {
public:
    // Takes the last error of the current VM; "unknown error" when there is none or it is no string.
    SquirrelError();
    // Takes the last error of the given VM.
    explicit SquirrelError(HSQUIRRELVM vm);
    explicit SquirrelError(const SQChar* text);
    explicit SquirrelError(std::string text);

    // printf-style text, cut to the layer's 256-character message limit.
    [[gnu::format(printf, 1, 2)]] static SquirrelError Format(const SQChar* format, ...);

    const SQChar* Text() const noexcept { return text_.c_str(); }
    const char* what() const noexcept override { return text_.c_str(); }

    static constexpr int kMessageLimit = 256;

private:
    std::string text_;
};

}  // namespace Tavimora::SquirrelBind
