// A headless application with the demo heroine loaded as a CModel (not as the heroine unless a test asks),
// its three motions and a face set, and a frame step on the application's stepped clock.
#pragma once

#include "app/app_fixture.h"
#include "gamelib/model.h"
#include "gamelib/model_face.h"
#include "gamelib/model_motion_manager.h"
#include "heroine/app_model.h"
#include "heroine/demo/demo_units.h"
#include "model/model_resource.h"
#include "model/scene_model.h"

namespace Tavimora::Testing {

inline const char* kBaseModel = "media/3d/st/lumira/lumira_base.mdl";
inline const char* kSkirtModel = "media/3d/st/lumira/coordinate/bo_skirt/bo_skirt.mdl";
inline const char* kShirtModel = "media/3d/st/lumira/coordinate/in_shirt/in_shirt.mdl";
inline const char* kHairModel = "media/3d/st/lumira/coordinate/hair_front/hair_front.mdl";

class ModelFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        model_ = new Gamelib::CModel(app_, "lumira");
        ASSERT_EQ(model_->LoadModel(kBaseModel, 0), 0);
        for (const char* motion : {"media/3d/motion/idle.anm", "media/3d/motion/wave.anm", "media/3d/motion/nod.anm"})
            ASSERT_EQ(model_->LoadMotion(motion), 0) << motion;
    }
    void TearDown() override {
        SafeRelease(model_);
        AppFixture::TearDown();
    }

    unsigned Now() const { return app_->GetTime(); }
    // One frame: the clock steps one frame interval, then the model's frame step, the heroine in centimetres as
    // the story's scenes place her.
    void Tick() {
        app_->GetCore()->ProcessMessages();
        const float s = Demo::kStoryScale;
        model_->Update(Korvo::Matrix4x4::Scaling(s, s, s));
    }
    // Frames until at least ms have passed; returns the number of frames.
    int TickFor(unsigned ms) {
        const unsigned start = Now();
        int frames = 0;
        while (Now() - start < ms) {
            Tick();
            ++frames;
        }
        return frames;
    }
    Korvo::Engine::SceneModel* Instance() const { return Korvo::Engine::AsSceneModel(model_->GetSceneModel()); }
    Korvo::Engine::ModelResource* Resource() const { return Korvo::Engine::AsModelResource(model_->GetModelData()); }
    int Handle(const char* motion) const { return model_->GetSceneModel()->FindMotion(motion); }
    int Current(unsigned layer) const {
        const Gamelib::CModelMotionManager* manager = model_->FindLayer(layer);
        return manager ? manager->GetCurrentMotion() : -2;
    }

    Gamelib::CModel* model_ = nullptr;
};

}  // namespace Tavimora::Testing
