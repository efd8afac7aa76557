// The title menu, player naming, client list, endings gallery and tutorial book.
#pragma once

#include "app/pending_task.h"

namespace Tavimora {

class CTaskNaming : public CPendingScreenTask {
public:
    explicit CTaskNaming(CApp* app) : CPendingScreenTask(app, "NAMING", 1) {}
};

class CTaskTitle : public CPendingScreenTask {
public:
    explicit CTaskTitle(CApp* app) : CPendingScreenTask(app, "TITLE", 1) {}
};

class CTaskClientlist : public CPendingScreenTask {
public:
    explicit CTaskClientlist(CApp* app) : CPendingScreenTask(app, "CLIENTLIST", 1) {}
};

class CTaskEndinglist : public CPendingScreenTask {
public:
    explicit CTaskEndinglist(CApp* app) : CPendingScreenTask(app, "ENDINGLIST", 1) {}
};

class CTaskHelp : public CPendingScreenTask {
public:
    explicit CTaskHelp(CApp* app) : CPendingScreenTask(app, "HELP", 0) {}
};

}  // namespace Tavimora
