// A headless application with the generated heroine loaded as the application's heroine (base body plus the
// body pieces garments hide), the demo wardrobe registered in the costume database, and helpers that read
// what her model shows: objects and materials visible in her scene instance, and the picture a material
// shows (compared texel for texel with a picture file).
#pragma once

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "heroine/costume_database.h"
#include "heroine/demo/demo_wardrobe.h"
#include "korvo/korvo.h"
#include "model/model_resource.h"
#include "model/scene_model.h"
#include "script/squirrel.h"

namespace Tavimora::Testing {

inline const std::string kLumiraFolder = "media/3d/st/lumira/";
inline const char* kHeroineBase = "media/3d/st/lumira/lumira_base.mdl";
inline const char* kHeroineLimbs = "media/3d/st/lumira/lumira_limbs.mdl";

inline std::string PartPath(const std::string& key) { return kLumiraFolder + "coordinate/" + key + "/" + key + ".mdl"; }
// The colour texture of a variant ('a', 'b'), without extension, as the costume database gives it.
inline std::string ColourOf(const std::string& key, char variant = 'a') {
    return kLumiraFolder + "coordinate/" + key + "/" + key + "_00" + variant;
}

// The demo wardrobe (shared with the generators and the demo screen index): the part files with one object
// each, and the skin colours.
using Demo::kExtraCategory;
using Demo::kPantsCategory;
using Demo::kSkins;
using Demo::kWardrobe;
using Demo::SkinRow;
using Demo::WardrobeRow;

// Runs the demo's costume script as the game does at its start, under a script name of its own (`run` tells
// the runs of one application apart).
inline void RunDemoCostumeScript(CApp* app, int run) {
    CAppCoordianteParameter* db = app->GetCoordinateParameter();
    ASSERT_NE(db, nullptr);
    db->ClearCostumeParameter();
    std::vector<char> data;
    ASSERT_GE(app->LoadFile("media/script/sys_coordinate.nut", data), 0);
    const std::string text(data.data(), data.empty() ? 0 : data.size() - 1);
    CSquirrel* host = app->GetSquirrel();
    const std::string name = "sys_coordinate.nut#" + std::to_string(run);
    ASSERT_EQ(host->LoadScript(text, name), 0);
    ASSERT_EQ(host->Run(name), 0);
}

class HeroineFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        FillWardrobe();
        heroine_ = app_->GetModel();
        ASSERT_NE(heroine_, nullptr);
        model_ = new Gamelib::CModel(app_, "LUMIRA");
        ASSERT_EQ(model_->LoadModel(kHeroineBase, 1), 0);
        ASSERT_EQ(heroine_->GetModel(), model_);
        ASSERT_EQ(model_->LoadMesh(kHeroineLimbs), 0);
        heroine_->Remake();
    }
    void TearDown() override {
        SafeRelease(model_);
        AppFixture::TearDown();
    }

    // Registers the demo wardrobe as the game builds it, with the demo's costume script: every design enabled,
    // the skins, the set costume's rule and the hip rule of the hot pants (the same as Demo::DemoCostumes).
    void FillWardrobe() {
        RunDemoCostumeScript(app_, ++wardrobeRuns_);
        // The tests give the heroine reactions of their own.
        app_->GetModel()->ClearImpressAction();
    }

    void Put(const std::string& key, char variant = 'a') { heroine_->AttachCoordinate(PartPath(key), ColourOf(key, variant)); }
    void TakeOff(const std::string& key) { heroine_->EraseMesh(PartPath(key)); }

    Korvo::Engine::ModelResource* Resource() const { return Korvo::Engine::AsModelResource(model_->GetModelData()); }
    Korvo::Engine::SceneModel* Instance() const { return Korvo::Engine::AsSceneModel(model_->GetSceneModel()); }

    const Korvo::Engine::Object* FindObject(const std::string& object) const {
        for (const Korvo::Engine::File& file : Resource()->Files())
            for (const auto& o : file.objects)
                if (o->name == object) return o.get();
        return nullptr;
    }
    bool Has(const std::string& object) const { return FindObject(object) != nullptr; }
    // Drawn by her scene instance.
    bool Shown(const std::string& object) const {
        const Korvo::Engine::Object* o = FindObject(object);
        return o && Instance()->IsObjectVisible(*o);
    }
    const Korvo::Engine::Material* FindMaterial(const std::string& object, const std::string& material) const {
        const Korvo::Engine::Object* o = FindObject(object);
        if (!o) return nullptr;
        const int index = o->FindMaterial(material);
        return index < 0 ? nullptr : o->materials[std::size_t(index)].get();
    }
    bool MaterialShown(const std::string& object, const std::string& material) const {
        const Korvo::Engine::Material* m = FindMaterial(object, material);
        return m && m->visible && Shown(object);
    }
    // The first texel of a picture file, or 0 when it cannot be loaded.
    std::uint32_t TexelOfFile(const std::string& path) const {
        Korvo::ITexture* texture = app_->GetGraphics()->LoadTexture(path.c_str(), 1, 0);
        const std::uint32_t texel = TexelOf(texture);
        if (texture) texture->Release();
        return texel;
    }
    static std::uint32_t TexelOf(Korvo::ITexture* texture) {
        if (!texture || !texture->GetBits()) return 0;
        const std::uint8_t* bits = texture->GetBits();
        return std::uint32_t(bits[0]) | std::uint32_t(bits[1]) << 8 | std::uint32_t(bits[2]) << 16 |
               std::uint32_t(bits[3]) << 24;
    }
    // The material shows the picture file (its colour texture, or the named layer).
    bool Looks(const std::string& object, const std::string& material, const std::string& picture,
               const std::string& layer = "") const {
        const Korvo::Engine::Material* m = FindMaterial(object, material);
        if (!m) return false;
        Korvo::ITexture* texture = m->colour.texture;
        if (!layer.empty()) {
            auto it = m->layers.find(layer);
            texture = it == m->layers.end() ? nullptr : it->second.texture;
        }
        return texture && TexelOf(texture) == TexelOfFile(picture);
    }

    CAppModel* heroine_ = nullptr;
    Gamelib::CModel* model_ = nullptr;
    int wardrobeRuns_ = 0;
};

}  // namespace Tavimora::Testing
