#include "script/squirrel.h"

#include <sqstdaux.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/binding/script_memory.h"
#include "script/binding/script_stack.h"
#include "script/binding/source_nesting.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_error.h"
#include "script/binding/watched_source.h"
#include "script/script_budget.h"
#include "script/task_adv.h"

namespace Tavimora {

using SquirrelBind::SquirrelContext;
using SquirrelBind::SquirrelError;

namespace {

constexpr const char* kInclude = "dofile";
constexpr const char* kIncludeDisabled = "//ofile\n";
// The markers where the extension packs' texts go, by the kind of text (CAppState::ExtensionPack::Kind).
constexpr const char* kPackMarkers[CAppState::ExtensionPack::kKinds] = {"//!extra_coordinate!//", "//!extra_texture!//",
                                                                       "//!coordinate_rule!//"};
// Every include of a text, nested or not, counts against this; a text that includes itself twice per
// level would otherwise grow past any depth limit's protection.
constexpr int kIncludeCountLimit = 1024;

// Files that fill tables which survive a game restart; a restarted game does not read them again.
constexpr const char* kRebootSkippedIncludes[] = {"init_texture.nut", "init_coordinate.nut", "sys_texture.nut",
                                                  "sys_coordinate.nut"};

// Dotted comment prefixes, longest first, and their blank forms of the same length.
constexpr const char* kDottedPrefixes[][2] = {
    {"......//", "      //"}, {".....//", "     //"}, {"....//", "    //"},
    {"...//", "   //"},       {"..//", "  //"},       {".//", " //"},
};

// `CallScript("name")`: queues the name with the adventure task; the first queued name suspends the script.
SQInteger CallScriptNative(HSQUIRRELVM vm) {
    CApp* app = GetApp();
    auto* adv = app ? dynamic_cast<CTaskAdv*>(app->FindTask("ADV")) : nullptr;
    const SQChar* name = nullptr;
    if (sq_gettop(vm) < 2 || sq_gettype(vm, 2) != OT_STRING || SQ_FAILED(sq_getstring(vm, 2, &name))) return 0;
    if (!adv) return 0;
    adv->PushCallScript(name);
    if (adv->GetCallScriptCount() == 1) return sq_suspendvm(vm);
    return 0;
}

bool IsRebootSkipped(const std::string& name) {
    for (const char* skipped : kRebootSkippedIncludes) {
        if (name.find(skipped) != std::string::npos) return true;
    }
    return false;
}

// What the VM's error handler saw of the last run-time error: its text and the call stack, innermost first.
struct RuntimeError {
    struct Frame {
        std::string function;
        long line;  // -1 in a native function
    };
    bool set = false;
    std::string text;
    std::vector<Frame> frames;
};
RuntimeError g_runtimeError;

// The VM's handler of run-time errors: the standard report (the error, the call stack with its locals) on
// the print function, as before; and the error kept for the host, which says on stderr where it was.
SQInteger RuntimeErrorHandler(HSQUIRRELVM vm) {
    g_runtimeError = RuntimeError{};
    g_runtimeError.set = true;
    const SQChar* text = nullptr;
    if (sq_gettop(vm) >= 2 && SQ_SUCCEEDED(sq_tostring(vm, 2)) && SQ_SUCCEEDED(sq_getstring(vm, -1, &text)) && text)
        g_runtimeError.text = text;
    else
        g_runtimeError.text = "unknown";
    SQStackInfos info;
    // Level 0 is this handler.
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(vm, level, &info)); ++level)
        g_runtimeError.frames.push_back({info.funcname ? info.funcname : "unknown", long(info.line)});
    if (SQPRINTFUNCTION print = sq_geterrorfunc(vm)) {
        print(vm, "\nAN ERROR HAS OCCURRED [%s]\n", g_runtimeError.text.c_str());
        sqstd_printcallstack(vm);
    }
    return 0;
}

