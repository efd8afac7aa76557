// What the model objects need of the heroine, declared here so that the library stays below her: the model
// that shows her, with the books kept beside it, and the shading parameters per texture that the material
// set-up applies to every model. The heroine's classes implement them; CApp hands them out.
#pragma once

#include <string>

#include "value_types.h"

namespace Tavimora::Gamelib {

class CModel;

// The heroine as her model sees her.
class IHeroine {
public:
    // The model that shows her, or null before she is loaded.
    virtual CModel* GetModel() const = 0;
    // Releases any model held and takes a reference to `model` (null: none).
    virtual void SetModel(CModel* model) = 0;
    // Puts on the physics variant of her bottoms that the motion just started asks for.
    virtual void SetBottomsPhysics(int physxOff) = 0;
    // The motion files loaded into her model: a file is loaded once, however often it is asked for.
    virtual int HasLoadedMotion(const std::string& path) const = 0;
    virtual void AddLoadedMotion(const std::string& path) = 0;
    // 0, or -1 when the path was not loaded.
    virtual int RemoveLoadedMotion(const std::string& path) = 0;

protected:
    ~IHeroine() = default;
};

// The toon and shadow settings the scripts give one texture.
struct TextureParameterRecord {
    ColorF toonColor{1.0f, 1.0f, 1.0f, 1.0f};
    float toonValue = 0.0f;
    std::string toonTexture;
    float shadowValue = 0.0f;
    ColorF shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// The texture parameters as the material set-up reads them.
class ITextureParameterTable {
public:
    // 1 and a copy in `out` when the texture has a record; 0 and `out` untouched otherwise.
    virtual int GetTextureParameter(const std::string& name, TextureParameterRecord& out) const = 0;

protected:
    ~ITextureParameterTable() = default;
};

}  // namespace Tavimora::Gamelib
