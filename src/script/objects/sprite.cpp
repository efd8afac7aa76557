/*
 * Turns script calls into one engine drawable (picture, colour rectangle or mask) and keeps it in
 * step with four tweens: opacity, position, scale and rotation. A creation call releases what was
 * there, makes the new drawable and ends in FinishCreation. The tween calls start changes; Update
 * advances them and, if one changed, Push hands the new matrix and colour to the drawable, which
 * Render draws while the opacity is above 0. A movie is a picture whose texture UpdateMovie
 * refills, and skipping it borrows the opacity tween.
 */
#include "script/objects/sprite.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/app_state.h"
#include "script/objects/script_args.h"
#include "script/objects/script_tween.h"

namespace Tavimora::SquirrelBind {

namespace {

// IsBusy cuts a waited tween only from this duration up, which ends the repeated cutting: 10000 ms
// becomes 312, then 9, and stays there.
constexpr unsigned kSkipShrinkFromMs = 200;

using Point = Korvo::Point3D<float>;

struct NamedColour {
    const char* name;
    Color colour;
};
// CreateColor compares these names exactly, case included. The alpha given here does not last,
// since Push rewrites it from the opacity tween.
constexpr NamedColour kColours[] = {
    {"WHITE", {255, 255, 255, 255}}, {"BLACK", {0, 0, 0, 255}}, {"GREEN", {0, 255, 0, 255}},
    {"RED", {255, 0, 0, 255}},       {"BLUE", {0, 0, 255, 255}},
};

// Takes the pointer by reference and clears it, so a second release does nothing and the null
// tests on the drawables match what exists.
template <typename T>
void ReleaseEngine(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

Sprite::Sprite(CApp* app, const std::string& name) : SqrlObject(GetHostVM(app)), CTaskObject(app, name) {
    alpha_.SetCurrent(0.0f);
    alpha_.SetFrom(0.0f);
}

Sprite::~Sprite() { ReleaseDrawables(); }

// Stops the movie before releasing it and clears its flags, so the next creation inherits no wait
// or skip. Colour, blend mode, scale and rotation are not touched and carry over.
void Sprite::ReleaseDrawables() {
    ReleaseEngine(sprite_);
    ReleaseEngine(texture_);
    ReleaseEngine(rect_);
    ReleaseEngine(mask_);
    if (movie_) movie_->Stop();
    ReleaseEngine(movie_);
    movieWait_ = movieSkip_ = movieStopping_ = 0;
}

std::uint32_t Sprite::FrameCount() const {
    Korvo::ICore* core = GetApp() ? GetApp()->GetCore() : nullptr;
    return core ? core->GetFrameCount() : 0;
}

float Sprite::BgmVolume() const {
    CAppState* state = GetAppState();
    return state ? state->GetBgmVolume() : 0.0f;
}

// Scales, then turns about Z, X and Y, then moves; the order matters because matrix products do
// not commute. plain is true when the scale is exactly 1 and the rotation exactly 0: the
// translation alone is returned, and Push picks filter 0 instead of 1. The position's z is left
// out.
Korvo::Matrix4x4 Sprite::Transform(bool& plain) const {
    const Point& s = *scaleTween_.GetCurrent();
    const Point& r = *rotationTween_.GetCurrent();
    const Point& p = *positionTween_.GetCurrent();
    const Korvo::Matrix4x4 translation = Korvo::Matrix4x4::Translation(p.x, p.y, 0.0f);
    plain = s.x == 1.0f && s.y == 1.0f && s.z == 1.0f && r.x == 0.0f && r.y == 0.0f && r.z == 0.0f;
    if (plain) return translation;
    // Script angles are radians; the engine's rotations take degrees.
    return Korvo::Matrix4x4::Scaling(s.x, s.y, s.z) * Korvo::Matrix4x4::RotationZ(r.z * kDegreesPerRadian) *
           Korvo::Matrix4x4::RotationX(r.x * kDegreesPerRadian) *
           Korvo::Matrix4x4::RotationY(r.y * kDegreesPerRadian) * translation;
}

// The caller must have made the drawable first, and set area_ for a rectangle. The position
// becomes both current and start value, so the picture stands at (x, y) without a move.
void Sprite::FinishCreation(int x, int y, float alpha) {
    positionTween_.SetCurrent({float(x), float(y), 0.0f});
    positionTween_.SetFrom({float(x), float(y), 0.0f});
    translation_ = Korvo::Matrix4x4::Translation(float(x), float(y), 0.0f);
    bool plain = true;
    const Korvo::Matrix4x4 world = Transform(plain);
    // Primed invisible; a mask is primed with its opaque colour, since the engine weights the pictures it
    // clips by the mask colour's alpha and a mask's opacity never changes by itself.
    const Color hidden(255, 255, 255, 0);
    if (sprite_) {
        sprite_->Begin();
        sprite_->SetTransformColor(world, hidden);
        sprite_->Draw();
        sprite_->SetBlendMode(blendMode_);
    } else if (rect_) {
        rect_->Begin();
        rect_->SetRect(area_, hidden);
        rect_->Draw();
        rect_->SetBlendMode(blendMode_);
    } else if (mask_) {
        Color opaque = colour_;
        opaque.a = 255;
        mask_->Begin();
        mask_->SetTransformColor(world, opaque);
        mask_->Draw();
    }
    // Ends a fade left from an earlier creation before setting the real opacity.
    alpha_.SetPlaying(0);
    alpha_.SetCurrent(alpha);
    alpha_.SetFrom(alpha);
}

// The old picture is released before the load, so a missing file leaves the sprite empty: Push and
// Render then find no drawable, and GetWidth gives 0.
void Sprite::Create(int x, int y, const char* file) {
    LockedCall call(*this);
    ReleaseDrawables();
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    texture_ = graphics ? graphics->LoadTexture(Text(file).c_str(), 1, 0) : nullptr;
    if (!texture_) {
        std::fprintf(stderr, "Sprite.Create: the picture %s cannot be loaded\n", Os::ConsoleText(Text(file)).c_str());
        return;
    }
    sprite_ = graphics->CreateSprite(texture_, 6, 1, 1, 0, 0);
    if (!sprite_) return;
    FinishCreation(x, y, 0.0f);
}

void Sprite::CreateColor(int x, int y, int width, int height, const char* colour) {
    LockedCall call(*this);
    for (const NamedColour& row : kColours) {
        // An unknown or null name matches no row and keeps the colour the sprite already had,
        // white at first.
        if (colour && std::strcmp(colour, row.name) == 0) colour_ = row.colour;
    }
    CreateColorArea(x, y, width, height);
}

void Sprite::CreateColorRGB(int x, int y, int width, int height, int r, int g, int b) {
    LockedCall call(*this);
    colour_ = Color(r, g, b, 255);
    CreateColorArea(x, y, width, height);
}

// A rectangle of the current colour over the area.
void Sprite::CreateColorArea(int x, int y, int width, int height) {
    ReleaseDrawables();
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    rect_ = graphics ? graphics->CreateColorRect(6, 0) : nullptr;
    if (!rect_) return;
    // A rectangle has no texture to ask for its size, so GetWidth and GetHeight read it from here,
    // and Push moves this area and hands it to the engine.
    area_ = Rect<int>(x, y, width, height);
    FinishCreation(x, y, 0.0f);
}

void Sprite::CreateScreen(int x, int y) {
    LockedCall call(*this);
    ReleaseDrawables();
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    texture_ = graphics ? graphics->CreateRenderTarget(kScreenWidth, kScreenHeight) : nullptr;
    if (!texture_) return;
    sprite_ = graphics->CreateSprite(texture_, 6, 1, 1, 0, 0);
    if (!sprite_) return;
    FinishCreation(x, y, 0.0f);
}

void Sprite::CreateMask(int x, int y, const char* file) {
    LockedCall call(*this);
    ReleaseDrawables();
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    texture_ = graphics ? graphics->LoadTexture(Text(file).c_str(), 1, 0) : nullptr;
    if (!texture_) {
        std::fprintf(stderr, "Sprite.CreateMask: the picture %s cannot be loaded\n",
                     Os::ConsoleText(Text(file)).c_str());
        return;
    }
    mask_ = graphics->CreateMaskSprite(texture_, 6);
    if (!mask_) return;
    // Opacity 1, not 0: Push returns early at 0, so a mask starting there would not follow its
    // moves until it was faded in.
    FinishCreation(x, y, 1.0f);
}

void Sprite::CreateMovie(int x, int y, const char* file) {
    LockedCall call(*this);
    ReleaseDrawables();
    CApp* app = GetApp();
    Korvo::ICore* core = app ? app->GetCore() : nullptr;
    Korvo::IGraphics* graphics = app ? app->GetGraphics() : nullptr;
    movie_ = core ? core->CreateMovie() : nullptr;
    if (!movie_ || !graphics) return;
    if (movie_->Open(Text(file).c_str()) < 0) {
        std::fprintf(stderr, "Sprite.CreateMovie: the movie %s cannot be played\n",
                     Os::ConsoleText(Text(file)).c_str());
        return;
    }
    texture_ = graphics->CreateTexture(movie_->GetWidth(), movie_->GetHeight());
    if (!texture_) return;
    sprite_ = graphics->CreateSprite(texture_, 6, 1, 1, 0, 0);
    if (!sprite_) return;
    movieStopping_ = 0;
    // Kept in thousandths, 0.5 as 500, so UpdateMovie can compare whole numbers and pass on the
    // volume only when it has changed.
    movieVolume_ = int(BgmVolume() * 1000.0f);
    // Black until UpdateMovie copies a frame, so an early fade-in does not show whatever a new
    // texture holds.
    graphics->FillTexture(texture_, Color(0, 0, 0, 255));
    FinishCreation(x, y, 0.0f);
}

// Does nothing without a movie from CreateMovie. A nonzero wait makes IsBusy hold the script while
// the movie plays; a nonzero skippable lets UpdateMovie end it early.
void Sprite::PlayMovie(int mode, int wait, int skippable) {
    if (!movie_) return;
    movieWait_ = wait;
    movieSkip_ = skippable;
    movieStopping_ = 0;
    movieStartFrame_ = FrameCount();
    movie_->SetVolume(BgmVolume());
    movie_->Play(mode);
}

// --- tweens -----------------------------------------------------------------------------------------------

void Sprite::StartTween(Gamelib::CAction<Point>& tween, int ms, const Point& to, int easing, int wait) {
    StartScriptTween(tween, ms, to, easing, wait, GetCallTime(), IsSkipping(GetAppState()) != 0);
}

// Does not use StartTween, which sets the tween playing in every case. The opacity is in
// thousandths, 500 meaning 0.5. While skipping, 1000 ms become 1000 >> 5 = 31.
void Sprite::Fade(int ms, int alpha, int easing, int wait) {
    LockedCall call(*this);
    const unsigned d = IsSkipping(GetAppState()) ? Milliseconds(ms) >> 5 : Milliseconds(ms);
    const float from = *alpha_.GetCurrent();
    const float to = float(alpha) / 1000.0f;
    alpha_.Init(d, GetCallTime(), easing, wait);
    alpha_.SetFrom(from);
    alpha_.SetTo(to);
    // Fading to the opacity the sprite has neither animates nor holds the script.
    if (to != from) alpha_.SetPlaying(1);
    if (ms == 0) alpha_.SetCurrent(to);
}

void Sprite::Move(int ms, int x, int y, int easing, int wait) {
    LockedCall call(*this);
    StartTween(positionTween_, ms, {float(x), float(y), 0.0f}, easing, wait);
}

// The offset counts from where the sprite stands now, not from the target of a running move: at x
// 50 on the way to 100, a dx of 20 leads to 70.
void Sprite::AtMove(int ms, int dx, int dy, int easing, int wait) {
    LockedCall call(*this);
    const Point& at = *positionTween_.GetCurrent();
    StartTween(positionTween_, ms, {at.x + float(dx), at.y + float(dy), at.z}, easing, wait);
}

// Factors are thousandths: 1500 means 1.5, and 1000 gives exactly 1, which Transform needs for its
// plain case. For the same reason z stays 1.
void Sprite::Scale(int ms, int sx, int sy, int easing, int wait) {
    LockedCall call(*this);
    StartTween(scaleTween_, ms, {float(sx) / 1000.0f, float(sy) / 1000.0f, 1.0f}, easing, wait);
}

// The angles are stored in radians; Transform converts them, 1.5708 to about 90 degrees.
void Sprite::Rotate(int ms, float rx, float ry, float rz, int easing, int wait) {
    LockedCall call(*this);
    StartTween(rotationTween_, ms, {rx, ry, rz}, easing, wait);
}

// --- settings ---------------------------------------------------------------------------------------------

void Sprite::SetMask(Korvo::IMaskSprite* mask) {
    // The last branch refuses the sprite's own mask picture, so a mask is not set to clip itself.
    if (sprite_) {
        sprite_->SetMask(mask);
    } else if (rect_) {
        rect_->SetMask(mask);
    } else if (mask_ && mask != mask_) {
        mask_->SetMask(mask);
    }
}

// An unknown name leaves the present mask in place. FindObject may return another kind of object,
// so the cast is checked; a Sprite without a mask picture hands on null.
void Sprite::SetMaskSprite(const char* name) {
    CTask* task = GetTask();
    CTaskObject* child = task ? task->FindObject(Text(name)) : nullptr;
    if (!child) return;
    auto* owner = dynamic_cast<Sprite*>(child);
    if (!owner) {
        std::fprintf(stderr, "Sprite.SetMaskSprite: %s is no Sprite\n", Os::ConsoleText(Text(name)).c_str());
        return;
    }
    SetMask(owner->GetMaskSprite());
}

// The mode is stored even before there is a drawable, and FinishCreation applies it to the next
// picture or rectangle. A mask picture is given none.
void Sprite::SetBlendMode(int mode) {
    LockedCall call(*this);
    blendMode_ = mode;
    if (rect_) {
        rect_->SetBlendMode(mode);
    } else if (sprite_) {
        sprite_->SetBlendMode(mode);
    }
}

void Sprite::SetOriginPoint(float x, float y) {
    if (sprite_) {
        sprite_->SetOrigin({x, y});
    } else if (mask_) {
        mask_->SetOrigin({x, y});
    }
}

// The size before scaling: a picture 200 wide still gives 200 after Scale. Without a drawable the
// result is 0.
int Sprite::GetWidth() {
    LockedCall call(*this);
    if (rect_) return area_.w;
    if ((sprite_ || mask_) && texture_) return texture_->GetSize().x;
    return 0;
}

int Sprite::GetHeight() {
    LockedCall call(*this);
    if (rect_) return area_.h;
    if ((sprite_ || mask_) && texture_) return texture_->GetSize().y;
    return 0;
}

// --- task-object part -------------------------------------------------------------------------------------

int Sprite::IsBusy() {
    if (IsSkipping(GetAppState())) {
        // A long wait shrinks to a 32nd in every poll while skipping.
        auto shrink = [](auto& tween) {
            // Only tweens the script waits for are cut; the others keep the length they were
            // given.
            if (tween.IsWaitPlaying() && tween.GetDuration() >= kSkipShrinkFromMs) {
                tween.SetDuration(tween.GetDuration() >> 5);
            }
        };
        shrink(alpha_);
        shrink(scaleTween_);
        shrink(rotationTween_);
        shrink(positionTween_);
    }
    // A waited movie decides alone: the tweens are not asked, and the script goes on once the
    // movie no longer plays.
    if (movie_ && movieWait_) return movie_->IsPlaying() ? 1 : 0;
    return (alpha_.IsWaitPlaying() || scaleTween_.IsWaitPlaying() || rotationTween_.IsWaitPlaying() ||
            positionTween_.IsWaitPlaying())
               ? 1
               : 0;
}

void Sprite::Push() {
    const float fade = *alpha_.GetCurrent();
    const float clamped = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade);
    // The clamp keeps the product within a byte: 0.5 gives 127, and anything above 1 gives 255
    // instead of overflowing.
    colour_.a = static_cast<std::uint8_t>(clamped * 255.0f);
    // Render draws nothing at opacity 0, so nothing is sent. Moves made meanwhile are not lost,
    // because the next Push above 0 builds the matrix from the tweens' current values.
    if (fade <= 0.0f) return;
    bool plain = true;
    const Korvo::Matrix4x4 world = Transform(plain);
    if (sprite_) {
        sprite_->Begin();
        sprite_->SetTransformColor(world, colour_);
        sprite_->SetFilter(plain ? 0 : 1);
        sprite_->Draw();
    } else if (rect_) {
        // A rectangle follows the position tween in whole pixels, 10.9 giving 10. Scale and
        // rotation do not reach it, since SetRect takes no matrix.
        const Point& p = *positionTween_.GetCurrent();
        area_.x = int(p.x);
        area_.y = int(p.y);
        rect_->Begin();
        rect_->SetRect(area_, colour_);
        rect_->Draw();
    } else if (mask_) {
        mask_->Begin();
        mask_->SetTransformColor(world, colour_);
        mask_->Draw();
    }
}

// The results are joined with |= so that all four tweens advance on every call; a chain of ||
// would stop at the first that changed.
int Sprite::Update() {
    int changed = alpha_.Update();
    changed |= positionTween_.Update();
    changed |= scaleTween_.Update();
    changed |= rotationTween_.Update();
    if (changed) Push();
    if (movie_) UpdateMovie();
    return 0;
}

void Sprite::UpdateMovie() {
    if (texture_) movie_->CopyFrame(texture_);
    const float bgm = BgmVolume();
    if (int(bgm * 1000.0f) != movieVolume_) {
        movie_->SetVolume(bgm);
        movieVolume_ = int(bgm * 1000.0f);
    }
    CTask* task = GetTask();
    if (movieSkip_ && !movieStopping_) {
        // The input of the frame that started the movie belongs to what started it.
        if (FrameCount() == movieStartFrame_) return;
        Korvo::IMouse* mouse = task ? task->GetMouse(0) : nullptr;
        // Return skips when it is pushed, as the left button does: the Return that turned the page before the
        // movie is still held for a few frames after it starts, and must not cut it short.
        const int enter = task && (task->IsKeyTriggered(Korvo::Key::Return, Korvo::kKeyPushed, 0) ||
                                   task->IsKeyTriggered(Korvo::Key::NumpadEnter, Korvo::kKeyPushed, 0));
        const int click = mouse && mouse->GetLeftButton() == Korvo::kButtonPushed;
        CAppState* state = GetAppState();
        // The hover test blocks Return as well as the click, so using a system button does not
        // also skip the movie.
        if ((enter || click) && !(state && state->IsSystemButtonHover())) {
            movieStopping_ = 1;
            // The movie is not stopped yet: picture and sound first fade out over kSkipFadeMs. It
            // goes on playing meanwhile, so a script waiting for it is still held.
            alpha_.Start(1.0f, 0.0f, kSkipFadeMs, 0, 0);
        }
    } else if (movieStopping_) {
        if (!alpha_.IsPlaying() && movie_->IsPlaying()) {
            movie_->Stop();
            return;
        }
        // The sound follows the picture: a music volume of 0.8 at opacity 0.5 gives 0.4. This must
        // come after the volume check above, which may just have set the full volume.
        movie_->SetVolume(bgm * *alpha_.GetCurrent());
    }
}

int Sprite::Render() {
    if (*alpha_.GetCurrent() <= 0.0f) return 0;
    CAppState* state = GetAppState();
    // Hidable sprites vanish with the message window while their opacity stays as it is, so they
    // come back unchanged.
    if (IsHidable() && state && state->IsMessageWindowHidden()) return 0;
    if (Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr) graphics->SetDrawState(1);
    if (sprite_) {
        sprite_->Render();
    } else if (rect_) {
        rect_->Render(0);
    } else if (mask_) {
        mask_->Render();
    }
    return 0;
}

}  // namespace Tavimora::SquirrelBind