// The names that follow the keyword "function" in a script's text ("function Page(", "function A::B(").
std::vector<std::string> DefinedFunctions(const std::string& text) {
    std::vector<std::string> names;
    const std::string keyword = "function";
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + keyword.size())) {
        if (at > 0 && isName(text[at - 1])) continue;
        size_t p = at + keyword.size();
        if (p >= text.size() || !std::isspace(static_cast<unsigned char>(text[p]))) continue;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        size_t end = p;
        while (end < text.size() && (isName(text[end]) || text[end] == ':')) ++end;
        std::string name = text.substr(p, end - p);
        if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// Puts the watched form's line breaks (watched_source.h) in; the spans after each move along, and each break is a
// span of its own, so that it counts as no line of any file.
template <typename Spans>
void BreakLoopBodies(std::string& text, Spans& spans) {
    const std::vector<size_t> starts = SquirrelBind::LoopBodyStarts(text);
    if (starts.empty()) return;
    text = SquirrelBind::WithLineBreaks(text, starts);
    auto before = [&starts](size_t at, bool atToo) {
        return size_t(atToo ? std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()
                            : std::lower_bound(starts.begin(), starts.end(), at) - starts.begin());
    };
    for (auto& span : spans) {
        // A break at a span's first character goes before it; one at its end stays outside it.
        span.begin += before(span.begin, true);
        span.end += before(span.end, false);
    }
    using Span = typename Spans::value_type;
    for (size_t k = 0; k < starts.size(); ++k)
        spans.push_back(Span{starts[k] + k, starts[k] + k + 1, "", decltype(Span::kind)::kBreak});
}

// Runs `work` on the script stack (script_stack.h): everything through which the VM may release, mark or
// compile nested data.
template <typename Work>
auto OnScriptStack(Work work) -> decltype(work()) {
    if constexpr (std::is_void_v<decltype(work())>) {
        SquirrelBind::RunOnScriptStack(work);
    } else {
        decltype(work()) result{};
        SquirrelBind::RunOnScriptStack([&] { result = work(); });
        return result;
    }
}

// Collects the VM's cycles, unless a stopped script left references behind in it: a collection drops the
// objects they hold from the VM's list of objects, and nothing would reach them again. They stay listed
// until the VM is dropped.
void CollectGarbage(HSQUIRRELVM vm) {
    if (vm && !ScriptBudget::Tainted()) sq_collectgarbage(vm);
}

}  // namespace

SQInteger CSquirrel::s_compileErrorLine = 0;

void CSquirrel::CompileErrorHandler(HSQUIRRELVM vm, const SQChar* text, const SQChar* source, SQInteger line,
                                    SQInteger column) {
    s_compileErrorLine = line;
    if (SQPRINTFUNCTION print = sq_geterrorfunc(vm))
        print(vm, "%s line = (%d) column = (%d) : error %s\n", source, int(line), int(column), text);
}

void CSquirrel::BlankDottedPrefixes(std::string& text) {
    for (const auto& [dotted, blank] : kDottedPrefixes) {
        const size_t length = std::char_traits<char>::length(dotted);
        // A replacement makes no new match before it, so the search goes on from there.
        for (size_t at = text.find(dotted); at != std::string::npos; at = text.find(dotted, at)) {
            text.replace(at, length, blank);
        }
    }
}

CSquirrel::CSquirrel(CApp* app) : CAppObject(app) { Init(); }

CSquirrel::~CSquirrel() { Term(); }

