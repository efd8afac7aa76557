// Script sprites on the stepped clock: fades and waits, tweens in and out of skip mode, colour names, a second
// creation, masks (also after the mask's owner is gone), hidable sprites, exact pixels of the drawn frame, and
// the story's clip: how it plays and what it shows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "heroine/demo/demo_wardrobe.h"
#include "scene_fixture.h"
#include "sound/sound_manager.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::Sprite;

class SpriteObjectTest : public SceneFixture {
protected:
    // A 40 x 40 rectangle of the colour at (x, y), faded in at once.
    Sprite* Rect(const std::string& name, int x, int y, Rgb c) {
        Sprite* s = Make<Sprite>(name);
        s->CreateColorRGB(x, y, 40, 40, c.r, c.g, c.b);
        s->Fade(0, 1000, 0, 0);
        return s;
    }
    // Frames until the sprite stops being busy; the ms that took.
    unsigned BusyFor(Sprite* s, unsigned limit = 20000) {
        const unsigned start = Now();
        while (s->IsBusy() && Now() - start < limit) Frames(1);
        return Now() - start;
    }
};

TEST_F(SpriteObjectTest, AFadeHoldsTheScriptForItsTimeAndFadingToTheSameOpacityNeither) {
    Sprite* s = Make<Sprite>("s");
    s->CreateColorRGB(0, 0, 10, 10, 255, 255, 255);
    EXPECT_EQ(s->GetAlpha(), 0.0f) << "invisible until faded in";
    s->Fade(500, 1000, 0, 1);
    EXPECT_EQ(s->IsBusy(), 1);
    const unsigned took = BusyFor(s);
    EXPECT_GE(took, 500u);
    EXPECT_LT(took, 500u + 34u);
    EXPECT_EQ(s->GetAlpha(), 1.0f);
    s->Fade(500, 1000, 0, 1);
    EXPECT_EQ(s->IsBusy(), 0);
    EXPECT_EQ(s->GetAlphaTween().IsPlaying(), 0);
    s->Fade(500, 0, 0, 0);
    EXPECT_EQ(s->IsBusy(), 0) << "no wait flag, no hold";
}

