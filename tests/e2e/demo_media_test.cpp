// The demo media as the build generates them: every picture the game loads is designed, none drawn as a
// labelled stand-in that shows its own name or key; every file the scenario names is made; the pages the game
// opens in the browser are there, each a page of its own; the README calls the title's buttons by their words, and
// it, the manual and the preview pad name every control where a player looks for them; the dress-up screen's
// sheets draw each piece inside its own place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../../tools/demo_media/preview_pad_words.h"
#include "../../tools/demo_media/title_labels.h"
#include "app/web_pages.h"
#include "graphics/image_decoder.h"
#include "screens/dressup/dressup_atlas.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DemoMediaTest, NoPictureIsALabelledStandIn) {
    const fs::path list = fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "standins.txt";
    std::ifstream in(list, std::ios::binary);
    ASSERT_TRUE(in) << list << " was not written by the media generator";
    const std::string standIns((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(standIns, "") << "pictures drawn as labelled stand-ins (picture: piece):\n" << standIns;
}

// A script that names a picture the generator does not make shows nothing there, and the game only says so on
// stderr when the picture is loaded: the files are checked here against the scripts' own words, the pictures
// of the save list (named by their file within their folder) too.
TEST(DemoMediaTest, EveryFileTheScenarioNamesIsMade) {
    const fs::path root(TAVIMORA_MEDIA_ROOT);
    const struct {
        std::regex call;
        std::vector<std::string> folders;  // where the named file lies, each one checked
    } kNames[] = {
        {std::regex(R"re("(media/[^"]+\.(png|ogv|ogg))")re"), {""}},
        {std::regex(R"re(SetEpisodeName\("([^"]+)"\))re"), {"media/cg/sys/save/episode/"}},
        {std::regex(R"re(SetSavePointName\("([^"]+)"\))re"), {"media/cg/sys/save/point/"}},
        {std::regex(R"re(SetLumiraPositionName\("([^"]+)"\))re"),
         {"media/cg/sys/save/position/", "media/cg/sys/posi/position/"}},
    };
    std::set<std::string> named;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TAVIMORA_SOURCE_DIR) / "demo/media/script")) {
        if (e.path().extension() != ".nut") continue;
        const std::string text = ReadAll(e.path());
        for (const auto& kind : kNames) {
            for (std::sregex_iterator m(text.begin(), text.end(), kind.call), end; m != end; ++m) {
                for (const std::string& folder : kind.folders) {
                    const std::string file = folder + (*m)[1].str();
                    named.insert(file);
                    EXPECT_TRUE(fs::exists(root / file)) << e.path().filename() << " names " << file << ", not made";
                }
            }
        }
    }
    // The episodes' own words in the save list, the meeting's two places and the ending's picture among them.
    for (const char* file : {"media/cg/sys/save/episode/Episode2.png", "media/cg/bg/bg_park.png",
                             "media/cg/ev/ev_ending01.png"})
        EXPECT_EQ(named.count(file), 1u) << file << " is named by no script";
}

// The manual, its troubleshooting page, the product's page, the update page and the liner notes lie beside the
// program (where the game opens them), each a page of its own; every link on them leads to a file that is there.
TEST(DemoMediaTest, TheWebPagesAreThereAndTheirLinksLeadToPages) {
    const fs::path root(TAVIMORA_MEDIA_ROOT);
    std::set<std::string> bodies;
    for (const char* page : {Tavimora::kManualIndexPage, Tavimora::kManualTroublePage, Tavimora::kProductPage,
                             Tavimora::kUpdatePage, Tavimora::kLinerNotesPage}) {
        const std::string html = ReadAll(root / page);
        ASSERT_FALSE(html.empty()) << page << " was not written";
        EXPECT_TRUE(bodies.insert(html).second) << page << " is the same page as another one";
        const std::regex link(R"re(href="([^"#]+))re");
        for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m)
            EXPECT_TRUE(fs::exists((root / page).parent_path() / (*m)[1].str())) << page << " links " << (*m)[1];
    }
}

// A player follows the README's words on the title menu: in its paragraphs about the title, every quoted
// Japanese word is the label of one of the title's buttons.
TEST(DemoMediaTest, TheReadmeCallsTheTitlesButtonsByTheirLabels) {
    const std::string readme = ReadAll(fs::path(TAVIMORA_SOURCE_DIR) / "README.md");
    ASSERT_FALSE(readme.empty());
    std::set<std::string> labels;
    for (const DemoMedia::TitleLabel& l : DemoMedia::kTitleLabels) labels.insert(l.label);
    const std::regex quoted(R"re("([^"\n]+)")re");
    int checked = 0;
    std::size_t at = 0;
    while (at < readme.size()) {
        std::size_t end = readme.find("\n\n", at);
        if (end == std::string::npos) end = readme.size();
        const std::string paragraph = readme.substr(at, end - at);
        at = end + 2;
        if (paragraph.find("title") == std::string::npos) continue;
        for (std::sregex_iterator m(paragraph.begin(), paragraph.end(), quoted), stop; m != stop; ++m) {
            const std::string word = (*m)[1].str();
            if (std::all_of(word.begin(), word.end(), [](char c) { return (unsigned char)c < 0x80; })) continue;
            ++checked;
            EXPECT_EQ(labels.count(word), 1u) << "the README says \"" << word << "\"; no title button reads so";
        }
    }
    EXPECT_GT(checked, 0) << "the README names no button of the title";
}

// The line of `text` that starts with `marker` (a table row), empty when there is none.
std::string RowOf(const std::string& text, const std::string& marker) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, marker.size(), marker) == 0) return text.substr(at, end - at);
        at = end + 1;
    }
    return "";
}

// Every key the shoot's camera and the dress-up preview read is named where a player looks for the controls:
// the README's table, the manual's table and the preview pad's own words. Space crouches and Shift turns to
// her in every shoot, V jumps in the free one; Home and End are told apart (Home the whole of her, End the
// close view turned to the front), as they do different things.
TEST(DemoMediaTest, EveryControlIsNamedWhereThePlayerReadsIt) {
    const std::string readme = ReadAll(fs::path(TAVIMORA_SOURCE_DIR) / "README.md");
    const std::string manual = ReadAll(fs::path(TAVIMORA_MEDIA_ROOT) / Tavimora::kManualIndexPage);
    std::string pad;
    for (const char* line : DemoMedia::kPreviewPadLines) pad += std::string(line) + "\n";
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    const struct {
        const char* where;
        const std::string& text;
        const char* row;  // the start of its line
        std::vector<const char*> words;
    } kRows[] = {
        {"README", readme, "| shoot |", {"Space", "Shift"}},
        {"README", readme, "| free shoot |", {"V jumps"}},
        {"README", readme, "| dress-up preview |", {"Home", "whole", "End", "front"}},
        {"manual", manual, "<tr><td>撮影</td>", {"Space", "Shift"}},
        {"manual", manual, "<tr><td>フリー撮影</td>", {"V でジャンプ"}},
        {"manual", manual, "<tr><td>着せ替えのプレビュー</td>", {"Home", "全身", "End", "正面"}},
        {"preview pad", pad, "", {"Home", "全身", "End", "正面"}},
    };
    for (const auto& r : kRows) {
        const std::string row = r.row[0] ? RowOf(r.text, r.row) : r.text;
        ASSERT_FALSE(row.empty()) << r.where << " has no row " << r.row;
        for (const char* word : r.words) EXPECT_NE(row.find(word), std::string::npos) << r.where << ", " << r.row << ": " << word;
    }
}

// Every piece of the dress-up screen's sheets is drawn inside its own place: no texel outside every row's
// rectangle is drawn, so that no picture shows through another one the screen puts over the place it spills
// into (the preview buttons' round pictures once spilled under the translucent turning pad).
TEST(DemoMediaTest, TheDressupSheetsDrawEachPieceInsideItsPlace) {
    std::map<std::string, std::vector<const Tavimora::AtlasRow*>> sheets;
    for (const Tavimora::AtlasRow& r : Tavimora::kDressupAtlas) sheets[r.file].push_back(&r);
    for (const Tavimora::AtlasRow& r : Tavimora::kPositionAtlas) sheets[r.file].push_back(&r);
    ASSERT_EQ(sheets.size(), 6u);
    for (const auto& [file, rows] : sheets) {
        SCOPED_TRACE(file);
        const char* folder = file == Tavimora::kPositionSheet ? "posi" : "cos";
        const std::string bytes = ReadAll(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "cg" / "sys" / folder / file);
        Korvo::Engine::DecodedImage sheet;
        std::string error;
        ASSERT_TRUE(Korvo::Engine::DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                               sheet, error))
            << error;
        std::vector<bool> placed(std::size_t(sheet.width) * std::size_t(sheet.height), false);
        for (const Tavimora::AtlasRow* r : rows)
            for (int y = std::max(0, r->y); y < std::min(sheet.height, r->y + r->h); ++y)
                for (int x = std::max(0, r->x); x < std::min(sheet.width, r->x + r->w); ++x)
                    placed[std::size_t(y) * std::size_t(sheet.width) + std::size_t(x)] = true;
        int spilt = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < sheet.height; ++y) {
            for (int x = 0; x < sheet.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(sheet.width) + std::size_t(x);
                if (placed[i] || sheet.bgra[i * 4 + 3] == 0) continue;
                if (spilt++ == 0) firstX = x, firstY = y;
            }
        }
        EXPECT_EQ(spilt, 0) << "texels drawn outside every piece, the first at (" << firstX << ", " << firstY << ")";
    }
}

}  // namespace