int CSquirrel::Init() {
    scripts_.clear();
    states_.clear();
    if (!SquirrelContext::Init()) {
        std::fprintf(stderr, "tavimora: the script VM cannot be opened\n");
        return -1;
    }
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    ScriptBudget::Install();
    // Line instructions in the compiled scripts: the resume budget is looked at on each line.
    sq_enabledebuginfo(vm, SQTrue);
    sq_setcompilererrorhandler(vm, &CSquirrel::CompileErrorHandler);
    sq_newclosure(vm, &RuntimeErrorHandler, 0);
    sq_seterrorhandler(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, "CallScript", -1);
    sq_newclosure(vm, &CallScriptNative, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
    try {
        return ScriptApi::RegisterScriptApi(GetApp());
    } catch (const SquirrelError& error) {
        std::fprintf(stderr, "tavimora: the script API cannot be registered: %s\n",
                     Os::ConsoleText(error.Text()).c_str());
        return -1;
    }
}

void CSquirrel::Term() {
    OnScriptStack([this] { TermVm(); });
}

void CSquirrel::TermVm() {
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    // The closures are released while their VM is still current.
    scripts_.clear();
    states_.clear();
    sources_.clear();
    definedIn_.clear();
    failed_.clear();
    packs_.ForgetRunners();
    if (!vm) return;
    CollectGarbage(vm);
    SquirrelContext::Release();
    if (ScriptBudget::Tainted()) {
        // A script was left inside a library function's call: references its frames held were never
        // given back, and closing would fail on them. The VM is kept (and still reachable) until the end,
        // and nothing runs in it again; the game's objects its instances own are released here, once, as
        // closing would have released them (their owning tasks must not find them later).
        static auto* kept = new std::vector<HSQUIRRELVM>();  // never destroyed: the VMs stay reachable
        kept->push_back(vm);
        ScriptBudget::ClearTainted();
        SquirrelBind::ReleaseOwnedObjects(vm);
        // What it still holds (up to twice the budget, when a script was left past it) is no longer the next VM's.
        SquirrelBind::ScriptMemory::SetAside();
        std::fprintf(stderr, "tavimora: the script VM is kept open, not closed, after a script was stopped inside "
                             "a library call\n");
        return;
    }
    // Closing the VM releases every script instance; their hooks delete the bound objects.
    sq_close(vm);
}

void CSquirrel::Reset() {
    Term();
    Init();
}

HSQUIRRELVM CSquirrel::GetVM() const { return SquirrelContext::GetVM(); }

int CSquirrel::GetState(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() ? kFinished : it->second;
}

void CSquirrel::ExpandIncludes(std::string& text, std::vector<IncludeSpan>& spans) {
    // Spans of included text, so that the nesting depth of any point is known.
    spans.clear();
    auto shift = [&spans](size_t from, size_t delta) {
        for (IncludeSpan& span : spans) {
            if (span.begin >= from) span.begin += delta;
            if (span.end >= from) span.end += delta;
        }
    };
    auto depthAt = [&spans](size_t at) {
        int depth = 0;
        for (const IncludeSpan& span : spans)
            depth += (span.kind == SpanKind::kInclude && at >= span.begin && at < span.end) ? 1 : 0;
        return depth;
    };
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    const size_t includeLength = std::char_traits<char>::length(kInclude);
    const size_t disabledLength = std::char_traits<char>::length(kIncludeDisabled);
    int includes = 0;

    // Everything before the last disabled include holds no include any more: search on from there.
    for (size_t at = text.find(kInclude); at != std::string::npos; at = text.find(kInclude, at)) {
        const size_t lineBreak = text.find_last_of("\r\n", at);
        const size_t lineStart = lineBreak == std::string::npos ? 0 : lineBreak + 1;
        const bool commented = text.substr(lineStart, at - lineStart).find("//") != std::string::npos;
        const int depth = depthAt(at);
        text.replace(at, includeLength, kIncludeDisabled);
        shift(at + 1, disabledLength - includeLength);
        at += disabledLength;  // where the rest of the line, `("name");`, now starts
        spans.push_back({at - 1, at, "", SpanKind::kBreak});
        if (commented) continue;

        if (text.compare(at, 2, "(\"") != 0) {
            std::fprintf(stderr, "tavimora: a script include without a quoted name is skipped\n");
            continue;
        }
        const size_t nameEnd = text.find('"', at + 2);
        if (nameEnd == std::string::npos) {
            std::fprintf(stderr, "tavimora: a script include without a closing quote is skipped\n");
            continue;
        }
        const std::string name = text.substr(at + 2, nameEnd - at - 2);
        if (name.size() > kIncludeNameLimit) {
            std::fprintf(stderr, "tavimora: a script include name longer than %zu bytes is skipped\n",
                         kIncludeNameLimit);
            continue;
        }
        if (state && state->IsReboot() && IsRebootSkipped(name)) continue;
        if (depth >= kIncludeDepthLimit || includes >= kIncludeCountLimit) {
            std::fprintf(stderr, "tavimora: the script include %s is nested too deeply (or too often); skipped\n",
                         Os::ConsoleText(name).c_str());
            continue;
        }
        std::vector<char> data;
        if (!app || app->LoadFile(name, data) < 0) {
            std::fprintf(stderr, "tavimora: the script include %s cannot be read; nothing inserted\n",
                         Os::ConsoleText(name).c_str());
            continue;
        }
        std::string included(data.data(), data.empty() ? 0 : data.size() - 1);
        if (included.find('\0') != std::string::npos) {
            std::fprintf(stderr, "tavimora: the script include %s holds a zero byte; nothing inserted\n",
                         Os::ConsoleText(name).c_str());
            continue;
        }
        text.insert(at, included);
        shift(at, included.size());
        spans.push_back({at, at + included.size(), name});
        ++includes;
    }
}

void CSquirrel::Preprocess(std::string& text) {
    std::vector<IncludeSpan> spans;
    Preprocess(text, "", {}, spans);
    // Nothing is compiled from this text here.
    packs_.DropRunners();
}

void CSquirrel::Preprocess(std::string& text, const std::string& name, const std::set<int>& leftOut,
                           std::vector<IncludeSpan>& spans) {
    ExpandIncludes(text, spans);
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    using Pack = CAppState::ExtensionPack;
    const std::vector<Pack> none;
    const std::vector<Pack>& packs = state ? state->GetExtensionPacks() : none;
    if (!packs.empty()) packs_.WithdrawClashingConstants(text, name);
    // The text as its includes left it: what the packs' constants are looked at against.
    const std::string story = packs.empty() ? std::string() : text;
    bool storyScanned = false;
    // Where each marker first stands in the text as the includes left it: the packs' texts put in at one marker are
    // not searched for the others. The last place is filled first, so that the places before it stay where they are.
    std::vector<std::pair<size_t, int>> places;
    for (int kind = 0; kind < Pack::kKinds; ++kind)
        if (const size_t at = text.find(kPackMarkers[kind]); at != std::string::npos) places.emplace_back(at, kind);
    std::sort(places.rbegin(), places.rend());
    for (const auto& [at, kind] : places) {
        // Each pack's text in a function of its own, handed to the pack's runner, on lines of their own (a comment
        // before the marker on its line leaves them be): the script's locals before the marker (`costumes`) are seen
        // in it, its own locals stay its own, and an error it raises names the pack and leaves it out; the script
        // goes on after it. Only the line breaks around the text are ours.
        std::string replacement;
        std::vector<IncludeSpan> inserted;
        auto lineBreak = [&] {
            inserted.push_back({replacement.size(), replacement.size() + 1, "", SpanKind::kBreak});
            replacement += '\n';
        };
        for (size_t pack = 0; pack < packs.size(); ++pack) {
            const std::string& packText = packs[pack].texts[kind];
            if (packText.empty() || leftOut.count(int(pack)) || !packs_.IsIn(int(pack), story, storyScanned)) continue;
            lineBreak();
            replacement += packs_.AddRunner(int(pack), kind) + "(function() {";
            lineBreak();
            inserted.push_back({replacement.size(), replacement.size() + packText.size(),
                                packs[pack].path + "/" + Pack::kEntries[kind], SpanKind::kPackText, int(pack)});
            replacement += packText;
            lineBreak();
            replacement += "});";
        }
        const size_t markerSize = std::char_traits<char>::length(kPackMarkers[kind]);
        text.replace(at, markerSize, replacement);
        for (IncludeSpan& span : spans) {
            if (span.begin > at) span.begin = span.begin - markerSize + replacement.size();
            if (span.end > at) span.end = span.end - markerSize + replacement.size();
        }
        for (IncludeSpan& span : inserted) {
            span.begin += at;
            span.end += at;
            spans.push_back(std::move(span));
        }
    }
}

int CSquirrel::LoadScript(const std::string& text, const std::string& name) {
    return OnScriptStack([&] { return Compile(text, name); });
}

int CSquirrel::Compile(const std::string& text, const std::string& name) {
    if (scripts_.count(name)) return 0;
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        std::fprintf(stderr, "tavimora: the script %s holds a zero byte (at byte %zu); it is not compiled\n",
                     Os::ConsoleText(name).c_str(), nul);
        return -1;
    }
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    ScriptEntry entry;
    entry.vm = vm;
    // An extension pack whose text holds the error (or nests too deeply where it is put) is left out, and the script
    // compiled again without it. An error anywhere else fails the script; in an include it is named with the
    // include's own line.
    std::set<int> leftOut;
    std::string source;
    std::vector<IncludeSpan> spans;
    for (;;) {
        source = text;
        Preprocess(source, name, leftOut, spans);
        BlankDottedPrefixes(source);
        BreakLoopBodies(source, spans);
        s_compileErrorLine = 0;
        const char* report = "the error is on standard output";
        const SquirrelBind::SourceNesting nesting = SquirrelBind::MeasureSourceNesting(source.data(), source.size());
        // The packs' runners go with the compile, whatever its end; the constants a text that does not compile
        // declared before its error go too.
        struct CompileEnd {
            CSquirrel* host;
            HSQUIRRELVM vm;
            HSQOBJECT constants;
            bool compiled = false;
            ~CompileEnd() {
                if (!compiled) {
                    sq_pushobject(vm, constants);
                    sq_setconsttable(vm);
                }
                sq_release(vm, &constants);
                host->packs_.DropRunners();
            }
        } end{this, vm, {}};
        sq_pushconsttable(vm);
        sq_clone(vm, -1);
        sq_getstackobj(vm, -1, &end.constants);
        sq_addref(vm, &end.constants);
        sq_pop(vm, 2);
        if (nesting.depth > SquirrelBind::kSourceNestingLimit) {
            // The compiler would run off the stack: the text is refused as if it held a compile error there.
            s_compileErrorLine = nesting.line;
            report = "said above";
            std::fprintf(stderr, "tavimora: %s nests deeper than %d levels at %s, where the compiler would run out of stack\n",
                         Os::ConsoleText(name).c_str(), SquirrelBind::kSourceNestingLimit,
                         Os::ConsoleText(PlaceIn(BuildSourceMap(name, source, spans), name, nesting.line)).c_str());
        } else {
            try {
                entry.closure = SquirrelContext::CompileText(source.c_str(), kSourceName);
                end.compiled = true;
                break;
            } catch (const SquirrelError&) {
                // The compiler's handler has written the place and the text of the error on standard output.
            }
        }
        const size_t at = s_compileErrorLine > 0 ? SquirrelBind::LineOffset(source, long(s_compileErrorLine)) : std::string::npos;
        const IncludeSpan* culprit = nullptr;
        for (const IncludeSpan& span : spans)
            if (span.kind != SpanKind::kBreak && at >= span.begin && at < span.end && (!culprit || span.begin >= culprit->begin))
                culprit = &span;
        if (!culprit) return -1;
        const long line = 1 + std::count(source.begin() + std::ptrdiff_t(culprit->begin), source.begin() + std::ptrdiff_t(at), '\n');
        if (culprit->kind != SpanKind::kPackText) {
            std::fprintf(stderr, "tavimora: the script include %s does not compile at its line %ld (%s); %s is not compiled\n",
                         Os::ConsoleText(culprit->name).c_str(), line, report, Os::ConsoleText(name).c_str());
            return -1;
        }
        // A pack's text that compiles on its own but not where it is put (it nests too deeply there): the pack is
        // left out, and the script compiled again without it.
        if (!leftOut.insert(culprit->pack).second) return -1;
        packs_.LeaveOut(culprit->pack);
        std::fprintf(stderr, "tavimora: %s does not compile at its line %ld where %s puts it (%s); its extension pack is "
                             "left out and %s goes on without it\n",
                     Os::ConsoleText(culprit->name).c_str(), line, Os::ConsoleText(name).c_str(), report,
                     Os::ConsoleText(name).c_str());
    }
    entry.packTexts = int(std::count_if(spans.begin(), spans.end(), [](const IncludeSpan& span) { return span.kind == SpanKind::kPackText; }));
    scripts_.emplace(name, std::move(entry));
    states_[name] = kNotStarted;
    MapSource(name, source, spans);
    CollectGarbage(vm);
    return 0;
}

