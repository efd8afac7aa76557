/*
 * Keeps shading parameters in two in-memory tables built on std::map. The texture table files each
 * record under a shortened file name, and its setters create a record on first use. The model
 * table nests model, group and material names, and its setters change only records that
 * AddModelParameter made earlier, so the add must come first. Adding an entry twice is harmless in
 * both tables, because an existing record keeps its values. Texture reads hand out a copy, model
 * reads a reference.
 */
#include "heroine/parameter_tables.h"

namespace Tavimora {

namespace {

// Stands in for a missing record, so GetModelParameter can return a reference that outlives the
// call. Its values equal those of a record just added, so a caller cannot tell the two apart.
const ModelParameterRecord kEmptyModelParameter{};
constexpr const char* kToonTextureFolder = "media/";

}  // namespace

// Both separators count, so "media\\body/face.v2.png" first becomes "face.v2.png" and then "face".
// Files of the same base name in different folders or formats therefore share one record.
std::string CAppTextureParameter::TextureKey(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = file.find('.');
    if (dot != std::string::npos) file.erase(dot);
    return file;
}

// try_emplace leaves a record that is already there untouched, so a repeated add does not reset
// its toon or shadow values.
void CAppTextureParameter::AddTextureParameter(const std::string& name) { records_.try_emplace(TextureKey(name)); }

void CAppTextureParameter::SetTextureParameterToon(const std::string& name, float r, float g, float b, float value,
                                                   const std::string& file) {
    // operator[] creates a default record when the key is new, so no earlier AddTextureParameter
    // is needed.
    TextureParameterRecord& record = records_[TextureKey(name)];
    record.toonColor = ColorF(r, g, b, 1.0f);
    record.toonValue = value;
    // The file is given relative to the folder: "toon.png" is stored as "media/toon.png".
    record.toonTexture = kToonTextureFolder + file;
}

// Shares the record with SetTextureParameterToon; each leaves the other's fields alone, so the two
// may be called in either order.
void CAppTextureParameter::SetTextureParameterShadow(const std::string& name, float r, float g, float b,
                                                     float value) {
    TextureParameterRecord& record = records_[TextureKey(name)];
    record.shadowColor = ColorF(r, g, b, 1.0f);
    record.shadowValue = value;
}

int CAppTextureParameter::GetTextureParameter(const std::string& name, TextureParameterRecord& out) const {
    auto it = records_.find(TextureKey(name));
    if (it == records_.end()) return 0;
    // A copy, so later setter calls do not reach a record the caller already holds.
    out = it->second;
    return 1;
}

void CAppModelParameter::AddModelParameter(const std::string& model, const std::string& group,
                                           const std::string& material) {
    // The two outer levels are created on demand; only the innermost insert has to spare an
    // existing record.
    records_[model][group].try_emplace(material);
}

// Walks the levels with find rather than operator[], so looking up an unknown name adds no empty
// maps. Names must match exactly; they are not shortened as texture names are. The pointer stays
// valid while the record exists, since std::map does not move its elements on insertion.
ModelParameterRecord* CAppModelParameter::Find(const std::string& model, const std::string& group,
                                               const std::string& material) {
    auto m = records_.find(model);
    if (m == records_.end()) return nullptr;
    auto g = m->second.find(group);
    if (g == m->second.end()) return nullptr;
    auto r = g->second.find(material);
    return r == g->second.end() ? nullptr : &r->second;
}

const ModelParameterRecord& CAppModelParameter::GetModelParameter(const std::string& model, const std::string& group,
                                                                  const std::string& material) const {
    // The cast only lets a const method share Find, which changes nothing in the maps.
    const ModelParameterRecord* record = const_cast<CAppModelParameter*>(this)->Find(model, group, material);
    // For a record that exists the reference leads into the table, so later setter calls show
    // through it.
    return record ? *record : kEmptyModelParameter;
}

void CAppModelParameter::SetModelParameterDiffuse(const std::string& model, const std::string& group,
                                                  const std::string& material, float weight, const ColorF& colour) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->diffuseWeight = weight;
        r->diffuseColor = colour;
    }
}

void CAppModelParameter::SetModelParameterAmbient(const std::string& model, const std::string& group,
                                                  const std::string& material, float weight, const ColorF& colour) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->ambientWeight = weight;
        r->ambientColor = colour;
    }
}

void CAppModelParameter::SetModelParameterEmissive(const std::string& model, const std::string& group,
                                                   const std::string& material, float weight, const ColorF& colour) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->emissiveWeight = weight;
        r->emissiveColor = colour;
    }
}

void CAppModelParameter::SetModelParameterSpecular(const std::string& model, const std::string& group,
                                                   const std::string& material, float weight, const ColorF& colour) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->specularWeight = weight;
        r->specularColor = colour;
    }
}

void CAppModelParameter::SetModelParameterAlphaBoundary(const std::string& model, const std::string& group,
                                                        const std::string& material, int value) {
    // The number is stored as given, with no range check.
    if (ModelParameterRecord* r = Find(model, group, material)) r->alphaBoundary = value;
}

void CAppModelParameter::SetModelParameterBlendMode(const std::string& model, const std::string& group,
                                                    const std::string& material, int value) {
    if (ModelParameterRecord* r = Find(model, group, material)) r->blendMode = value;
}

void CAppModelParameter::SetModelParameterCullingMode(const std::string& model, const std::string& group,
                                                      const std::string& material, int value) {
    if (ModelParameterRecord* r = Find(model, group, material)) r->cullingMode = value;
}

void CAppModelParameter::SetModelParameterColorTexture(const std::string& model, const std::string& group,
                                                       const std::string& material, const std::string& name) {
    // The name is kept whole, with neither a folder added nor an extension cut.
    if (ModelParameterRecord* r = Find(model, group, material)) r->colorTexture = name;
}

void CAppModelParameter::SetModelParameterToon(const std::string& model, const std::string& group,
                                               const std::string& material, int flag, const std::string& name) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->toon = flag;
        // Unlike the texture table's toon file, this name gets no "media/" prefix.
        r->toonTexture = name;
    }
}

// The edge values are separate from the toon flag: they are stored even while it is 0.
void CAppModelParameter::SetModelParameterToonEdge(const std::string& model, const std::string& group,
                                                   const std::string& material, float value, const ColorF& colour) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->toonEdgeValue = value;
        r->toonEdgeColor = colour;
    }
}

void CAppModelParameter::SetModelParameterShadow(const std::string& model, const std::string& group,
                                                 const std::string& material, int flag, float value,
                                                 const ColorF& colour) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        // The value and colour are stored whatever the flag is, so a call with flag 0 still
        // replaces the earlier ones.
        r->shadow = flag;
        r->shadowValue = value;
        r->shadowColor = colour;
    }
}

void CAppModelParameter::SetModelParameterBump(const std::string& model, const std::string& group,
                                               const std::string& material, int flag, const std::string& name) {
    if (ModelParameterRecord* r = Find(model, group, material)) {
        r->bump = flag;
        // An empty name clears the one stored before, whatever the flag says.
        r->bumpTexture = name;
    }
}

}  // namespace Tavimora
