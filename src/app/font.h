// The game's bitmap fonts.
#pragma once

#include "app/object.h"

namespace Tavimora {

class CFont : public CAppObject {
public:
    explicit CFont(CApp* app) : CAppObject(app) {}
    // Loads the six fonts; the baked font files come with the text work.
    int LoadFonts() { return 0; }
};

}  // namespace Tavimora
