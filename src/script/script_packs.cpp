#include "script/script_packs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

#include "app/app.h"
#include "app/app_state.h"
#include "script/binding/script_stack.h"
#include "script/binding/source_nesting.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/watched_source.h"
#include "script/script_budget.h"
#include "script/squirrel.h"

namespace Tavimora {

using SquirrelBind::SquirrelContext;

namespace {

// The names under which the packs' runners stand in the VM's constant table while a script compiles: this, a
// random tag drawn for the compile, and the pack and kind. No script names them (it cannot know the tag), and
// they are gone before any script runs.
constexpr const char* kRunnerPrefix = "extension_pack_runner_";
// The story's scripts read for the names they declare, at most so many files and bytes.
constexpr std::size_t kStoryScriptLimit = 256;
constexpr std::size_t kStoryBytesLimit = std::size_t(16) << 20;

// What a script's text declares or assigns, the names a constant of the same name would stand for wherever the
// game's scripts use them (`x <- 1`, `x = 1`, `x += 1`, `x++`, `::x <- 1`, `this.x <- 1`, `function x`,
// `class x`, `enum x`, `const x`; a table's or a class's member written `x = 1` counts too), and the script files it
// names ("title.nut"), which the game may compile later. A name declared `local` is the script's own: a constant
// does not stand for it.
struct ScriptNames {
    std::set<std::string> declared;
    std::vector<std::string> scripts;
};

void ScanScriptNames(const std::string& text, ScriptNames& out) {
    enum class Kind { kNone, kName, kString, kOther };
    struct Token {
        Kind kind = Kind::kNone;
        std::string text;
        bool is(const char* what) const { return kind != Kind::kString && kind != Kind::kNone && text == what; }
    };
    // The tokens are looked at as they come, with the two before each.
    Token before, last;
    bool lastCounts = false;  // `last` is a name that is neither a member nor a local
    auto take = [&](Kind kind, std::string value) {
        static constexpr const char* kAssignments[] = {"<-", "=", "+=", "-=", "*=", "/=", "%=", "++", "--"};
        static constexpr const char* kDeclarations[] = {"function", "class", "enum", "const"};
        Token token{kind, std::move(value)};
        bool counts = false;
        if (kind == Kind::kName) {
            // `a.x` and `A::x` name a member, `this.x` and a leading `::x` a global; `local x` is the script's own.
            const bool member = (last.is(".") && !before.is("this")) ||
                                (last.is("::") && (before.kind == Kind::kName || before.is(")") || before.is("]")));
            const bool local = last.is("local") || (last.is("function") && before.is("local"));
            counts = !member && !local;
            bool declared = last.is("++") || last.is("--");
            for (const char* keyword : kDeclarations) declared = declared || last.is(keyword);
            if (counts && declared) out.declared.insert(token.text);
        } else if (kind == Kind::kOther && lastCounts) {
            for (const char* assignment : kAssignments)
                if (token.text == assignment) out.declared.insert(last.text);
        } else if (kind == Kind::kString && token.text.size() > 4 && token.text.compare(token.text.size() - 4, 4, ".nut") == 0) {
            out.scripts.push_back(token.text);
        }
        before = std::move(last);
        last = std::move(token);
        lastCounts = counts;
    };
    const size_t n = text.size();
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = 0; at < n;) {
        const char c = text[at];
        const char next = at + 1 < n ? text[at + 1] : '\0';
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (const size_t end = SquirrelBind::SkipStringOrComment(text, at); end != at) {
            // A string is kept as written between its quotes (a script's name has no escapes).
            if (c != '/' && c != '#') {
                const size_t open = c == '@' ? 2 : 1;
                const size_t close = end - at > open && text[end - 1] == (c == '@' ? '"' : c) ? 1 : 0;
                take(Kind::kString, text.substr(at + open, end - at - open - close));
            }
            at = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (at < n && (isName(text[at]) || text[at] == '.')) ++at;
            take(Kind::kOther, "0");
        } else if (isName(c)) {
            size_t end = at;
            while (end < n && isName(text[end])) ++end;
            take(Kind::kName, text.substr(at, end - at));
            at = end;
        } else {
            static constexpr const char* kPairs[] = {"<-", "::", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "%=", "++", "--"};
            std::string op(1, c);
            for (const char* pair : kPairs)
                if (c == pair[0] && next == pair[1]) op = pair;
            at += op.size();
            take(Kind::kOther, std::move(op));
        }
    }
}

// The line of `text` that line `line` of its watched form (`breaks` put in) comes from.
long WrittenLine(const std::string& watched, const std::vector<size_t>& breaks, SQInteger line) {
    const size_t at = SquirrelBind::LineOffset(watched, long(line));
    long before = 0;
    for (size_t k = 0; k < breaks.size() && breaks[k] + k < at; ++k) ++before;
    return long(line) - before;
}

}  // namespace

