// The extension packs' texts in the scenario scripts: whether each pack is let in, the function each of its texts is
// run through, and what a pack that breaks the rules leaves behind undone.
//
// A pack's texts are put into a script at its markers (CSquirrel::Preprocess), each in a function of its own handed to
// the pack's runner, which runs it within the packs' time (script_budget.h) and leaves the pack out when it stops at
// an error. A pack is left out, named on stderr once, when a text of its does not compile, when its constants or enums
// would stand for a name the game's scripts use, or when a text of its changes the VM's constant table as it runs
// (the table is then put back as it was).
#pragma once

#include <squirrel.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tavimora {

class ScriptPacks {
public:
    // Whether the pack's texts are put into scripts: each compiled on its own when first asked, and its constants and
    // enums looked at against `story` (the script being compiled, as its includes left it), the scripts it names and
    // the names the game defines; a pack whose text does not compile, whose constants would stand for a name the
    // game's scripts use, or that stopped at an error since, is left out, named on stderr once.
    bool IsIn(int pack, const std::string& story, bool& storyScanned);
    // Leaves out every pack whose constants would stand for a name that `story` declares or assigns, before the script
    // `name` is compiled; the constants they put into the VM are taken back.
    void WithdrawClashingConstants(const std::string& story, const std::string& name);
    // Leaves the pack out from here on (its text does not compile where it is put; the host says so).
    void LeaveOut(int pack);

    // The name of the function a pack's text of one kind is run through: bound in the VM's constant table under a name
    // nobody else knows, from where it is put in until the compile ends (DropRunners), so that the compiled code holds
    // the runner itself and no script can reach it by name.
    std::string AddRunner(int pack, int kind);
    void DropRunners();
    // The VM is gone: its runners with it.
    void ForgetRunners() { runners_.clear(); }

private:
    enum PackState { kPackUnchecked, kPackIn, kPackOut };
    struct PackCheck {
        PackState state = kPackUnchecked;
        std::map<std::string, int> constants;  // its constants and enums, and the kind of text that declares each
        std::set<std::string> declared;   // what its texts declare or assign, once scanned
        bool scanned = false;
    };

    static SQInteger RunnerNative(HSQUIRRELVM vm);
    // Runs the pack's text at `function` on vm's stack within `share`: why it stopped, or "" when it ran to its end.
    // A text that changed the VM's constant table stops "at" that: the table is put back as it was.
    static std::string RunText(HSQUIRRELVM vm, SQInteger function, std::int64_t share);
    // What the pack's texts declare or assign, read once.
    const std::set<std::string>& Declared(int pack);
    // Whether the VM's root table or its constant table holds the name.
    static bool VmHasName(const std::string& name);
    // Adds to storyNames_ the names the story's scripts declare or assign: `story`'s, and those of every script it
    // names and of those that they name (each file read once for the host's life).
    void StoryNames(const std::string& story);

    // By the pack's place in the application state's list: kept for the whole run, as the packs are. Looked up by
    // index each time, never held across a script's run (a compile may grow it).
    std::vector<PackCheck> packs_;
    // The packs' runners in the VM's constant table while a script compiles.
    std::vector<std::string> runners_;
    std::string runnerTag_;
    // The story's scripts read for the names they declare, and those names.
    std::set<std::string> storyScripts_;
    std::set<std::string> storyNames_;
    std::size_t storyBytes_ = 0;
};

}  // namespace Tavimora
