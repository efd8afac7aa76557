// The script host: compiles the scenario scripts after preprocessing them, runs and wakes them up on the
// one script VM, reports when they have finished, and reads and writes the root-table values that the save
// slots keep.
#pragma once

#include <squirrel.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/object.h"
#include "app/script_host.h"
#include "script/binding/squirrel_object.h"
#include "script/script_budget.h"
#include "script/script_packs.h"

namespace Tavimora {

class CSquirrel : public CAppObject, public IScriptHost {
public:
    // Script states.
    static constexpr int kNotStarted = -1;
    static constexpr int kRunning = 1;
    static constexpr int kSuspended = 2;
    static constexpr int kFinished = 0;
    // Includes nested deeper than this are not expanded; names longer than this are refused.
    static constexpr int kIncludeDepthLimit = 16;
    static constexpr size_t kIncludeNameLimit = 511;
    // The budget of one resume of a script (its first run, or a wake-up) and of the packs' texts in it
    // (script_budget.h); past it the script is stopped like a script error, and so it is when the game is asked to
    // quit while it runs.
    static constexpr int kResumeBudgetMs = ScriptBudget::kResumeBudgetMs;
    static constexpr int kCallDepthLimit = ScriptBudget::kCallDepthLimit;
    static constexpr int kPackTextsBudgetMs = ScriptBudget::kPackTextsBudgetMs;
    // The source name of every compiled script.
    static constexpr const char* kSourceName = "console_buffer";

    explicit CSquirrel(CApp* app);
    ~CSquirrel() override;

    // Opens a new VM and registers CallScript and the script API: 0, or -1 without an application.
    int Init();
    // Drops every compiled script and closes the VM; the bound objects go with it.
    void Term();
    void Reset() override;

    // 0 when compiled (or already loaded under the name), -1 when the text, or a text it includes, does not
    // compile (an include's error is said on stderr with the include's name and its own line). An extension pack
    // whose text does not compile, on its own or where it is put, or whose constants would stand for a name the
    // game's scripts use, is left out (said on stderr) and the rest compiled without it; each pack's text runs in a
    // function of its own, where an error ends only that pack's scripts (script_packs.h). A text nested deeper than the
    // compiler's stack allows counts as a compile error where it gets too deep (source_nesting.h); a text holding a
    // zero byte is refused.
    // Compiling, running, collecting and closing the VM happen on the script stack (script_stack.h), and a
    // resume is stopped like a script error once the VM holds more than its memory budget (script_memory.h).
    int LoadScript(const std::string& text, const std::string& name);
    // Include expansion and pack-text markers, in place.
    void Preprocess(std::string& text);
    // Starts or wakes up the script: 0, or -2 when its first run failed (the script is then ended).
    int Run(const std::string& name);
    bool IsFinished(const std::string& name);

    // Root-table values; the VM stack is left as it was.
    int GetIntegerValue(const std::string& name, int& out) override;
    int GetStringValue(const std::string& name, std::string& out) override;
    int SetIntegerValue(const std::string& name, int value) override;
    int SetStringValue(const std::string& name, const std::string& value) override;
    int DefineFloatVariable(const std::string& name, float value);

    HSQUIRRELVM GetVM() const;
    // 1 when the last Run of the name ended the script by a script error (reported on stderr, with the
    // script, function and line, besides the VM's own report on standard output).
    int HasFailed(const std::string& name) const { return failed_ == name ? 1 : 0; }
    // The state of a name (kFinished when unknown), without the bookkeeping of IsFinished.
    int GetState(const std::string& name) const;
    int IsLoaded(const std::string& name) const { return scripts_.count(name) ? 1 : 0; }
    ScriptPacks& Packs() { return packs_; }

    // The VM's compiler error handler: the standard report on the VM's error output, and the line kept (1-based; 0
    // when none was reported since it was cleared).
    static void CompileErrorHandler(HSQUIRRELVM vm, const SQChar* text, const SQChar* source, SQInteger line,
                                    SQInteger column);
    static SQInteger CompileErrorLine() { return s_compileErrorLine; }
    static void ClearCompileErrorLine() { s_compileErrorLine = 0; }
    // Dotted comment prefixes ("...//") made blanks of the same length.
    static void BlankDottedPrefixes(std::string& text);

private:
    struct ScriptEntry {
        HSQUIRRELVM vm = nullptr;
        SquirrelBind::SquirrelObject closure;
        // The script runs on a thread of its own, made for its first run and dropped when it ends: a script
        // stopped past its budget leaves the thread's frames behind, never the VM's.
        SquirrelBind::SquirrelObject thread;
        // How many packs' texts were put into it: they share the packs' time of each resume.
        int packTexts = 0;
    };

    // Where an include's text stands in the preprocessed source; also where the pack texts stand and where
    // a line break of our own was put (in a disabled include), so that a line of the source can be traced
    // back to the file and line it came from.
    enum class SpanKind { kInclude, kPackText, kBreak };
    struct IncludeSpan {
        size_t begin, end;
        std::string name;
        SpanKind kind = SpanKind::kInclude;
        int pack = -1;  // of a pack's text: the pack's place in the application state's list
    };
    // The file and line each line of a compiled script came from (index 0 is the script's line 1).
    struct SourceMap {
        std::vector<std::string> files;
        std::vector<std::pair<int, int>> lines;  // file index, line in that file
    };
    // Expands the includes; `spans` receives where each one landed.
    void ExpandIncludes(std::string& text, std::vector<IncludeSpan>& spans);
    // The packs `leftOut` (by their place in the application state's list) are not put in at the markers. `name`
    // is the script's, for messages.
    void Preprocess(std::string& text, const std::string& name, const std::set<int>& leftOut,
                    std::vector<IncludeSpan>& spans);
    void EndScript(const std::string& name);
    // Keeps where the lines and the functions of a compiled script came from.
    void MapSource(const std::string& name, const std::string& source, const std::vector<IncludeSpan>& spans);
    static SourceMap BuildSourceMap(const std::string& name, const std::string& source, const std::vector<IncludeSpan>& spans);
    static std::string PlaceIn(const SourceMap& map, const std::string& name, long line);
    // LoadScript and Term on the script stack (script_stack.h).
    int Compile(const std::string& text, const std::string& name);
    void TermVm();
    // "lib.nut line 62" for a line of the compiled script `name`; the bare line when it is not known.
    std::string PlaceOf(const std::string& name, long line) const;
    // Says on stderr where and why the script `name` stopped, from what the VM's error handler recorded.
    void ReportRuntimeError(const std::string& name);
    // Calls (first run) or wakes up the script on its thread under the resume budget: SQ_OK, SQ_ERROR after
    // a script error, or 1 when the budget stopped it (reported on stderr).
    int Resume(const std::string& name, HSQUIRRELVM thread, bool first);

    std::map<std::string, int> states_;
    std::map<std::string, ScriptEntry> scripts_;
    // Kept while the VM lives: functions outlive the script that defined them.
    std::map<std::string, SourceMap> sources_;
    std::map<std::string, std::string> definedIn_;  // function name -> the script whose text defines it
    std::string failed_;
    ScriptPacks packs_;
    static SQInteger s_compileErrorLine;
};

}  // namespace Tavimora
