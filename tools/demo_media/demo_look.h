// The look of the demo pictures: one palette, the state of a piece read from the end of its row name, the
// label a button shows, and the colour of a piece's face at each of its rows. Header-only and free of the
// drawing code, so that whole-game tests read the colours they expect from here rather than repeating them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace DemoLook {

struct Rgb {
    std::uint8_t r, g, b;
    constexpr std::uint32_t Packed() const { return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b; }
};

// A piece's face runs from top to bottom in a soft vertical gradient inside a thin outline.
struct Style {
    Rgb top, bottom, outline, text;
};

// The palette: deep ink, warm paper, and the four button states.
inline constexpr Rgb kInk{46, 42, 64};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Style kPaper{{252, 249, 242}, {234, 226, 214}, {160, 142, 130}, kInk};
inline constexpr Style kOff{{96, 128, 200}, {62, 90, 164}, {36, 52, 104}, kWhite};
inline constexpr Style kOver{{255, 222, 132}, {242, 184, 74}, {168, 112, 30}, kInk};
inline constexpr Style kOn{{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, kWhite};
inline constexpr Style kDisabled{{184, 184, 190}, {156, 156, 164}, {112, 112, 120}, {104, 104, 112}};
// The tags of the costume lists (NEW, 新柄, 新色, 重複): white text on red.
inline constexpr Style kTag{{244, 92, 92}, {210, 48, 64}, {255, 255, 255}, kWhite};
// Panels and plates that are not buttons take one of these soft tints, chosen by their name.
inline constexpr Rgb kTints[] = {{236, 228, 246}, {226, 238, 248}, {246, 232, 226}, {230, 244, 232},
                                 {250, 242, 222}, {240, 230, 238}};

enum class State { kNone, kOff, kOver, kOn, kDisabled };

inline bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The state a row's name ends with ("bt_はいoff", "btロケーション_no", "OK over"); the name without it in stem.
inline State StateOf(const std::string& name, std::string* stem = nullptr) {
    struct Ending {
        const char* tail;
        State state;
    };
    static const Ending kEndings[] = {{"disabled", State::kDisabled}, {"over", State::kOver}, {"off", State::kOff},
                                      {"no", State::kDisabled},       {"on", State::kOn}};
    for (const Ending& e : kEndings) {
        if (!EndsWith(name, e.tail)) continue;
        std::string rest = name.substr(0, name.size() - std::string(e.tail).size());
        while (!rest.empty() && (rest.back() == '_' || rest.back() == ' ')) rest.pop_back();
        if (stem) *stem = rest;
        return e.state;
    }
    if (stem) *stem = name;
    return State::kNone;
}

inline std::uint32_t Hash(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

constexpr Rgb Shade(Rgb c, int percent) {
    return {std::uint8_t(c.r * percent / 100), std::uint8_t(c.g * percent / 100), std::uint8_t(c.b * percent / 100)};
}

// A button's style by its state; any other piece a plate of the tint its name picks, a shade darker below.
inline Style StyleOf(const std::string& name) {
    switch (StateOf(name)) {
        case State::kOff: return kOff;
        case State::kOver: return kOver;
        case State::kOn: return kOn;
        case State::kDisabled: return kDisabled;
        case State::kNone: break;
    }
    const Rgb tint = kTints[Hash(name) % (sizeof kTints / sizeof kTints[0])];
    return {tint, Shade(tint, 90), Shade(tint, 55), kInk};
}

// The face's colour at row y of a piece h rows high (inside its outline and away from its corners).
constexpr Rgb FaceAt(const Style& s, int y, int h) {
    const int span = h > 1 ? h - 1 : 1;
    auto mix = [&](int a, int b) { return std::uint8_t(a + (b - a) * y / span); };
    return {mix(s.top.r, s.bottom.r), mix(s.top.g, s.bottom.g), mix(s.top.b, s.bottom.b)};
}

// What a piece shows as its label: the row name without its family prefix and its state ("bt_はいoff" ->
// "はい", "fico_トップスover" -> "トップス", "txt_セーブ" -> "セーブ"); underscores become spaces.
inline std::string LabelOf(const std::string& name) {
    std::string s;
    StateOf(name, &s);
    static const char* const kPrefixes[] = {"icoカテゴリ_", "fico_", "bt_", "bt", "txt_", "ttl_", "icon_", "ico_",
                                            "ico", "time_0", "cat_", "st_",  "name_", "roll_", "naming_"};
    for (const char* prefix : kPrefixes) {
        const std::string p(prefix);
        if (s.size() > p.size() && s.compare(0, p.size(), p) == 0) {
            s = s.substr(p.size());
            break;
        }
    }
    for (char& c : s)
        if (c == '_') c = ' ';
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Bases, frames and panels that other pieces or the game's text are drawn over: they show no label.
inline bool IsBase(const std::string& name) {
    static const char* const kBases[] = {"frame", "panel", "guide", "base", "sheet", "strip", "台座"};
    const std::string label = LabelOf(name);
    for (const char* b : kBases)
        if (label == b || name.rfind("base", 0) == 0) return true;
    return name.find("ベース") != std::string::npos || name.find("枠") != std::string::npos;
}

// A sheet's rows named by what their buttons say: a row whose name without its state is one of the labels' rows
// takes that label ("game_off" -> "ゲーム_off"), so that the drawing shows it in the colour of the row's state;
// the texels each row covers stay those of the game's table. Labels are {row, label} pairs.
template <typename Row, typename Labels>
void Relabel(std::vector<Row>& rows, const Labels& labels) {
    for (Row& row : rows) {
        std::string stem;
        StateOf(row.name, &stem);
        for (const auto& l : labels) {
            if (stem != l.row) continue;
            row.name = l.label + row.name.substr(stem.size());
            break;
        }
    }
}

}  // namespace DemoLook
