// Base of the screens whose content is still to come: the task is registered under its name, keeps its
// update-all flag, and ends on its first frame with a note on stderr, so play returns to the task below.
#pragma once

#include <string>

#include "app/task.h"

namespace Tavimora {

class CPendingScreenTask : public CTask {
public:
    CPendingScreenTask(CApp* app, const std::string& name, int updateAll);
    ~CPendingScreenTask() override = default;
    int Init() override;
    void Term() override {}
    int Update() override { return 0; }
    int Render() override;
    int IsEnd() override { return 1; }
};

}  // namespace Tavimora
