/*
 * Turns typed ASCII into hiragana by matching a short buffer of pending letters against a spelling
 * table. Add feeds the buffer, Resolve takes from its front whatever can be decided, and finished
 * characters go through Append into pieces_, one piece per character. Text shows pieces_ and then
 * pending_, so whatever bypasses the buffer must flush it first or the typing order would change.
 * ConvertToKatakana and Finish flush as well, so no waiting letter is left behind.
 */
#include "input/romaji_composer.h"

#include <cctype>
#include <cstring>

namespace Korvo::Engine {

namespace {

struct Romaji {
    const char* letters;
    const char* kana;
};

// Hepburn and kunrei spellings; "x" and "l" give the small kana.
const Romaji kTable[] = {
    {"a", "あ"}, {"i", "い"}, {"u", "う"}, {"e", "え"}, {"o", "お"},
    {"ka", "か"}, {"ki", "き"}, {"ku", "く"}, {"ke", "け"}, {"ko", "こ"},
    {"sa", "さ"}, {"si", "し"}, {"shi", "し"}, {"su", "す"}, {"se", "せ"}, {"so", "そ"},
    {"ta", "た"}, {"ti", "ち"}, {"chi", "ち"}, {"tu", "つ"}, {"tsu", "つ"}, {"te", "て"}, {"to", "と"},
    {"na", "な"}, {"ni", "に"}, {"nu", "ぬ"}, {"ne", "ね"}, {"no", "の"},
    {"ha", "は"}, {"hi", "ひ"}, {"hu", "ふ"}, {"fu", "ふ"}, {"he", "へ"}, {"ho", "ほ"},
    {"ma", "ま"}, {"mi", "み"}, {"mu", "む"}, {"me", "め"}, {"mo", "も"},
    {"ya", "や"}, {"yu", "ゆ"}, {"yo", "よ"},
    {"ra", "ら"}, {"ri", "り"}, {"ru", "る"}, {"re", "れ"}, {"ro", "ろ"},
    {"wa", "わ"}, {"wo", "を"}, {"nn", "ん"}, {"n'", "ん"},
    {"ga", "が"}, {"gi", "ぎ"}, {"gu", "ぐ"}, {"ge", "げ"}, {"go", "ご"},
    {"za", "ざ"}, {"zi", "じ"}, {"ji", "じ"}, {"zu", "ず"}, {"ze", "ぜ"}, {"zo", "ぞ"},
    {"da", "だ"}, {"di", "ぢ"}, {"du", "づ"}, {"de", "で"}, {"do", "ど"},
    {"ba", "ば"}, {"bi", "び"}, {"bu", "ぶ"}, {"be", "べ"}, {"bo", "ぼ"},
    {"pa", "ぱ"}, {"pi", "ぴ"}, {"pu", "ぷ"}, {"pe", "ぺ"}, {"po", "ぽ"},
    {"kya", "きゃ"}, {"kyu", "きゅ"}, {"kyo", "きょ"}, {"gya", "ぎゃ"}, {"gyu", "ぎゅ"}, {"gyo", "ぎょ"},
    {"sya", "しゃ"}, {"syu", "しゅ"}, {"syo", "しょ"}, {"sha", "しゃ"}, {"shu", "しゅ"}, {"sho", "しょ"},
    {"she", "しぇ"}, {"ja", "じゃ"}, {"ju", "じゅ"}, {"jo", "じょ"}, {"je", "じぇ"},
    {"zya", "じゃ"}, {"zyu", "じゅ"}, {"zyo", "じょ"}, {"jya", "じゃ"}, {"jyu", "じゅ"}, {"jyo", "じょ"},
    {"tya", "ちゃ"}, {"tyu", "ちゅ"}, {"tyo", "ちょ"}, {"cha", "ちゃ"}, {"chu", "ちゅ"}, {"cho", "ちょ"},
    {"che", "ちぇ"}, {"nya", "にゃ"}, {"nyu", "にゅ"}, {"nyo", "にょ"},
    {"hya", "ひゃ"}, {"hyu", "ひゅ"}, {"hyo", "ひょ"}, {"bya", "びゃ"}, {"byu", "びゅ"}, {"byo", "びょ"},
    {"pya", "ぴゃ"}, {"pyu", "ぴゅ"}, {"pyo", "ぴょ"}, {"mya", "みゃ"}, {"myu", "みゅ"}, {"myo", "みょ"},
    {"rya", "りゃ"}, {"ryu", "りゅ"}, {"ryo", "りょ"},
    {"fa", "ふぁ"}, {"fi", "ふぃ"}, {"fe", "ふぇ"}, {"fo", "ふぉ"}, {"thi", "てぃ"}, {"dhi", "でぃ"},
    {"xa", "ぁ"}, {"xi", "ぃ"}, {"xu", "ぅ"}, {"xe", "ぇ"}, {"xo", "ぉ"},
    {"la", "ぁ"}, {"li", "ぃ"}, {"lu", "ぅ"}, {"le", "ぇ"}, {"lo", "ぉ"},
    {"xya", "ゃ"}, {"xyu", "ゅ"}, {"xyo", "ょ"}, {"lya", "ゃ"}, {"lyu", "ゅ"}, {"lyo", "ょ"},
    {"xtu", "っ"}, {"ltu", "っ"}, {"xtsu", "っ"}, {"xwa", "ゎ"},
};

// Matches the whole string only, so "k" finds nothing here although many spellings begin with it.
const Romaji* Exact(const std::string& letters) {
    for (const Romaji& r : kTable) {
        if (letters == r.letters) return &r;
    }
    return nullptr;
}

// Compares just the typed length, so "sh" matches "shi". An empty string would match the first
// entry; Resolve asks only while letters are pending.
bool IsPrefix(const std::string& letters) {
    for (const Romaji& r : kTable) {
        if (std::strncmp(r.letters, letters.c_str(), letters.size()) == 0) return true;
    }
    return false;
}

bool IsVowel(char c) { return std::strchr("aiueo", c) != nullptr; }

// The UTF-8 characters of a text.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE3 means three bytes, so the six bytes of "きゃ" become
        // two pieces.
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Hiragana U+3041..U+3096 to katakana (U+30A1..U+30F6); other characters stay.
std::string ToKatakana(const std::string& ch) {
    if (ch.size() != 3) return ch;
    // Joins the 4, 6 and 6 payload bits: あ is E3 81 82, which gives 0x3042. Adding 0x60 makes
    // 0x30A2, written back below as E3 82 A2, ア.
    const unsigned cp = ((static_cast<unsigned char>(ch[0]) & 0x0F) << 12) |
                        ((static_cast<unsigned char>(ch[1]) & 0x3F) << 6) | (static_cast<unsigned char>(ch[2]) & 0x3F);
    if (cp < 0x3041 || cp > 0x3096) return ch;
    const unsigned k = cp + 0x60;
    std::string out(3, '\0');
    out[0] = static_cast<char>(0xE0 | (k >> 12));
    out[1] = static_cast<char>(0x80 | ((k >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (k & 0x3F));
    return out;
}

}  // namespace

void RomajiComposer::Append(const std::string& text) {
    for (const std::string& ch : Characters(text)) pieces_.push_back({ch, false});
}

void RomajiComposer::Add(char c) {
    // An apostrophe joins the buffer only after a lone "n", to complete the spelling "n'".
    // Anywhere else it is an ordinary character.
    if (std::isalpha(static_cast<unsigned char>(c)) || (c == '\'' && pending_ == "n")) {
        pending_ += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        Resolve();
        return;
    }
    // The waiting letters were typed before this character, so they must reach pieces_ first.
    FlushPending();
    Append(c == '-' ? "ー" : std::string(1, c));
}

// Each pass either returns or removes one letter, so the loop ends. Typing "kka": "k" waits, "kk"
// gives っ and keeps "k", then "ka" gives か.
void RomajiComposer::Resolve() {
    while (!pending_.empty()) {
        if (const Romaji* r = Exact(pending_)) {
            Append(r->kana);
            pending_.clear();
            return;
        }
        const char first = pending_[0];
        if (pending_.size() >= 2 && first == pending_[1] && first != 'n' && !IsVowel(first)) {
            Append("っ");
            pending_.erase(0, 1);
            continue;
        }
        // "n" before another consonant is complete: "nk" gives ん and keeps "k". "ny" has to wait,
        // as it may become にゃ; "nn" and "n'" were already matched above.
        if (first == 'n' && pending_.size() >= 2 && !IsVowel(pending_[1]) && pending_[1] != 'y') {
            Append("ん");
            pending_.erase(0, 1);
            continue;
        }
        if (IsPrefix(pending_)) return;
        // No spelling starts this way, so the first letter stays as typed and the rest is tried
        // again: "kt" leaves a Latin k and "t" waits.
        Append(std::string(1, first));
        pending_.erase(0, 1);
    }
}

// Letters that never found their vowel stay Latin, except a lone "n". An empty buffer adds no
// piece.
void RomajiComposer::FlushPending() {
    if (pending_ == "n") {
        Append("ん");
    } else {
        Append(pending_);
    }
    pending_.clear();
}

void RomajiComposer::Backspace() {
    // Pending letters are shown last, so they go first. Removing one leaves a shorter prefix of a
    // spelling, which needs no new Resolve.
    if (!pending_.empty()) {
        pending_.pop_back();
    } else if (!pieces_.empty()) {
        pieces_.pop_back();
    }
}

void RomajiComposer::ConvertToKatakana() {
    FlushPending();
    for (Piece& p : pieces_) {
        // Characters without a katakana form keep their text but are marked converted too; pieces
        // typed afterwards start unmarked.
        p.text = ToKatakana(p.text);
        p.converted = true;
    }
}

std::string RomajiComposer::Finish() {
    FlushPending();
    // The text must be taken before Clear empties both buffers.
    const std::string text = Text();
    Clear();
    return text;
}

void RomajiComposer::Clear() {
    pieces_.clear();
    pending_.clear();
}

std::string RomajiComposer::Text() const {
    std::string text;
    for (const Piece& p : pieces_) text += p.text;
    return text + pending_;
}

}  // namespace Korvo::Engine
