// Cloth cut from her skin: the faces of her trunk and arms pushed out along their normals, each vertex with the
// bones and weights of the skin vertex it came from, so that wherever her arms, her bust and her waist take the
// skin, the cloth over it goes the same way and stays over it.
#pragma once

#include "body_shapes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace model_generator {

// How far the shirt stands off her skin at the skin's point `p` with normal `n` (in the bind pose): 2 over the
// chest, the shoulders and the sleeves, more toward the hem, most at the front and the back, where her waist is
// narrower than across, so that the hem comes round and wide over the bottoms' waistband; less round the neck.
// Round the turn from her front to her sides it gives up up to the share `fitted` of what it stands off more toward
// the hem: there the bottoms' round waistband lies nearer her than over her front, and the hem stood furthest off it.
float ShirtClearance(Vec3 p, Vec3 n, float fitted = 0.0f);

// The edges of the faces of `m` from `firstIndex` on, over its vertices from `first` on (counted from `first`):
// the faces on each edge (by their first index), each vertex's neighbours and whether it lies on the faces'
// border (an edge of one face only).
struct ClothEdges {
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>> faces;
    std::vector<std::vector<std::uint32_t>> around;
    std::vector<char> border;
};
ClothEdges EdgesOf(const MeshBuilder& m, std::size_t first, std::size_t firstIndex);

// The ring a collar rises to from the neck hole's edge: `radius` round the upright axis through `top`; an `open`
// collar parts in front, where the cloth is open down the middle.
struct ClothCollar {
    Vec3 top;
    float radius;
    bool open = false;
};

// Appends to `m` the faces of her skin piece kBody (the trunk, the neck and the arms to the wrists) whose centres
// `keep` keeps, each vertex pushed out along the skin's normal by `clear` (asked with `m` and the vertex's index
// while it still lies on the skin) and hanging on that skin vertex's bones in its shares; in the crease under each
// arm the cloth spans the crease (and `creaseRings` rings of faces round it) rather than following the skin into
// it. With `settle`, the cloth's vertices may then be moved again (it is given `m`, the first vertex and the first
// index of the cloth's faces, and the skin points its vertices came from, in their order). The cloth gets its own
// normals (it flares where it stands further off), but the neck hole's edge (the cloth's border above the
// shoulders) keeps her neck's, and from it a collar rises to `collar`, hanging as her skin under it.
using SettleCloth = std::function<void(MeshBuilder&, std::size_t, std::size_t, const std::vector<Vec3>&)>;
void SkinCloth(MeshBuilder& m, const JointOf& joint, const std::function<bool(Vec3)>& keep,
               const std::function<float(const MeshBuilder&, std::size_t)>& clear, ClothCollar collar, int creaseRings = 2,
               const SettleCloth& settle = {});

}  // namespace model_generator
