// Tasks: one screen or mode each, with a camera, children kept in drawing order, key gates and the
// factories of the scene objects screens build from.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/action.h"
#include "gamelib/scene_object.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
class CSpriteButton;
class CSpriteMask;
class CSound;
}  // namespace Gamelib

class CTaskObject;
class CTaskSysObject;
using Korvo::Point2D;

class CTask : public CAppObject {
public:
    explicit CTask(CApp* app);
    ~CTask() override;

    virtual void UpdateCamera();
    virtual void ResetCamera();
    virtual void SetCameraEye(const Korvo::Vector3D& eye);
    virtual Korvo::ICamera* GetCamera() { return camera_; }
    virtual Korvo::Vector3D GetCameraPosition() { return eye_; }
    virtual Korvo::Vector3D GetAuxVector() { return aux_[1]; }
    virtual Korvo::Vector3D GetCameraRotation() { return {pitch_, yaw_, roll_}; }
    virtual void GetCameraAngles(float& yaw, float& pitch, float& roll);
    virtual void SetProjection(float fovDegrees, float nearZ, float farZ);
    virtual void SetCameraPosition(const Korvo::Vector3D& eye) { eye_ = eye; }
    virtual void SetCameraAngles(float pitch, float yaw, float roll);
    virtual void CopyAdvCamera();
    virtual void SetLayerBoundary(int priority) { layerBoundary_ = priority; }
    virtual int AddObject(CTaskObject* object);
    virtual CTaskObject* FindObject(const std::string& name);
    virtual int RemoveObject(const std::string& name);
    virtual int DetachObject(CTaskObject* object);
    // Every object that names this task as its owner, drawn child or not; a dying task clears their owner.
    void AdoptOwned(CTaskSysObject* object);
    void ForgetOwned(const CTaskSysObject* object);
    // Forgets an owned object: a child also leaves the map (without a release); 0, or -1 when it was no child.
    int DetachOwned(const CTaskSysObject* object);
    virtual int SetObjectPriority(int priority, CTaskObject* object);
    virtual Korvo::IMouse* GetMouse(int force);
    virtual Korvo::IKeyboard* GetKeyboard(int force);
    virtual int IsKeyTriggered(int key, int mode, unsigned interval);
    virtual int IsKeyDown(int key);
    // Released this frame.
    virtual int IsKeyReleased(int key);
    virtual void EmptyHook() {}
    virtual void BeginScene();
    virtual void EndScene();
    virtual int RenderObjects();
    virtual void DebugPrint(const char* format, ...);
    virtual Korvo::LRESULT WindowProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam,
                                      Korvo::LPARAM lparam);
    virtual int Init() = 0;
    virtual void Term() = 0;
    virtual int Update() = 0;
    virtual int Render() = 0;
    virtual int IsEnd() = 0;

    // Scene-object factories; each returns the new object with the creator's reference, or null.
    Gamelib::CSound* CreateSound(int soundId, const std::string& path, int voices);
    Gamelib::CSound* CreateStreamSound(int soundId, const std::string& path);
    Gamelib::CSprite* CreateColorSprite(const Color& colour, const Point2D<float>& position, const Rect<int>& size);
    Gamelib::CSprite* CreateSprite(Korvo::ITexture* texture, const Point2D<float>& position, const Rect<int>& src);
    Gamelib::CSprite* CreateSpriteByKey(const std::string& key, const Point2D<float>& position, const Rect<int>& src);
    Gamelib::CSpriteMask* CreateMaskSprite(const std::string& key, const Point2D<float>& position,
                                           const Rect<int>& src);
    Gamelib::CSpriteButton* CreateButton(const std::string& key, const Point2D<float>& position, const Rect<int>& off,
                                         const Rect<int>& over, const Rect<int>& on, int flag);
    int LoadTexture(const std::string& key, const std::string& path);
    int ReleaseTexture(const std::string& key);
    void DrawFps();
    int IsUpdateAll() const { return updateAll_; }
    int GetLayerBoundary() const { return layerBoundary_; }
    Korvo::CCriticalSection& GetTaskLock() { return lock_; }
    // Children in drawing order (ascending priority, insertion order within a priority).
    const std::multimap<int, CTaskObject*>& GetChildren() const { return children_; }

protected:
    void SetUpdateAll(int flag) { updateAll_ = flag; }

private:
    std::multimap<int, CTaskObject*>::iterator FindEntry(const CTaskSysObject* object);
    // The registered texture of a key and the source rectangle to show (x below 0: the whole texture).
    Korvo::ITexture* FindKeyedTexture(const std::string& key, const Rect<int>& src, Rect<float>& source) const;

    Korvo::CCriticalSection lock_;
    std::multimap<int, CTaskObject*> children_;
    std::vector<CTaskSysObject*> owned_;
    Korvo::ICamera* camera_ = nullptr;
    Korvo::Vector3D eye_;
    Korvo::Vector3D aux_[2];
    float yaw_ = 0, pitch_ = 0, roll_ = 0;
    float yawOffset_ = 0, pitchOffset_ = 0;
    int layerBoundary_ = -1;
    std::string note_;
    int updateAll_ = 0;
};

// An object that belongs to a task (the top task when it was made) and has a lock of its own.
class CTaskSysObject : public CAppObject {
public:
    CTaskSysObject(CApp* app, const std::string& name);
    ~CTaskSysObject() override;

    virtual CTask* FindTask(const std::string& name);
    virtual CTask* GetTask() { return task_; }
    virtual void SetTask(CTask* task);
    virtual Korvo::CCriticalSection& GetLock() { return objectLock_; }

protected:
    // Detaches from the owning task; the derived destructor calls it while the object is still whole.
    void DetachFromTask();

private:
    Korvo::CCriticalSection objectLock_;
    CTask* task_ = nullptr;
};

// A task child with a transform, tweens and a scene object; it adds itself to its task.
class CTaskObject : public CTaskSysObject {
public:
    CTaskObject(CApp* app, const std::string& name);
    ~CTaskObject() override;

    virtual void SetPosition(float x, float y, float z);
    virtual Korvo::Vector3D GetPosition() { return translation_.GetPosition(); }
    virtual void SetPriority(int priority);
    virtual void SetErase(int flag) { erase_ = flag; }
    virtual int IsErase() { return erase_; }
    virtual void SetHidable(int flag) { hidable_ = flag; }
    virtual int IsHidable() { return hidable_; }
    virtual int IsBusy() = 0;
    virtual int Update() = 0;
    virtual int ReturnZero() { return 0; }
    virtual int PreRender() { return 0; }
    virtual int Render() = 0;
    // The engine object RenderObjects queues; null when the object has none.
    virtual Gamelib::CSceneObject* GetSceneObject() { return &nullObject_; }

protected:
    Korvo::Matrix4x4 world_;
    Korvo::Quaternion rotation_[3];
    Korvo::Matrix4x4 matrixA_, matrixB_;
    Korvo::Matrix4x4 translation_;
    Gamelib::CAction<Korvo::Point3D<float>> scaleTween_;
    Gamelib::CAction<Korvo::Point3D<float>> rotationTween_;
    Gamelib::CAction<Korvo::Point3D<float>> positionTween_;

private:
    int erase_ = 0;
    int hidable_ = 0;
    Gamelib::CGameSceneNullObject nullObject_;
};

}  // namespace Tavimora
