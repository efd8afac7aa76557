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
    // One resume of a script (its first run, or a wake-up) may take this much processor time and nest its
    // calls this deep; past either it is stopped like a script error, and so it is when the game is asked to
    // quit while it runs. A library call that works for long (a regexp match) is stopped within it too
    // (script_watch.h). The demo's longest resume (the one that loads the heroine) takes about 0.3 s of
    // processor time in the sanitizer build; most take under a millisecond.
    static constexpr int kResumeBudgetMs = 2000;
    static constexpr int kCallDepthLimit = 1000;
    // The extension packs' texts that run in one resume share this much processor time, which is not the resume's
    // own: each text may take what is left of it divided by the texts still to come (at most kResumeBudgetMs), so
    // that however many packs loop, the story goes on within seconds, and a pack that loops takes no other pack's
    // share. Real packs' texts take some milliseconds.
    static constexpr int kPackTextsBudgetMs = 2000;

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
    // function of its own, where an error ends only that pack's scripts (Preprocess). A text nested deeper than the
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
    // Whether the pack's texts are put into scripts: each compiled on its own when first asked, and its constants
    // and enums looked at against `story` (the script being compiled, as its includes left it), the scripts it
    // names and the names the game defines; a pack whose text does not compile, whose constants would stand for
    // a name the game's scripts use, or that stopped at an error since, is left out, named on stderr once.
    bool PackIsIn(int pack, const std::string& story, bool& storyScanned);
    // What the pack's texts declare or assign, read once.
    const std::set<std::string>& PackDeclared(int pack);
    // Whether the VM's root table or its constant table holds the name.
    bool VmHasName(const std::string& name) const;
    // Leaves out every pack whose constants would stand for a name that `story` declares or assigns, before the
    // script `name` is compiled; the constants they put into the VM are taken back.
    void WithdrawClashingConstants(const std::string& story, const std::string& name);
    // Adds to storyNames_ the names the story's scripts declare or assign: `story`'s, and those of every script it
    // names and of those that they name (each file read once for the host's life).
    void StoryNames(const std::string& story);
    // The function a pack's text of one kind is run through, bound into the compiled script under a name
    // nobody else knows, from where it is put in until the compile ends (Preprocess, DropPackRunners).
    std::string AddPackRunner(int pack, int kind);
    void DropPackRunners();
    static SQInteger PackRunnerNative(HSQUIRRELVM vm);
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
    // By the pack's place in the application state's list: kept for the whole run, as the packs are. Looked up
    // by index each time, never held across a script's run (a compile may grow it).
    enum PackState { kPackUnchecked, kPackIn, kPackOut };
    struct PackCheck {
        PackState state = kPackUnchecked;
        std::map<std::string, int> constants;  // its constants and enums, and the kind of text that declares each
        std::set<std::string> declared;   // what its texts declare or assign, once scanned
        bool scanned = false;
    };
    std::vector<PackCheck> packs_;
    // The packs' runners in the VM's constant table while a script compiles.
    std::vector<std::string> packRunners_;
    std::string packRunnerTag_;
    // The story's scripts read for the names they declare, and those names.
    std::set<std::string> storyScripts_;
    std::set<std::string> storyNames_;
    std::size_t storyBytes_ = 0;
};

}  // namespace Tavimora
