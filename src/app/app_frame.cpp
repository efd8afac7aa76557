// The frame loop, the task stack and the transitions between tasks.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "app/game_state.h"
#include "app/script_host.h"
#include "app/task.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"

namespace Tavimora {

namespace {

constexpr unsigned kTransitionFadeMs = 300;
constexpr const char* kTitleTask = "TITLE";
constexpr const char* kShootingTask = "FPS";
constexpr unsigned kTimeMarkWindowMs = 300;

// The sound a task plays when it ends.
const char* ClosingSound(const std::string& task) {
    if (task == "COORDINATE") return "se_sys_cos_finish";
    if (task == "CONFIG" || task == "SAVELOAD") return "se_sys_config_exit";
    if (task == "CLIENTLIST" || task == "ENDINGLIST") return "se_sys_cos_req_click";
    return nullptr;
}

}  // namespace

int CApp::Run() {
    if (PushTask(startTaskName_) < 0) return StartTaskFailed(startTaskName_);
    for (;;) {
        Korvo::CAutoLock lock(lock_);
        if (core_->ProcessMessages() == 0) return 0;
        UpdateFrame();
        RenderFrame();
        if (TaskTransition() < 0) return -1;
        if (appState_->IsRestartRequested()) return 1;
    }
}

int CApp::UpdateFrame() {
    const unsigned now = GetTime();
    if (!havePreviousFrame_) {
        previousFrameTime_ = now;
        havePreviousFrame_ = true;
    }
    const unsigned elapsed = now - previousFrameTime_;
    const float factor = static_cast<float>(elapsed) / core_->GetFrameInterval();
    frameSpeed_ = factor > 1.0f ? factor : 1.0f;

    if (slotLoadPending_) {
        fadeSprite_->Update();
        if (!fadeSprite_->IsFading()) appState_->SetRestartRequested(1);
        return 0;
    }

    CTask* top = GetTopTask();
    if (top && top->IsUpdateAll()) {
        // Tasks may push or end while the stack is walked; walk a copy.
        const std::vector<CTask*> stack = taskStack_;
        for (CTask* task : stack) {
            if (task->Update() < 0) return -1;
        }
    } else if (top) {
        if (top->Update() < 0) return -1;
    }

    if (cursorKind_ != postedCursorKind_) {
        if (Korvo::IWindow* window = GetWindowHandle()) {
            window->PostMessage(Korvo::WM_SETCURSOR, static_cast<Korvo::WPARAM>(cursorKind_), 0);
        }
        postedCursorKind_ = cursorKind_;
    }
    cursorKind_ = kCursorArrow;

    if (windowActive_ == 0) {
        Korvo::IWindow* window = GetWindowHandle();
        if (window && window->IsActive()) windowActive_ = 1;
    } else {
        // (The active flag is lowered only by the window losing its focus.)
    }
    if (windowActive_ == 0) cursorKind_ = kCursorNone;

    scene_->SetMarkWindow(now - timeMark_ <= kTimeMarkWindowMs ? 1 : 0);
    dialog_->Update();
    fadeSprite_->Update();
    previousFrameTime_ = now;
    return 0;
}

int CApp::RenderFrame() {
    graphics_->BeginFrame();
    if (slotLoadPending_) {
        fadeSprite_->Render();
    } else {
        if (CTask* top = GetTopTask()) top->Render();
        if (dialog_->IsOpen() || fadeSprite_->GetAlpha() > 0.0f) {
            dialog_->Render();
            fadeSprite_->Render();
        }
    }
    graphics_->EndFrame();
    return 0;
}

int CApp::PushTask(const std::string& name) {
    Korvo::CAutoLock lock(lock_);
    if (IsTaskOnStack(name)) return 0;
    CTask* task = FindTask(name);
    if (!task) {
        std::fprintf(stderr, "tavimora: no task is registered as %s; nothing pushed\n", Os::ConsoleText(name).c_str());
        return -1;
    }
    if (name == "CONFIG") {
        appState_->ExportConfig();
    } else if (name == "COORDINATE") {
        gameState_->SetSkipFPS(0);
        gameState_->SetNeedHelp(0);
        appState_->SetMenuLock(1);
    } else if (name == kTitleTask) {
        // Back at the title: all the player earned since the last slot save (read marks, unlocks, results) is
        // kept now, so that no crash or kill from here on takes it.
        SaveSystemData();
    }
    appState_->SetSkipMode(0);
    appState_->SetAutoMode(0);
    appState_->SetDialogLock(0);
    taskStack_.push_back(task);
    const int result = task->Init();
    if (result < 0) {
        // A screen that cannot start is taken off again; play goes on with the task below.
        std::fprintf(stderr, "tavimora: the task %s failed to start (%d)\n", Os::ConsoleText(name).c_str(), result);
        task->Term();
        for (auto it = taskStack_.begin(); it != taskStack_.end(); ++it) {
            if (*it == task) {
                taskStack_.erase(it);
                break;
            }
        }
    }
    return result;
}

int CApp::RequestTask(const std::string& name) {
    CTask* task = FindTask(name);
    if (!task) {
        std::fprintf(stderr, "tavimora: no task is registered as %s; request ignored\n", Os::ConsoleText(name).c_str());
        return -1;
    }
    requestedTask_ = task;
    return 0;
}

int CApp::SetNextTask(const std::string& name) {
    if (!FindTask(name)) {
        std::fprintf(stderr, "tavimora: no task is registered as %s; ignored\n", Os::ConsoleText(name).c_str());
        return 0;
    }
    nextTaskName_ = name;
    return 0;
}

int CApp::TaskTransition() {
    CTask* top = GetTopTask();
    const bool topEnded = top && top->IsEnd() != 0;
    if (!requestedTask_ && nextTaskName_.empty() && !topEnded) return 0;

    std::string endedName;
    if (topEnded) {
        endedName = top->GetName();
        OnTaskEnd(top);
    }

    if (requestedTask_) {
        const std::string name = requestedTask_->GetName();
        requestedTask_ = nullptr;
        if (PushTask(name) < 0) return StartTaskFailed(name);
        Fade(kTransitionFadeMs, 0, Color(), 1, 0);
    } else {
        const std::string name = nextTaskName_.empty() ? startTaskName_ : nextTaskName_;
        nextTaskName_.clear();
        if (PushTask(name) < 0) return StartTaskFailed(name);
        if (!slotLoadPending_) {
            CTask* now = GetTopTask();
            const std::string topName = now ? now->GetName() : std::string();
            if (topName == "COORDINATE" || topName == "CONFIG" || topName == "SAVELOAD") {
                now->Update();
                now->Update();
                if (topName == "COORDINATE") {
                    Fade(kTransitionFadeMs, 0, Color(), appState_->IsFadeInTask() ? 0 : 1, 1);
                }
            } else if (endedName == "COORDINATE") {
                Fade(kTransitionFadeMs, 0, Color(), 1, 1);
            } else if (!fadeSprite_->IsFading() && endedName != "TITLE") {
                Fade(kTransitionFadeMs, 0, Color(), 1, 0);
            }
        }
        // Only a named transition marks the fade-in; a requested task leaves the flag as the script set it.
        appState_->SetFadeInTask(1);
    }
    cursorKind_ = kCursorNone;
    return 0;
}

int CApp::StartTaskFailed(const std::string& name) {
    // Only the adventure task is vital: without it there is nothing to return to.
    if (name != startTaskName_ && !taskStack_.empty()) return 0;
    ShowErrorBox("%s の初期化に失敗しました", name.c_str());
    return -1;
}

int CApp::OnTaskEnd(CTask* task) {
    if (task->IsEnd() != 0) {
        const std::string name = task->GetName();
        if (const char* sound = ClosingSound(name)) PlaySystemSe(sound);
        task->Term();
        if (name == "CONFIG") {
            appState_->ImportConfig();
            UpdateSystemSeVolumes();
            // A changed setting is kept at once, not only at the next save or quit.
            appState_->KeepChangedSettings();
            if (appState_->IsCoordinateFromConfig()) RequestTask("COORDINATE");
        } else if (name == "COORDINATE") {
            if (appState_->IsCoordinateFromConfig()) appState_->SetMenuLock(0);
            appState_->SetCoordinateFromConfig(0);
        } else if (name == kShootingTask) {
            // The poses and costumes the shoot unlocked are kept as soon as it is over.
            SaveSystemData();
        }
    }
    for (auto it = taskStack_.begin(); it != taskStack_.end(); ++it) {
        if (*it == task) {
            taskStack_.erase(it);
            break;
        }
    }
    return 0;
}

int CApp::IsTaskOnStack(const std::string& name) const {
    for (const CTask* task : taskStack_) {
        if (task->GetName() == name) return 1;
    }
    return 0;
}

void CApp::RenderTasksBelow(const CTask* caller) {
    // A screen drawn by this walk finds what lies below it drawn already: it draws nothing more, so each task
    // is drawn once a frame whatever is stacked, and none draws itself again through the stack.
    if (renderingBelow_) return;
    const auto at = std::find(taskStack_.begin(), taskStack_.end(), caller);
    if (at == taskStack_.end()) return;
    // Tasks may push or end while they are drawn; walk a copy.
    const std::vector<CTask*> below(taskStack_.begin(), at);
    renderingBelow_ = 1;
    for (CTask* task : below) task->Render();
    renderingBelow_ = 0;
}

void CApp::Fade(unsigned ms, int toColour, const Color& colour, int grab, int clock) {
    if (!fadeSprite_) return;
    // -1 (all bits set) asks for the task transition's own time.
    if (ms == static_cast<unsigned>(-1)) ms = kTransitionFadeMs;
    if (toColour) {
        FillFadeTexture(colour);
        fadeSprite_->Fade(0, 0, 0, 0, 0);
        fadeSprite_->Fade(1000, ms, 0, 0, 0);
    } else {
        if (grab) GrabScreen(nullptr);
        fadeSprite_->Fade(1000, 0, 0, 0, 0);
        fadeSprite_->Fade(0, ms, 0, 0, clock);
    }
    fadeSprite_->Scale(1.0f, 1.0f, 1, 0, 0, 0);
    fadeSprite_->SetBlendMode(1);
}

void CApp::GrabScreen(Gamelib::CSprite* sprite) {
    Gamelib::CSprite* target = sprite ? sprite : fadeSprite_;
    if (target && graphics_) graphics_->CopyScreenToTexture(target->GetTexture(), 0);
}

void CApp::FillFadeTexture(const Color& colour) {
    if (fadeSprite_ && graphics_) graphics_->FillTexture(fadeSprite_->GetTexture(), colour);
}

void CApp::SetTimeMark() { timeMark_ = GetTime(); }

void CApp::UpdateSystemSeVolumes() {
    for (auto& [name, sound] : systemSounds_) sound->Update();
}

int CApp::Reset() {
    Korvo::CAutoLock lock(lock_);
    scriptHost_->Reset();
    DestroyTasks();
    CreateTasks();
    fadeSprite_->Fade(0, 0, 0, 0, 0);
    dialog_->Reset();
    RequestCursor(kCursorArrow, 1);
    appState_->ResetSessionFlags();
    SetCursorVisible(1, 1);
    if (slotLoadPending_) {
        // A slot that cannot be read is not resumed: the scripts start afresh instead.
        if (gameState_->Load() == 0) appState_->SetContinueGame(1);
        slotLoadPending_ = 0;
    }
    return 0;
}

void CApp::DestroyTasks() {
    // Every running task ends while all the others still live, top first, as it would end in play: its Term may
    // reach the tasks below it (the heroine's gaze asks the top task for the camera).
    while (CTask* top = GetTopTask()) {
        top->Term();
        const auto it = std::find(taskStack_.begin(), taskStack_.end(), top);
        if (it != taskStack_.end()) taskStack_.erase(it);
    }
    requestedTask_ = nullptr;
    // Then each task leaves the registry before it is released, so that nothing finds a released one.
    while (!taskRegistry_.empty()) {
        CTask* task = taskRegistry_.begin()->second;
        taskRegistry_.erase(taskRegistry_.begin());
        task->Release();
    }
}

int CApp::RegisterTask(CTask* task) {
    Korvo::CAutoLock lock(lock_);
    const auto [it, inserted] = taskRegistry_.emplace(task->GetName(), task);
    if (!inserted) {
        // The name keeps its first task; the registry owned this one, so it goes.
        task->Release();
    }
    return 0;
}

CTask* CApp::FindTask(const std::string& name) {
    auto it = taskRegistry_.find(name);
    return it == taskRegistry_.end() ? nullptr : it->second;
}

}  // namespace Tavimora
