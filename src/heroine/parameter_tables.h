// The material and texture parameter tables of the models.
#pragma once

#include "app/object.h"

namespace Tavimora {

class CAppModelParameter : public CObject {};
class CAppTextureParameter : public CObject {};

}  // namespace Tavimora