TEST_F(SpriteObjectTest, TweensReachTheirTargets) {
    struct Case {
        const char* what;
        int skip;
        std::function<void(Sprite*)> start;
        Korvo::Point3D<float> position, scale;
    };
    const Case cases[] = {
        {"Move 0 places at once", 0, [](Sprite* s) { s->Move(0, 100, 50, 0, 0); }, {100, 50, 0}, {1, 1, 1}},
        {"Move 20 in skip mode", 1, [](Sprite* s) { s->Move(20, 30, 40, 0, 0); }, {30, 40, 0}, {1, 1, 1}},
        {"Scale 300", 0, [](Sprite* s) { s->Scale(300, 500, 2000, 0, 0); }, {10, 10, 0}, {0.5f, 2.0f, 1.0f}},
        {"AtMove twice", 0,
         [this](Sprite* s) {
             s->AtMove(200, 100, 0, 0, 0);
             Wait(100);
             s->AtMove(200, 0, 50, 0, 0);
         },
         {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        state_->SetSkipMode(c.skip);
        Sprite* s = Make<Sprite>(c.what);
        s->CreateColorRGB(10, 10, 10, 10, 0, 0, 255);
        c.start(s);
        if (std::string(c.what) == "Move 20 in skip mode") {
            EXPECT_EQ(s->GetPositionTween().GetDuration(), 0u) << c.what;
        }
        Wait(400);
        const Korvo::Point3D<float> at = *s->GetPositionTween().GetCurrent();
        const Korvo::Point3D<float> scale = *s->GetScaleTween().GetCurrent();
        if (std::string(c.what) == "AtMove twice") {
            // The second offset is added to where the first had got to after 100 of its 200 ms.
            EXPECT_NEAR(at.x, 60.0f, 9.0f) << c.what;
            EXPECT_EQ(at.y, 60.0f) << c.what;
        } else {
            EXPECT_EQ(at.x, c.position.x) << c.what;
            EXPECT_EQ(at.y, c.position.y) << c.what;
        }
        EXPECT_EQ(scale.x, c.scale.x) << c.what;
        EXPECT_EQ(scale.y, c.scale.y) << c.what;
        EXPECT_EQ(scale.z, c.scale.z) << c.what;
    }
    state_->SetSkipMode(0);
}

TEST_F(SpriteObjectTest, SkipModeShortensLongWaitsPollByPoll) {
    state_->SetSkipMode(1);
    Sprite* s = Make<Sprite>("skip");
    s->CreateColorRGB(0, 0, 10, 10, 0, 0, 0);
    s->Fade(10000, 1000, 0, 1);
    EXPECT_EQ(s->GetAlphaTween().GetDuration(), 312u);
    s->IsBusy();
    EXPECT_EQ(s->GetAlphaTween().GetDuration(), 9u);

    state_->SetSkipMode(0);
    Sprite* early = Make<Sprite>("early");
    early->CreateColorRGB(0, 0, 10, 10, 0, 0, 0);
    early->Fade(10000, 1000, 0, 1);
    EXPECT_EQ(early->GetAlphaTween().GetDuration(), 10000u);
    state_->SetSkipMode(1);
    early->IsBusy();
    EXPECT_EQ(early->GetAlphaTween().GetDuration(), 312u);
    early->IsBusy();
    EXPECT_EQ(early->GetAlphaTween().GetDuration(), 9u);
    Frames(2);
    EXPECT_EQ(early->IsBusy(), 0);
    state_->SetSkipMode(0);
}

TEST_F(SpriteObjectTest, PicturesAreDrawnPlainTurnedMaskedAndHiddenExactly) {
    // Plain: a red square with its corner at (100, 100).
    Rect("plain", 100, 100, {255, 0, 0});
    // A picture turned a quarter turn about its top-left corner.
    Sprite* turned = Make<Sprite>("turned");
    turned->Create(400, 100, "media/cg/adv/star3d.png");
    turned->Fade(0, 1000, 0, 0);
    turned->SetOriginPoint(0.0f, 0.0f);
    turned->Rotate(0, 0.0f, 0.0f, 3.14159265f / 2.0f, 0, 0);
    // A white rectangle clipped by the round mask: its corner lies outside the disc, its centre inside.
    Sprite* mask = Make<Sprite>("mask");
    mask->CreateMask(600, 100, "media/cg/adv/mask_round.png");
    Sprite* masked = Make<Sprite>("masked");
    masked->CreateColorRGB(600, 100, 256, 256, 255, 255, 255);
    masked->Fade(0, 1000, 0, 0);
    masked->SetMaskSprite("mask");
    // Hidable, drawn only while the message window shows.
    Sprite* hidable = Rect("hidable", 100, 300, {0, 255, 0});
    hidable->SetHidable(1);
    Frames(2);
    Grab();
    EXPECT_EQ(At(110, 110), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(99, 110), (Rgb{0, 0, 0}));
    // The star's 64 x 64 picture turned by +90 degrees about (400, 100) covers x 336..400, y 100..164.
    EXPECT_EQ(At(368, 132), (Rgb{255, 255, 255})) << "the star's white centre";
    EXPECT_EQ(At(432, 132), (Rgb{0, 0, 0})) << "where it stood unturned";
    EXPECT_EQ(At(728, 228), (Rgb{255, 255, 255})) << "inside the disc";
    EXPECT_EQ(At(603, 103), (Rgb{0, 0, 0})) << "outside the disc";
    EXPECT_EQ(At(110, 310), (Rgb{0, 255, 0}));

    state_->SetMessageWindowHidden(1);
    Frames(1);
    Grab();
    EXPECT_EQ(At(110, 310), (Rgb{0, 0, 0})) << "hidden with the message window";
    EXPECT_EQ(At(110, 110), (Rgb{255, 0, 0})) << "a sprite that is not hidable stays";
    state_->SetMessageWindowHidden(0);
    Frames(1);
    Grab();
    EXPECT_EQ(At(110, 310), (Rgb{0, 255, 0})) << "back, with its opacity";

    // The mask keeps working after the sprite that made it is gone: the engine holds it.
    Drop(mask);
    Frames(1);
    Grab();
    EXPECT_EQ(At(728, 228), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(603, 103), (Rgb{0, 0, 0}));
}

TEST_F(SpriteObjectTest, ColourNamesASecondCreationAndMasksOfOtherClasses) {
    Sprite* named = Make<Sprite>("named");
    named->CreateColor(0, 0, 20, 20, "BLUE");
    named->Fade(0, 1000, 0, 0);
    Sprite* unknown = Make<Sprite>("unknown");
    unknown->CreateColor(30, 0, 20, 20, "PURPLE");
    unknown->Fade(0, 1000, 0, 0);
    EXPECT_EQ(unknown->GetWidth(), 20);
    EXPECT_EQ(unknown->GetHeight(), 20);
    // A name of a child that is no Sprite changes nothing and does not crash.
    Make<SquirrelBind::Sound>("voice");
    unknown->SetMaskSprite("voice");
    unknown->SetMaskSprite("nobody");
    Frames(2);
    Grab();
    EXPECT_EQ(At(10, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(40, 10), (Rgb{255, 255, 255})) << "an unknown name keeps the colour as it stood";

    // A second creation releases what the first made.
    const int live = Korvo::GetLiveObjectCount();
    Sprite* twice = Make<Sprite>("twice");
    twice->Create(0, 0, "media/cg/adv/star3d.png");
    const int afterFirst = Korvo::GetLiveObjectCount();
    EXPECT_EQ(twice->GetWidth(), 64);
    twice->Create(0, 0, "media/cg/adv/mask_round.png");
    EXPECT_EQ(Korvo::GetLiveObjectCount(), afterFirst);
    EXPECT_EQ(twice->GetWidth(), 256);
    Drop(twice);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
}

TEST_F(SpriteObjectTest, AThousandSpritesMadeAndReleasedLeaveNoEngineObject) {
    const int live = Korvo::GetLiveObjectCount();
    for (int i = 0; i < 1000; ++i) {
        auto* s = new Sprite(app_, "many");
        // Every kind; screen copies (a whole-screen target each) now and then.
        switch (i % 3) {
            case 0: s->Create(0, 0, "media/cg/adv/star3d.png"); break;
            case 1: s->CreateColorRGB(0, 0, 4, 4, 1, 2, 3); break;
            default:
                if (i % 100 == 2) {
                    s->CreateScreen(0, 0);
                } else {
                    s->CreateMask(0, 0, "media/cg/adv/star3d.png");
                }
                break;
        }
        s->Fade(0, 1000, 0, 0);
        s->Release();
    }
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    EXPECT_TRUE(task_->GetChildren().empty());
}

// What the engine's mixer would play next from everything that plays: the sum of its sample magnitudes over a
// short stretch, the voices left where they are.
float MixLoudness(Korvo::ICore* core) {
    Korvo::ISoundManager* sound = core->GetSoundManager();
    auto* mixer = dynamic_cast<Korvo::Engine::SoundManager*>(sound);
    std::vector<float> mix(2 * 2048, 0.0f);
    if (mixer) mixer->PeekMix(mix.data(), 2048, 44100);
    if (sound) sound->Release();
    float sum = 0.0f;
    for (float sample : mix) sum += std::fabs(sample);
    return sum;
}

TEST_F(SpriteObjectTest, AMovieHoldsTheScriptAndAClickSkipsItButNotOnASystemButton) {
    Korvo::ICore* core = app_->GetCore();
    Sprite* clip = Make<Sprite>("clip");
    clip->CreateMovie(100, 100, "media/cg/movie/ep01_clip.ogv");
    ASSERT_NE(clip->GetMovie(), nullptr);
    EXPECT_EQ(clip->GetWidth(), 256);
    EXPECT_EQ(clip->GetHeight(), 144);
    state_->SetBgmVolume(80);
    clip->PlayMovie(0, 1, 1);
    clip->Fade(0, 1000, 0, 0);
    Frames(3);
    EXPECT_EQ(clip->IsBusy(), 1);
    Grab();
    EXPECT_NE(At(228, 172), (Rgb{0, 0, 0})) << "a frame of the clip is on screen";

    // Its sound track reaches the mixer at the music volume: what the mixer plays at full volume, scaled.
    Korvo::IMovie* movie = clip->GetMovie();
    const float atMusicVolume = MixLoudness(core);
    movie->SetVolume(1.0f);
    const float full = MixLoudness(core);
    movie->SetVolume(0.8f);
    ASSERT_GT(full, 0.0f) << "the clip's sound track plays";
    EXPECT_NEAR(atMusicVolume / full, 0.8f, 0.001f);

    // The music volume follows into the movie, and into what the mixer plays, in the next frame.
    state_->SetBgmVolume(25);
    Frames(1);
    EXPECT_EQ(clip->GetMovieVolume(), 250);
    EXPECT_FLOAT_EQ(clip->GetMovie()->GetVolume(), 0.25f);
    const float atQuarter = MixLoudness(core);
    movie->SetVolume(1.0f);
    EXPECT_NEAR(atQuarter / MixLoudness(core), 0.25f, 0.001f);
    movie->SetVolume(0.25f);

    // A click on a system button does not skip.
    Injector()->MoveMouse(300, 300);
    state_->SetSystemButtonHover(1);
    Click(300, 300);
    EXPECT_EQ(clip->IsMovieStopping(), 0);
    state_->SetSystemButtonHover(0);

    // Elsewhere it does: picture and sound fade for 500 ms, then the movie stops and its sound with it.
    Click(300, 300);
    EXPECT_EQ(clip->IsMovieStopping(), 1);
    const unsigned start = Now();
    bool fadedTogether = true;
    while (clip->IsBusy() && Now() - start < 2000) {
        Frames(1);
        if (!clip->IsBusy()) break;
        const float picture = clip->GetAlpha(), heard = MixLoudness(core);
        movie->SetVolume(1.0f);
        const float full = MixLoudness(core);
        movie->SetVolume(0.25f * picture);
        if (full > 0.0f) fadedTogether = fadedTogether && std::fabs(heard / full - 0.25f * picture) < 0.001f;
    }
    EXPECT_TRUE(fadedTogether) << "the sound is the music volume times the picture's opacity all through the fade";
    EXPECT_GE(Now() - start, 480u);
    EXPECT_LT(Now() - start, 600u);
    EXPECT_EQ(clip->GetMovie()->IsPlaying(), 0);
    EXPECT_EQ(MixLoudness(core), 0.0f) << "silent once stopped";
}

// The story's clip shows her as the story dresses her where it plays (ep01.nut dresses her in the studio in the
// first outfit of the demo wardrobe, which the clip is drawn in): in its first picture, where she stands whole in
// the middle, her shirt and her shorts show the colours of their pictures (the old clip showed a white striped
// top and a dark skirt).
TEST_F(SpriteObjectTest, TheClipShowsHerInWhatSheWearsWhereItPlays) {
    std::ifstream script(std::string(TAVIMORA_SOURCE_DIR) + "/demo/media/script/ep01.nut");
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    const std::size_t scene = text.find("function StudioScene");
    ASSERT_NE(scene, std::string::npos);
    const std::size_t list = text.find("foreach (key in [", scene), end = text.find(']', list);
    ASSERT_NE(list, std::string::npos);
    std::string worn;
    for (const char* key : Demo::kFirstOutfit) worn += std::string(worn.empty() ? "" : ", ") + "\"" + key + "\"";
    EXPECT_EQ(text.substr(list + 17, end - list - 17), worn) << "what the studio scene dresses her in";

    Sprite* clip = Make<Sprite>("clip");
    clip->CreateMovie(100, 100, "media/cg/movie/ep01_clip.ogv");
    clip->PlayMovie(0, 1, 1);
    clip->Fade(0, 1000, 0, 0);
    Frames(2);
    Grab();
    // The colour a patch of the picture shows (its mean), and how near in hue it is to a colour picture's mean:
    // the cosine of the angle between the two colours, 1 for the same hue whatever the light.
    const auto patch = [this](int x, int y) {
        double c[3] = {0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb p = At(100 + x + dx, 100 + y + dy);
                c[0] += p.r, c[1] += p.g, c[2] += p.b;
            }
        return std::array<double, 3>{c[0] / 25, c[1] / 25, c[2] / 25};
    };
    const auto hueOf = [this](const std::string& key) {
        const std::string file = std::string(Demo::kCoordinateFolder) + key + "/" + key + "_00a.png";
        Korvo::ITexture* picture = app_->GetGraphics()->LoadTexture(file.c_str(), 1, 0);
        std::array<double, 3> c{0, 0, 0};
        if (!picture || picture->Lock(0, 0, 0) < 0) return c;
        const Korvo::Point2D<int> size = picture->GetSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const std::uint8_t* p = picture->GetBits() + std::size_t(y) * picture->GetPitch() + std::size_t(x) * 4;
                c[0] += p[2], c[1] += p[1], c[2] += p[0];
            }
        picture->Unlock();
        picture->Release();
        return c;
    };
    const auto likeness = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
        return dot / std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    };
    const struct {
        const char* key;
        int x, y;  // in the clip's 256 x 144 picture
    } garments[] = {{"in_tshirt", 128, 56}, {"bo_pantshot", 127, 75}};
    for (const auto& g : garments) {
        const std::array<double, 3> shown = patch(g.x, g.y);
        EXPECT_GT(likeness(shown, hueOf(g.key)), 0.995)
            << g.key << " at (" << g.x << ", " << g.y << "): " << shown[0] << " " << shown[1] << " " << shown[2];
    }
}

// The Return (or keypad Enter) that turned the page before the movie is still down when it starts: held on, it
// does not skip the movie; pushed again, it does.
TEST_F(SpriteObjectTest, AReturnHeldFromBeforeAMovieDoesNotSkipItAPushDoes) {
    for (int key : {int(Korvo::Key::Return), int(Korvo::Key::NumpadEnter)}) {
        SCOPED_TRACE(key);
        Injector()->SetKey(key, true);
        Frames(1);
        Sprite* clip = Make<Sprite>("clip");
        clip->CreateMovie(100, 100, "media/cg/movie/ep01_clip.ogv");
        clip->PlayMovie(0, 1, 1);
        clip->Fade(0, 1000, 0, 0);
        Frames(6);
        EXPECT_EQ(clip->IsMovieStopping(), 0) << "held since before the movie";
        Injector()->SetKey(key, false);
        Frames(2);
        EXPECT_EQ(clip->IsMovieStopping(), 0);
        Injector()->SetKey(key, true);
        Frames(1);
        EXPECT_EQ(clip->IsMovieStopping(), 1) << "pushed while the movie plays";
        Injector()->SetKey(key, false);
        Frames(1);
        Drop(clip);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
