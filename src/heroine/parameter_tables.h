// Shading parameters the scripts give to models without changing their files: per texture (toon and
// shadow, used by the material set-up) and per model, mesh group and material (kept, not read back).
#pragma once

#include <map>
#include <string>

#include "app/object.h"
#include "gamelib/heroine.h"
#include "value_types.h"

namespace Tavimora {

using Gamelib::TextureParameterRecord;

class CAppTextureParameter : public CObject, public Gamelib::ITextureParameterTable {
public:
    // The key of a texture name: its file name without folders, cut at the first '.'.
    static std::string TextureKey(const std::string& name);

    void AddTextureParameter(const std::string& name);
    void SetTextureParameterToon(const std::string& name, float r, float g, float b, float value,
                                 const std::string& file);
    void SetTextureParameterShadow(const std::string& name, float r, float g, float b, float value);
    // 1 and a copy in `out` when the texture has a record; 0 and `out` untouched otherwise.
    int GetTextureParameter(const std::string& name, TextureParameterRecord& out) const override;

private:
    std::map<std::string, TextureParameterRecord> records_;
};

struct ModelParameterRecord {
    float diffuseWeight = 0.0f;
    ColorF diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    float ambientWeight = 0.0f;
    ColorF ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    float emissiveWeight = 0.0f;
    ColorF emissiveColor{0.0f, 0.0f, 0.0f, 1.0f};
    float specularWeight = 0.0f;
    ColorF specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    int alphaBoundary = 0;
    int blendMode = 0;
    int cullingMode = 0;
    std::string colorTexture;
    int toon = 0;
    ColorF toonEdgeColor{0.0f, 0.0f, 0.0f, 1.0f};
    float toonEdgeValue = 0.0f;
    std::string toonTexture;
    int shadow = 0;
    float shadowValue = 0.0f;
    ColorF shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    int bump = 0;
    std::string bumpTexture;
};

class CAppModelParameter : public CObject {
public:
    void AddModelParameter(const std::string& model, const std::string& group, const std::string& material);
    // The record, or the shared empty record when any key is missing.
    const ModelParameterRecord& GetModelParameter(const std::string& model, const std::string& group,
                                                  const std::string& material) const;

    // Each writes only its fields, and nothing when the record does not exist.
    void SetModelParameterDiffuse(const std::string& model, const std::string& group, const std::string& material,
                                  float weight, const ColorF& colour);
    void SetModelParameterAmbient(const std::string& model, const std::string& group, const std::string& material,
                                  float weight, const ColorF& colour);
    void SetModelParameterEmissive(const std::string& model, const std::string& group, const std::string& material,
                                   float weight, const ColorF& colour);
    void SetModelParameterSpecular(const std::string& model, const std::string& group, const std::string& material,
                                   float weight, const ColorF& colour);
    void SetModelParameterAlphaBoundary(const std::string& model, const std::string& group,
                                        const std::string& material, int value);
    void SetModelParameterBlendMode(const std::string& model, const std::string& group, const std::string& material,
                                    int value);
    void SetModelParameterCullingMode(const std::string& model, const std::string& group,
                                      const std::string& material, int value);
    void SetModelParameterColorTexture(const std::string& model, const std::string& group,
                                       const std::string& material, const std::string& name);
    void SetModelParameterToon(const std::string& model, const std::string& group, const std::string& material,
                               int flag, const std::string& name);
    void SetModelParameterToonEdge(const std::string& model, const std::string& group, const std::string& material,
                                   float value, const ColorF& colour);
    void SetModelParameterShadow(const std::string& model, const std::string& group, const std::string& material,
                                 int flag, float value, const ColorF& colour);
    void SetModelParameterBump(const std::string& model, const std::string& group, const std::string& material,
                               int flag, const std::string& name);

private:
    ModelParameterRecord* Find(const std::string& model, const std::string& group, const std::string& material);

    std::map<std::string, std::map<std::string, std::map<std::string, ModelParameterRecord>>> records_;
};

}  // namespace Tavimora
