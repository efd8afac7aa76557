// The scene-object interface every task object answers when its task draws the scene, and the null
// object that stands in where there is nothing to draw.
#pragma once

#include <cstdint>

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

}  // namespace Tavimora::Gamelib
