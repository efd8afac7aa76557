// "Sprite3D": a picture placed in the 3-D scene of the adventure task, drawn with the heroine in the scene
// pass and always facing the camera; a w x h picture is w x h scene units at scale 1 (docs/formats.md, "Scene
// sprites"). Moves and scales are tweens of its own that never hold the script.
#pragma once

#include <string>

#include "app/task.h"
#include "gamelib/action.h"
#include "gamelib/scene_object.h"
#include "korvo/korvo.h"
#include "script/objects/sqrl_object.h"

namespace Tavimora::SquirrelBind {

class Sprite3D : public SqrlObject, public CTaskObject {
public:
    Sprite3D(CApp* app, const std::string& name);
    ~Sprite3D() override;

    static int Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<Sprite3D>(name, vm); }

    // The picture with its centre at (x, y, z); a second call replaces the first picture.
    void Create(float x, float y, float z, const char* file);
    // Tweens: ms, target, easing, wait (accepted; a Sprite3D never holds the script).
    void Move(int ms, float x, float y, float z, int easing, int wait);
    void Scale(int ms, float x, float y, float z, int easing, int wait);
    void SetBlendMode(int mode);
    void SetPriorityValue(int priority) { SetPriority(priority); }

    // Bound-object operation: the scene's entry of the picture (null before Create).
    virtual Korvo::ISceneEntry* GetSceneSprite() { return holder_.Get(); }

    // Task-object part.
    int IsBusy() override { return 0; }
    int Update() override;
    int Render() override { return 0; }
    Gamelib::CSceneObject* GetSceneObject() override { return &holder_; }

    Korvo::ISceneSprite* GetEngineSprite() const { return sprite_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetPositionTween() const { return position_; }
    const Gamelib::CAction<Korvo::Point3D<float>>& GetScaleTween() const { return scale_; }

private:
    void ReleaseEngineObjects();
    void StartTween(Gamelib::CAction<Korvo::Point3D<float>>& tween, int ms, const Korvo::Point3D<float>& to,
                    int easing, int wait);
    // The entry's world matrix: scaling x translation.
    void Place();

    Korvo::ITexture* texture_ = nullptr;
    Korvo::ISceneSprite* sprite_ = nullptr;
    Gamelib::CGameSceneObject<Korvo::ISceneEntry> holder_;
    Gamelib::CAction<Korvo::Point3D<float>> scale_;
    Gamelib::CAction<Korvo::Point3D<float>> position_;
};

}  // namespace Tavimora::SquirrelBind
