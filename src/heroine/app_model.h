// The heroine's dressed model: the one CModel that shows her, and the motion files she has loaded.
// (The dressing books, skin and impressions build on this.)
#pragma once

#include <set>
#include <string>

#include "app/object.h"

namespace Tavimora {

namespace Gamelib {
class CModel;
}

class CAppModel : public CAppObject {
public:
    CAppModel(CApp* app, const std::string& name) : CAppObject(app, name) {}
    ~CAppModel() override;

    // The heroine's model, or null.
    Gamelib::CModel* GetModel() const { return model_; }
    // Releases any model held and takes a reference to `model` (null: none).
    void SetModel(Gamelib::CModel* model);

    // Which variant of the bottoms shows (the physics variant or not); the last value is kept.
    void SetBottomsPhysics(int physxOff) { bottomsPhysxOff_ = physxOff; }
    int GetBottomsPhysics() const { return bottomsPhysxOff_; }

    int HasLoadedMotion(const std::string& path) const { return loadedMotions_.count(path) ? 1 : 0; }
    void AddLoadedMotion(const std::string& path) { loadedMotions_.insert(path); }
    // 0, or -1 when the path was not loaded.
    int RemoveLoadedMotion(const std::string& path) { return loadedMotions_.erase(path) ? 0 : -1; }

private:
    Gamelib::CModel* model_ = nullptr;
    int bottomsPhysxOff_ = 0;
    std::set<std::string> loadedMotions_;
};

}  // namespace Tavimora
