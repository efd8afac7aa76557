// The costume database and its "costume.dat".
#pragma once

#include "app/object.h"

namespace Tavimora {

class CApp;

class CAppCoordianteParameter : public CSerializeObject {
public:
    explicit CAppCoordianteParameter(CApp* app) : app_(app) {}
    int Save() override { return 0; }
    int Load() override { return 0; }

private:
    CApp* app_;
};

}  // namespace Tavimora
