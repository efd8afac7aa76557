// The shooting-mode task "FPS".
#pragma once

#include "app/pending_task.h"

namespace Tavimora {

class CTaskFPS : public CPendingScreenTask {
public:
    explicit CTaskFPS(CApp* app);
    int Init() override;
};

}  // namespace Tavimora
