// UV scrolls of a CModel: each entry moves the colour or bump map coordinates of one mesh's texture by its
// speed every frame (never wrapped, independent of the frame rate).
#pragma once

#include <list>
#include <string>

#include "app/object.h"
#include "korvo/math.h"

namespace Tavimora::Gamelib {

class CModel;

struct UvScrollEntry {
    int kind = 0;  // 0 colour map, 1 bump map
    std::string mesh;
    std::string texture;
    Korvo::Point2D<float> offset;
    Korvo::Point2D<float> speed;
};

class CModelTexutreAnimationManager : public CObject {
public:
    explicit CModelTexutreAnimationManager(CModel* owner) : owner_(owner) {}

    void Add(int kind, const std::string& mesh, const std::string& texture, const Korvo::Point2D<float>& speed) {
        entries_.push_back({kind, mesh, texture, {0.0f, 0.0f}, speed});
    }
    void Update();
    const std::list<UvScrollEntry>& GetEntries() const { return entries_; }

private:
    CModel* owner_;
    std::list<UvScrollEntry> entries_;
};

}  // namespace Tavimora::Gamelib
