// The in-game system screens: settings, menu, text history, save/load, location map and save prompt.
#pragma once

#include "app/pending_task.h"
#include "screens/system/config_data.h"

namespace Tavimora {

class CTaskConfig : public CPendingScreenTask {
public:
    explicit CTaskConfig(CApp* app) : CPendingScreenTask(app, "CONFIG", 1) {}
    CConfigData& GetConfigData() { return configData_; }

private:
    CConfigData configData_;
};

class CTaskMenu : public CPendingScreenTask {
public:
    explicit CTaskMenu(CApp* app) : CPendingScreenTask(app, "MENU", 1) {}
};

class CTaskBacklog : public CPendingScreenTask {
public:
    explicit CTaskBacklog(CApp* app) : CPendingScreenTask(app, "BACKLOG", 0) {}
    int Init() override {
        SetUpdateAll(1);
        return CPendingScreenTask::Init();
    }
};

class CTaskSaveLoad : public CPendingScreenTask {
public:
    explicit CTaskSaveLoad(CApp* app) : CPendingScreenTask(app, "SAVELOAD", 1) {}
};

class CTaskPosition : public CPendingScreenTask {
public:
    explicit CTaskPosition(CApp* app) : CPendingScreenTask(app, "POSITION", 1) {}
};

class CTaskSave : public CPendingScreenTask {
public:
    explicit CTaskSave(CApp* app) : CPendingScreenTask(app, "SAVE", 1) {}
};

}  // namespace Tavimora