const std::set<std::string>& ScriptPacks::Declared(int pack) {
    PackCheck& check = packs_[size_t(pack)];
    if (!check.scanned) {
        ScriptNames names;
        for (const std::string& text : GetApp()->GetAppState()->GetExtensionPacks()[size_t(pack)].texts)
            ScanScriptNames(text, names);
        check.declared = std::move(names.declared);
        check.scanned = true;
    }
    return check.declared;
}

bool ScriptPacks::IsIn(int pack, const std::string& story, bool& storyScanned) {
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    if (!state || pack < 0 || size_t(pack) >= state->GetExtensionPacks().size()) return false;
    if (packs_.size() < state->GetExtensionPacks().size()) packs_.resize(state->GetExtensionPacks().size());
    if (packs_[size_t(pack)].state != kPackUnchecked) return packs_[size_t(pack)].state == kPackIn;
    // Each text compiled on its own, as the body of the function it runs in, in a VM of its own: what it declares
    // at compile time (constants, enums) is found there. A text that does not compile leaves its pack out.
    const CAppState::ExtensionPack& entry = state->GetExtensionPacks()[size_t(pack)];
    auto leaveOut = [&](const std::string& why) {
        packs_[size_t(pack)].state = kPackOut;
        std::fprintf(stderr, "tavimora: the extension pack %s is left out: %s\n", Os::ConsoleText(entry.path).c_str(),
                     Os::ConsoleText(why).c_str());
        return false;
    };
    std::map<std::string, int> constants;
    for (int kind = 0; kind < CAppState::ExtensionPack::kKinds; ++kind) {
        std::string text = entry.texts[kind];
        if (text.empty()) continue;
        CSquirrel::BlankDottedPrefixes(text);
        const std::string its = std::string("its ") + CAppState::ExtensionPack::kEntries[kind] + " ";
        const SquirrelBind::SourceNesting nesting = SquirrelBind::MeasureSourceNesting(text.data(), text.size());
        if (nesting.depth > SquirrelBind::kSourceNestingLimit)
            return leaveOut(its + "nests deeper than " + std::to_string(SquirrelBind::kSourceNestingLimit) +
                            " levels at its line " + std::to_string(nesting.line));
        // Compiled in its watched form (watched_source.h), whose lines are counted back to the text's own.
        const std::vector<size_t> breaks = SquirrelBind::LoopBodyStarts(text);
        const std::string watched = SquirrelBind::WithLineBreaks(text, breaks);
        SQInteger line = 0;
        SquirrelBind::RunOnScriptStack([&] {
            HSQUIRRELVM check = sq_open(64);
            if (!check) return;
            sq_setprintfunc(check, &SquirrelContext::Print, &SquirrelContext::Print);
            sq_setcompilererrorhandler(check, &CSquirrel::CompileErrorHandler);
            CSquirrel::ClearCompileErrorLine();
            const bool compiled = SQ_SUCCEEDED(
                sq_compilebuffer(check, watched.data(), SQInteger(watched.size()), CSquirrel::kSourceName, SQTrue));
            if (compiled) {
                // What the text declared at compile time: its constants and enums.
                sq_pushconsttable(check);
                sq_pushnull(check);
                while (SQ_SUCCEEDED(sq_next(check, -2))) {
                    const SQChar* key = nullptr;
                    if (sq_gettype(check, -2) == OT_STRING && SQ_SUCCEEDED(sq_getstring(check, -2, &key)) && key)
                        constants.emplace(std::string(key, size_t(sq_getsize(check, -2))), kind);
                    sq_pop(check, 2);
                }
                sq_pop(check, 3);
            }
            sq_close(check);
            if (!compiled) line = WrittenLine(watched, breaks, std::max<SQInteger>(CSquirrel::CompileErrorLine(), 1));
        });
        if (line > 0)
            return leaveOut(its + "does not compile at its line " + std::to_string(line) + " (the error is on standard output)");
    }
    // A constant stands for its name in every text compiled after it: one that is a name the game's scripts declare
    // or assign (setup.nut's `scene <- 0`), a name the game defines (`LockMenu`), or another pack's, would stop
    // them compiling or change what they do.
    for (const auto& [constant, kind] : constants) {
        bool clash = VmHasName(constant);
        for (size_t other = 0; other < packs_.size() && !clash; ++other)
            clash = other != size_t(pack) && packs_[other].state != kPackOut &&
                    (Declared(int(other)).count(constant) > 0 || packs_[other].constants.count(constant) > 0);
        if (!clash) {
            if (!storyScanned) StoryNames(story);
            storyScanned = true;
            clash = storyNames_.count(constant) > 0;
        }
        if (clash)
            return leaveOut(std::string("its ") + CAppState::ExtensionPack::kEntries[kind] + " declares the constant or enum " +
                            constant + ", which would stand for a name the game's scripts use");
    }
    packs_[size_t(pack)].state = kPackIn;
    packs_[size_t(pack)].constants = std::move(constants);
    return true;
}