void CSquirrel::EndScript(const std::string& name) {
    OnScriptStack([&] {
        scripts_.erase(name);
        states_[name] = kFinished;
        CollectGarbage(GetVM());
    });
}

int CSquirrel::Run(const std::string& name) {
    if (CApp* app = GetApp()) app->SetCurrentScriptName(name);
    failed_.clear();
    auto script = scripts_.find(name);
    auto state = states_.find(name);
    if (script == scripts_.end() || state == states_.end()) return 0;
    HSQUIRRELVM vm = GetVM();
    if (!vm) return 0;
    g_runtimeError = RuntimeError{};
    const bool first = state->second == kNotStarted;
    if (!first && state->second != kSuspended) return 0;
    if (first) {
        // The thread's reference is the entry's; the VM's stack is left as it was.
        sq_newthread(vm, SquirrelContext::kInitialStackSize);
        script->second.thread.TakeFromStack(-1);
        sq_poptop(vm);
    }
    const HSQOBJECT& handle = script->second.thread.GetObjectHandle();
    if (handle._type != OT_THREAD) {
        std::fprintf(stderr, "tavimora: the script %s cannot be given a thread to run on; it ends\n",
                     Os::ConsoleText(name).c_str());
        EndScript(name);
        return first ? -2 : 0;
    }
    HSQUIRRELVM thread = handle._unVal.pThread;
    state->second = kRunning;
    const int result = Resume(name, thread, first);
    if (result != SQ_OK) {
        // A script error or the budget: run again, the script would repeat what it did before, and its
        // report, in every frame. It ends here; a first run that ends so tells the task.
        if (result == SQ_ERROR) ReportRuntimeError(name);
        EndScript(name);
        return first ? -2 : 0;
    }
    const int now = sq_getvmstate(thread) == SQ_VMSTATE_SUSPENDED ? kSuspended : kFinished;
    states_[name] = now;
    if (now == kFinished) EndScript(name);
    return 0;
}

