#include "script/squirrel.h"

#include <sqstdaux.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "script/api/script_api.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_error.h"
#include "script/task_adv.h"

namespace Tavimora {

using SquirrelBind::SquirrelContext;
using SquirrelBind::SquirrelError;

namespace {

constexpr const char* kSourceName = "console_buffer";
constexpr const char* kInclude = "dofile";
constexpr const char* kIncludeDisabled = "//ofile\n";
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

// Replaces the first `marker` and moves the spans after it along; the replacement is a span of its own.
template <typename Spans>
void ReplaceFirst(std::string& text, const std::string& marker, const std::string& replacement, Spans& spans) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return;
    text.replace(at, marker.size(), replacement);
    for (auto& span : spans) {
        if (span.begin > at) span.begin += replacement.size() - marker.size();
        if (span.end > at) span.end += replacement.size() - marker.size();
    }
    using Span = typename Spans::value_type;
    if (!replacement.empty()) spans.push_back(Span{at, at + replacement.size(), "the extension packs' texts", decltype(Span::kind)::kPackText});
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

// The line of the last compile error (1-based; 0 when none was reported). The report itself is the standard
// handler's, on the VM's error output.
SQInteger g_compileErrorLine = 0;

void CompileErrorHandler(HSQUIRRELVM vm, const SQChar* text, const SQChar* source, SQInteger line, SQInteger column) {
    g_compileErrorLine = line;
    if (SQPRINTFUNCTION print = sq_geterrorfunc(vm))
        print(vm, "%s line = (%d) column = (%d) : error %s\n", source, int(line), int(column), text);
}

// The offset where line `line` (1-based) of `text` starts; npos past the end.
size_t LineOffset(const std::string& text, SQInteger line) {
    size_t at = 0;
    for (SQInteger l = 1; l < line; ++l) {
        at = text.find('\n', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    return at;
}

void BlankDottedPrefixes(std::string& text) {
    for (const auto& [dotted, blank] : kDottedPrefixes) {
        const size_t length = std::char_traits<char>::length(dotted);
        // A replacement makes no new match before it, so the search goes on from there.
        for (size_t at = text.find(dotted); at != std::string::npos; at = text.find(dotted, at)) {
            text.replace(at, length, blank);
        }
    }
}

}  // namespace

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
    sq_setcompilererrorhandler(vm, &CompileErrorHandler);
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
        std::fprintf(stderr, "tavimora: the script API cannot be registered: %s\n", error.Text());
        return -1;
    }
}

void CSquirrel::Term() {
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    // The closures are released while their VM is still current.
    scripts_.clear();
    states_.clear();
    sources_.clear();
    definedIn_.clear();
    failed_.clear();
    if (!vm) return;
    sq_collectgarbage(vm);
    SquirrelContext::Release();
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

void CSquirrel::ExpandIncludes(std::string& text, const std::set<std::string>& leftOut,
                               std::vector<IncludeSpan>& spans) {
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
        if (leftOut.count(name)) continue;
        if (depth >= kIncludeDepthLimit || includes >= kIncludeCountLimit) {
            std::fprintf(stderr, "tavimora: the script include %s is nested too deeply (or too often); skipped\n",
                         name.c_str());
            continue;
        }
        std::vector<char> data;
        if (!app || app->LoadFile(name, data) < 0) {
            std::fprintf(stderr, "tavimora: the script include %s cannot be read; nothing inserted\n", name.c_str());
            continue;
        }
        std::string included(data.data(), data.empty() ? 0 : data.size() - 1);
        if (const size_t nul = included.find('\0'); nul != std::string::npos) included.resize(nul);
        text.insert(at, included);
        shift(at, included.size());
        spans.push_back({at, at + included.size(), name});
        ++includes;
    }
}

void CSquirrel::Preprocess(std::string& text) {
    std::vector<IncludeSpan> spans;
    Preprocess(text, {}, spans);
}

void CSquirrel::Preprocess(std::string& text, const std::set<std::string>& leftOut, std::vector<IncludeSpan>& spans) {
    ExpandIncludes(text, leftOut, spans);
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    const std::string none;
    ReplaceFirst(text, "//!extra_coordinate!//", state ? state->GetExtensionCoordinateScript() : none, spans);
    ReplaceFirst(text, "//!extra_texture!//", state ? state->GetExtensionTextureScript() : none, spans);
    ReplaceFirst(text, "//!coordinate_rule!//", state ? state->GetExtensionExtraCoordinateScript() : none, spans);
}

int CSquirrel::LoadScript(const std::string& text, const std::string& name) {
    if (scripts_.count(name)) return 0;
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    ScriptEntry entry;
    entry.vm = vm;
    // An include whose own text holds the error is left out, as one that cannot be read is, and the script
    // compiled again without it; an error anywhere else (or in an include already left out) fails the script.
    std::set<std::string> leftOut;
    std::string source;
    std::vector<IncludeSpan> spans;
    for (;;) {
        source = text;
        Preprocess(source, leftOut, spans);
        BlankDottedPrefixes(source);
        g_compileErrorLine = 0;
        try {
            entry.closure = SquirrelContext::CompileText(source.c_str(), kSourceName);
            break;
        } catch (const SquirrelError&) {
            // The compiler's handler has written the place and the text of the error on standard output.
        }
        const size_t at = g_compileErrorLine > 0 ? LineOffset(source, g_compileErrorLine) : std::string::npos;
        const IncludeSpan* culprit = nullptr;
        for (const IncludeSpan& span : spans)
            if (span.kind == SpanKind::kInclude && at >= span.begin && at < span.end &&
                (!culprit || span.begin >= culprit->begin))
                culprit = &span;
        if (!culprit || !leftOut.insert(culprit->name).second) return -1;
        const long line = 1 + std::count(source.begin() + std::ptrdiff_t(culprit->begin), source.begin() + std::ptrdiff_t(at), '\n');
        std::fprintf(stderr, "tavimora: the script include %s does not compile at its line %ld (the error is on standard "
                             "output); %s goes on without it\n", culprit->name.c_str(), line, name.c_str());
    }
    scripts_.emplace(name, std::move(entry));
    states_[name] = kNotStarted;
    MapSource(name, source, spans);
    sq_collectgarbage(vm);
    return 0;
}

void CSquirrel::EndScript(const std::string& name) {
    scripts_.erase(name);
    states_[name] = kFinished;
    if (HSQUIRRELVM vm = GetVM()) sq_collectgarbage(vm);
}

int CSquirrel::Run(const std::string& name) {
    if (CApp* app = GetApp()) app->SetCurrentScriptName(name);
    failed_.clear();
    auto script = scripts_.find(name);
    auto state = states_.find(name);
    if (script == scripts_.end() || state == states_.end()) return 0;
    HSQUIRRELVM vm = GetVM();
    g_runtimeError = RuntimeError{};
    if (state->second == kNotStarted) {
        try {
            state->second = kRunning;
            const SquirrelBind::SquirrelObject closure = script->second.closure;
            SquirrelContext::Run(closure);
        } catch (const SquirrelError&) {
            // Run again, the script would repeat what it did before the error, and its report, in every
            // frame: it ends here instead, as after an error on wake-up.
            ReportRuntimeError(name);
            EndScript(name);
            return -2;
        }
    } else if (state->second == kSuspended) {
        try {
            state->second = kRunning;
            SquirrelContext::WakeUp();
        } catch (const SquirrelError&) {
            // The VM is idle and the script has ended.
            ReportRuntimeError(name);
        }
    } else {
        return 0;
    }
    const SQInteger vmState = vm ? sq_getvmstate(vm) : SQ_VMSTATE_IDLE;
    const int now = vmState == SQ_VMSTATE_SUSPENDED ? kSuspended : vmState == SQ_VMSTATE_RUNNING ? kRunning : kFinished;
    states_[name] = now;
    if (now != kFinished) return 0;
    EndScript(name);
    return 0;
}

void CSquirrel::MapSource(const std::string& name, const std::string& source, const std::vector<IncludeSpan>& spans) {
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
    sources_[name] = std::move(map);
    for (const std::string& function : DefinedFunctions(source)) definedIn_[function] = name;
}

std::string CSquirrel::PlaceOf(const std::string& name, long line) const {
    auto it = sources_.find(name);
    if (it != sources_.end() && line >= 1 && size_t(line) <= it->second.lines.size()) {
        const auto& [file, fileLine] = it->second.lines[size_t(line) - 1];
        return it->second.files[size_t(file)] + " line " + std::to_string(fileLine);
    }
    return name + " line " + std::to_string(line);
}

void CSquirrel::ReportRuntimeError(const std::string& name) {
    failed_ = name;
    const RuntimeError error = g_runtimeError;
    g_runtimeError = RuntimeError{};
    if (!error.set) {
        std::fprintf(stderr, "tavimora: script error in %s (no place known); %s ends there\n", name.c_str(), name.c_str());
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
    std::fprintf(stderr, "tavimora: script error in %s%s%s: %s; %s ends there\n", where.c_str(),
                 inside.empty() ? "" : ", ", inside.c_str(), error.text.c_str(), name.c_str());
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

template <typename Push>
int SetRootValue(HSQUIRRELVM vm, const std::string& name, Push push) {
    if (!vm) return -1;
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, name.c_str(), -1);
    push(vm);
    const int result = SQ_SUCCEEDED(sq_newslot(vm, -3, SQFalse)) ? 0 : -1;
    sq_settop(vm, top);
    return result;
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
