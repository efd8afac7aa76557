#include "script/binding/source_nesting.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace Tavimora::SquirrelBind {
namespace {

enum class TokenKind { kWord, kValue, kOperator, kOpen, kClose, kEnd };

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string_view text;
    int line = 1;
    bool lineBreakBefore = false;
};

// What a word or an operator does to the compiler's descent.
enum : unsigned {
    kNests = 1,            // takes the compiler a level deeper
    kOpensStatement = 2,   // a word that opens a statement
    kOpensHeader = 4,      // its "(" opens a header: the ")" is followed by the statement the word governs
    kContinues = 8,        // a statement goes on with it even past a ";" or a line break (if ... else)
    kEndsValue = 16,       // a word that stands for a value, as a name does
    kFollowsValue = 32,    // a word that may follow a value in the same statement
    kPrefixOnly = 64,      // an operator that nests only in front of a value ("-", "++", "--")
};

struct Classified {
    std::string_view text;
    unsigned flags;
};

constexpr Classified kWords[] = {
    {"if", kNests | kOpensStatement | kOpensHeader},
    {"else", kNests | kOpensStatement | kContinues | kFollowsValue},
    // Continues a statement only after a "do" (see openLoops below).
    {"while", kNests | kOpensStatement | kOpensHeader | kContinues | kFollowsValue},
    {"do", kNests | kOpensStatement},
    {"for", kNests | kOpensStatement | kOpensHeader},
    {"foreach", kNests | kOpensStatement | kOpensHeader},
    {"try", kNests | kOpensStatement},
    {"catch", kNests | kOpensStatement | kOpensHeader | kContinues | kFollowsValue},
    {"switch", kNests | kOpensStatement | kOpensHeader},
    {"function", kNests | kOpensStatement | kOpensHeader},
    {"class", kNests | kOpensStatement},
    {"local", kNests | kOpensStatement},
    {"return", kNests | kOpensStatement},
    {"yield", kNests | kOpensStatement},
    {"throw", kNests | kOpensStatement},
    {"typeof", kNests},
    {"clone", kNests},
    {"resume", kNests},
    {"delete", kNests},
    {"in", kFollowsValue},
    {"instanceof", kFollowsValue},
    {"extends", kFollowsValue},
    {"null", kEndsValue},
    {"true", kEndsValue},
    {"false", kEndsValue},
    {"this", kEndsValue},
    {"base", kEndsValue},
    {"vargv", kEndsValue},
    {"__LINE__", kEndsValue},
    {"__FILE__", kEndsValue},
};

constexpr Classified kNestingOperators[] = {
    {"=", kNests},  {"<-", kNests}, {"+=", kNests}, {"-=", kNests}, {"*=", kNests},        {"/=", kNests},
    {"%=", kNests}, {"?", kNests},  {"||", kNests}, {"&&", kNests}, {"@", kNests},         {"!", kNests},
    {"~", kNests},  {"-", kNests | kPrefixOnly},    {"++", kNests | kPrefixOnly},          {"--", kNests | kPrefixOnly},
};

// The flags of a word or an operator; a name that is no keyword (and any other operator) has none.
template <std::size_t N>
unsigned FlagsOf(std::string_view text, const Classified (&table)[N])
{
    for (const Classified& entry : table)
        if (entry.text.size() == text.size() && entry.text[0] == text[0] && entry.text == text) return entry.flags;
    return 0;
}

// Longest first within each length, so that the first match is the longest.
constexpr std::string_view kOperators[] = {"<=>", ">>>", "...", "::", "<-", "<=", ">=", "==", "!=", "||", "&&",
                                           "++",  "--",  "+=",  "-=", "*=", "/=", "%=", "<<", ">>"};

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the tokens of a text as the compiler's lexer delimits them; comments and blanks are skipped.
class Lexer {
public:
    Lexer(const char* text, std::size_t size) : text_(text), end_(text + size) {}

    Token Next()
    {
        Token token;
        token.lineBreakBefore = SkipBlanks();
        token.line = line_;
        if (at_ >= end_) return token;
        const char* start = at_;
        const char c = *at_;
        if (IsNameStart(c)) {
            while (at_ < end_ && IsNameChar(*at_)) ++at_;
            token.kind = TokenKind::kWord;
        } else if (IsDigit(c)) {
            SkipNumber();
            token.kind = TokenKind::kValue;
        } else if (c == '"' || c == '\'') {
            SkipQuoted(c);
            token.kind = TokenKind::kValue;
        } else if (c == '@' && at_ + 1 < end_ && at_[1] == '"') {
            SkipVerbatim();
            token.kind = TokenKind::kValue;
        } else if (c == '(' || c == '[' || c == '{') {
            ++at_;
            token.kind = TokenKind::kOpen;
        } else if (c == ')' || c == ']' || c == '}') {
            ++at_;
            token.kind = TokenKind::kClose;
        } else {
            at_ += OperatorLength();
            token.kind = TokenKind::kOperator;
        }
        token.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
        return token;
    }

private:
    // True when a line break was passed.
    bool SkipBlanks()
    {
        bool lineBreak = false;
        while (at_ < end_) {
            const char c = *at_;
            if (c == '\n') {
                lineBreak = true;
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '#' || (c == '/' && at_ + 1 < end_ && at_[1] == '/')) {
                while (at_ < end_ && *at_ != '\n') ++at_;
            } else if (c == '/' && at_ + 1 < end_ && at_[1] == '*') {
                at_ += 2;
                while (at_ < end_ && !(*at_ == '*' && at_ + 1 < end_ && at_[1] == '/')) {
                    if (*at_ == '\n') ++line_;
                    ++at_;
                }
                at_ = at_ < end_ ? at_ + 2 : end_;
            } else {
                break;
            }
        }
        return lineBreak;
    }

