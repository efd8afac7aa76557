// Input scripts: recorded input for headless runs, one event per line keyed by frame number
// (docs/formats.md, "Engine options and input scripts").
#pragma once

#include <istream>
#include <span>
#include <string>
#include <vector>

#include "korvo/input.h"

namespace Korvo::Engine {

struct InputScriptEvent {
    enum class Kind { Move, Button, Wheel, Key, Close, Text, Screenshot };
    unsigned frame = 0;
    Kind kind = Kind::Move;
    int a = 0, b = 0;  // Move: x, y. Button: button, down. Wheel: state. Key: code, down.
    std::string text;  // Text: UTF-8. Screenshot: the file name
};

class InputScript {
public:
    // Reads the lines, up to 16 MB or 1,000,000 lines (with a message past them); a UTF-8 byte-order mark is
    // skipped. A bad line is reported on stderr with `name` and its number (the first 100 of them), and skipped.
    void Parse(std::istream& in, const std::string& name);
    // False (with a message) when the file cannot be read.
    bool Load(const std::string& path);

    // Feeds the events of `frame` to the injector, in file order.
    void Apply(unsigned frame, IInputInjector& injector) const;
    // The file names of the screenshots of `frame`, in file order.
    std::vector<std::string> Screenshots(unsigned frame) const;
    const std::vector<InputScriptEvent>& Events() const { return events_; }

private:
    std::span<const InputScriptEvent> FrameEvents(unsigned frame) const;

    std::vector<InputScriptEvent> events_;  // sorted by frame, file order within a frame
};

}  // namespace Korvo::Engine
