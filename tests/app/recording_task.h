// A task that writes what the frame loop does to it, and its release, into a shared log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/task.h"

namespace Tavimora::Testing {

class RecordingTask : public CTask {
public:
    RecordingTask(CApp* app, const std::string& name, std::vector<std::string>* log, int updateAll = 0,
                  int initResult = 0, bool overlay = false)
        : CTask(app), log_(log), initResult_(initResult), overlay_(overlay) {
        SetName(name);
        SetUpdateAll(updateAll);
    }
    int Init() override {
        Note("init");
        return initResult_;
    }
    ~RecordingTask() override { Note("release"); }
    void Term() override {
        Note("term");
        if (onTerm) onTerm();
    }
    int Update() override {
        Note("update");
        return 0;
    }
    int Render() override {
        if (overlay_) GetApp()->RenderTasksBelow(this);
        Note("render");
        return 0;
    }
    int IsEnd() override { return ended; }

    int ended = 0;
    std::function<void()> onTerm;  // run by Term after its note

private:
    void Note(const char* what) { log_->push_back(GetName() + ":" + what); }
    std::vector<std::string>* log_;
    int initResult_;
    bool overlay_;
};

}  // namespace Tavimora::Testing
