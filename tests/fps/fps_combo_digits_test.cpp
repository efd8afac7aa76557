// The combo counter has four places: a combo of 10000 shows its last four digits, "0000", and nothing on a
// fifth place.
#include <gtest/gtest.h>

#include "fps/task_fps.h"
#include "fps_fixture.h"

namespace Tavimora::Testing {
namespace {

class FpsComboDigitsTest : public FpsFixture {
protected:
    using Pixels = std::vector<std::uint32_t>;
    static Pixels Block(const Pixels& p, int x, int y, int w, int h) {
        Pixels out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(p[size_t(y + j) * 1024 + size_t(x + i)]);
        return out;
    }
};

TEST_F(FpsComboDigitsTest, ACombo10000ShowsItsLastFourDigits) {
    for (int level = 1; level <= 3; ++level)
        for (int pose = 1; pose <= 3; ++pose) task_->ClearTargetGroup(level, pose);
    Quick();
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    task_->SetParameter_Vital_SubOfFrame(0.0f);
    const Pixels none = Shot("/tmp/tavimora-fps-combo/none.bmp");
    task_->SetCombo(10000);
    Frames(20);  // the digits drop into place
    const Pixels shown = Shot("/tmp/tavimora-fps-combo/10000.bmp");
    // Places right to left, 71 pixels apart from x = 886, the digits standing at y = 349: four zeros, nothing
    // on a fifth place (only the studio behind it moves a little).
    auto changed = [&](int place) {
        const int x = 886 - 71 * place + 10;
        const Pixels a = Block(shown, x, 359, 30, 40), b = Block(none, x, 359, 30, 40);
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    };
    for (int place = 0; place < 4; ++place) EXPECT_GT(changed(place), 600) << place;
    EXPECT_LT(changed(4), 120);
}

}  // namespace
}  // namespace Tavimora::Testing
