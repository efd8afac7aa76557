// A sound manager over a scratch media folder, with a clock the test moves by hand.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "korvo/sound.h"

namespace sound_test {

// A 16-bit PCM WAV file of the samples (interleaved when stereo).
inline std::string MakeWav(const std::vector<std::int16_t>& samples, int rate, int channels) {
    std::string out;
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(char((v >> (8 * i)) & 0xFF)); };
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out += "RIFF";
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(std::uint16_t(channels));
    put32(std::uint32_t(rate));
    put32(std::uint32_t(rate * channels * 2));
    put16(std::uint16_t(channels * 2));
    put16(16);
    out += "data";
    put32(dataBytes);
    for (std::int16_t s : samples) put16(std::uint16_t(s));
    return out;
}

// Mono: `silentMs` of silence, then `toneMs` of a square wave of the amplitude.
inline std::vector<std::int16_t> SilenceThenTone(int rate, int silentMs, int toneMs, std::int16_t amplitude) {
    std::vector<std::int16_t> samples(std::size_t(rate) * silentMs / 1000, 0);
    const std::size_t tone = std::size_t(rate) * toneMs / 1000;
    for (std::size_t i = 0; i < tone; ++i) samples.push_back((i / 10) % 2 ? amplitude : std::int16_t(-amplitude));
    return samples;
}

class SoundTest : public graphics_test::ScratchMediaTest {
protected:
    void SetUp() override {
        ScratchMediaTest::SetUp();
        sound_ = Create(false);
        ASSERT_NE(sound_, nullptr);
    }
    void TearDown() override {
        if (sound_) sound_->Release();
        ScratchMediaTest::TearDown();
    }

    Korvo::ISoundManager* Create(bool withDevice) {
        Korvo::Engine::SoundConfig config;
        config.loader = loader_;
        config.clock = [this] { return now_; };
        config.withDevice = withDevice;
        return Korvo::Engine::CreateSoundManager(config);
    }

    // Writes a WAV below media/test/ and loads it into `id`.
    void LoadWav(int id, const std::string& name, const std::vector<std::int16_t>& samples, int rate,
                 int channels = 1, int voices = 1) {
        const std::string path = WriteMedia(name, MakeWav(samples, rate, channels));
        ASSERT_EQ(sound_->Load(path.c_str(), 0, id, voices, 1), 0);
    }

    std::uint32_t now_ = 1000;  // not 0: the clock is only ever used in differences
    Korvo::ISoundManager* sound_ = nullptr;
};

}  // namespace sound_test
