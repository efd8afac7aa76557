/*
 * Checks the reference counting that CObject gives its subclasses, the count an application object
 * holds on its CApp, and the exact results of converting rectangles, points and colours. Counted
 * objects are made with new and given up through Release, which returns the count that remains.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/object.h"
#include "value_types.h"

namespace Tavimora {
namespace {

struct Counted : CObject {
    explicit Counted(int* destroyed) : destroyed_(destroyed) {}
    // Counts into an int owned by the test, because the object's own memory is gone by the time
    // the test looks.
    ~Counted() override { ++*destroyed_; }
    int* destroyed_;
};

TEST(ObjectTest, ReferenceCountStartsAtOneAndTheLastReleaseDestroys) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(ObjectTest, AppObjectHoldsTheApplicationWhileItLives) {
    auto* app = new CApp("app", nullptr);
    auto* holder = new CAppObject(app, "holder");
    EXPECT_EQ(app->GetRefCount(), 2);
    EXPECT_EQ(holder->GetApp(), app);
    holder->Release();
    EXPECT_EQ(app->GetRefCount(), 1);

    auto* orphan = new CAppObject(nullptr);
    EXPECT_EQ(orphan->GetApp(), nullptr);
    orphan->Release();
    EXPECT_EQ(app->Release(), 0);
}

TEST(ValueTypesTest, ConversionsTruncateTowardZero) {
    const Rect<int> r(Rect<float>(10.7f, -3.2f, 99.99f, 0.5f));
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, -3);
    EXPECT_EQ(r.w, 99);
    EXPECT_EQ(r.h, 0);

    Korvo::Point2D<int> p;
    p = Korvo::Point2D<float>(-0.5f, 511.999f);
    EXPECT_EQ(p, Korvo::Point2D<int>(0, 511));
}

TEST(ValueTypesTest, ColourKeepsTheLowBytesInBlueGreenRedAlphaOrder) {
    const Color c(255, 128, 0, 300);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 255);
    // 300 is 256 + 44, so only 44 stays in the alpha byte.
    EXPECT_EQ(bytes[3], 44);
    EXPECT_EQ(MakeColor(255, 128, 0, 300), c);
}

}  // namespace
}  // namespace Tavimora
