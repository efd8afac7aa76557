/*
 * Reads a text script into a list of events sorted by frame, then replays one frame at a time.
 * Parse splits the stream into lines itself, within fixed bounds, and hands each to ParseEvent,
 * which returns an error text or an empty string for success; a bad line costs only itself. Apply
 * and Screenshots both find their frame by binary search, which relies on the sort at the end of
 * Parse. Neither consumes events, so applying a frame twice injects its input twice.
 */
#include "input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <span>

#include "input/key_table.h"

namespace Korvo::Engine {

namespace {

using Kind = InputScriptEvent::Kind;

struct Word {
    const char* text;
    int value;
};
constexpr Word kButtons[] = {{"left", 0}, {"right", 1}};
constexpr Word kDirections[] = {{"down", 1}, {"up", 0}};
constexpr Word kWheelTurns[] = {{"up", kWheelUp}, {"down", kWheelDown}};

// Exact, case-sensitive match; value is left alone when the word is not in the table.
bool Lookup(const std::string& word, const auto& table, int& value) {
    for (const Word& w : table) {
        if (word == w.text) {
            value = w.value;
            return true;
        }
    }
    return false;
}

// A script is read up to these bounds (a device or a runaway file would otherwise be read forever), and only so
// many of its bad lines are reported, each quoted up to kQuotedChars.
constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
constexpr int kMaxLines = 1000000;
constexpr int kMaxReportedLines = 100;
constexpr std::size_t kQuotedChars = 200;

// Stops at the first character that cannot belong to the number. "move 10 20x" reads 20 and leaves
// "x" for AtEnd to reject, while "move 1.5 2" fails because the second read meets ".5".
bool ReadInt(std::istream& in, int& value) { return static_cast<bool>(in >> value); }

bool AtEnd(std::istream& in) {
    std::string rest;
    return !(in >> rest);
}

// The frame number: digits only, 0 (the start-up settings window, before the first frame) to the largest
// frame count.
std::string ParseFrame(const std::string& token, unsigned& frame) {
    long long value = 0;
    const char* first = token.data();
    const char* last = first + token.size();
    const auto [end, code] = std::from_chars(first, last, value);
    // A partly numeric token such as "12a" stops before its end and is refused here. Out-of-range
    // numbers are let through, to get a more exact message below.
    if (end != last || (code != std::errc() && code != std::errc::result_out_of_range))
        return "expected a frame number first";
    // On overflow from_chars leaves value at 0, so the code must be tested before the value.
    // 99999999999999999999 is caught here by its code; 4294967296 fits a long long and is caught
    // by the last test.
    if (code == std::errc::result_out_of_range && token[0] != '-') return "the frame number must be at most 4294967295";
    if (code == std::errc::result_out_of_range || value < 0) return "the frame number must be 0 or more";
    if (value > 0xFFFFFFFFLL) return "the frame number must be at most 4294967295";
    frame = static_cast<unsigned>(value);
    return {};
}

// One line without its comment; an error text when it is not a valid event.
std::string ParseEvent(const std::string& line, InputScriptEvent& event) {
    // "12 key down 28" gives frame 12, Key, a = 28, b = 1; "12 down left" gives Button, a = 0, b =
    // 1. On an error the event may be half filled, and the caller drops it.
    std::istringstream in(line);
    std::string token, verb;
    if (!(in >> token)) return "expected a frame number first";
    if (std::string error = ParseFrame(token, event.frame); !error.empty()) return error;
    if (!(in >> verb)) return "expected an event after the frame number";

    std::string word;
    if (verb == "move") {
        event.kind = Kind::Move;
        if (!ReadInt(in, event.a) || !ReadInt(in, event.b)) return "move needs x and y";
    } else if (verb == "down" || verb == "up") {
        event.kind = Kind::Button;
        event.b = verb == "down";
        if (!(in >> word) || !Lookup(word, kButtons, event.a)) return verb + " needs left or right";
    } else if (verb == "wheel") {
        event.kind = Kind::Wheel;
        if (!(in >> word) || !Lookup(word, kWheelTurns, event.a)) return "wheel needs up or down";
    } else if (verb == "key") {
        event.kind = Kind::Key;
        if (!(in >> word) || !Lookup(word, kDirections, event.b)) return "key needs down or up";
        if (!ReadInt(in, event.a)) return "key needs a DirectInput code";
        if (event.a < 1 || event.a >= kKeyCount) return "key code outside 1..255";
    } else if (verb == "close") {
        event.kind = Kind::Close;
    } else if (verb == "screenshot") {
        // A plain file name: the run's screenshot folder holds it, whatever the script says.
        event.kind = Kind::Screenshot;
        if (!(in >> event.text)) return "screenshot needs a file name";
        const bool plain = event.text.size() <= 100 && event.text[0] != '.' &&
                           event.text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                        "0123456789._-") == std::string::npos;
        // The size is tested before compare, since size() - 4 would wrap for a shorter name.
        // "a.bmp" is the shortest name accepted, and the ending must be in lower case.
        if (!plain || event.text.size() < 5 || event.text.compare(event.text.size() - 4, 4, ".bmp") != 0)
            return "screenshot needs a file name of letters, digits, \".\", \"-\" and \"_\" ending in .bmp";
    } else if (verb == "text") {
        event.kind = Kind::Text;
        // Takes the rest of the line, inner and trailing spaces included, so there is nothing left
        // for AtEnd to check. Parse has already cut the line at its first '#', so typed text
        // cannot contain one.
        std::getline(in >> std::ws, event.text);
        if (event.text.empty()) return "text needs the text to type";
        return {};
    } else {
        return "unknown event \"" + verb + "\"";
    }
    if (!AtEnd(in)) return "unexpected words at the end";
    return {};
}

}  // namespace