bool ScriptPacks::VmHasName(const std::string& name) {
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (!vm) return false;
    const SQInteger top = sq_gettop(vm);
    bool found = false;
    for (int table = 0; table < 2 && !found; ++table) {
        if (table == 0) sq_pushroottable(vm);
        else sq_pushconsttable(vm);
        sq_pushstring(vm, name.c_str(), SQInteger(name.size()));
        found = SQ_SUCCEEDED(sq_rawget(vm, -2));
        sq_settop(vm, top);
    }
    return found;
}

void ScriptPacks::StoryNames(const std::string& story) {
    ScriptNames names;
    ScanScriptNames(story, names);
    storyNames_.insert(names.declared.begin(), names.declared.end());
    // The scripts named, and those they name, read as the game reads them: a bare name from the script folder, a
    // path as written.
    CApp* app = GetApp();
    Korvo::ICore* core = app ? app->GetCore() : nullptr;
    Korvo::IFileLoader* loader = core ? core->GetFileLoader() : nullptr;
    std::vector<std::string> queue = std::move(names.scripts);
    while (loader && !queue.empty() && storyScripts_.size() < kStoryScriptLimit && storyBytes_ < kStoryBytesLimit) {
        std::string path = queue.back();
        queue.pop_back();
        if (path.find_first_of("/\\") == std::string::npos) path = "media/script/" + path;
        if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
        if (!storyScripts_.insert(path).second) continue;
        Korvo::IFileData* data = loader->Open(path.c_str(), 0);
        if (!data) continue;
        const int size = data->Prepare();
        const std::string text(data->GetData(), size_t(std::max(size, 0)));
        data->Release();
        storyBytes_ += text.size();
        ScriptNames more;
        ScanScriptNames(text, more);
        storyNames_.insert(more.declared.begin(), more.declared.end());
        queue.insert(queue.end(), more.scripts.begin(), more.scripts.end());
    }
}

void ScriptPacks::WithdrawClashingConstants(const std::string& story, const std::string& name) {
    // Packs let in before this script was known: a constant of theirs that it declares or assigns would stop it
    // compiling. Such a pack is left out from here on and its constants taken back.
    bool any = false;
    for (const PackCheck& check : packs_) any = any || (check.state == kPackIn && !check.constants.empty());
    if (!any) return;
    ScriptNames names;
    ScanScriptNames(story, names);
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    for (size_t pack = 0; pack < packs_.size(); ++pack) {
        PackCheck& check = packs_[pack];
        if (check.state != kPackIn) continue;
        const auto clash = std::find_if(check.constants.begin(), check.constants.end(),
                                        [&](const auto& constant) { return names.declared.count(constant.first) > 0; });
        if (clash == check.constants.end()) continue;
        check.state = kPackOut;
        std::fprintf(stderr, "tavimora: the extension pack %s is left out: its %s declares the constant or enum %s, a name "
                             "%s declares; %s is compiled without it\n",
                     Os::ConsoleText(GetApp()->GetAppState()->GetExtensionPacks()[pack].path).c_str(),
                     CAppState::ExtensionPack::kEntries[clash->second], Os::ConsoleText(clash->first).c_str(),
                     Os::ConsoleText(name).c_str(), Os::ConsoleText(name).c_str());
        if (!vm) continue;
        sq_pushconsttable(vm);
        for (const auto& constant : check.constants) {
            sq_pushstring(vm, constant.first.c_str(), SQInteger(constant.first.size()));
            sq_deleteslot(vm, -2, SQFalse);
        }
        sq_poptop(vm);
    }
}

