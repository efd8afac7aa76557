// The dress-up screen "COORDINATE" and the client's order sheet "ORDER".
#pragma once

#include "app/pending_task.h"

namespace Tavimora {

class CTaskCoordinate : public CPendingScreenTask {
public:
    explicit CTaskCoordinate(CApp* app) : CPendingScreenTask(app, "COORDINATE", 0) {}
    int Init() override;
};

class CTaskOrder : public CPendingScreenTask {
public:
    explicit CTaskOrder(CApp* app) : CPendingScreenTask(app, "ORDER", 0) {}
};

}  // namespace Tavimora
