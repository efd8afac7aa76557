// Scene-object holders: owning one scene model, empty holders, replacing and handing on, and the null object.
#include "app/app_fixture.h"
#include "gamelib/scene_object.h"

namespace Tavimora::Testing {
namespace {

using Gamelib::CGameSceneNullObject;
using Gamelib::CGameSceneObject;

class SceneObjectTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        model_ = app_->GetGraphics()->LoadModel("media/3d/st/lumira/lumira_base.mdl");
        ASSERT_NE(model_, nullptr);
    }
    void TearDown() override {
        if (model_) model_->Release();
        AppFixture::TearDown();
    }
    Korvo::ISceneModel* NewInstance() { return app_->GetScene()->CreateSceneModel(model_); }
    static int References(Korvo::IInterface* object) {
        const int count = object->AddRef() - 1;
        object->Release();
        return count;
    }
    Korvo::IModel* model_ = nullptr;
};

TEST_F(SceneObjectTest, EmptyHolderAnswersZeroAndNull) {
    CGameSceneObject<Korvo::ISceneModel> holder;
    EXPECT_EQ(holder.IsValid(), 0);
    EXPECT_EQ(holder.Update(), 0);
    EXPECT_EQ(holder.Render(), 0);
    EXPECT_EQ(holder.GetObject(), 0);
    EXPECT_EQ(holder.Get(), nullptr);
    holder.Release();
    EXPECT_EQ(holder.Set(nullptr), -1);
    EXPECT_EQ(holder.IsValid(), 0);
}

TEST_F(SceneObjectTest, HolderOwnsWhatItIsGiven) {
    Korvo::ISceneModel* first = NewInstance();
    Korvo::ISceneModel* second = NewInstance();
    ASSERT_NE(first, nullptr);
    {
        CGameSceneObject<Korvo::ISceneModel> holder;
        EXPECT_EQ(holder.Set(first), 0);
        EXPECT_EQ(holder.IsValid(), 1);
        EXPECT_EQ(References(first), 1) << "Set adds no reference";
        EXPECT_EQ(holder.GetObject(), reinterpret_cast<std::intptr_t>(first));
        // Set again without Release: the first stays alive and is no longer held.
        first->AddRef();
        EXPECT_EQ(holder.Set(second), 0);
        EXPECT_EQ(References(first), 2);
        first->Release();
        first->Release();
        // Handing on: Set null leaves the object to its new owner.
        second->AddRef();
        holder.Set(nullptr);
        EXPECT_EQ(References(second), 2);
        holder.Set(second);
    }
    EXPECT_EQ(References(second), 1) << "the destructor released the held reference";
    second->Release();
}

TEST_F(SceneObjectTest, HeldModelIsAnimatedAndQueuedForTheScene) {
    CGameSceneObject<Korvo::ISceneModel> holder;
    ASSERT_EQ(holder.Set(NewInstance()), 0);
    EXPECT_EQ(holder.Update(), 0);
    const int before = References(holder.Get());
    // The scene's queue borrows the model until its next render (the holder keeps the only reference).
    EXPECT_EQ(holder.Render(), 0);
    EXPECT_EQ(References(holder.Get()), before);
    app_->GetScene()->Begin();
    app_->GetScene()->Render();
    app_->GetScene()->End();
    EXPECT_EQ(References(holder.Get()), before);
}

TEST_F(SceneObjectTest, NullObjectAlwaysAnswersZero) {
    CGameSceneNullObject null;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(null.IsValid(), 0);
        EXPECT_EQ(null.Update(), 0);
        EXPECT_EQ(null.Render(), 0);
        EXPECT_EQ(null.GetObject(), 0);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