    void SkipNumber()
    {
        while (at_ < end_ && (IsNameChar(*at_) || *at_ == '.')) {
            const char c = *at_++;
            // The sign of an exponent belongs to the number (1.5e-3).
            if ((c == 'e' || c == 'E') && at_ < end_ && (*at_ == '-' || *at_ == '+')) ++at_;
        }
    }

    void SkipQuoted(char quote)
    {
        ++at_;
        while (at_ < end_ && *at_ != quote) {
            if (*at_ == '\\' && at_ + 1 < end_) ++at_;
            if (*at_ == '\n') ++line_;
            ++at_;
        }
        if (at_ < end_) ++at_;
    }

    void SkipVerbatim()
    {
        at_ += 2;
        while (at_ < end_) {
            if (*at_ == '"') {
                if (at_ + 1 < end_ && at_[1] == '"') {
                    at_ += 2;
                    continue;
                }
                ++at_;
                return;
            }
            if (*at_ == '\n') ++line_;
            ++at_;
        }
    }

    std::size_t OperatorLength() const
    {
        const std::size_t left = static_cast<std::size_t>(end_ - at_);
        for (std::string_view op : kOperators)
            if (op.size() <= left && std::memcmp(at_, op.data(), op.size()) == 0) return op.size();
        return 1;
    }

    const char* text_;
    const char* end_;
    const char* at_ = text_;
    int line_ = 1;
};

struct Level {
    int count = 0;         // nesting words and operators since the last certain end of a statement
    int mark = 0;          // the count just after the last word that opens a statement
    int openLoops = 0;     // "do" loops still waiting for their "while"
    bool header = false;   // a "(" that opens the header of a statement or a function's parameters
};

}  // namespace

SourceNesting MeasureSourceNesting(const char* text, std::size_t size, int limit)
{
    SourceNesting deepest;
    if (text == nullptr) return deepest;
    Lexer lexer(text, size);
    std::vector<Level> levels(1);
    int sum = 0;  // the counts of all open levels
    Token previous;
    bool previousEndsValue = false;
    bool pendingEnd = false;      // a ";" or "," was read: the next token decides whether the statement ended
    bool inFunctionName = false;  // between "function" and its parameters
    unsigned previousFlags = 0;
    for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; previous = token, token = lexer.Next()) {
        const bool word = token.kind == TokenKind::kWord;
        unsigned flags = word ? FlagsOf(token.text, kWords)
                         : token.kind == TokenKind::kOperator ? FlagsOf(token.text, kNestingOperators) : 0;
        Level& current = levels.back();
        if (word && token.text == "while") {
            // The "while" of a "do" loop goes on with its statement; any other opens a statement of its own.
            if (current.openLoops > 0) --current.openLoops;
            else flags &= ~(kContinues | kFollowsValue);
        }
        if (word && token.text == "do") ++current.openLoops;
        const bool startsStatement = token.kind == TokenKind::kValue || (word && (flags & kFollowsValue) == 0);
        if (pendingEnd || (token.lineBreakBefore && previousEndsValue)) {
            if ((flags & kContinues) != 0) {
                // The statement goes on (if ... else): only what followed its last opening word has ended.
                sum -= current.count - current.mark;
                current.count = current.mark;
            } else if (pendingEnd || startsStatement) {
                sum -= current.count;
                current.count = current.mark = 0;
            }
        }
        pendingEnd = false;

        bool endsValue = false;
        switch (token.kind) {
            case TokenKind::kOpen: {
                Level level;
                if (token.text == "(") {
                    level.header = inFunctionName || (previous.kind == TokenKind::kWord && (previousFlags & kOpensHeader) != 0) ||
                                   (previous.kind == TokenKind::kOperator && previous.text == "@");
                }
                inFunctionName = false;
                levels.push_back(level);
                break;
            }
            case TokenKind::kClose:
                if (levels.size() > 1) {
                    endsValue = !levels.back().header;
                    sum -= levels.back().count;
                    levels.pop_back();
                }
                break;
            case TokenKind::kWord:
                endsValue = (flags & (kNests | kFollowsValue)) == 0;
                if ((flags & kNests) != 0) {
                    ++current.count;
                    ++sum;
                    if ((flags & kOpensStatement) != 0) current.mark = current.count;
                }
                if (token.text == "function") inFunctionName = true;
                break;
            case TokenKind::kValue:
                endsValue = true;
                break;
            case TokenKind::kOperator: {
                if ((flags & kNests) != 0 && !((flags & kPrefixOnly) != 0 && previousEndsValue)) {
                    ++current.count;
                    ++sum;
                }
                if (token.text == ";" || token.text == ",") pendingEnd = true;
                // A postfix increment leaves a value.
                if ((token.text == "++" || token.text == "--") && previousEndsValue) endsValue = true;
                break;
            }
            case TokenKind::kEnd:
                break;
        }
        // Between "function" and its "(" stand only names and "::".
        if (!word && token.text != "::") inFunctionName = false;
        previousEndsValue = endsValue;
        previousFlags = flags;

        const int estimate = static_cast<int>(levels.size()) - 1 + sum;
        if (estimate > deepest.depth) {
            deepest.depth = estimate;
            deepest.line = token.line;
            if (estimate > limit) break;
        }
    }
    return deepest;
}

std::string CheckSourceNesting(const char* text, std::size_t size, int limit)
{
    const SourceNesting nesting = MeasureSourceNesting(text, size, limit);
    if (nesting.depth <= limit) return {};
    return "the text nests deeper than " + std::to_string(limit) + " levels at line " + std::to_string(nesting.line);
}

}  // namespace Tavimora::SquirrelBind
