/*
 * Gives each screen its camera, its map of drawn children, its input gates and its factories, and
 * ties objects to the task that owns them. A CTaskSysObject takes the top task as owner when it is
 * built and is listed in owned_; a CTaskObject also enters children_, which RenderObjects walks by
 * priority. Either side may die first: a dying object removes itself from both lists, and a dying
 * task clears the owner of whatever is left. Both lists change under lock_, and some of these
 * calls nest, so one thread must be able to take that lock twice.
 */
#include "app/task.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "app/null_input.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"

namespace Tavimora {

namespace {
// Pi / 180; the default field of view of 20 degrees becomes about 0.349 radians.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kDefaultFov = 20.0f;
constexpr float kDefaultNear = 1.0f;
constexpr float kDefaultFar = 500.0f;
}  // namespace

// --- CTask --------------------------------------------------------------------------------------

CTask::CTask(CApp* app) : CAppObject(app) {
    // Without an app or a scene camera_ stays null; the camera methods then only keep their
    // numbers.
    if (app && app->GetScene()) camera_ = app->GetScene()->CreateCamera();
    // Called during construction, so CTask's own version runs even where a derived task overrides
    // it.
    ResetCamera();
}

CTask::~CTask() {
    Korvo::CAutoLock lock(lock_);
    // Children forget their task first, so that dying here they do not detach from it.
    std::vector<CTaskObject*> children;
    // The copy keeps the pointers usable after children_ is cleared and until each one is
    // released.
    for (auto& [priority, child] : children_) children.push_back(child);
    // SetTask also takes the child out of owned_. Without that, the loop over owned objects below
    // could reach a child that the release has already destroyed.
    for (CTaskObject* child : children) child->SetTask(nullptr);
    children_.clear();
    for (CTaskObject* child : children) child->Release();
    // Owned objects that outlive the task (held elsewhere) are left without an owner, never with a stale one.
    const std::vector<CTaskSysObject*> owned = std::move(owned_);
    owned_.clear();
    for (CTaskSysObject* object : owned) object->SetTask(nullptr);
    SafeRelease(camera_);
}

void CTask::UpdateCamera() {
    using Korvo::Matrix4x4;
    const Matrix4x4 rotation = Matrix4x4::RotationZ(roll_) * Matrix4x4::RotationX(pitch_ + pitchOffset_) *
                               Matrix4x4::RotationY(yaw_ + yawOffset_);
    // Turns the base axes by the combined rotation. With all angles at zero the result is y up and
    // a view along +z, the same view SetCameraEye sets.
    const Korvo::Vector3D up = Korvo::Vector3D(0, 1, 0).TransformCoord(rotation);
    const Korvo::Vector3D forward = Korvo::Vector3D(0, 0, 1).TransformCoord(rotation);
    if (!camera_) return;
    // The look-at target is a point one step ahead of the eye, so moving the eye keeps the
    // direction.
    camera_->SetLookAt(eye_, eye_ + forward, up);
    camera_->Update();
}

// Resets the lens and the eye but keeps the angles. The new eye reaches the camera object only
// with the next UpdateCamera or SetCameraEye.
void CTask::ResetCamera() {
    if (camera_) camera_->SetProjection(kDefaultFov * kDegreesToRadians, kDefaultNear, kDefaultFar);
    eye_ = Korvo::Vector3D(0, 0, 0);
}

// Looks straight along +z and ignores the stored angles: an eye at (0, 1, -5) gets the target (0,
// 1, -4). The angles are kept, so the next UpdateCamera turns the view again.
void CTask::SetCameraEye(const Korvo::Vector3D& eye) {
    eye_ = eye;
    if (!camera_) return;
    camera_->SetLookAt(eye_, eye_ + Korvo::Vector3D(0, 0, 1), Korvo::Vector3D(0, 1, 0));
    camera_->Update();
}

// Yields yaw before pitch, while SetCameraAngles takes pitch before yaw; passing values on by
// position would swap them.
void CTask::GetCameraAngles(float& yaw, float& pitch, float& roll) {
    yaw = yaw_;
    pitch = pitch_;
    roll = roll_;
}

void CTask::SetProjection(float fovDegrees, float nearZ, float farZ) {
    if (camera_) camera_->SetProjection(fovDegrees * kDegreesToRadians, nearZ, farZ);
}

// Only stores the angles; the view follows at the next UpdateCamera.
void CTask::SetCameraAngles(float pitch, float yaw, float roll) {
    pitch_ = pitch;
    yaw_ = yaw;
    roll_ = roll;
}

// Takes over the eye and angles of the "ADV" task but not its projection. If there is no such
// task, or this is it, the task's own values are applied again.
void CTask::CopyAdvCamera() {
    CApp* app = GetApp();
    CTask* adv = app ? app->FindTask("ADV") : nullptr;
    if (adv && adv != this) {
        eye_ = adv->eye_;
        yaw_ = adv->yaw_;
        pitch_ = adv->pitch_;
        roll_ = adv->roll_;
    }
    UpdateCamera();
}

int CTask::AddObject(CTaskObject* object) {
    Korvo::CAutoLock lock(lock_);
    // No reference is added, yet RemoveObject and the destructor release the entry, so the map
    // takes over the reference the object came with. A CTaskObject is already added by its
    // constructor; a second call would make a second entry and a second release.
    children_.emplace(0, object);
    return 0;
}

// Returns the first match in drawing order, without adding a reference for the caller.
CTaskObject* CTask::FindObject(const std::string& name) {
    Korvo::CAutoLock lock(lock_);
    for (auto& [priority, child] : children_) {
        if (child->GetName() == name) return child;
    }
    return nullptr;
}

// Removes only the first match. A child that is still held elsewhere survives the release and
// keeps this task as its owner.
int CTask::RemoveObject(const std::string& name) {
    Korvo::CAutoLock lock(lock_);
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->second->GetName() == name) {
            CTaskObject* child = it->second;
            // The entry leaves the map first, so a child dying now finds nothing to detach.
            children_.erase(it);
            child->Release();
            return 0;
        }
    }
    return -1;
}

