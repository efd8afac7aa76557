/*
 * Places one picture in the 3-D scene and moves or scales it there. Create loads the texture,
 * makes a scene sprite of it and adds that to the scene, keeping the returned entry in holder_.
 * Move and Scale start tweens; Update turns their values into matrices, and Place combines these
 * into the entry's world matrix.
 */
#include "script/objects/sprite3d.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "script/objects/script_args.h"
#include "script/objects/script_tween.h"

namespace Tavimora::SquirrelBind {

namespace {

using Point = Korvo::Point3D<float>;

}  // namespace

Sprite3D::Sprite3D(CApp* app, const std::string& name) : SqrlObject(GetHostVM(app)), CTaskObject(app, name) {
    scale_.SetCurrent({1, 1, 1});
    scale_.SetFrom({1, 1, 1});
}

Sprite3D::~Sprite3D() { ReleaseEngineObjects(); }

// The scene entry goes before the sprite it shows, and the sprite before its texture, so each is
// let go before what it depends on.
void Sprite3D::ReleaseEngineObjects() {
    holder_.Release();
    if (sprite_) {
        sprite_->Release();
        sprite_ = nullptr;
    }
    if (texture_) {
        texture_->Release();
        texture_ = nullptr;
    }
}

void Sprite3D::Place() {
    // Scaling comes first; the other way round it would also stretch the picture's distance from
    // the origin.
    if (Korvo::ISceneEntry* entry = holder_.Get()) entry->SetWorldMatrix(matrixA_ * translation_);
}

void Sprite3D::Create(float x, float y, float z, const char* file) {
    LockedCall call(*this);
    ReleaseEngineObjects();
    CApp* app = GetApp();
    Korvo::IGraphics* graphics = app ? app->GetGraphics() : nullptr;
    texture_ = graphics ? graphics->LoadTexture(Text(file).c_str(), 1, 0) : nullptr;
    if (!texture_) {
        std::fprintf(stderr, "Sprite3D.Create: the picture %s cannot be loaded\n", Os::ConsoleText(Text(file)).c_str());
        return;
    }
    sprite_ = graphics->CreateSceneSprite(1, texture_);
    if (!sprite_) return;
    // Only the position starts afresh; a replacement picture keeps the scale of the one before.
    position_.SetPlaying(0);
    position_.SetCurrent({x, y, z});
    position_.SetFrom({x, y, z});
    translation_ = Korvo::Matrix4x4::Translation(x, y, z);
    const Korvo::Point2D<int> size = texture_->GetSize();
    sprite_->SetSource(Rect<int>(0, 0, size.x, size.y), Color(255, 255, 255, 255));
    sprite_->SetWorldMatrix(Korvo::Matrix4x4(), Korvo::Point2D<float>(float(size.x), float(size.y)));
    sprite_->Draw();
    Korvo::IScene* scene = app->GetScene();
    // Without a scene the holder gets null, and Place and SetBlendMode then do nothing.
    holder_.Set(scene ? scene->AddSceneSprite(sprite_) : nullptr);
    if (Korvo::ISceneEntry* entry = holder_.Get()) {
        entry->SetOption(0);
        Place();
    }
}

void Sprite3D::StartTween(Gamelib::CAction<Point>& tween, int ms, const Point& to, int easing, int wait) {
    CAppState* state = GetAppState();
    StartScriptTween(tween, ms, to, easing, wait, GetCallTime(), state && state->IsSkipMode());
}

void Sprite3D::Move(int ms, float x, float y, float z, int easing, int wait) {
    LockedCall call(*this);
    StartTween(position_, ms, {x, y, z}, easing, wait);
}

// The factors are used as given, 1.5 for one and a half times, unlike the thousandths of
// Sprite::Scale.
void Sprite3D::Scale(int ms, float x, float y, float z, int easing, int wait) {
    LockedCall call(*this);
    StartTween(scale_, ms, {x, y, z}, easing, wait);
}

void Sprite3D::SetBlendMode(int mode) {
    LockedCall call(*this);
    // Before Create there is no entry and nothing to set.
    if (Korvo::ISceneEntry* entry = holder_.Get()) entry->SetBlendMode(mode);
}

int Sprite3D::Update() {
    // Each matrix keeps its last value while its tween rests, so Place can combine both on every
    // update.
    if (position_.Update()) {
        const Point& p = *position_.GetCurrent();
        translation_ = Korvo::Matrix4x4::Translation(p.x, p.y, p.z);
    }
    if (scale_.Update()) {
        const Point& s = *scale_.GetCurrent();
        matrixA_ = Korvo::Matrix4x4::Scaling(s.x, s.y, s.z);
    }
    Place();
    return 0;
}

}  // namespace Tavimora::SquirrelBind