std::string ScriptPacks::AddRunner(int pack, int kind) {
    if (runnerTag_.empty()) {
        std::random_device random;
        char tag[40];
        std::snprintf(tag, sizeof tag, "%08x%08x%08x%08x", random(), random(), random(), random());
        runnerTag_ = tag;
    }
    const std::string runner = kRunnerPrefix + runnerTag_ + "_" + std::to_string(pack) + "_" + std::to_string(kind);
    if (HSQUIRRELVM vm = SquirrelContext::GetVM()) {
        // A constant is put into the compiled code as the value it stands for: the code holds the runner itself.
        sq_pushconsttable(vm);
        sq_pushstring(vm, runner.c_str(), -1);
        // The values are bound from the top of the stack down, and come after the arguments in that order.
        sq_pushinteger(vm, kind);
        sq_pushinteger(vm, pack);
        sq_newclosure(vm, &ScriptPacks::RunnerNative, 2);
        sq_newslot(vm, -3, SQFalse);
        sq_poptop(vm);
        runners_.push_back(runner);
    }
    return runner;
}

void ScriptPacks::DropRunners() {
    if (HSQUIRRELVM vm = SquirrelContext::GetVM(); vm && !runners_.empty()) {
        sq_pushconsttable(vm);
        for (const std::string& runner : runners_) {
            sq_pushstring(vm, runner.c_str(), -1);
            sq_deleteslot(vm, -2, SQFalse);
        }
        sq_poptop(vm);
    }
    runners_.clear();
    // The next compile draws a tag of its own.
    runnerTag_.clear();
}

void ScriptPacks::LeaveOut(int pack) {
    if (pack >= 0 && size_t(pack) < packs_.size()) packs_[size_t(pack)].state = kPackOut;
}

namespace {

// The VM's constant table as it was before a pack's text ran, to tell whether the text changed it (a constant made
// at run time stands for its name in every script compiled after it, as a pack's `const` would): the table itself,
// and a copy of it whose enums are copies too.
class ConstantsKept {
public:
    explicit ConstantsKept(HSQUIRRELVM vm) : vm_(vm) {
        sq_pushconsttable(vm_);
        Hold(-1, table_);
        Copy(-1, copy_);
        sq_poptop(vm_);
    }
    ~ConstantsKept() {
        sq_release(vm_, &table_);
        sq_release(vm_, &copy_);
    }
    ConstantsKept(const ConstantsKept&) = delete;
    ConstantsKept& operator=(const ConstantsKept&) = delete;

    // Whether the constant table is another table now, or the table holds other names or values (an enum's
    // included); it is then put back as it was.
    bool PutBack() {
        sq_pushconsttable(vm_);
        HSQOBJECT now;
        sq_getstackobj(vm_, -1, &now);
        sq_poptop(vm_);
        const bool replaced = now._unVal.pTable != table_._unVal.pTable;
        sq_pushobject(vm_, table_);
        const bool altered = !Same(-1, copy_, 1);
        sq_poptop(vm_);
        if (replaced || altered) {
            sq_pushobject(vm_, altered ? copy_ : table_);
            sq_setconsttable(vm_);
        }
        return replaced || altered;
    }

private:
    void Hold(SQInteger at, HSQOBJECT& object) {
        sq_getstackobj(vm_, at, &object);
        sq_addref(vm_, &object);
    }
    // A copy of the table at `at` whose table values are copies too.
    void Copy(SQInteger at, HSQOBJECT& copy) {
        sq_clone(vm_, at);
        const SQInteger table = sq_gettop(vm_);
        std::vector<HSQOBJECT> enums;
        sq_pushnull(vm_);
        while (SQ_SUCCEEDED(sq_next(vm_, table))) {
            if (sq_gettype(vm_, -1) == OT_TABLE) {
                HSQOBJECT key;
                sq_getstackobj(vm_, -2, &key);
                enums.push_back(key);
            }
            sq_pop(vm_, 2);
        }
        sq_poptop(vm_);
        for (const HSQOBJECT& key : enums) {
            sq_pushobject(vm_, key);
            sq_pushobject(vm_, key);
            sq_rawget(vm_, table);
            sq_clone(vm_, -1);
            sq_remove(vm_, -2);
            sq_rawset(vm_, table);
        }
        Hold(table, copy);
        sq_poptop(vm_);
    }
    // Whether the table at `at` holds the names and values `kept` holds; tables (enums) compared by what they hold,
    // `levels` deep.
    bool Same(SQInteger at, const HSQOBJECT& kept, int levels) {
        const SQInteger top = sq_gettop(vm_);
        if (at < 0) at = top + 1 + at;
        sq_pushobject(vm_, kept);
        const SQInteger copy = sq_gettop(vm_);
        bool same = sq_getsize(vm_, at) == sq_getsize(vm_, copy);
        sq_pushnull(vm_);
        while (same && SQ_SUCCEEDED(sq_next(vm_, copy))) {
            HSQOBJECT value;
            sq_getstackobj(vm_, -1, &value);
            sq_push(vm_, -2);
            if (SQ_FAILED(sq_rawget(vm_, at))) {
                same = false;
                break;
            }
            HSQOBJECT found;
            sq_getstackobj(vm_, -1, &found);
            if (value._type == OT_TABLE && found._type == OT_TABLE && levels > 0)
                same = Same(-1, value, levels - 1);
            else
                same = value._type == found._type && value._unVal.raw == found._unVal.raw;
            sq_pop(vm_, 3);
        }
        sq_settop(vm_, top);
        return same;
    }