// The map is keyed by priority, so finding an object means a walk over the entries. Callers hold
// lock_ while they use the iterator.
std::multimap<int, CTaskObject*>::iterator CTask::FindEntry(const CTaskSysObject* object) {
    // Children are compared as the owned objects they are, so an object that never was a child is simply
    // not found, whatever its class.
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (static_cast<const CTaskSysObject*>(it->second) == object) return it;
    }
    return children_.end();
}

void CTask::AdoptOwned(CTaskSysObject* object) {
    Korvo::CAutoLock lock(lock_);
    // Bookkeeping only: no reference is taken, so being listed does not keep an object alive.
    owned_.push_back(object);
}

// An object that is not listed is passed over silently.
void CTask::ForgetOwned(const CTaskSysObject* object) {
    Korvo::CAutoLock lock(lock_);
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (*it == object) {
            owned_.erase(it);
            return;
        }
    }
}

// Compares addresses and calls nothing on the object, which lets a destructor use it.
int CTask::DetachOwned(const CTaskSysObject* object) {
    Korvo::CAutoLock lock(lock_);
    ForgetOwned(object);
    auto it = FindEntry(object);
    if (it == children_.end()) return -1;
    children_.erase(it);
    return 0;
}

// Unlike RemoveObject this does not release: the reference the entry held is now the caller's to
// drop. The object also stays in owned_.
int CTask::DetachObject(CTaskObject* object) {
    Korvo::CAutoLock lock(lock_);
    auto it = FindEntry(object);
    if (it == children_.end()) return -1;
    children_.erase(it);
    return 0;
}

int CTask::SetObjectPriority(int priority, CTaskObject* object) {
    Korvo::CAutoLock lock(lock_);
    auto it = FindEntry(object);
    if (it == children_.end()) return -1;
    children_.erase(it);
    // A key cannot change in place, so the entry is inserted anew and lands behind its equals.
    // With A and B both at 0, setting A to 0 again gives B, A.
    children_.emplace(priority, object);
    return 0;
}

Korvo::IMouse* CTask::GetMouse(int force) {
    CApp* app = GetApp();
    if (!app) return nullptr;
    if (force || app->IsTopTask(this)) return app->GetMouse(0);
    // A task that is not on top gets the app's null mouse rather than a null pointer, so its code
    // can poll as usual. Only a missing app gives nullptr at this level.
    return app->GetNullMouse();
}

Korvo::IKeyboard* CTask::GetKeyboard(int force) {
    CApp* app = GetApp();
    if (!app) return nullptr;
    if (force || app->IsTopTask(this)) return app->GetKeyboard(0);
    return app->GetNullKeyboard();
}

int CTask::IsKeyTriggered(int key, int mode, unsigned interval) {
    CApp* app = GetApp();
    if (!app) return 0;
    // The interval counts only for held keys; other modes go straight to the keyboard.
    if (mode == Korvo::kKeyHeld && !app->IsKeyIntervalElapsed(key, interval)) return 0;
    Korvo::IKeyboard* keyboard = GetKeyboard(0);
    if (!keyboard || keyboard->GetKeyState(key, mode) == 0) return 0;
    // Reached only when the key is accepted; a poll refused by the interval or the keyboard does
    // not touch it.
    app->TouchKey(key);
    return 1;
}