int CSquirrel::Resume(const std::string& name, HSQUIRRELVM thread, bool first) {
    SQRESULT result = SQ_ERROR;
    std::string why;
    const bool ran = ScriptBudget::RunWatched(thread, scripts_[name].packTexts, [&] {
        OnScriptStack([&] {
            if (first) {
                sq_pushobject(thread, scripts_[name].closure.GetObjectHandle());
                sq_pushroottable(thread);
                result = sq_call(thread, 1, SQFalse, SQTrue);
            } else {
                result = sq_wakeupvm(thread, SQFalse, SQFalse, SQTrue, SQFalse);
            }
        });
    }, why);
    if (!ran) {
        RuntimeError error;
        error.set = true;
        error.text = why;
        SQStackInfos info;
        for (SQInteger level = 0; SQ_SUCCEEDED(sq_stackinfos(thread, level, &info)); ++level)
            error.frames.push_back({info.funcname ? info.funcname : "unknown", long(info.line)});
        g_runtimeError = std::move(error);
        ReportRuntimeError(name);
        return 1;
    }
    return SQ_SUCCEEDED(result) ? SQ_OK : SQ_ERROR;
}

void CSquirrel::MapSource(const std::string& name, const std::string& source, const std::vector<IncludeSpan>& spans) {
    sources_[name] = BuildSourceMap(name, source, spans);
    for (const std::string& function : DefinedFunctions(source)) definedIn_[function] = name;
}

