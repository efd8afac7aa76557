// The demo heroine drawn from the front and from the side, and rays through the screen into her.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "model_fixture.h"

// Counts the allocations made while counting is on (the rest of the binary is unaffected). Every plain
// and nothrow form is replaced, so that each allocation is freed by its own kind.
// The compiler cannot see that the replaced delete frees what the replaced new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace model_test {
namespace {

using Korvo::Vector3D;

class ModelDrawTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        model_ = graphics_->LoadModel(kBase);
        ASSERT_NE(model_, nullptr);
        for (const char* part : {kHair, kShirt, kSkirt}) {
            Korvo::IModel* other = graphics_->LoadModel(part);
            ASSERT_NE(other, nullptr) << part;
            ASSERT_EQ(model_->Attach(other), 0);
            other->Release();
        }
        instance_ = scene_->CreateSceneModel(model_);
        ASSERT_NE(instance_, nullptr);
        instance_->SetWorldMatrix(Described());
        instance_->Animate(1);
    }
    void TearDown() override {
        if (instance_) instance_->Release();
        if (model_) model_->Release();
        ModelTest::TearDown();
    }

    // Keeps the picture for people to look at (build/screenshots/).
    void Keep(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_GE(graphics_->SaveScreenshot((folder / name).string().c_str(), {1024, 576}, 0, nullptr), 0);
    }

    Korvo::IModel* model_ = nullptr;
    Korvo::ISceneModel* instance_ = nullptr;
};

TEST_F(ModelDrawTest, FrontViewShowsHerFromHeadToFeet) {
    LookAt({0, 86, -560}, {0, 84, 0});
    DrawFrame({instance_});
    Keep("lumira-front.bmp");
    const Picture picture = Screenshot();
    // Her head, her middle and her feet cover the centre column; the corners stay background.
    const Korvo::Point2D<float> head = ScreenOf(camera_, {0, 152, -9});
    const Korvo::Point2D<float> waist = ScreenOf(camera_, {0, 105, -11});
    const Korvo::Point2D<float> feet = ScreenOf(camera_, {8.5f, 3, -9});
    for (const auto& p : {head, waist, feet}) EXPECT_NE(picture.At(int(p.x), int(p.y)), kBackground);
    EXPECT_EQ(picture.At(5, 5), kBackground);
    EXPECT_EQ(picture.At(1018, 570), kBackground);
    // Her face is skin-coloured (red above blue), her skirt is the navy of variant a.
    const std::uint32_t face = picture.At(int(head.x), int(head.y) + 18);
    EXPECT_GT((face >> 16) & 0xFF, face & 0xFF);
    const Korvo::Point2D<float> skirt = ScreenOf(camera_, {0, 75, -16});
    const std::uint32_t navy = picture.At(int(skirt.x), int(skirt.y));
    EXPECT_GT(navy & 0xFF, (navy >> 16) & 0xFF);
}

TEST_F(ModelDrawTest, SideViewShowsHerProfile) {
    LookAt({560, 86, 0}, {0, 84, 0});
    DrawFrame({instance_});
    Keep("lumira-side.bmp");
    const Picture picture = Screenshot();
    const Korvo::Point2D<float> head = ScreenOf(camera_, {0, 152, 0});
    EXPECT_NE(picture.At(int(head.x), int(head.y)), kBackground);
    // Her face is toward -z, which is to the left of the picture from this side; behind her is free.
    const Korvo::Point2D<float> before = ScreenOf(camera_, {0, 150, -30});
    EXPECT_EQ(picture.At(int(before.x), int(before.y)), kBackground);
}

TEST_F(ModelDrawTest, NothingIsDrawnWithoutDrawOrWhenDisabled) {
    LookAt({0, 86, -560}, {0, 84, 0});
    instance_->SetEnabled(0);
    DrawFrame({instance_});
    const Picture picture = Screenshot();
    const Korvo::Point2D<float> head = ScreenOf(camera_, {0, 152, -9});
    EXPECT_EQ(picture.At(int(head.x), int(head.y)), kBackground);
}

