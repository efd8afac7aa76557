#include "script/binding/watched_source.h"

#include <squirrel.h>

#include <cctype>

#include "script/binding/script_memory.h"

namespace Tavimora::SquirrelBind {
namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether what follows `at` (blanks and comments) crosses a line break before the next token: the loop's body then
// starts on a later line than its head, and the compiler puts a line instruction at it.
bool BodyOnLaterLine(const std::string& text, std::size_t at) {
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') return true;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        const bool comment = c == '#' || (c == '/' && at + 1 < text.size() && (text[at + 1] == '/' || text[at + 1] == '*'));
        if (!comment) return false;
        const std::size_t end = SkipStringOrComment(text, at);
        if (text.find('\n', at) < end) return true;
        at = end;
    }
    return false;
}

}  // namespace

std::size_t SkipStringOrComment(const std::string& text, std::size_t at) {
    const std::size_t n = text.size();
    const char c = text[at];
    const char next = at + 1 < n ? text[at + 1] : '\0';
    if ((c == '/' && next == '/') || c == '#') {
        const std::size_t end = text.find('\n', at);
        return end == std::string::npos ? n : end;
    }
    if (c == '/' && next == '*') {
        const std::size_t end = text.find("*/", at + 2);
        return end == std::string::npos ? n : end + 2;
    }
    if (c == '@' && next == '"') {
        for (std::size_t p = at + 2; p < n; ++p) {
            if (text[p] != '"') continue;
            if (p + 1 < n && text[p + 1] == '"') ++p;
            else return p + 1;
        }
        return n;
    }
    if (c == '"' || c == '\'') {
        for (std::size_t p = at + 1; p < n; ++p) {
            if (text[p] == '\\') ++p;
            else if (text[p] == c) return p + 1;
        }
        return n;
    }
    return at;
}

std::vector<std::size_t> LoopBodyStarts(const std::string& text) {
    const std::size_t n = text.size();
    std::vector<std::size_t> starts;
    auto add = [&](std::size_t at) {
        if (!BodyOnLaterLine(text, at)) starts.push_back(at);
    };
    for (std::size_t at = 0; at < n;) {
        if (const std::size_t end = SkipStringOrComment(text, at); end != at) {
            at = end;
            continue;
        }
        if (!IsNameChar(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < n && IsNameChar(text[end])) ++end;
        const std::string word = text.substr(at, end - at);
        at = end;
        if (word == "do") {
            add(end);
            continue;
        }
        if (word != "while" && word != "for" && word != "foreach") continue;
        std::size_t p = end;
        while (p < n && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p >= n || text[p] != '(') continue;
        int depth = 0;
        while (p < n) {
            if (const std::size_t past = SkipStringOrComment(text, p); past != p) {
                p = past;
                continue;
            }
            if (text[p] == '(') ++depth;
            else if (text[p] == ')' && --depth == 0) break;
            ++p;
        }
        if (p < n) add(p + 1);
    }
    return starts;
}

std::string WithLineBreaks(const std::string& text, const std::vector<std::size_t>& starts) {
    std::string out;
    out.reserve(text.size() + starts.size());
    std::size_t from = 0;
    for (const std::size_t at : starts) {
        out.append(text, from, at - from);
        out += '\n';
        from = at;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::size_t LineOffset(const std::string& text, long line) {
    std::size_t at = 0;
    for (long l = 1; l < line; ++l) {
        at = text.find('\n', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    return at;
}

}  // namespace Tavimora::SquirrelBind

// The library's compile, in place of its own (the library's calls reach it, squirrel.h names it): the text the reader
// gives, in its watched form, compiled by the library's own compile with line instructions.
SQRESULT sq_compile(HSQUIRRELVM vm, SQLEXREADFUNC read, SQUserPointer source, const SQChar* sourceName, SQBool raiseError) {
    using namespace Tavimora::SquirrelBind;
    using Compile = SQRESULT (*)(HSQUIRRELVM, SQLEXREADFUNC, SQUserPointer, const SQChar*, SQBool);
    static const auto compile = reinterpret_cast<Compile>(LibraryFunction("sq_compile", "compiler"));
    // The reader gives one character a call (as the compiler's reading keeps it), 0 at the end.
    std::string text;
    for (SQInteger c = read(source); c != 0; c = read(source)) text += static_cast<char>(c);
    struct Reader {
        std::string text;
        std::size_t at = 0;
    } reader{WithLineBreaks(text, LoopBodyStarts(text))};
    const SQLEXREADFUNC readWatched = [](SQUserPointer data) -> SQInteger {
        Reader& r = *static_cast<Reader*>(data);
        return r.at < r.text.size() ? static_cast<unsigned char>(r.text[r.at++]) : 0;
    };
    sq_enabledebuginfo(vm, SQTrue);
    return compile(vm, readWatched, &reader, sourceName, raiseError);
}

// The library's closure reader, in place of its own: byte code is refused.
SQRESULT sq_readclosure(HSQUIRRELVM vm, SQREADFUNC, SQUserPointer) {
    return sq_throwerror(vm, "compiled byte code is not loaded (it would run outside the game's watch over scripts)");
}
