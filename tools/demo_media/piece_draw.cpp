#include "piece_draw.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <utility>

#include "screens/title/clientlist_atlas.h"

namespace fs = std::filesystem;

namespace DemoMedia {

namespace {

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// The picture being drawn, and the stand-ins noted so far ({file, piece}).
fs::path g_drawing;
std::set<std::pair<std::string, std::string>>& StandIns() {
    static std::set<std::pair<std::string, std::string>> standIns;
    return standIns;
}

// The opaque bar of a choice cell (325 x 155): left, top, right, bottom, inclusive. The story stacks its
// answers 30 to 33 pixels apart with every label in the middle of its cell (its 28-row line from row 57 to 84):
// each bar is that line with its outline row above and below, 30 rows, so it holds its own label whole on its
// face and no bar covers another: the upper pair meet edge to edge, the lower pair stand three rows apart
// (docs/formats.md, "Demo story timeline").
constexpr int kChoicePlate[4] = {12, 56, 312, 85};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// What a piece of a sheet or a picture of its own looks like: a focus ring only round its edge; a story choice
// a bar inside its cell, clear around it (the pointer finds the choices by their pixels, docs/formats.md, demo
// timelines); a mask a plain white shape; a whole-screen picture a scene; a base a quiet plate; every other
// piece a plate with its label (buttons in the colour of their state).

void DrawPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    if (name == "フォーカス") {
        Plate(s, r.x, r.y, r.w, r.h, {kOver.top, kOver.bottom, kOver.outline, kInk}, RadiusFor(r.w, r.h));
        for (int y = r.y + 6; y < r.y + r.h - 6; ++y)
            for (int x = r.x + 6; x < r.x + r.w - 6; ++x) s.Set(x, y, {0, 0, 0}, 0);
        return;
    }
    if (StartsWith(name, "choice_")) {
        // One colour over the whole bar: the story shows its text on it and fades the bars not chosen.
        const Style state = StyleOf(name);
        Plate(s, r.x + kChoicePlate[0], r.y + kChoicePlate[1], kChoicePlate[2] - kChoicePlate[0] + 1,
              kChoicePlate[3] - kChoicePlate[1] + 1, {state.top, state.top, state.outline, state.text}, 10);
        return;
    }
    if (name == "mask" || name.find("mask") != std::string::npos) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) s.Set(x, y, kWhite, 255);
        return;
    }
    // A client's portrait ("client011") and request card ("request011"), picked by the client's number.
    for (const char* kind : {"client", "request"}) {
        const std::size_t n = std::string(kind).size();
        if (name.size() != n + 3 || !StartsWith(name, kind) ||
            !std::all_of(name.begin() + std::ptrdiff_t(n), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto client = std::uint32_t(std::stoul(name.substr(n)));
        // The client list's cells interlock line with line: its portraits are round.
        if (n == 6) Portrait(s, r.x, r.y, r.w, r.h, client, true);
        else RequestCard(s, r.x, r.y, r.w, r.h, client);
        return;
    }
    if (name == "背景ベース" && r.w >= 1024 && r.h >= 576) {
        std::vector<Cell> cells;
        for (int k = 0; k < Tavimora::kClientCount; ++k) cells.push_back({Tavimora::ClientCell(k).x, Tavimora::ClientCell(k).y});
        ClientListBoard(s, cells, 76);
        return;
    }
    if (r.w >= 1024 && r.h >= 576) {
        DrawScene(s, SceneOf(StartsWith(name, "base") ? "stage" : "studio"), TimeOfDay::kDay);
        // A whole-screen picture that is no base would once show its name on a plate over the scene.
        if (!IsBase(name)) NoteStandIn(g_drawing, name);
        return;
    }
    const std::string label = IsBase(name) ? "" : LabelOf(name);
    if (ShowsItsName(name, label)) NoteStandIn(g_drawing, name);
    LabelledPlate(s, r.x, r.y, r.w, r.h, name, label);
}

bool WritePieces(const fs::path& file, int width, int height, const std::vector<Tavimora::AtlasRow>& rows,
                 const PieceDrawer& draw) {
    g_drawing = file;
    const int n = std::max(width, height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4, 0);
    DemoLook::Surface surface(rgba, width, height, n);
    // A bitmap has no transparency: its piece stands in front of a sky.
    if (file.extension() == ".bmp") DemoLook::DrawScene(surface, DemoLook::Scene::kSky, DemoLook::TimeOfDay::kDay);
    for (const Tavimora::AtlasRow& row : rows)
        if (!draw || !draw(surface, row)) DrawPiece(surface, row);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    bool written = false;
    if (file.extension() == ".bmp") {
        // A bitmap is written with 24 bits per pixel, as Windows dialogs show them.
        std::vector<std::uint8_t> rgb;
        rgb.reserve(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
                rgb.insert(rgb.end(), p, p + 3);
            }
        }
        written = stbi_write_bmp(file.c_str(), width, height, 3, rgb.data()) != 0;
    } else {
        written = stbi_write_png(file.c_str(), width, height, 4, rgba.data(), n * 4) != 0;
    }
    if (!written) std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
    return written;
}

bool ShowsItsName(const std::string& name, const std::string& label) {
    if (label.empty()) return false;
    // A name's parts are joined by underscores ("0010_ジャケット"); no word a player reads has one.
    if (label.find('_') != std::string::npos) return true;
    bool letters = false, lower = true;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (!IsAsciiLetter(label[i])) continue;
        letters = true;
        lower = lower && label[i] >= 'a';
        // A key run into words, with no space between them: "確認YES" (not a letter of a word, "Tシャツ").
        const bool run = (i > 0 && IsAsciiLetter(label[i - 1])) || (i + 1 < label.size() && IsAsciiLetter(label[i + 1]));
        const bool touches = (i > 0 && static_cast<unsigned char>(label[i - 1]) >= 0x80) ||
                             (i + 1 < label.size() && static_cast<unsigned char>(label[i + 1]) >= 0x80);
        if (run && touches) return true;
    }
    const bool words = std::any_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (letters && lower && !words) return true;  // a key: "beach", "icon"
    // A piece with no state is no button: showing the words of its own name, it stands in for a picture.
    return DemoLook::StateOf(name) == DemoLook::State::kNone && label == DemoLook::LabelOf(name);
}

void NoteStandIn(const fs::path& file, const std::string& piece) {
    StandIns().insert({file.string(), piece});
}

bool WriteStandIns(const fs::path& media) {
    std::ofstream out(media / "standins.txt", std::ios::trunc);
    for (const auto& [file, piece] : StandIns())
        out << fs::path(file).lexically_relative(media).string() << ": " << piece << "\n";
    out.flush();
    if (!out) std::fprintf(stderr, "demo_media_generator: cannot write %s\n", (media / "standins.txt").c_str());
    return bool(out);
}

}  // namespace DemoMedia

