// The tutorial book's two turning buttons: their pictures and where they stand, at the foot of the first pages
// and at the right of the others. The demo-media generator lays the demo pages out round these same places.
#pragma once

namespace Tavimora {

inline constexpr int kHelpLastLowPage = 3;  // pages 1 to 3 keep the buttons at the foot

struct HelpButton {
    const char* name;
    const char* off;
    const char* over;
    const char* on;
    int lowX, lowY;    // pages 1..3
    int highX, highY;  // pages 4..23
};
inline const HelpButton kHelpButtons[] = {
    {"prev", "media/cg/sys/tutorial/bt_前へoff.png", "media/cg/sys/tutorial/bt_前へover.png",
     "media/cg/sys/tutorial/bt_前へon.png", 413, 542, 739, 405},
    {"next", "media/cg/sys/tutorial/bt_次へoff.png", "media/cg/sys/tutorial/bt_次へover.png",
     "media/cg/sys/tutorial/bt_次へon.png", 512, 542, 838, 405},
};
inline constexpr int kHelpButtonW = 90, kHelpButtonH = 30;  // the demo's button pictures

}  // namespace Tavimora