// Never forces the keyboard, so a covered task asks the null one.
int CTask::IsKeyDown(int key) {
    Korvo::IKeyboard* keyboard = GetKeyboard(0);
    return keyboard ? keyboard->IsKeyDown(key) : 0;
}

int CTask::IsKeyReleased(int key) {
    Korvo::IKeyboard* keyboard = GetKeyboard(0);
    return keyboard ? keyboard->IsKeyReleased(key) : 0;
}

void CTask::BeginScene() {
    if (CApp* app = GetApp(); app && app->GetScene()) app->GetScene()->Begin();
}

void CTask::EndScene() {
    if (CApp* app = GetApp(); app && app->GetScene()) app->GetScene()->End();
}

int CTask::RenderObjects() {
    for (auto& [priority, child] : children_) {
        // Renders the child's scene object, not the child's own Render. Erased children are
        // skipped but stay in the map.
        if (child->IsErase() == 0) child->GetSceneObject()->Render();
    }
    CApp* app = GetApp();
    // The scene is rendered last, once the children's objects have gone through; without a scene
    // the result is 0.
    return app && app->GetScene() ? app->GetScene()->Render() : 0;
}

void CTask::DebugPrint(const char* format, ...) {
    // A debugging hook: formatted and discarded.
    static char buffer[64 * 1024];
    va_list args;
    va_start(args, format);
    // Text beyond the buffer is cut off. The format is still interpreted, so the arguments must
    // match it although nothing is shown.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
}

Korvo::LRESULT CTask::WindowProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam,
                                 Korvo::LPARAM lparam) {
    return window ? window->DefWindowProc(message, wparam, lparam) : 0;
}

Gamelib::CSound* CTask::CreateSound(int soundId, const std::string& path, int voices) {
    auto* sound = new Gamelib::CSound(GetApp(), path, soundId);
    // voices must not be negative: the cast would turn -1 into 4294967295. If loading fails, the
    // release gives up the creator's reference, and the caller gets null.
    if (sound->Load(soundId, 1.0f, path, static_cast<unsigned>(voices)) < 0) {
        sound->Release();
        return nullptr;
    }
    return sound;
}

Gamelib::CSound* CTask::CreateStreamSound(int soundId, const std::string& path) {
    auto* sound = new Gamelib::CSound(GetApp(), path, soundId);
    if (sound->LoadStream(soundId, 1.0f, path) < 0) {
        sound->Release();
        return nullptr;
    }
    return sound;
}

// The source rectangle is ignored; the sprite shows the whole texture.
Gamelib::CSprite* CTask::CreateSprite(Korvo::ITexture* texture, const Point2D<float>& position,
                                      const Rect<int>& /*src*/) {
    if (!texture) return nullptr;
    const Point2D<int> size = texture->GetSize();
    auto* sprite = new Gamelib::CSprite(GetApp(), texture, Point2D<int>(position),
                                        Rect<float>(0, 0, float(size.x), float(size.y)), 1, 0);
    sprite->Create();
    return sprite;
}

Korvo::ITexture* CTask::FindKeyedTexture(const std::string& key, const Rect<int>& src, Rect<float>& source) const {
    CApp* app = GetApp();
    Korvo::ITexture* texture = app ? app->FindTexture(key) : nullptr;
    if (!texture) return nullptr;
    source = Rect<float>(src);
    // Only x is tested: (-1, 0, 0, 0) on a 256 by 128 texture gives (0, 0, 256, 128). When no
    // texture is found, source is left as it was.
    if (src.x < 0) {
        const Point2D<int> size = texture->GetSize();
        source = Rect<float>(0, 0, float(size.x), float(size.y));
    }
    return texture;
}

Gamelib::CSprite* CTask::CreateSpriteByKey(const std::string& key, const Point2D<float>& position,
                                           const Rect<int>& src) {
    Rect<float> source;
    Korvo::ITexture* texture = FindKeyedTexture(key, src, source);
    if (!texture) return nullptr;
    auto* sprite = new Gamelib::CSprite(GetApp(), texture, Point2D<int>(position), source, 0, 0);
    sprite->Create();
    return sprite;
}

// Uses only the width and height of size; x and y have no effect. It needs no texture, so it has
// no null result.
Gamelib::CSprite* CTask::CreateColorSprite(const Color& colour, const Point2D<float>& position,
                                           const Rect<int>& size) {
    auto* sprite = new Gamelib::CSprite(GetApp(), Point2D<int>(position),
                                        Rect<float>(0, 0, float(size.w), float(size.h)), 0);
    sprite->CreateColor(colour);
    return sprite;
}