CSquirrel::SourceMap CSquirrel::BuildSourceMap(const std::string& name, const std::string& source,
                                               const std::vector<IncludeSpan>& spans) {
    SourceMap map;
    map.files.push_back(name);
    // The texts put in, outer before inner; the breaks of our own, which are no line of any file.
    std::vector<const IncludeSpan*> texts;
    std::set<size_t> breaks;
    for (const IncludeSpan& span : spans) {
        if (span.kind == SpanKind::kBreak) breaks.insert(span.begin);
        else if (span.end > span.begin) texts.push_back(&span);
    }
    std::sort(texts.begin(), texts.end(), [](const IncludeSpan* a, const IncludeSpan* b) {
        return a->begin != b->begin ? a->begin < b->begin : a->end > b->end;
    });
    struct Open {
        int file, line;
        size_t end;
    };
    std::vector<Open> open = {{0, 1, std::string::npos}};
    size_t next = 0;
    bool lineStart = true;
    for (size_t at = 0; at < source.size(); ++at) {
        while (open.size() > 1 && at >= open.back().end) open.pop_back();
        for (; next < texts.size() && texts[next]->begin <= at; ++next) {
            if (texts[next]->end <= at) continue;
            map.files.push_back(texts[next]->name);
            open.push_back({int(map.files.size()) - 1, 1, texts[next]->end});
        }
        if (lineStart) map.lines.emplace_back(open.back().file, open.back().line);
        lineStart = source[at] == '\n';
        if (lineStart && !breaks.count(at)) ++open.back().line;
    }
    return map;
}

std::string CSquirrel::PlaceIn(const SourceMap& map, const std::string& name, long line) {
    if (line >= 1 && size_t(line) <= map.lines.size()) {
        const auto& [file, fileLine] = map.lines[size_t(line) - 1];
        return map.files[size_t(file)] + " line " + std::to_string(fileLine);
    }
    return name + " line " + std::to_string(line);
}

std::string CSquirrel::PlaceOf(const std::string& name, long line) const {
    auto it = sources_.find(name);
    return it != sources_.end() ? PlaceIn(it->second, name, line) : name + " line " + std::to_string(line);
}

