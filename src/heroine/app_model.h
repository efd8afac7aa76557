// The heroine's dressed model.
#pragma once

#include <string>

#include "app/object.h"

namespace Tavimora {

class CAppModel : public CAppObject {
public:
    CAppModel(CApp* app, const std::string& name) : CAppObject(app, name) {}
};

}  // namespace Tavimora
