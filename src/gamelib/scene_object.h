// The scene-object interface every task object answers when its task draws the scene, the holder of one
// engine object placed in the 3-D scene, and the null object that stands in where there is nothing to draw.
#pragma once

#include <cstdint>

#include "korvo/graphics.h"
#include "korvo/model.h"

namespace Tavimora::Gamelib {

class CSceneObject {
public:
    virtual int IsValid() = 0;
    virtual int Update() = 0;
    // Submits the engine object for drawing.
    virtual int Render() = 0;
    virtual std::intptr_t GetObject() = 0;

protected:
    ~CSceneObject() = default;
};

class CGameSceneNullObject : public CSceneObject {
public:
    int IsValid() override { return 0; }
    int Update() override { return 0; }
    int Render() override { return 0; }
    std::intptr_t GetObject() override { return 0; }
    virtual ~CGameSceneNullObject() = default;
};

// The per-frame step and the submission of each kind of held engine object. The engine's calls answer
// nothing, so the holder answers 0 for them.
inline int StepSceneObject(Korvo::ISceneModel* model) {
    model->Animate(1);
    return 0;
}
inline int SubmitSceneObject(Korvo::ISceneModel* model) {
    model->Draw();
    return 0;
}
inline int StepSceneObject(Korvo::ISceneEntry* entry) {
    entry->Update();
    return 0;
}
inline int SubmitSceneObject(Korvo::ISceneEntry* entry) {
    entry->Draw();
    return 0;
}

// Holds one engine object and owns it: Release and the destructor release it. Set adds no reference and
// leaves an object held before untouched (callers Release first, or Set null to hand the object on).
template <typename T>
class CGameSceneObject : public CSceneObject {
public:
    CGameSceneObject() = default;
    CGameSceneObject(const CGameSceneObject&) = delete;
    CGameSceneObject& operator=(const CGameSceneObject&) = delete;

    int IsValid() override { return object_ ? 1 : 0; }
    int Update() override { return object_ ? StepSceneObject(object_) : 0; }
    int Render() override { return object_ ? SubmitSceneObject(object_) : 0; }
    std::intptr_t GetObject() override { return reinterpret_cast<std::intptr_t>(object_); }
    virtual ~CGameSceneObject() { Release(); }

    int Set(T* object) {
        object_ = object;
        return object ? 0 : -1;
    }
    void Release() {
        if (object_) {
            object_->Release();
            object_ = nullptr;
        }
    }
    T* Get() const { return object_; }

private:
    T* object_ = nullptr;
};

}  // namespace Tavimora::Gamelib
