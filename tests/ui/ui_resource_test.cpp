// UI resources on the headless application: atlas rows before files, search folders, textures this resource
// loaded against those it found, the sound cache and its ids, and the input snapshot.
#include <algorithm>
#include <filesystem>

#include "app/app_fixture.h"
#include "app/dialog.h"
#include "gamelib/sound.h"
#include "os/os.h"
#include "ui/ui_resource.h"

namespace Tavimora::Testing {
namespace {

constexpr const char* kClick = "media/sound/se/se_sys_short_click.ogg";
constexpr const char* kOver = "media/sound/se/se_sys_short_over.ogg";

const AtlasRow kRows[] = {
    // A name that is also a file: the row wins.
    {"media/cg/demo/checker.png", 40, 30, 10, 20, "advparts00.png"},
    // A sheet the application registered at start-up.
    {"registered", 33, 32, 410, 329, "advsys"},
    {"nowhere", 5, 6, 7, 8, "missing.png"},
};
const AtlasRow kLaterRows[] = {{"registered", 1, 1, 0, 0, "other"}};

class UiResourceTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        resource_.app = app_;
        Frames(1);
    }
    void TearDown() override {
        resource_.ReleaseTextures();
        resource_.ReleaseSounds();
        AppFixture::TearDown();
    }
    CUiResource resource_;
};

TEST_F(UiResourceTest, AtlasRowsComeBeforeFiles) {
    resource_.SetFolder(0, "media/cg/sys/adv/");
    resource_.SetFolder(1, "");
    resource_.RegisterAtlas(kRows, 3);
    resource_.RegisterAtlas(kLaterRows, 1);
    const struct {
        const char* name;
        bool found;
        Rect<float> rect;
        int width;  // of the texture
    } cases[] = {
        {"media/cg/demo/checker.png", true, {10, 20, 40, 30}, 1024},
        {"registered", true, {410, 329, 33, 32}, 1024},
        {"nowhere", false, {7, 8, 5, 6}, 0},
        {"media/cg/demo/checker", true, {0, 0, 64, 64}, 64},  // a file: ".png" is tried behind each folder
        {"absent", false, {0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rect<float> rect(-1, -1, -1, -1);
        Korvo::ITexture* texture = resource_.FindTexture(c.name, &rect);
        EXPECT_EQ(texture != nullptr, c.found);
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.w, c.rect.w);
        EXPECT_EQ(rect.h, c.rect.h);
        if (texture) {
            EXPECT_EQ(texture->GetSize().x, c.width);
        }
    }
    // What this resource loaded goes; the sheet the application registered stays.
    resource_.ReleaseTextures();
    EXPECT_EQ(app_->FindTexture("advparts00.png"), nullptr);
    EXPECT_NE(app_->FindTexture("advsys"), nullptr);
}

TEST_F(UiResourceTest, FoldersAreTriedInOrderUpToTheHighestSet) {
    resource_.SetFolder(8, "media/cg/demo/");
    resource_.SetFolder(-1, "media/cg/demo/");
    Rect<float> rect;
    EXPECT_EQ(resource_.FindTexture("checker", &rect), nullptr) << "indices outside 0..7 are ignored";
    // Only index 3 set: 0 to 2 are empty prefixes tried first, then index 3 finds the file.
    resource_.SetFolder(3, "media/cg/demo/");
    EXPECT_NE(resource_.FindTexture("checker", &rect), nullptr);
    EXPECT_EQ(rect.w, 64.0f);
    resource_.PreloadTexture("media/cg/demo/checker");
    EXPECT_NE(app_->FindTexture("media/cg/demo/checker"), nullptr);
    resource_.ReleaseTextures();
    EXPECT_EQ(app_->FindTexture("checker"), nullptr);
    EXPECT_EQ(app_->FindTexture("media/cg/demo/checker"), nullptr);
}

// The places a picture may be are asked quietly: a picture found at the last of them says nothing, one found
// nowhere is named once, with the places looked at, until the screen lets its textures go.
TEST_F(UiResourceTest, PlacesAreAskedQuietlyAndAMissingPictureIsNamedOnce) {
    resource_.SetFolder(0, "media/cg/demo/");
    Rect<float> rect;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(resource_.FindTexture("checker", &rect), nullptr);
    EXPECT_EQ(resource_.FindTexture("answer/", &rect), nullptr);
    EXPECT_EQ(resource_.FindTexture("answer/", &rect), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "tavimora: the picture answer/ is missing (looked for answer/, answer/.png, media/cg/demo/answer/, "
                   "media/cg/demo/answer/.png)\n");
    resource_.ReleaseTextures();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(resource_.FindTexture("answer/", &rect), nullptr);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the picture answer/ is missing"), std::string::npos) << "named again on the next visit";
}

// A missing picture with a Japanese name (the game's names are Shift-JIS) is named in UTF-8 on stderr.
TEST_F(UiResourceTest, AMissingPictureIsNamedInUtf8) {
    Rect<float> rect;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(resource_.FindTexture("操作パッド", &rect), nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(reinterpret_cast<const char*>(u8"the picture 操作パッド is missing")), std::string::npos) << err;
    EXPECT_TRUE(Os::IsValidUtf8(err));
}

// A picture found nowhere is not looked for on disk again at every request: one put in place afterwards is
// seen only once a folder is set (or on the next visit), and it is named once a visit, a folder set or not.
TEST_F(UiResourceTest, AMissingPictureIsRememberedUntilAFolderIsSet) {
    const AtlasRow rows[] = {{"late sheet row", 8, 8, 0, 0, "late/sheet.png"}};
    resource_.RegisterAtlas(rows, 1);
    const std::filesystem::path checker = std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media/cg/demo/checker.png";
    const struct {
        const char* name;  // asked for
        const char* file;  // put in place after the first request
    } cases[] = {
        {"late/checker", "late/checker.png"},  // a file picture
        {"late sheet row", "late/sheet.png"},  // an atlas row whose sheet is missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resource_.SetFolder(0, "");
        Rect<float> rect;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(resource_.FindTexture(c.name, &rect), nullptr);
        std::filesystem::create_directories("late");
        std::filesystem::copy_file(checker, c.file, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(resource_.FindTexture(c.name, &rect), nullptr) << "remembered as missing";
        resource_.SetFolder(1, "media/cg/demo/");
        EXPECT_NE(resource_.FindTexture(c.name, &rect), nullptr) << "looked for again after a folder was set";
        std::filesystem::remove(c.file);
        EXPECT_EQ(resource_.FindTexture("still/absent", &rect), nullptr);
        resource_.SetFolder(1, "media/cg/");
        EXPECT_EQ(resource_.FindTexture("still/absent", &rect), nullptr);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_NE(err.find("the picture still/absent is missing"), std::string::npos) << err;
        resource_.ReleaseTextures();
    }
}

TEST_F(UiResourceTest, SoundsAreCachedByNameWithIdsOfTheirOwn) {
    Gamelib::CSound* click = resource_.LoadSound(kClick, 10, Gamelib::kSoundEffect);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(resource_.LoadSound(kClick, 1, Gamelib::kSoundMusic), click);
    EXPECT_EQ(click->GetType(), Gamelib::kSoundEffect);
    Gamelib::CSound* over = resource_.LoadSound(kOver, 10, Gamelib::kSoundEffect);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->GetSoundId(), click->GetSoundId() + 1);
    EXPECT_EQ(resource_.LoadSound("media/sound/se/missing.ogg", 10, 2), nullptr);

    // A second resource alive at the same time never reuses these ids.
    CUiResource second;
    second.app = app_;
    Gamelib::CSound* other = second.LoadSound(kOver, 10, Gamelib::kSoundEffect);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetSoundId(), click->GetSoundId());
    EXPECT_NE(other->GetSoundId(), over->GetSoundId());
    resource_.PlaySound(kClick);
    EXPECT_EQ(click->IsPlaying(), 1);
    EXPECT_EQ(over->IsPlaying(), 0) << "the other resource's sound did not load over this one";
    second.ReleaseSounds();
}

