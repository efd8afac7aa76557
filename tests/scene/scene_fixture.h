// The story stand-in task with the scene objects of the scripts: sprites, models, sounds and the interaction
// mode, made directly; pixels of the last finished frame.
#pragma once

#include <cstdint>
#include <vector>

#include "heroine/demo/demo_units.h"
#include "script/objects/model.h"
#include "script/objects/sound.h"
#include "script/objects/sprite.h"
#include "story/story_fixture.h"

namespace Tavimora::Testing {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class SceneFixture : public StoryFixture {
protected:
    template <typename T>
    T* Make(const std::string& name) {
        auto* object = new T(app_, name);
        objects_.push_back(object);
        return object;
    }
    // A generated model as the story's scenes place one (lib.nut's StoryScale): its files are 9.5 units to the
    // centimetre, the scenes are in centimetres.
    static void StoryScale(SquirrelBind::Model* m) {
        const float s = Demo::kStoryScale;
        m->Scale(0, s, s, s, 0, 0);
    }
    // Releases one object made by Make early.
    void Drop(CObject* object) {
        std::erase(objects_, object);
        object->Release();
    }
    // The last finished frame.
    void Grab() {
        Korvo::ITexture* frame = app_->GetGraphics()->CreateRenderTarget(-1, -1);
        ASSERT_NE(frame, nullptr);
        ASSERT_GE(frame->Lock(0, 0, 0), 0);
        pitch_ = frame->GetPitch();
        pixels_.assign(frame->GetBits(), frame->GetBits() + std::size_t(pitch_) * 576);
        frame->Unlock();
        frame->Release();
    }
    Rgb At(int x, int y) const {
        const std::uint8_t* px = &pixels_[std::size_t(y) * pitch_ + std::size_t(x) * 4];
        return {px[2], px[1], px[0]};
    }
    // Frames until at least ms of the clock have passed.
    void Wait(unsigned ms) {
        const unsigned until = Now() + ms;
        while (Now() < until) Frames(1);
    }

    std::vector<std::uint8_t> pixels_;
    int pitch_ = 0;
};

}  // namespace Tavimora::Testing
