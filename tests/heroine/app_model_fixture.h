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
#include "korvo/korvo.h"
#include "model/model_resource.h"
#include "model/scene_model.h"

namespace Tavimora::Testing {

inline const std::string kLumiraFolder = "media/3d/st/lumira/";
inline const char* kHeroineBase = "media/3d/st/lumira/lumira_base.mdl";
inline const char* kHeroineLimbs = "media/3d/st/lumira/lumira_limbs.mdl";

inline std::string PartPath(const std::string& key) { return kLumiraFolder + "coordinate/" + key + "/" + key + ".mdl"; }
// The colour texture of a variant ('a', 'b'), without extension, as the costume database gives it.
inline std::string ColourOf(const std::string& key, char variant = 'a') {
    return kLumiraFolder + "coordinate/" + key + "/" + key + "_00" + variant;
}

// The demo wardrobe: every category of the dress-up screens with the part files the generator writes.
struct WardrobeRow {
    int kind;
    const char* key;
    const char* object;  // an object of the part file
};
inline const std::vector<WardrobeRow> kWardrobe = {
    {kPartHair, "hair_front", "hair_front"},         {kPartHair, "hair_curl", "hair_curl"},
    {kPartOuter, "out_jacket", "out_jacket"},        {kPartOuter, "out_neko", "out_neko"},
    {kPartTops, "in_shirt", "in_shirt"},             {kPartTops, "in_tank", "in_tank"},
    {kPartBottoms, "bo_skirt", "bo_skirt"},          {kPartBottoms, "bo_flare", "bo_flare_physx"},
    {kPartBottoms, "bo_pantslong", "bo_pantslong"},  {kPartBottoms, "bo_pantshot", "bo_pantshot"},
    {kPartLeggings, "leg_tights", "leg_tights"},     {kPartShoes, "foot_pumps", "foot_pumps_highheel"},
    {kPartShoes, "foot_longboots", "foot_longboots"}, {kPartExtra, "ex_velo", "ex_velo"},
    {kPartHead, "acs_head_ribbon", "acs_head_ribbon"}, {kPartFace, "acs_face_glasses", "acs_face_glasses"},
    {kPartNeck, "acs_neck_choker", "acs_neck_choker"}, {kPartArm, "acs_arm_glove", "acs_arm_glove"},
    {kPartWaist, "acs_body_belt", "acs_body_belt"},
};

// The skin colours: costume name, its key (folder) and design.
struct SkinRow {
    const char* costume;
    const char* key;
    const char* design;
};
inline const SkinRow kSkins[] = {
    {"0010_ナチュラル", "skin_normal", "skin_normal_00"},
    {"0020_こんがり小麦色", "skin_hiyake", "skin_hiyake_00"},
    {"0030_セクシー水着あと", "skin_hiyake02", "skin_hiyake02_00"},
};

inline const char* kExtraCategory = "16エクストラ";
inline const char* kPantsCategory = "51パンツ";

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

    // Registers the wardrobe (every design with colour variants a and b, all enabled), the skins, and the
    // hip rule of the hot pants.
    void FillWardrobe() {
        CAppCoordianteParameter* db = app_->GetCoordinateParameter();
        ASSERT_NE(db, nullptr);
        db->ClearCostumeParameter();
        for (const WardrobeRow& row : kWardrobe) {
            const char* category = row.kind == kPartExtra ? kExtraCategory : GetCategoryKeyOfPart(row.kind);
            Register(db, category, row.key, row.key, row.key, {std::string(row.key) + "_00a", std::string(row.key) + "_00b"});
        }
        for (const SkinRow& skin : kSkins)
            Register(db, GetCategoryKeyOfPart(kPartSkin), skin.costume, skin.key, skin.design, {std::string(skin.key) + "_00a"});
        db->SetCoordinateRule("bo_pantshot", kPantsCategory, 1);
    }
    static void Register(CAppCoordianteParameter* db, const char* category, const std::string& name,
                         const std::string& key, const std::string& design, const std::vector<std::string>& colours) {
        db->AddCostumeParameter(category, name, key);
        db->AddCostumeParameterDesign(category, name, design);
        for (const std::string& colour : colours) db->AddCostumeParameterColor(category, name, design, key, colour);
        db->EnableDesign(category, name, design);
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
};

}  // namespace Tavimora::Testing