    HSQUIRRELVM vm_;
    HSQOBJECT table_;
    HSQOBJECT copy_;
};

}  // namespace

std::string ScriptPacks::RunText(HSQUIRRELVM vm, SQInteger function, std::int64_t share) {
    ConstantsKept constants(vm);
    const std::string error = ScriptBudget::RunPackText(vm, function, share);
    std::string why = error.empty() ? "" : "stopped at an error (" + error + ")";
    if (constants.PutBack())
        why += (why.empty() ? "" : "; it ") +
               std::string("changed the constants of the game's scripts (which are put back as they were)");
    return why;
}

SQInteger ScriptPacks::RunnerNative(HSQUIRRELVM vm) {
    // Bound to one pack's text of one kind (its two values, after the arguments): runs the function it is given, that
    // text, within the text's share of the packs' time, and leaves the pack out when the text stops at an error. What
    // a pack's own text does is all that decides its fate.
    CApp* app = Tavimora::GetApp();
    CSquirrel* host = app ? app->GetSquirrel() : nullptr;
    CAppState* state = app ? app->GetAppState() : nullptr;
    using Pack = CAppState::ExtensionPack;
    const SQInteger top = sq_gettop(vm);
    SQInteger pack = -1, kind = -1;
    if (top < 4 || sq_gettype(vm, 2) != OT_CLOSURE || SQ_FAILED(sq_getinteger(vm, top - 1, &pack)) ||
        SQ_FAILED(sq_getinteger(vm, top, &kind)) || !host || !state || pack < 0 ||
        size_t(pack) >= std::min(state->GetExtensionPacks().size(), host->Packs().packs_.size()) || kind < 0 || kind >= Pack::kKinds)
        return sq_throwerror(vm, "an extension pack's script cannot be run from here");
    // A pack's text that calls the script's function holding a marker: the texts there do not run inside it.
    if (ScriptBudget::InPackText()) return sq_throwerror(vm, "an extension pack's script cannot run the packs' scripts");
    const std::int64_t share = ScriptBudget::NextPackTextShare();
    ScriptPacks& packs = host->Packs();
    if (packs.packs_[size_t(pack)].state == kPackOut) return 0;
    std::string why;
    if (share > 0) {
        why = RunText(vm, 2, share);
        if (why.empty()) return 0;
    } else {
        why = "did not run, the extension packs' scripts having taken their " +
              std::to_string(ScriptBudget::kPackTextsBudgetMs) + " ms together";
    }
    packs.packs_[size_t(pack)].state = kPackOut;
    std::fprintf(stderr, "tavimora: the extension pack %s is left out: its %s %s; %s goes on without it\n",
                 Os::ConsoleText(state->GetExtensionPacks()[size_t(pack)].path).c_str(), Pack::kEntries[kind],
                 Os::ConsoleText(why).c_str(), Os::ConsoleText(app->GetCurrentScriptName()).c_str());
    return 0;
}

}  // namespace Tavimora
