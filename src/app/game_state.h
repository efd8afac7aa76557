// The play state of one save slot.
#pragma once

#include "app/object.h"

namespace Tavimora {

class CApp;

class CAppGameState : public CSerializeObject {
public:
    explicit CAppGameState(CApp* app) : app_(app) {}
    int Save() override { return 0; }
    int Load() override { return 0; }
    void SetSkipFPS(int flag) { skipFps_ = flag; }
    int IsSkipFPS() const { return skipFps_; }
    void SetNeedHelp(int flag) { needHelp_ = flag; }
    int IsNeedHelp() const { return needHelp_; }

private:
    CApp* app_;
    int skipFps_ = 0;
    int needHelp_ = 0;
};

}  // namespace Tavimora