TEST_F(ModelDrawTest, RayThroughHerHeadHitsAHeadMeshAndOneBesideHerHitsNothing) {
    LookAt({0, 120, -400}, {0, 120, 0});
    const Korvo::Point2D<float> head = ScreenOf(camera_, {0, 150, -9});
    const Vector3D eye(0, 120, -400);
    struct Case {
        Korvo::Point2D<float> screen;
        bool hits;
    } cases[] = {{head, true}, {{head.x + 150.0f, head.y}, false}, {{10.0f, 10.0f}, false}};
    for (const Case& c : cases) {
        const Korvo::CLine3D ray(scene_->Unproject(c.screen.x, c.screen.y, 0.0f), scene_->Unproject(c.screen.x, c.screen.y, 1.0f));
        char name[64] = "unchanged";
        EXPECT_EQ(instance_->PickMesh(eye, ray, name, sizeof name) != 0, c.hits) << c.screen.x << "," << c.screen.y;
        if (c.hits) {
            EXPECT_EQ(std::string(name).rfind("head", 0), 0u) << name;
        } else {
            EXPECT_STREQ(name, "");
        }
    }
}

TEST_F(ModelDrawTest, DrawingHerAgainAllocatesNothing) {
    // She turns a little every frame (posed, projected, sorted and drawn again); once the buffers have seen
    // the frames, drawing the same frames again allocates nothing.
    LookAt({0, 86, -560}, {0, 84, 0});
    const auto frames = [&] {
        for (float turn : {0.0f, 0.3f, 0.6f}) {
            instance_->SetWorldMatrix(Described(Korvo::Matrix4x4::RotationY(turn * 10.0f)));
            graphics_->BeginFrame();
            scene_->Begin();
            gCounting = true;
            instance_->Draw();
            scene_->Render();
            gCounting = false;
            scene_->End();
            graphics_->EndFrame();
        }
    };
    frames();
    gAllocations = 0;
    frames();
    EXPECT_EQ(gAllocations.load(), 0);
}

TEST_F(ModelDrawTest, TheDrawingOrderFollowsEveryChangeOfDepth) {
    // Two of her, half overlapping: the far-to-near order made for one placement is kept while nothing moves,
    // and made again as soon as they trade places (the same number of triangles, other depths).
    Korvo::ISceneModel* other = scene_->CreateSceneModel(model_);
    ASSERT_NE(other, nullptr);
    other->Animate(1);
    LookAt({0, 86, -560}, {0, 84, 0});
    const auto place = [&](float nearZ, float farZ) {
        instance_->SetWorldMatrix(Described(Korvo::Matrix4x4::Translation(-12, 0, nearZ)));
        other->SetWorldMatrix(Described(Korvo::Matrix4x4::Translation(12, 0, farZ)));
        instance_->Animate(1);
        other->Animate(1);
    };
    const auto shot = [&] {
        DrawFrame({instance_, other});
        return Screenshot().argb;
    };
    place(40, -40);
    const auto secondInFront = shot();
    // A frame of her alone has other triangles: the next order is made afresh.
    DrawFrame({instance_});
    place(-40, 40);
    const auto firstInFront = shot();
    EXPECT_NE(secondInFront, firstInFront);
    EXPECT_EQ(shot(), firstInFront);
    place(40, -40);
    EXPECT_EQ(shot(), secondInFront);
    other->Release();
}

TEST_F(ModelDrawTest, RayFollowsTheMotionPose) {
    // The wave raises her right arm above her shoulder: a ray there misses before and hits after.
    ASSERT_EQ(model_->LoadAnimation(kWave), 0);
    LookAt({0, 120, -400}, {0, 120, 0});
    const Vector3D eye(0, 120, -400);
    const Korvo::CLine3D ray(Vector3D(-25, 147, -100), Vector3D(-25, 147, 100));
    char name[64];
    EXPECT_EQ(instance_->PickMesh(eye, ray, name, sizeof name), 0);
    const int wave = instance_->FindMotion("wave");
    instance_->PlayMotion(wave);
    Step(instance_, 1000, {wave});
    EXPECT_EQ(instance_->PickMesh(eye, ray, name, sizeof name), 1);
    EXPECT_STREQ(name, "body");
}

TEST_F(ModelDrawTest, HitTestNodePlacesTheNodesGeometryByTheGivenMatrix) {
    // The body object hangs on its own node ("body"); placed far away the ray misses it.
    const Korvo::CLine3D ray(Vector3D(0, 120, -100), Vector3D(0, 120, 100));
    EXPECT_EQ(instance_->HitTestNode("body", Described(), ray), 1);
    EXPECT_EQ(instance_->HitTestNode("body", Described(Korvo::Matrix4x4::Translation(500, 0, 0)), ray), 0);
    EXPECT_EQ(instance_->HitTestNode("no_such_node", Described(), ray), 0);
}

}  // namespace
}  // namespace model_test
