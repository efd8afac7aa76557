// The text history: a shown text cut into display lines of at most 22 columns.
#include <algorithm>

#include "app/game_state.h"
#include "gamelib/text.h"

namespace Tavimora {

namespace {

constexpr int kBacklogColumns = 22;
// Texts are taken as from a 1024-byte buffer with its terminator.
constexpr std::size_t kBacklogTextBytes = 1023;
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;

// The first byte of a double-byte Shift-JIS character; half-width katakana (0xA1..0xDF) are single bytes.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool IsLineBreak(unsigned char b) { return b == kCR || b == kLF; }

// Walks the text; every byte at or past its end reads as 0, and a zero byte ends it as in the buffer.
class TextCursor {
public:
    explicit TextCursor(const std::string& text)
        : text_(text.data()), size_(std::min(text.size(), kBacklogTextBytes)) {}
    unsigned char At(std::size_t i) const {
        return i < size_ ? static_cast<unsigned char>(text_[i]) : 0;
    }
    unsigned char operator*() const { return At(p_); }
    // Appends one character (a lead byte with its trail, when there is one) and steps past it.
    void TakeCharacter(std::string& line) {
        const unsigned char b = At(p_);
        line += static_cast<char>(b);
        ++p_;
        if (IsLeadByte(b) && At(p_) != 0) {
            line += static_cast<char>(At(p_));
            ++p_;
        }
    }
    int NextCode() const { return At(p_) * 256 + At(p_ + 1); }
    void Skip() { ++p_; }
    std::size_t Position() const { return p_; }

private:
    const char* text_;
    std::size_t size_;
    std::size_t p_ = 0;
};

// A ruby "@{reading}base@": only the base counts, one column a character, and it is never split.
int TakeRuby(TextCursor& at, std::string& line) {
    at.TakeCharacter(line);  // '@'
    at.TakeCharacter(line);  // '{'
    int columns = 0;
    bool readingDone = false;
    while (*at != '@' && *at != 0) {
        const unsigned char b = *at;
        if (b == '}') readingDone = true;
        at.TakeCharacter(line);
        if (IsLeadByte(b) && readingDone) ++columns;
    }
    if (*at == '@') at.TakeCharacter(line);
    return columns;
}

}  // namespace

void CAppGameState::AddBacklogText(int kind, const std::string& text, const std::string& voice) {
    TextCursor at(text);
    while (IsLineBreak(*at)) at.Skip();
    std::vector<std::string> lines;
    while (*at != 0) {
        std::string line;
        int column = 0;
        while (column < kBacklogColumns && *at != 0) {
            const unsigned char b = *at;
            if (IsLineBreak(b)) {
                while (IsLineBreak(*at)) at.Skip();
                break;
            }
            if (b == '@' && at.At(at.Position() + 1) == '{') {
                column += TakeRuby(at, line);
                continue;
            }
            at.TakeCharacter(line);
            // A closing mark after the last column stays on this line.
            const bool lastColumn = column + 1 >= kBacklogColumns;
            if (IsLeadByte(b) && lastColumn && Gamelib::IsKinsoku(static_cast<unsigned>(at.NextCode()))) continue;
            ++column;
        }
        if (!line.empty()) lines.push_back(std::move(line));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        backlog_.push_back({kind, lines[i], i == 0 && kind == 0 ? voice : std::string()});
    }
}

}  // namespace Tavimora