Gamelib::CSpriteMask* CTask::CreateMaskSprite(const std::string& key, const Point2D<float>& position,
                                              const Rect<int>& src) {
    Rect<float> source;
    Korvo::ITexture* texture = FindKeyedTexture(key, src, source);
    if (!texture) return nullptr;
    auto* mask = new Gamelib::CSpriteMask(GetApp(), texture, Point2D<int>(position), source);
    mask->Create();
    return mask;
}

Gamelib::CSpriteButton* CTask::CreateButton(const std::string& key, const Point2D<float>& position,
                                            const Rect<int>& off, const Rect<int>& over, const Rect<int>& on,
                                            int flag) {
    CApp* app = GetApp();
    Korvo::ITexture* texture = app ? app->FindTexture(key) : nullptr;
    if (!texture) return nullptr;
    auto* button = new Gamelib::CSpriteButton(app);
    // The three rectangles go in as given; a negative x does not select the whole texture here, as
    // it does for sprites and masks.
    button->Create(texture, Point2D<int>(position), Rect<float>(off), Rect<float>(over), Rect<float>(on), flag);
    return button;
}

int CTask::LoadTexture(const std::string& key, const std::string& path) {
    CApp* app = GetApp();
    return app ? app->LoadTexture(key, path) : -1;
}

int CTask::ReleaseTexture(const std::string& key) {
    CApp* app = GetApp();
    return app ? app->ReleaseTexture(key) : -1;
}

void CTask::DrawFps() {
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    if (!state || !state->GetShowFps() || !app->GetCore()) return;
    // Rounded to a whole number at least two characters wide: 59.94 prints as "60", 7.2 as " 7".
    app->DrawText(Point2D<int>(0, 0), Color(255, 255, 255, 255), "%2.0f", app->GetCore()->GetFps());
}

// --- CTaskSysObject -------------------------------------------------------------------------------

CTaskSysObject::CTaskSysObject(CApp* app, const std::string& name) : CAppObject(app, name) {
    // The owner is whichever task is on top at this moment, not the one whose code creates the
    // object. With no top task the object starts without an owner.
    task_ = app ? app->GetTopTask() : nullptr;
    if (task_) task_->AdoptOwned(this);
}

// Changes only the owner lists. Neither task's children_ is touched, so moving a child also takes
// DetachObject on the old task and AddObject on the new one.
void CTaskSysObject::SetTask(CTask* task) {
    if (task == task_) return;
    if (task_) task_->ForgetOwned(this);
    task_ = task;
    if (task_) task_->AdoptOwned(this);
}

CTaskSysObject::~CTaskSysObject() { DetachFromTask(); }

CTask* CTaskSysObject::FindTask(const std::string& name) {
    CApp* app = GetApp();
    return app ? app->FindTask(name) : nullptr;
}

void CTaskSysObject::DetachFromTask() {
    if (task_) {
        // The result is ignored because -1 is normal for an owned object that is not a child.
        task_->DetachOwned(this);
        // Makes a second call harmless: the CTaskObject destructor detaches first, and the base
        // destructor then finds no task.
        task_ = nullptr;
    }
}

// --- CTaskObject ------------------------------------------------------------------------------------

CTaskObject::CTaskObject(CApp* app, const std::string& name) : CTaskSysObject(app, name) {
    positionTween_.Reset();
    // Current and start values are equal, so each tween begins at rest: no offset, no rotation,
    // and a scale of 1 rather than 0.
    positionTween_.SetCurrent({0, 0, 0});
    positionTween_.SetFrom({0, 0, 0});
    scaleTween_.Reset();
    scaleTween_.SetCurrent({1, 1, 1});
    scaleTween_.SetFrom({1, 1, 1});
    rotationTween_.Reset();
    rotationTween_.SetCurrent({0, 0, 0});
    rotationTween_.SetFrom({0, 0, 0});
    // The base constructor has already chosen the task, and the tweens are set by now. The child
    // enters at priority 0, or joins no map when there is no task.
    if (GetTask()) GetTask()->AddObject(this);
}

CTaskObject::~CTaskObject() {
    // Detach while this is still a task object, before the base part runs.
    DetachFromTask();
}

void CTaskObject::SetPosition(float x, float y, float z) {
    // GetPosition reads this matrix; the tween gets the same point as current and start, so the
    // two agree.
    translation_ = Korvo::Matrix4x4::Translation(x, y, z);
    positionTween_.SetCurrent({x, y, z});
    positionTween_.SetFrom({x, y, z});
}

void CTaskObject::SetPriority(int priority) {
    // The priority is kept only as the key in the task's map, so without a task the call has no
    // effect.
    if (GetTask()) GetTask()->SetObjectPriority(priority, this);
}

}  // namespace Tavimora
