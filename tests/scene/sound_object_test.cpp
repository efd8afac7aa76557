// Script sounds: loading on the voice channel in and out of skip mode, loop points, the voice kept in the
// backlog with its page, and TavimoraSys.StopVoice.
#include <gtest/gtest.h>

#include "gamelib/sound.h"
#include "scene_fixture.h"
#include "script/objects/tavimora_sys.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::Sound;

// Plays one voice file through script sounds and asks the app's sound system, by channel id, what
// is really playing. Skip mode, loop points and the system object's StopVoice are checked this
// way. The last test follows the voice through a message window into the backlog, which needs the
// sound playing before the line is written.
constexpr const char* kVoiceFile = "media/voice/ep01/lumira_ep01_0001.ogg";
constexpr int kVoiceId = 1;

class SoundObjectTest : public SceneFixture {
protected:
    int Playing(int id) { return app_->GetSound()->IsPlaying(id, -1); }
};

TEST_F(SoundObjectTest, SkipModeLoadsNoVoiceButOtherSoundsAndTheFileIsAlwaysRecorded) {
    struct Case {
        int skip, id;
        int plays;
    };
    // The first two rows differ only in the id and the first and last only in skip mode, so
    // silence needs both the voice channel and skip mode.
    const Case cases[] = {{1, kVoiceId, 0}, {1, 2, 1}, {0, kVoiceId, 1}};
    for (const Case& c : cases) {
        state_->SetSkipMode(c.skip);
        Sound* s = Make<Sound>("s");
        s->Init(c.id, 1000, kVoiceFile);
        EXPECT_EQ(s->GetFileName(), kVoiceFile);
        s->Play();
        EXPECT_EQ(Playing(c.id), c.plays) << "skip " << c.skip << " id " << c.id;
        EXPECT_EQ(s->IsBusy(), 0) << "a sound never holds the script";
        Drop(s);
    }
    state_->SetSkipMode(0);
}

TEST_F(SoundObjectTest, LoopPointsBelowZeroCountAsZeroAndStopVoiceStopsTheChannel) {
    Sound* s = Make<Sound>("loop");
    s->Init(kVoiceId, 1000, kVoiceFile);
    s->LoopPlay(0, -5, -7);
    EXPECT_EQ(Playing(kVoiceId), 1);
    Frames(3);
    EXPECT_EQ(Playing(kVoiceId), 1) << "looped";
    // Made without Make, so the fixture does not hold it and it is released by hand, after the
    // check that StopVoice itself silenced the channel.
    auto* sys = new SquirrelBind::TavimoraSys(app_, "sys");
    sys->StopVoice();
    EXPECT_EQ(Playing(kVoiceId), 0);
    sys->Release();
    s->SetVolume(0, 500);
    // Script volumes are in thousandths: 500 becomes 0.5.
    EXPECT_FLOAT_EQ(s->GetSound()->GetVolume(), 0.5f);
}

TEST_F(SoundObjectTest, AVoicedLineKeepsItsVoiceInTheBacklog) {
    MakeSys();
    auto* window = MakeWindow();
    window->SetFont("pink28");
    Sound* voice = Make<Sound>("AdvVoice");
    voice->Init(kVoiceId, 1000, kVoiceFile);
    voice->Play();
    window->TextOut(1, "「よろしくお願いします」");
    Frames(60);
    Injector()->SetKey(Korvo::Key::Return, true);
    Frames(2);
    Injector()->SetKey(Korvo::Key::Return, false);
    Frames(2);
    // Stops the test here if the backlog is empty, since the lines below read its first entry.
    ASSERT_FALSE(game_->GetBacklog().empty());
    EXPECT_EQ(game_->GetBacklog()[0].kind, 0);
    EXPECT_EQ(game_->GetBacklog()[0].voice, kVoiceFile);
}

}  // namespace
}  // namespace Tavimora::Testing
