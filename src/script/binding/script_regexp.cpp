#include "script/binding/script_regexp.h"

#include <cctype>
#include <cstring>

namespace Tavimora::SquirrelBind {
namespace {

// Node kinds. A node of a plain character has the character (a signed byte) as its kind; the others lie past every
// byte.
enum Kind : int {
    kRepeat = 256,  // x* x+ x? x{n} x{n,} x{n,m}: `left` the node repeated, `right` the least count << 16 | the most
    kEither,        // a|b: `left` and `right` the two branches
    kGroup,         // (...): `left` the first node inside, `right` the group's number
    kPlainGroup,    // (?:...)
    kAnyChar,       // .
    kSet,           // [...]: `left` the first member
    kNamedSet,      // \w and the like: `left` the letter
    kNotSet,        // [^...]
    kSpan,          // a-z inside a set: `left` and `right` the two ends
    kTextEnd,       // $
    kTextStart,     // ^
    kWordEdge,      // \b or \B: `left` the letter
    kBalanced,      // \mxy: `left` the opening character, `right` the closing one
};

// A repeat with no most count: 0xFFFF, as the pattern's "*", "+" and "{n,}" give it.
constexpr int kUnbounded = 0xFFFF;
constexpr std::ptrdiff_t kNone = -1;

// The C library's classes, as the library asks them for a signed byte (the C locale answers the same for a negative
// byte as for the byte plus 256).
bool IsPrint(int c) { return std::isprint(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(int c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsSpace(int c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool InNamedSet(int letter, int c) {
    const auto u = static_cast<unsigned char>(c);
    switch (letter) {
        case 'a': return std::isalpha(u) != 0;
        case 'A': return std::isalpha(u) == 0;
        case 'w': return std::isalnum(u) != 0 || c == '_';
        case 'W': return std::isalnum(u) == 0 && c != '_';
        case 's': return std::isspace(u) != 0;
        case 'S': return std::isspace(u) == 0;
        case 'd': return std::isdigit(u) != 0;
        case 'D': return std::isdigit(u) == 0;
        case 'x': return std::isxdigit(u) != 0;
        case 'X': return std::isxdigit(u) == 0;
        case 'c': return std::iscntrl(u) != 0;
        case 'C': return std::iscntrl(u) == 0;
        case 'p': return std::ispunct(u) != 0;
        case 'P': return std::ispunct(u) == 0;
        case 'l': return std::islower(u) != 0;
        case 'u': return std::isupper(u) != 0;
        default: return false;
    }
}

// The letters that name a set after a backslash.
bool NamesSet(int c) { return c != 0 && std::strchr("aAwWsSdDxXcCpPlu", c) != nullptr; }

}  // namespace

// Reads a pattern into nodes. Each element links to the element after it through `next`; a group holds the list
// inside it, an alternative the lists on either side.
class ScriptRegexp::Compiler {
public:
    Compiler(const char* pattern, std::size_t size, std::vector<Node>& nodes)
        : pattern_(pattern), size_(static_cast<std::ptrdiff_t>(::strnlen(pattern, size))), nodes_(nodes) {}

    struct Fault {
        const char* message;
    };

    // The number of groups; Fault when the pattern is not one.
    std::ptrdiff_t Run() {
        const std::ptrdiff_t whole = Add(kGroup);
        nodes_[std::size_t(whole)].left = List();
        if (Peek() != 0) throw Fault{"unexpected character"};
        return groups_;
    }

private:
    // The byte at the reading place, as a signed byte; zero at (and past) the end.
    int Peek() const { return at_ < size_ ? static_cast<signed char>(pattern_[at_]) : 0; }
    // The byte at the reading place, which is then passed.
    int Take() {
        const int c = Peek();
        ++at_;
        return c;
    }
    void Expect(int c) {
        if (Peek() != c) throw Fault{"expected paren"};
        ++at_;
    }

    std::ptrdiff_t Add(int kind) {
        Node node{kind};
        if (kind == kGroup) node.right = groups_++;
        nodes_.push_back(node);
        return static_cast<std::ptrdiff_t>(nodes_.size()) - 1;
    }
    Node& At(std::ptrdiff_t index) { return nodes_[std::size_t(index)]; }

    // [^] element ... [| list]
    std::ptrdiff_t List() {
        std::ptrdiff_t first = kNone;
        if (Peek() == '^') {
            ++at_;
            first = Add(kTextStart);
        }
        const std::ptrdiff_t element = Element();
        if (first != kNone) At(first).next = element;
        else first = element;
        if (Peek() == '|') {
            ++at_;
            const std::ptrdiff_t either = Add(kEither);
            At(either).left = first;
            const std::ptrdiff_t other = List();
            At(either).right = other;
            first = either;
        }
        return first;
    }

    // One element with its repeat, then (recursively) the elements after it up to the end of its list.
    std::ptrdiff_t Element() {
        std::ptrdiff_t element = kNone;
        switch (Peek()) {
            case '(': {
                ++at_;
                std::ptrdiff_t group = kNone;
                if (Peek() == '?') {
                    ++at_;
                    Expect(':');
                    group = Add(kPlainGroup);
                } else {
                    group = Add(kGroup);
                }
                const std::ptrdiff_t inside = List();
                At(group).left = inside;
                element = group;
                Expect(')');
                break;
            }
            case '[':
                ++at_;
                element = Set();
                Expect(']');
                break;
            case '$':
                ++at_;
                element = Add(kTextEnd);
                break;
            case '.':
                ++at_;
                element = Add(kAnyChar);
                break;
            default:
                element = Character(false);
                break;
        }

        bool repeated = true;
        unsigned least = 0, most = 0;
        switch (Peek()) {
            case '*': ++at_; least = 0; most = kUnbounded; break;
            case '+': ++at_; least = 1; most = kUnbounded; break;
            case '?': ++at_; least = 0; most = 1; break;
            case '{':
                ++at_;
                if (!IsDigit(Peek())) throw Fault{"number expected"};
                // The counts are kept in 16 bits each, as the library keeps them.
                least = static_cast<std::uint16_t>(Number());
                if (Peek() == '}') {
                    most = least;
                    ++at_;
                } else if (Peek() == ',') {
                    ++at_;
                    most = kUnbounded;
                    if (IsDigit(Peek())) most = static_cast<std::uint16_t>(Number());
                    Expect('}');
                } else {
                    throw Fault{", or } expected"};
                }
                break;
            default: repeated = false; break;
        }
        if (repeated) {
            const std::ptrdiff_t repeat = Add(kRepeat);
            At(repeat).left = element;
            At(repeat).right = static_cast<std::ptrdiff_t>((least << 16) | most);
            element = repeat;
        }

        const int c = Peek();
        if (c != '|' && c != ')' && c != '*' && c != '+' && c != 0) {
            const std::ptrdiff_t after = Element();
            At(element).next = after;
        }
        return element;
    }

    std::int64_t Number() {
        std::int64_t value = Take() - '0';
        std::int64_t place = 10;
        while (IsDigit(Peek())) {
            value = value * 10 + (Take() - '0');
            if (place == 1000000000) throw Fault{"overflow in numeric constant"};
            place *= 10;
        }
        return value;
    }

    // A character, or after a backslash a control character, a named set, a word edge or a balanced pair.
    std::ptrdiff_t Character(bool inSet) {
        if (Peek() == '\\') {
            ++at_;
            const int c = Peek();
            switch (c) {
                case 'n': ++at_; return Add('\n');
                case 't': ++at_; return Add('\t');
                case 'r': ++at_; return Add('\r');
                case 'f': ++at_; return Add('\f');
                case 'v': ++at_; return Add('\v');
                case 'm': {
                    ++at_;
                    const int open = Take();
                    const int close = Peek();
                    ++at_;
                    if (open == 0 || close == 0) throw Fault{"balanced chars expected"};
                    if (open == close) throw Fault{"open/close char can't be the same"};
                    const std::ptrdiff_t balanced = Add(kBalanced);
                    At(balanced).left = open;
                    At(balanced).right = close;
                    return balanced;
                }
                case 'b':
                case 'B':
                    if (!inSet) {
                        ++at_;
                        const std::ptrdiff_t edge = Add(kWordEdge);
                        At(edge).left = c;
                        return edge;
                    }
                    break;
                default:
                    if (NamesSet(c)) {
                        ++at_;
                        const std::ptrdiff_t set = Add(kNamedSet);
                        At(set).left = c;
                        return set;
                    }
                    break;
            }
            ++at_;
            return Add(c);
        }
        if (!IsPrint(Peek())) throw Fault{"letter expected"};
        return Add(Take());
    }

    // The end of a span inside a set: a character, or a control character after a backslash.
    int SpanEnd() {
        if (Peek() == '\\') {
            ++at_;
            switch (const int c = Take()) {
                case 'v': return '\v';
                case 'n': return '\n';
                case 't': return '\t';
                case 'r': return '\r';
                case 'f': return '\f';
                default: return c;
            }
        }
        if (!IsPrint(Peek())) throw Fault{"letter expected"};
        return Take();
    }

    // [...] or [^...], after the "[": its members chained through `next` from the set's `left`.
    std::ptrdiff_t Set() {
        std::ptrdiff_t set = kNone;
        if (Peek() == '^') {
            set = Add(kNotSet);
            ++at_;
        } else {
            set = Add(kSet);
        }
        if (Peek() == ']') throw Fault{"empty class"};
        std::ptrdiff_t last = set;      // the member the next one is chained to
        std::ptrdiff_t pending = kNone;  // the member read last, chained once it is known not to start a span
        while (Peek() != ']') {
            if (Peek() == '-' && pending != kNone) {
                ++at_;
                const std::ptrdiff_t span = Add(kSpan);
                // A named set before "-" lies past every byte: "invalid range" too.
                if (At(pending).kind > Peek()) throw Fault{"invalid range"};
                At(span).left = At(pending).kind;
                const int end = SpanEnd();
                At(span).right = end;
                At(last).next = span;
                last = span;
                pending = kNone;
            } else {
                if (pending != kNone) {
                    At(last).next = pending;
                    last = pending;
                }
                pending = Character(true);
            }
        }
        if (pending != kNone) At(last).next = pending;
        At(set).left = At(set).next;
        At(set).next = kNone;
        return set;
    }

    const char* pattern_;
    std::ptrdiff_t size_;
    std::ptrdiff_t at_ = 0;
    std::ptrdiff_t groups_ = 0;
    std::vector<Node>& nodes_;
};

std::unique_ptr<ScriptRegexp> ScriptRegexp::Compile(const char* pattern, std::size_t size, std::string& error) {
    std::unique_ptr<ScriptRegexp> regexp(new ScriptRegexp());
    try {
        const std::ptrdiff_t groups = Compiler(pattern, size, regexp->nodes_).Run();
        regexp->groups_.assign(std::size_t(groups), Group{});
    } catch (const Compiler::Fault& fault) {
        error = fault.message;
        return nullptr;
    }
    error.clear();
    return regexp;
}

int ScriptRegexp::CharAt(std::ptrdiff_t at) const {
    return at >= 0 && at < size_ ? static_cast<signed char>(text_[at]) : 0;
}

void ScriptRegexp::Count() {
    if (++steps_ % kStepsPerCheck == 0 && stop_->ShouldStop()) throw Stopped{};
}

void ScriptRegexp::Begin(const char* text, std::size_t size, std::ptrdiff_t start, std::ptrdiff_t end, StopQuestion& stop) {
    text_ = text;
    size_ = static_cast<std::ptrdiff_t>(size);
    start_ = start;
    end_ = end;
    steps_ = 0;
    stop_ = &stop;
    // The groups of an earlier call say nothing about this text, nor do the closing characters found in it.
    for (Group& group : groups_) group = Group{};
    lastClosing_.assign(nodes_.size(), kNotLooked);
}

std::ptrdiff_t ScriptRegexp::LastClosing(std::ptrdiff_t index) {
    std::ptrdiff_t& last = lastClosing_[std::size_t(index)];
    if (last != kNotLooked) return last;
    const int close = int(nodes_[std::size_t(index)].right);
    last = kNone;
    for (std::ptrdiff_t p = end_ - 1; p >= start_; --p) {
        Count();
        if (CharAt(p) == close) {
            last = p;
            break;
        }
    }
    return last;
}

bool ScriptRegexp::InClass(std::ptrdiff_t member, int c) const {
    for (; member != kNone; member = nodes_[std::size_t(member)].next) {
        const Node& node = nodes_[std::size_t(member)];
        switch (node.kind) {
            case kSpan:
                if (c >= node.left && c <= node.right) return true;
                break;
            case kNamedSet:
                if (InNamedSet(int(node.left), c)) return true;
                break;
            default:
                if (c == node.kind) return true;
                break;
        }
    }
    return false;
}

// A repeat takes its element as often as it can, up to its most count, but stops as soon as the node after it
// matches where it stands and the count is within its bounds; it never gives back what it took.
bool ScriptRegexp::MatchRepeat(const Node& node, std::ptrdiff_t& at, std::ptrdiff_t next) {
    const std::ptrdiff_t least = (node.right >> 16) & 0xFFFF;
    const std::ptrdiff_t most = node.right & 0xFFFF;
    const std::ptrdiff_t stopAt = node.next != kNone ? node.next : next;
    auto within = [&](std::ptrdiff_t count) {
        return (least == most && least == count) || (count >= least && most == kUnbounded) ||
               (count >= least && count <= most);
    };
    std::ptrdiff_t count = 0;
    std::ptrdiff_t here = at;
    std::ptrdiff_t good = at;
    // An unbounded repeat goes on past 0xFFFF once, as the library's does, and stops there.
    while (count == kUnbounded || count < most) {
        here = MatchNode(node.left, here, stopAt);
        if (here == kNone) break;
        ++count;
        good = here;
        if (stopAt != kNone) {
            const Node& stop = nodes_[std::size_t(stopAt)];
            // A repeat after it that may take nothing would always match: it is not asked.
            if (stop.kind != kRepeat || ((stop.right >> 16) & 0xFFFF) != 0) {
                std::ptrdiff_t stopNext = kNone;
                if (stop.next != kNone) stopNext = stop.next;
                else if (next != kNone && nodes_[std::size_t(next)].next != kNone) stopNext = nodes_[std::size_t(next)].next;
                if (MatchNode(stopAt, here, stopNext) != kNone && within(count)) break;
            }
        }
        if (here >= end_) break;
    }
    if (!within(count)) return false;
    at = good;
    return true;
}

std::ptrdiff_t ScriptRegexp::MatchNode(std::ptrdiff_t index, std::ptrdiff_t at, std::ptrdiff_t next) {
    Count();
    const Node& node = nodes_[std::size_t(index)];
    switch (node.kind) {
        case kRepeat: {
            std::ptrdiff_t end = at;
            return MatchRepeat(node, end, next) ? end : kNone;
        }
        case kEither: {
            // The left list whole, else the right list whole; neither is told what follows the alternative.
            for (const std::ptrdiff_t branch : {node.left, node.right}) {
                std::ptrdiff_t here = at;
                for (std::ptrdiff_t part = branch;;) {
                    here = MatchNode(part, here, kNone);
                    if (here == kNone) break;
                    const std::ptrdiff_t after = nodes_[std::size_t(part)].next;
                    if (after == kNone) return here;
                    part = after;
                }
            }
            return kNone;
        }
        case kGroup:
        case kPlainGroup: {
            // A group records what it matched only when it is the next group by the count kept while matching.
            std::ptrdiff_t recorded = kNone;
            if (node.kind == kGroup && node.right == group_) {
                recorded = group_++;
                groups_[std::size_t(recorded)].begin = std::size_t(at);
            }
            const std::ptrdiff_t groupAfter = group_;
            std::ptrdiff_t here = at;
            for (std::ptrdiff_t part = node.left;;) {
                const std::ptrdiff_t after = nodes_[std::size_t(part)].next;
                here = MatchNode(part, here, after != kNone ? after : next);
                if (here == kNone) {
                    if (recorded != kNone) groups_[std::size_t(recorded)] = Group{};
                    return kNone;
                }
                if (after == kNone) break;
                part = after;
            }
            group_ = groupAfter;
            if (recorded != kNone) {
                Group& group = groups_[std::size_t(recorded)];
                group.length = std::size_t(here) - group.begin;
            }
            return here;
        }
        case kWordEdge: {
            const bool edge = (at == start_ && !IsSpace(CharAt(at))) || (at == end_ && !IsSpace(CharAt(at - 1))) ||
                              (!IsSpace(CharAt(at)) && IsSpace(CharAt(at + 1))) ||
                              (IsSpace(CharAt(at)) && !IsSpace(CharAt(at + 1)));
            return edge == (node.left == 'b') ? at : kNone;
        }
        case kTextStart: return at == start_ ? at : kNone;
        case kTextEnd: return at == end_ ? at : kNone;
        case kAnyChar: return at == end_ ? kNone : at + 1;
        case kSet:
        case kNotSet:
            if (at == end_) return kNone;
            return InClass(node.left, CharAt(at)) == (node.kind == kSet) ? at + 1 : kNone;
        case kNamedSet:
            if (at == end_) return kNone;
            return InNamedSet(int(node.left), CharAt(at)) ? at + 1 : kNone;
        case kBalanced: {
            if (CharAt(at) != node.left) return kNone;
            // No closing character after the opening one: the scan below would read to the end for nothing, and
            // a search would read it again from every opening character.
            if (at >= LastClosing(index)) return kNone;
            std::ptrdiff_t depth = 1;
            for (std::ptrdiff_t p = at + 1; p < end_; ++p) {
                Count();
                const int c = CharAt(p);
                if (c == node.right) {
                    if (--depth == 0) return p + 1;
                } else if (c == node.left) {
                    ++depth;
                }
            }
            return kNone;
        }
        default:
            if (at == end_ || CharAt(at) != node.kind) return kNone;
            return at + 1;
    }
}

ScriptRegexp::Outcome ScriptRegexp::Match(const char* text, std::size_t size, StopQuestion& stop) {
    Begin(text, size, 0, static_cast<std::ptrdiff_t>(::strnlen(text, size)), stop);
    group_ = 0;
    try {
        const std::ptrdiff_t end = MatchNode(0, 0, kNone);
        return end != kNone && end == end_ ? Outcome::kMatch : Outcome::kNoMatch;
    } catch (const Stopped&) {
        return Outcome::kStopped;
    }
}

ScriptRegexp::Outcome ScriptRegexp::Search(const char* text, std::size_t size, std::size_t start, std::size_t& begin,
                                           std::size_t& end, StopQuestion& stop) {
    if (start > size) start = size;
    const auto from = static_cast<std::ptrdiff_t>(start);
    const auto last = from + static_cast<std::ptrdiff_t>(::strnlen(text + start, size - start));
    Begin(text, size, from, last, stop);
    // An empty text holds no match, not even of a pattern that matches nothing; nor does the place past the last
    // byte.
    try {
        for (std::ptrdiff_t at = from; at < last; ++at) {
            group_ = 0;
            const std::ptrdiff_t found = MatchNode(0, at, kNone);
            if (found != kNone) {
                begin = std::size_t(at);
                end = std::size_t(found);
                return Outcome::kMatch;
            }
        }
    } catch (const Stopped&) {
        return Outcome::kStopped;
    }
    return Outcome::kNoMatch;
}

}  // namespace Tavimora::SquirrelBind