void CSquirrel::ReportRuntimeError(const std::string& name) {
    failed_ = name;
    const RuntimeError error = g_runtimeError;
    g_runtimeError = RuntimeError{};
    if (!error.set) {
        std::fprintf(stderr, "tavimora: script error in %s (no place known); %s ends there\n",
                     Os::ConsoleText(name).c_str(), Os::ConsoleText(name).c_str());
        return;
    }
    // The outermost frame is the script's own body ("main"): the statement the error came through.
    std::string where = name;
    const RuntimeError::Frame* body = nullptr;
    if (!error.frames.empty() && error.frames.back().line > 0) {
        body = &error.frames.back();
        where = PlaceOf(name, body->line);
    }
    // The innermost function of the scripts the error came from, with its own place when its script is
    // known, and the native it was calling, if any.
    std::string inside, calling;
    for (const RuntimeError::Frame& frame : error.frames) {
        if (&frame == body) break;
        if (frame.line < 0) {
            if (calling.empty() && frame.function != "unknown") calling = "calling " + frame.function;
            continue;
        }
        inside = "in " + frame.function;
        auto defined = definedIn_.find(frame.function);
        if (defined != definedIn_.end()) inside += " (" + PlaceOf(defined->second, frame.line) + ")";
        break;
    }
    if (!calling.empty()) inside += (inside.empty() ? "" : ", ") + calling;
    std::fprintf(stderr, "tavimora: script error in %s%s%s: %s; %s ends there\n", Os::ConsoleText(where).c_str(),
                 inside.empty() ? "" : ", ", Os::ConsoleText(inside).c_str(), Os::ConsoleText(error.text).c_str(),
                 Os::ConsoleText(name).c_str());
}

bool CSquirrel::IsFinished(const std::string& name) {
    auto [it, inserted] = states_.try_emplace(name, kFinished);
    switch (it->second) {
        case kRunning:
            return true;
        case kFinished:
            states_.erase(it);
            return true;
        default:
            return false;
    }
}

int CSquirrel::GetIntegerValue(const std::string& name, int& out) {
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    const SQInteger top = sq_gettop(vm);
    int result = -1;
    sq_pushroottable(vm);
    sq_pushstring(vm, name.c_str(), -1);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2))) {
        if (sq_gettype(vm, -1) == OT_INTEGER) {
            SQInteger value = 0;
            sq_getinteger(vm, -1, &value);
            out = static_cast<int>(value);
            result = 0;
        } else if (sq_gettype(vm, -1) == OT_FLOAT) {
            SQFloat value = 0;
            sq_getfloat(vm, -1, &value);
            out = static_cast<int>(std::trunc(value));
            result = 0;
        }
    }
    sq_settop(vm, top);
    return result;
}

int CSquirrel::GetStringValue(const std::string& name, std::string& out) {
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    const SQInteger top = sq_gettop(vm);
    int result = -1;
    sq_pushroottable(vm);
    sq_pushstring(vm, name.c_str(), -1);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && sq_gettype(vm, -1) == OT_STRING) {
        const SQChar* value = nullptr;
        if (SQ_SUCCEEDED(sq_getstring(vm, -1, &value)) && value) {
            out.assign(value, static_cast<size_t>(sq_getsize(vm, -1)));
            result = 0;
        }
    }
    sq_settop(vm, top);
    return result;
}

namespace {

// The value replaced may be nested data, which the VM releases recursively: on the script stack.
template <typename Push>
int SetRootValue(HSQUIRRELVM vm, const std::string& name, Push push) {
    if (!vm) return -1;
    return OnScriptStack([&] {
        const SQInteger top = sq_gettop(vm);
        sq_pushroottable(vm);
        sq_pushstring(vm, name.c_str(), -1);
        push(vm);
        const int result = SQ_SUCCEEDED(sq_newslot(vm, -3, SQFalse)) ? 0 : -1;
        sq_settop(vm, top);
        return result;
    });
}

}  // namespace

int CSquirrel::SetIntegerValue(const std::string& name, int value) {
    return SetRootValue(GetVM(), name, [value](HSQUIRRELVM vm) { sq_pushinteger(vm, value); });
}

int CSquirrel::SetStringValue(const std::string& name, const std::string& value) {
    return SetRootValue(GetVM(), name, [&value](HSQUIRRELVM vm) {
        sq_pushstring(vm, value.c_str(), static_cast<SQInteger>(value.size()));
    });
}

int CSquirrel::DefineFloatVariable(const std::string& name, float value) {
    return SetRootValue(GetVM(), name, [value](HSQUIRRELVM vm) { sq_pushfloat(vm, value); });
}

}  // namespace Tavimora
