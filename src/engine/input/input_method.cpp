/*
 * Turns a frame's text input into Windows IME messages, and keeps the Shift-JIS strings that
 * GetCompositionString reads back. Step is the driver: it takes either the desktop's composition
 * or the typed letters, which go through the romaji composer, and rebuilds the strings before it
 * posts a change. composing_ pairs each end message with an earlier start. A commit leaves its
 * composition open until the next Step, which closes it before looking at new input.
 */
#include "input/input_method.h"

#include <cstring>

#include "korvo/input.h"
#include "os/os.h"

namespace Korvo::Engine {

namespace {

// Read as unsigned because plain char may be signed: a lead byte such as 0xE3 would then be
// negative and pass as ASCII.
bool IsAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// Byte offset of character `n` of UTF-8 text (the end when it has fewer).
std::size_t CharacterOffset(const std::string& text, int n) {
    std::size_t i = 0;
    for (int k = 0; k < n && i < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence: in "aあb", character 2 starts at 1 + 3 =
        // 4.
        i += c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    }
    // A sequence cut short at the end of the text would step past it.
    return std::min(i, text.size());
}

}  // namespace

// Any nonzero value counts as open, so the hook hears only real changes. Closing posts nothing
// here; the next Step drops the composition.
void InputMethod::SetOpenStatus(int open) {
    open = open ? 1 : 0;
    if (open == open_) return;
    open_ = open;
    if (desktopOpen_) desktopOpen_(open_ != 0);
}

void InputMethod::SetCompositionWindow(const Tavimora::Rect<int>& area) {
    if (desktopArea_) desktopArea_(area);
}

// Sizes are in bytes and no terminator is written. A null buffer asks for the size. With 4 bytes
// stored and a length of 3, 3 are copied and 3 returned. Combined flags match no string and give
// -1.
int InputMethod::GetCompositionString(unsigned index, void* buffer, unsigned length) {
    const std::string* source = index == GCS_COMPSTR    ? &composition_
                                : index == GCS_COMPATTR ? &attributes_
                                : index == GCS_RESULTSTR ? &result_
                                                         : nullptr;
    if (!source) return -1;
    if (!buffer) return static_cast<int>(source->size());
    const unsigned n = std::min<unsigned>(length, static_cast<unsigned>(source->size()));
    std::memcpy(buffer, source->data(), n);
    return static_cast<int>(n);
}

void InputMethod::Begin(const Post& post) {
    if (composing_) return;
    composing_ = true;
    post(WM_IME_STARTCOMPOSITION, 0, 0);
}

// result_ stays, so the committed text can still be read after the end message, until the next
// commit replaces it.
void InputMethod::End(const Post& post) {
    composition_.clear();
    attributes_.clear();
    if (!composing_) return;
    composing_ = false;
    post(WM_IME_ENDCOMPOSITION, 0, 0);
}

void InputMethod::Commit(const std::string& utf8, const Post& post) {
    Begin(post);
    result_ = Os::Utf8ToSjis(utf8);
    composition_.clear();
    attributes_.clear();
    post(WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    endPending_ = true;
}

void InputMethod::ShowComposer(const Post& post) {
    if (composer_.IsEmpty()) {
        post(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR);
        End(post);
        return;
    }
    Begin(post);
    composition_.clear();
    attributes_.clear();
    for (const RomajiComposer::Piece& p : composer_.Pieces()) {
        const std::string bytes = Os::Utf8ToSjis(p.text);
        composition_ += bytes;
        attributes_.append(bytes.size(), static_cast<char>(p.converted ? ATTR_TARGET_CONVERTED : ATTR_INPUT));
    }
    composition_ += composer_.Pending();
    attributes_.append(composer_.Pending().size(), static_cast<char>(ATTR_INPUT));
    post(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR);
}

void InputMethod::Step(const std::string& typed, const TextEditing& editing, const std::function<bool(int)>& pushed,
                       const Post& post) {
    // Comes first, so that input in the frame after a commit opens a composition of its own
    // instead of joining the old one.
    if (endPending_) {
        endPending_ = false;
        End(post);
    }
    if (!open_) {
        composer_.Clear();
        desktop_ = false;
        End(post);
        return;
    }

    // The desktop's own composition.
    if (editing.seen) {
        if (!editing.text.empty()) {
            desktop_ = true;
            composer_.Clear();
            Begin(post);
            composition_.clear();
            attributes_.clear();
            const std::size_t from = CharacterOffset(editing.text, editing.start);
            const std::size_t to = CharacterOffset(editing.text, editing.start + editing.length);
            for (std::size_t i = 0; i < editing.text.size();) {
                const std::size_t next = CharacterOffset(editing.text.substr(i), 1) + i;
                // Converted one character at a time to learn how many attribute bytes each needs.
                // For "かな" with start 1 and length 1, from is 3 and to is 6: 4 bytes come out, the
                // last two marked as target.
                const std::string bytes = Os::Utf8ToSjis(editing.text.substr(i, next - i));
                const bool target = editing.length > 0 && i >= from && i < to;
                composition_ += bytes;
                attributes_.append(bytes.size(), static_cast<char>(target ? ATTR_TARGET_CONVERTED : ATTR_INPUT));
                i = next;
            }
            post(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR);
        } else if (desktop_ && typed.empty()) {
            // An emptied composition without typed text was cancelled; with typed text it falls
            // through to the commit below.
            desktop_ = false;
            post(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR);
            End(post);
        }
    }

    bool changed = false;
    if (!typed.empty()) {
        if (desktop_) {
            desktop_ = false;
            Commit(typed, post);
            return;
        }
        if (IsAscii(typed)) {
            for (char c : typed) {
                if (c == ' ' || c < 0x20 || c == 0x7F) continue;  // Space converts (its key), controls are keys
                composer_.Add(c);
                changed = true;
            }
        } else {
            // Text the composer cannot make (kana, kanji) is committed at once, after what was being composed.
            Commit(composer_.Finish() + typed, post);
            return;
        }
    }
    // While the desktop composes, these keys are left to it. Letters typed this frame are already
    // in the composer, so Enter commits them too. One key acts per frame, Enter first.
    if (!desktop_ && (!composer_.IsEmpty() || changed)) {
        if (pushed(Key::Return) || pushed(Key::NumpadEnter)) {
            if (!composer_.IsEmpty()) {
                Commit(composer_.Finish(), post);
                return;
            }
        } else if (pushed(Key::Escape)) {
            composer_.Clear();
            changed = true;
        } else if (pushed(Key::Backspace)) {
            composer_.Backspace();
            changed = true;
        } else if (pushed(Key::Space)) {
            composer_.ConvertToKatakana();
            changed = true;
        }
    }
    if (changed) ShowComposer(post);
}

}  // namespace Korvo::Engine
