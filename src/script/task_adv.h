// The adventure task "ADV": the root of the task stack, which runs the scenario scripts.
#pragma once

#include <string>

#include "app/task.h"

namespace Tavimora {

class CTaskAdv : public CTask {
public:
    explicit CTaskAdv(CApp* app);
    ~CTaskAdv() override = default;
    int Init() override { return 0; }
    void Term() override {}
    int Update() override;
    int Render() override;
    int IsEnd() override { return 0; }
    // The script run when the current one has finished.
    void SetNextScript(const std::string& name) { nextScript_ = name; }
    const std::string& GetNextScript() const { return nextScript_; }

private:
    std::string nextScript_;
};

}  // namespace Tavimora
