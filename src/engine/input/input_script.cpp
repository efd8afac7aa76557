#include "input/input_script.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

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

bool Lookup(const std::string& word, const auto& table, int& value) {
    for (const Word& w : table) {
        if (word == w.text) {
            value = w.value;
            return true;
        }
    }
    return false;
}

bool ReadInt(std::istream& in, int& value) { return static_cast<bool>(in >> value); }

bool AtEnd(std::istream& in) {
    std::string rest;
    return !(in >> rest);
}

// One line without its comment; an error text when it is not a valid event.
std::string ParseEvent(const std::string& line, InputScriptEvent& event) {
    std::istringstream in(line);
    long long frame = 0;
    std::string verb;
    if (!(in >> frame)) return "expected a frame number first";
    if (frame < 1 || frame > 0xFFFFFFFFLL) return "the frame number must be 1 or more";
    event.frame = static_cast<unsigned>(frame);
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
    } else if (verb == "text") {
        event.kind = Kind::Text;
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
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t hash = line.find('#');
        const std::string body = line.substr(0, hash);
        if (body.find_first_not_of(" \t") == std::string::npos) continue;
        InputScriptEvent event;
        const std::string error = ParseEvent(body, event);
        if (!error.empty()) {
            std::fprintf(stderr, "%s:%d: %s; line skipped: %s\n", name.c_str(), number, error.c_str(),
                         line.c_str());
            continue;
        }
        events_.push_back(std::move(event));
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputScriptEvent& l, const InputScriptEvent& r) { return l.frame < r.frame; });
}

bool InputScript::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "input script %s: cannot be read; no scripted input\n", path.c_str());
        return false;
    }
    Parse(in, path);
    return true;
}

void InputScript::Apply(unsigned frame, IInputInjector& injector) const {
    auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const InputScriptEvent& e, unsigned f) { return e.frame < f; });
    for (; it != events_.end() && it->frame == frame; ++it) {
        switch (it->kind) {
            case Kind::Move: injector.MoveMouse(it->a, it->b); break;
            case Kind::Button: injector.SetMouseButton(it->a, it->b != 0); break;
            case Kind::Wheel: injector.TurnWheel(it->a); break;
            case Kind::Key: injector.SetKey(it->a, it->b != 0); break;
            case Kind::Close: injector.RequestClose(); break;
            case Kind::Text: injector.TypeText(it->text.c_str()); break;
        }
    }
}

}  // namespace Korvo::Engine