void InputScript::Parse(std::istream& in, const std::string& name) {
    std::string line;
    int number = 0, badLines = 0;
    std::size_t total = 0;
    bool bounded = false;
    auto take = [&] {
        // Blank and comment lines count too, so that reported numbers match the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A UTF-8 byte-order mark before the first line is no part of it.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        const std::size_t hash = line.find('#');
        const std::string body = line.substr(0, hash);
        if (body.find_first_not_of(" \t") == std::string::npos) return;
        InputScriptEvent event;
        const std::string error = ParseEvent(body, event);
        if (error.empty()) {
            events_.push_back(std::move(event));
        } else if (++badLines <= kMaxReportedLines) {
            const bool cut = line.size() > kQuotedChars;
            std::fprintf(stderr, "%s:%d: %s; line skipped: %s%s\n", name.c_str(), number, error.c_str(),
                         line.substr(0, kQuotedChars).c_str(), cut ? "..." : "");
        }
    };
    // Reading in chunks bounds the memory even for input without a line break. A line may span
    // chunks, so `line` lives outside the loop.
    char chunk[64 * 1024];
    while (!bounded) {
        if (total >= kMaxBytes) {
            // Looks one byte ahead, so that a script of exactly the largest size ends without a
            // message.
            if (in.peek() != std::char_traits<char>::eof()) {
                std::fprintf(stderr, "%s: only the first %zu MB are read\n", name.c_str(), kMaxBytes / (1024 * 1024));
                bounded = true;
            }
            break;
        }
        // The request never exceeds what the limit leaves. At the end of the input read reports
        // failure but gcount still counts the last, short chunk.
        in.read(chunk, std::streamsize(std::min(sizeof chunk, kMaxBytes - total)));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        total += got;
        for (std::size_t i = 0; i < got && !bounded; ++i) {
            if (chunk[i] != '\n') {
                line += chunk[i];
                continue;
            }
            take();
            line.clear();
            if (number >= kMaxLines && (i + 1 < got || in.peek() != std::char_traits<char>::eof())) {
                std::fprintf(stderr, "%s: only the first %d lines are read\n", name.c_str(), kMaxLines);
                bounded = true;
            }
        }
    }
    // A last line without a line break still counts. After a limit was hit the rest is dropped, as
    // it may be half a line.
    if (!bounded && !line.empty()) take();
    if (badLines > kMaxReportedLines)
        std::fprintf(stderr, "%s: %d bad lines in all (only the first %d are reported)\n", name.c_str(), badLines,
                     kMaxReportedLines);
    // Stable, because events of one frame must keep file order: frames 5, 3, 5 become 3, 5, 5 with
    // the two 5s as written. It sorts the whole list, so a second Parse merges its events with the
    // first's.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputScriptEvent& l, const InputScriptEvent& r) { return l.frame < r.frame; });
}

bool InputScript::Load(const std::string& path) {
    std::error_code ec;
    // Checked first because some platforms open a folder as a stream and fail only on reading.
    // With ec nothing is thrown, and a missing path goes on to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "input script %s: is a folder; no scripted input\n", path.c_str());
        return false;
    }
    // Binary, so the bytes arrive unchanged on each platform; Parse strips the carriage returns
    // itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "input script %s: cannot be read; no scripted input\n", path.c_str());
        return false;
    }
    Parse(in, path);
    return true;
}

// With events at frames 1, 4, 4, 9, frame 4 gives positions 1 up to 3, and frame 5 gives an empty
// span at 3. The span points into events_, so a later Parse can invalidate it.
std::span<const InputScriptEvent> InputScript::FrameEvents(unsigned frame) const {
    const auto first = std::partition_point(events_.begin(), events_.end(),
                                            [frame](const InputScriptEvent& e) { return e.frame < frame; });
    const auto last = std::partition_point(first, events_.end(),
                                           [frame](const InputScriptEvent& e) { return e.frame == frame; });
    return {first, last};
}

void InputScript::Apply(unsigned frame, IInputInjector& injector) const {
    for (const InputScriptEvent& e : FrameEvents(frame)) {
        switch (e.kind) {
            case Kind::Move: injector.MoveMouse(e.a, e.b); break;
            case Kind::Button: injector.SetMouseButton(e.a, e.b != 0); break;
            case Kind::Wheel: injector.TurnWheel(e.a); break;
            case Kind::Key: injector.SetKey(e.a, e.b != 0); break;
            case Kind::Close: injector.RequestClose(); break;
            case Kind::Text: injector.TypeText(e.text.c_str()); break;
            // Not input: the caller collects these through Screenshots.
            case Kind::Screenshot: break;
        }
    }
}

std::vector<std::string> InputScript::Screenshots(unsigned frame) const {
    std::vector<std::string> names;
    for (const InputScriptEvent& e : FrameEvents(frame))
        if (e.kind == Kind::Screenshot) names.push_back(e.text);
    return names;
}

}  // namespace Korvo::Engine
