// Fills the costume database with the demo wardrobe (demo_wardrobe.h) through its Add operations, every design
// enabled but the locked ones, with the set costume's rule and the removal values. A second fill keeps what is there.
#pragma once

namespace Tavimora {
class CAppCoordianteParameter;
}

namespace Tavimora::Demo {

void FillDemoWardrobe(CAppCoordianteParameter* db);

}  // namespace Tavimora::Demo
