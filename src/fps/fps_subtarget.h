// Sub-targets of a photo shoot: small animated models that may turn up once, with a given chance, while the
// play time left is inside a window; they spin in, travel a scripted path and spin out again, carrying a ring
// that can be shot once for points and, when an item is attached, for a costume design still locked.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "fps/fps_model.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"

namespace Tavimora {

class CFpsTarget;

struct SubTargetItemDesign {
    std::string design;
    float odds = 0.0f;
};

// What a sub-target can hand out: up to `limit` designs in all, tried in the order added.
struct SubTargetItem {
    int limit = 0;
    int given = 0;
    std::vector<SubTargetItemDesign> designs;  // a design that has been given is removed
};

struct SubTarget {
    // Phases of an active sub-target.
    enum {
        kSpinInStart = 0, kSpinIn = 1, kSettle = 2, kTravel = 3, kSpinOutStart = 4, kSpinOut = 5,
    };

    int built = 0;
    int phase = kSpinInStart;
    int active = 0;
    int done = 0;
    int shootable = 1;
    int rolled = 0;
    std::string name;
    std::string modelFile;  // below "media/3d/"
    CFpsModel* model = nullptr;
    CFpsTarget* ring = nullptr;
    std::string ringNode;
    std::vector<MotionRecord> motions;
    Gamelib::CAction<Korvo::Vector3D> path;
    Gamelib::CAction<float> scale, turn, lift;
    Korvo::Matrix4x4 facing;
    // Never given timing or score: it never turns up and scores nothing.
    int score = 0;
    std::string item;
    int windowStart = 0, windowEnd = 0;  // ms of play time left, both inclusive
    float odds = 0.0f;
    float ringScale = 0.01f;
    float facingAngle = 0.0f;
    float ringSpin = 0.0f;
    std::array<Gamelib::CAction<float>, 3> colour;  // red, green, blue of the ring

    SubTarget() = default;
    SubTarget(const SubTarget&) = delete;
    SubTarget& operator=(const SubTarget&) = delete;
};

// The facing angle (degrees about y) of a path from `from` to `to`: 0 faces -z; a path without a
// horizontal direction keeps 0.
float SubTargetFacingAngle(const Korvo::Vector3D& from, const Korvo::Vector3D& to);

}  // namespace Tavimora
