// The check the scenario scripts pass at build time: no Shift-JIS character whose second byte is 0x5C ("\")
// inside an ordinary "..." string literal, where the script lexer would read that byte as an escape. Verbatim
// @"..." strings, comments and character literals are not checked. Header-only so the tests use it too.
#pragma once

#include <string>
#include <vector>

namespace ScriptEncoder {

inline bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Line numbers (from 1) of every offending character in the Shift-JIS text.
inline std::vector<int> FindBackslashTrailBytes(const std::string& text) {
    enum State { kCode, kLineComment, kBlockComment, kString, kVerbatim, kChar };
    std::vector<int> lines;
    State state = kCode;
    int line = 1;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == '\n') ++line;
        switch (state) {
            case kCode:
                if (c == '/' && next == '/') state = kLineComment, ++i;
                else if (c == '/' && next == '*') state = kBlockComment, ++i;
                else if (c == '#') state = kLineComment;
                else if (c == '@' && next == '"') state = kVerbatim, ++i;
                else if (c == '"') state = kString;
                else if (c == '\'') state = kChar;
                else if (IsShiftJisLead(c) && next != 0 && next != '\n') ++i;
                break;
            case kLineComment:
                if (c == '\n') state = kCode;
                else if (IsShiftJisLead(c) && next != 0 && next != '\n') ++i;
                break;
            case kBlockComment:
                if (c == '*' && next == '/') state = kCode, ++i;
                else if (IsShiftJisLead(c) && next != 0 && next != '\n') ++i;
                break;
            case kVerbatim:
                if (c == '"' && next == '"') ++i;
                else if (c == '"') state = kCode;
                else if (IsShiftJisLead(c) && next != 0 && next != '\n') ++i;
                break;
            case kString:
            case kChar:
                if (IsShiftJisLead(c) && next != 0) {
                    if (next == 0x5C && state == kString) lines.push_back(line);
                    ++i;
                } else if (c == '\\') {
                    ++i;
                    if (next == '\n') ++line;
                } else if ((state == kString && c == '"') || (state == kChar && c == '\'') || c == '\n') {
                    state = kCode;
                }
                break;
        }
    }
    return lines;
}

}  // namespace ScriptEncoder
