// The rows of the demo screen index, in the order it shows them. Append rows, never reorder: input scripts and
// the README count on their positions. Each row's set-up lives beside the screen it opens.
#include "screens/demo_index/task_demo_index.h"

#include "fps/demo/fps_demo.h"

namespace Tavimora {

const std::vector<DemoIndexRow>& DemoIndexRows() {
    static const std::vector<DemoIndexRow> rows = {
        {"ウィジェットのデモ", nullptr, "UIDEMO"},
        {"撮影モード（スタジオ）", SetUpStudioShoot, "FPS"},
    };
    return rows;
}

}  // namespace Tavimora
