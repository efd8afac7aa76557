// The demo story's own words as the game shows and keeps them (the scripts as the build encodes them): every
// line of a page (up to its line breaks) fits one row of the text history, so that no page leaves a character
// or two alone on a row of their own there; and the two lesson pages before the first shoot name each control
// the shoot is played with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/game_state.h"

namespace Tavimora::Testing {
namespace {

namespace fs = std::filesystem;

struct StoryPage {
    std::string file;
    int id = 0;
    std::string text;
};

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A string literal at `at` ("..." with its escapes, or @"..." taken as written): its text, `at` past it.
std::string ReadLiteral(const std::string& s, std::size_t& at) {
    const bool verbatim = s[at] == '@';
    at += verbatim ? 2 : 1;
    std::string out;
    while (at < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[at]);
        if (IsLead(b) && at + 1 < s.size()) {
            out += s.substr(at, 2);
            at += 2;
        } else if (b == '"') {
            ++at;
            if (!verbatim || at >= s.size() || s[at] != '"') break;
            out += '"', ++at;
        } else if (b == '\\' && !verbatim && at + 1 < s.size()) {
            const char e = s[at + 1];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            at += 2;
        } else {
            out += char(b), ++at;
        }
    }
    return out;
}

// Every page, prompt and line the scripts show with a literal number: the text of its second argument, its
// string literals joined, a call among them (a rank letter) standing as "SS", the longest it gives.
std::vector<StoryPage> StoryPages() {
    std::vector<StoryPage> pages;
    const fs::path folder = fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "script";
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".nut") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string call : {"Page(", "Prompt(", "TextOut("}) {
            for (std::size_t at = s.find(call); at != std::string::npos; at = s.find(call, at + 1)) {
                if (at > 0 && IsNameChar(s[at - 1])) continue;
                std::size_t p = at + call.size();
                if (p >= s.size() || s[p] < '0' || s[p] > '9') continue;
                StoryPage page{e.path().filename().string(), std::stoi(s.substr(p)), ""};
                p = s.find(',', p) + 1;
                for (int depth = 1; p < s.size() && depth > 0;) {
                    const char c = s[p];
                    if (c == '"' || (c == '@' && p + 1 < s.size() && s[p + 1] == '"')) {
                        const std::string literal = ReadLiteral(s, p);
                        if (depth == 1) page.text += literal;
                        continue;
                    }
                    if (c == '(') {
                        if (depth == 1 && p > 0 && IsNameChar(s[p - 1])) page.text += "SS";
                        ++depth;
                    } else if (c == ')') {
                        --depth;
                    }
                    ++p;
                }
                pages.push_back(page);
            }
        }
    }
    return pages;
}

// Whether the text holds the word, starting on a character (a single byte of the word may be the second
// byte of a double-byte character).
bool Holds(const std::string& text, const std::string& word) {
    for (std::size_t at = 0; at < text.size(); at += IsLead(static_cast<unsigned char>(text[at])) ? 2 : 1)
        if (text.compare(at, word.size(), word) == 0) return true;
    return false;
}

// The player's names as long as the naming screen lets them be: six double-byte characters each.
std::string WithLongestNames(std::string text) {
    const std::string name = "ああああああ";
    for (const std::string key : {"@first_name", "@last_name"})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), name);
    return text;
}

TEST(DemoStoryTextTest, EveryLineOfAPageIsOneRowOfTheTextHistory) {
    const std::vector<StoryPage> pages = StoryPages();
    ASSERT_GE(pages.size(), 25u) << "the story's pages are read from the scripts";
    CAppGameState game(nullptr);
    for (const StoryPage& page : pages) {
        const std::string text = WithLongestNames(page.text);
        std::size_t lines = 0;
        for (std::size_t from = 0; from <= text.size();) {
            std::size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            if (end > from) ++lines;
            from = end + 1;
        }
        game.ClearBacklog();
        game.AddBacklogText(1, text, "");
        EXPECT_EQ(game.GetBacklog().size(), lines)
            << page.file << ", page " << page.id << ": a line longer than the history's row is cut there";
    }
}

TEST(DemoStoryTextTest, TheLessonPagesNameEveryControlOfTheShoot) {
    std::map<int, std::string> lesson;
    for (const StoryPage& page : StoryPages())
        if (page.file == "ep01.nut" && (page.id == 150 || page.id == 151)) lesson[page.id] += page.text;
    ASSERT_EQ(lesson.size(), 2u) << "the two lesson pages of the first episode";
    const std::string both = lesson[150] + lesson[151];
    const struct {
        const char* words;
        const char* control;
    } kControls[] = {
        {"マウス", "the pointer turns the camera"}, {"左クリック", "the shutter"},
        {"右クリック", "the command ring"},        {"Return", "the bomb's key"},
        {"ボム", "the bomb"},                      {"Y", "the retry of the take"},
        {"U", "the way back to the dress-up"},     {"WASD", "the keys that walk"},
        {"Space", "the key that crouches"},
    };
    for (const auto& c : kControls) EXPECT_TRUE(Holds(both, c.words)) << c.control;
}

}  // namespace
}  // namespace Tavimora::Testing