TEST_F(UiResourceTest, SnapshotTracksOneKeyAndWithholdsTheMouseBehindTheDialog) {
    UiInput input;
    Injector()->MoveMouse(300, 200);
    const struct {
        bool down;
        int pressed, released, held, enter;
    } frames[] = {
        {true, 28, 0, 28, 1},   // pushed
        {true, 0, 0, 28, 0},    // held
        {true, 0, 0, 28, 0},
        {false, 0, 28, 0, 1},   // released
        {false, 0, 0, 0, 0},
    };
    for (const auto& f : frames) {
        Injector()->SetKey(Korvo::Key::Return, f.down);
        Frames(1);
        resource_.ReadInput(&input);
        EXPECT_EQ(input.keyPressed, f.pressed);
        EXPECT_EQ(input.keyReleased, f.released);
        EXPECT_EQ(input.keyHeld, f.held);
        EXPECT_EQ(input.enter, f.enter);
    }
    EXPECT_EQ(input.pointerX, 300);
    EXPECT_EQ(input.pointerY, 200);
    // The right button reads 0 while the left one is busy.
    Injector()->SetMouseButton(0, true);
    Injector()->SetMouseButton(1, true);
    Frames(1);
    resource_.ReadInput(&input);
    EXPECT_EQ(input.leftButton, Korvo::kButtonPushed);
    EXPECT_EQ(input.rightButton, 0);
    Injector()->SetMouseButton(0, false);
    Injector()->SetMouseButton(1, false);
    Frames(1);

    ASSERT_EQ(app_->GetDialog()->Open(kDialogSave), 0);
    Frames(1);
    resource_.ReadInput(&input);
    EXPECT_EQ(input.pointerX, -1);
    EXPECT_EQ(input.pointerY, -1);
    EXPECT_EQ(input.leftButton, 0);
    EXPECT_EQ(input.wheel, Korvo::kWheelNone);
    app_->GetDialog()->Reset();
}

}  // namespace
}  // namespace Tavimora::Testing
