// The built-in romaji-to-kana composer of the input method, for desktops without an input method of their own
// (and headless runs): ASCII letters become hiragana as they are typed, a pending consonant waits for its
// vowel, doubled consonants give a small tsu, "-" the long-vowel mark, and anything else stays as typed. The
// whole composition can be turned into katakana, which then is the converted clause. UTF-8 throughout; the
// table is in docs/formats.md.
#pragma once

#include <string>
#include <vector>

namespace Korvo::Engine {

class RomajiComposer {
public:
    struct Piece {
        std::string text;  // one character, UTF-8
        bool converted;    // part of the converted (katakana) clause
    };

    // One typed ASCII character.
    void Add(char c);
    // Removes the last pending letter, else the last character.
    void Backspace();
    // Turns the whole composition (a lone pending "n" included) into katakana, marked converted.
    void ConvertToKatakana();
    // The text to commit (a lone pending "n" becomes ん), and the composer is emptied.
    std::string Finish();
    void Clear();

    bool IsEmpty() const { return pieces_.empty() && pending_.empty(); }
    // The composition as shown: the characters, then the pending letters as typed.
    std::string Text() const;
    const std::vector<Piece>& Pieces() const { return pieces_; }
    const std::string& Pending() const { return pending_; }

private:
    void Resolve();
    void FlushPending();
    void Append(const std::string& text);

    std::vector<Piece> pieces_;
    std::string pending_;
};

}  // namespace Korvo::Engine
