// A headless application whose media folder holds the real demo media but scenario scripts of the test's own
// (and no extension packs unless the test asks for them),
// and a small script-bound class the tests drive the adventure task with.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "app/app_fixture.h"
#include "fps/demo/fps_turning_table.h"
#include "scene/scene.h"
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/sqrl_object.h"
#include "script/squirrel.h"
#include "script/task_adv.h"

namespace Tavimora::Testing {

// Script class "Probe": a task child that can be made busy, hold the 3-D scene, and notes its frames.
class Probe : public SquirrelBind::SqrlObject, public CTaskObject {
public:
    Probe(CApp* app, const std::string& name) : SqrlObject(SquirrelBind::GetHostVM(app)), CTaskObject(app, name) {}
    ~Probe() override { ++destroyed; }
    static int Construct(const char* name, HSQUIRRELVM vm) { return SquirrelBind::ConstructBound<Probe>(name, vm); }

    // Busy for the next n polls (locked: stamps the call time).
    void Hold(int polls) {
        SquirrelBind::LockedCall call(*this);
        holdPolls_ = polls;
    }
    void HoldScene(int on) { scene_ = on; }
    void Priority(int priority) { SetPriority(priority); }

    int IsBusy() override {
        if (holdPolls_ <= 0) return 0;
        --holdPolls_;
        return 1;
    }
    int Update() override {
        log.push_back(GetName() + ":update");
        return 0;
    }
    int Render() override {
        auto* scene = dynamic_cast<Korvo::Engine::Scene*>(GetApp()->GetScene());
        log.push_back(GetName() + (scene && scene->InPass() ? ":in" : ":out"));
        return 0;
    }
    Gamelib::CSceneObject* GetSceneObject() override {
        return scene_ ? static_cast<Gamelib::CSceneObject*>(&valid_) : CTaskObject::GetSceneObject();
    }

    static void Register() {
        SquirrelBind::ScriptClassDef<Probe>("Probe")
            .StaticMethod(&Probe::Construct, "constructor")
            .Method(&Probe::Hold, "Hold")
            .Method(&Probe::HoldScene, "HoldScene")
            .Method(&Probe::Priority, "SetPriority");
    }

    static inline int destroyed = 0;
    static inline std::vector<std::string> log;

private:
    struct ValidScene : Gamelib::CSceneObject {
        int IsValid() override { return 1; }
        int Update() override { return 0; }
        int Render() override { return 0; }
        std::intptr_t GetObject() override { return 0; }
    };
    int holdPolls_ = 0;
    int scene_ = 0;
    ValidScene valid_;
};

class ScriptFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        namespace fs = std::filesystem;
        root_ = home_.Data().parent_path() / "media-root";
        fs::create_directories(root_ / "media" / "script");
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TAVIMORA_MEDIA_ROOT) / "media")) {
            const fs::path name = entry.path().filename();
            // The extension packs bring scripts of their own; only the tests that want them get them.
            if (name == "script" || (name == "extension" && !withExtensionPacks_)) continue;
            fs::create_directory_symlink(entry.path(), root_ / "media" / name);
        }
        // The scenario's generated turning table, which the story's shoots include.
        fs::create_symlink(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / kTurningTableScript,
                           root_ / "media" / kTurningTableScript);
        ASSERT_EQ(chdir(root_.c_str()), 0);
        Probe::destroyed = 0;
        Probe::log.clear();
        ScriptApi::SetExtraRegistration(&Probe::Register);
    }
    void TearDown() override {
        AppFixture::TearDown();
        ScriptApi::SetExtraRegistration(nullptr);
        ASSERT_EQ(chdir(TAVIMORA_MEDIA_ROOT), 0);
    }

    // Writes a script (UTF-8 here; the tests use ASCII or CP932 literals) under media/script/.
    void WriteScript(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "media" / "script" / name, std::ios::binary) << text;
    }

    // Starts the game with a main.nut that makes only "sys" (a TavimoraSys), and runs its first frame.
    void StartWithSys() {
        WriteScript("main.nut", "sys <- TavimoraSys(\"sys\");");
        ASSERT_GE(Start(), 0);
        ASSERT_EQ(app_->PushTask("ADV"), 0);
        ASSERT_EQ(Frame(), 1);
    }
    // Runs a script on the game's VM (the objects of main.nut are there): the run's result, or -100 when the
    // text does not compile.
    int RunScript(const std::string& text) {
        const std::string name = "case" + std::to_string(scriptCount_++);
        if (Host()->LoadScript(text, name) < 0) return -100;
        return Host()->Run(name);
    }

    CSquirrel* Host() { return app_->GetSquirrel(); }
    CTaskAdv* Adv() { return dynamic_cast<CTaskAdv*>(app_->FindTask("ADV")); }
    int Int(const std::string& name) {
        int value = -12345;
        return Host()->GetIntegerValue(name, value) == 0 ? value : -12345;
    }
    // A frame as the entry point runs them, restarting the game when it asks to.
    int GameFrame() {
        if (app_->GetAppState()->IsRestartRequested()) {
            app_->Reset();
            if (app_->PushTask("ADV") < 0) return -1;
        }
        return Frame();
    }
    void GameFrames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(GameFrame(), 1);
    }

    std::filesystem::path root_;
    int scriptCount_ = 0;
    // Set before SetUp: the demo's extension packs are mounted too.
    bool withExtensionPacks_ = false;
};

}  // namespace Tavimora::Testing
