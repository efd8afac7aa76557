// Whole-body poses of the demo heroine and the motions made of them. Every whole-body motion keys the same bones
// (the root's place and turn and the turns of the trunk and of all four limbs), so that each one replaces the
// one before it: a bone one motion turned and the next left alone would keep that turn.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "glb_writer.h"
#include "skeleton_math.h"

namespace model_generator {

// A turn about an axis (degrees, right-handed about the axis as the engine turns vectors).
Quat TurnAbout(Vec3 axis, float degrees);
// The turn `first` followed by `second`, both about the parent's axes.
Quat Then(Quat first, Quat second);
// The shortest turn of the direction a onto the direction b.
Quat FromTo(Vec3 a, Vec3 b);

// The figure faces -z, +x is her left. A limb hanging down swings forward (toward -z) by a positive turn about
// x; the left arm swings out to her side by a positive turn about z, the right one by a negative one.
struct Pose {
    Vec3 root{0, 90, 0};  // the place of "Bip01"; the hips are 4 cm below it
    std::map<std::string, Quat> turns;  // bones left out stand as in the bind pose

    Pose& Turn(const std::string& bone, Vec3 axis, float degrees) {
        turns[bone] = TurnAbout(axis, degrees);
        return *this;
    }
    // A further turn of a bone after the one it has.
    Pose& ThenTurn(const std::string& bone, Vec3 axis, float degrees);
};

// Every bone's world matrix in the pose.
std::vector<Mat> Posed(const std::vector<Bone>& bones, const Pose& pose);

// Each bone's skinning matrix in the pose: its bind matrix (from `bindBones`) undone, then its world matrix in the
// pose (from `bones`, which may stand elsewhere than the bind skeleton, the same bones in the same order).
std::vector<Mat> SkinMatrices(const std::vector<Bone>& bindBones, const std::vector<Bone>& bones, const Pose& pose);

// Where the vertices of `mesh` lie, skinned by `skin` (SkinMatrices): each on its joint, blended toward its second
// joint by its blend.
std::vector<Vec3> PosedVertices(const MeshBuilder& mesh, const std::vector<Mat>& skin);

// Where the bone's head lies in the pose (the figure's skeleton, the root where the pose puts it).
Vec3 BonePlace(const std::vector<Bone>& bones, const Pose& pose, const std::string& bone);

// Where a point of the bind pose that hangs on `bone` lies in the pose.
Vec3 Carried(const std::vector<Bone>& bones, const Pose& pose, const std::string& bone, Vec3 point);

// Turns `bone` further by `turn`, about the world's axes.
void TurnInWorld(const std::vector<Bone>& bones, Pose& pose, const std::string& bone, Quat turn);

// Turns a two-bone limb (`upper`, `lower`, ending at the head of `end`) so that `end` reaches `target`, the middle
// joint bending toward `pole`; a target out of reach is reached for in a straight line.
void Reach(const std::vector<Bone>& bones, Pose& pose, const std::string& upper, const std::string& lower,
           const std::string& end, Vec3 target, Vec3 pole);

// The standing pose every standing motion starts from: the elbows soft.
Pose Standing();

// A whole-body motion through the poses at their times (seconds).
MotionDesc PoseMotion(const std::vector<std::pair<float, Pose>>& keys, bool loop);

// The lowest point of the figure (every object of `figure`, skinned on its skeleton) in the pose.
float LowestPoint(const ModelDesc& figure, const Pose& pose);

// The lowest point of the figure's skin that hangs on one of `bones` (a vertex counts with its first joint) and
// lies above `above` in the bind pose.
float LowestPointOn(const ModelDesc& figure, const Pose& pose, const std::vector<std::string>& bones,
                    float above = -1e9f);

// The pose with its root raised or lowered so that the figure's lowest point lies on the floor.
Pose OnFloor(const ModelDesc& figure, Pose pose);

}  // namespace model_generator
