#pragma once
// ScriptRegexp: the patterns of the script library's `regexp` class, compiled and matched here so that a match can
// be stopped.
//
// The library's matcher backtracks without bound: `regexp("((((a*)*)*)*)*").match("aaa...ab")` or
// `regexp("(a|b)*c").search(s)` over a long text would run for ever, and nothing that watches the script (its time
// budget, a quit request) reaches it there. This matcher reads the same pattern language into the same tree of
// nodes and walks it in the same order, so that every pattern compiles, fails with the same message and matches
// exactly as the library's does (tests/script compare the two on a table of patterns); it only counts its steps
// (each node it tries, each byte a balanced pair "\mxy" reads), and every kStepsPerCheck steps it asks whether to go
// on. A balanced pair opening after the text's last closing character fails without reading on.
//
// Texts and patterns end at their first zero byte, as in the library; characters are compared as signed bytes and
// classified by the C library's <cctype> in the C locale, as the library does. Where the library reads outside the
// text or the pattern (a pattern ending in a lone backslash, "\b" just past the end of a text), this one reads a
// zero byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavimora::SquirrelBind {

class ScriptRegexp {
public:
    // How often the matcher asks whether to go on: some tens of microseconds of matching.
    static constexpr std::uint32_t kStepsPerCheck = 1u << 14;

    // Asked while a match runs: true stops it.
    class StopQuestion {
    public:
        virtual bool ShouldStop() = 0;

    protected:
        ~StopQuestion() = default;
    };

    enum class Outcome { kNoMatch, kMatch, kStopped };

    // One group of the last search: where it starts in the text and how long it is (0 when it took no part).
    struct Group {
        std::size_t begin = 0;
        std::size_t length = 0;
    };

    // Compiles the pattern (its bytes up to the first zero byte); null with the library's message in `error` when
    // the pattern is not one.
    static std::unique_ptr<ScriptRegexp> Compile(const char* pattern, std::size_t size, std::string& error);

    // Whether the whole text (up to its first zero byte) matches.
    Outcome Match(const char* text, std::size_t size, StopQuestion& stop);
    // The first match in the text from `start` on (up to the first zero byte from there): [begin, end) in the text.
    // `start` must be within the text (start <= size).
    Outcome Search(const char* text, std::size_t size, std::size_t start, std::size_t& begin, std::size_t& end,
                   StopQuestion& stop);

    // The groups: group 0 is the whole pattern, then each "(" in order.
    std::size_t GroupCount() const { return groups_.size(); }
    // The group after the last Match or Search (of a search that matched: what it matched).
    Group GroupAt(std::size_t index) const { return index < groups_.size() ? groups_[index] : Group{}; }

    // The steps the last Match or Search took.
    std::uint64_t Steps() const { return steps_; }

private:
    // One element of a pattern; what `left` and `right` hold depends on the kind (script_regexp.cpp).
    struct Node {
        int kind;
        std::ptrdiff_t left = -1;
        std::ptrdiff_t right = -1;
        std::ptrdiff_t next = -1;
    };
    class Compiler;
    struct Stopped {};

    ScriptRegexp() = default;

    // The end of what node `index` matches from `at`, or kNone; `next` is the node that follows it (-1: none).
    std::ptrdiff_t MatchNode(std::ptrdiff_t index, std::ptrdiff_t at, std::ptrdiff_t next);
    bool MatchRepeat(const Node& node, std::ptrdiff_t& at, std::ptrdiff_t next);
    bool InClass(std::ptrdiff_t member, int c) const;
    // The byte at `at` as the library reads it (a signed char); a zero byte past the text.
    int CharAt(std::ptrdiff_t at) const;
    void Count();
    // Where the last closing character of the balanced pair `index` stands in the text (kNone: nowhere), looked
    // for once a call.
    std::ptrdiff_t LastClosing(std::ptrdiff_t index);
    void Begin(const char* text, std::size_t size, std::ptrdiff_t start, std::ptrdiff_t end, StopQuestion& stop);

    std::vector<Node> nodes_;
    std::vector<Group> groups_;
    // Set while a match runs.
    const char* text_ = nullptr;
    std::ptrdiff_t size_ = 0;
    std::ptrdiff_t start_ = 0;  // where "^" matches
    std::ptrdiff_t end_ = 0;    // where "$" matches: the first zero byte from the start on
    std::ptrdiff_t group_ = 0;  // the group the next "(" records, as the library counts them while matching
    std::uint64_t steps_ = 0;
    StopQuestion* stop_ = nullptr;
    // By node: LastClosing's answer, kNotLooked before it was asked in this call.
    static constexpr std::ptrdiff_t kNotLooked = -2;
    std::vector<std::ptrdiff_t> lastClosing_;
};

}  // namespace Tavimora::SquirrelBind
