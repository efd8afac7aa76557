// The texture and material parameter tables.
#include <gtest/gtest.h>

#include "heroine/parameter_tables.h"

namespace Tavimora::Testing {
namespace {

// Checks two parameter tables: textures, found by file name without folder or extension, and
// materials, found by model, group and material. Adding an existing record again keeps its values
// in both. They differ for a key not yet added: the texture setter creates the record, the
// material setter does nothing.
TEST(ParameterTables, TextureKeysAreFileNamesWithoutExtension) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {{"media/3d/st/lumira/body_base.png", "body_base"}, {"body_base.dds", "body_base"},
                 {"a\\b\\face_00.tga", "face_00"},                 {"body.alt.png", "body"},
                 {"plain", "plain"}};
    for (const auto& c : cases) EXPECT_EQ(CAppTextureParameter::TextureKey(c.name), c.key) << c.name;
}

TEST(ParameterTables, TextureRecords) {
    CAppTextureParameter table;
    TextureParameterRecord out;
    // A marker value, to show that a failed lookup writes nothing.
    out.toonValue = 7;
    EXPECT_EQ(table.GetTextureParameter("face_00.png", out), 0);
    EXPECT_EQ(out.toonValue, 7) << "a miss leaves the output alone";
    table.AddTextureParameter("face_00.dds");
    EXPECT_EQ(table.GetTextureParameter("a/b/face_00.png", out), 1);
    // No record for skin exists yet; this call makes it, and the later add must not reset it.
    table.SetTextureParameterShadow("skin.png", 0.5f, 0.25f, 0.125f, 0.8f);
    table.AddTextureParameter("skin.dds");
    table.SetTextureParameterToon("skin", 1, 0, 0, 0.3f, "3d/toon/ramp.png");
    ASSERT_EQ(table.GetTextureParameter("skin", out), 1);
    EXPECT_FLOAT_EQ(out.shadowValue, 0.8f) << "adding again keeps the record";
    // Only three colour components were passed; alpha is filled in as 1.
    EXPECT_FLOAT_EQ(out.shadowColor.a, 1.0f);
    EXPECT_EQ(out.toonTexture, "media/3d/toon/ramp.png");
    EXPECT_FLOAT_EQ(out.toonColor.r, 1.0f);
}

TEST(ParameterTables, ModelRecordsAcceptOnlyAddedKeys) {
    CAppModelParameter table;
    // Set before the key is added, so the value is dropped and the lookup gives 0.
    table.SetModelParameterDiffuse("m", "g", "mat", 0.5f, ColorF(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(table.GetModelParameter("m", "g", "mat").diffuseWeight, 0.0f);
    table.AddModelParameter("m", "g", "mat");
    table.SetModelParameterDiffuse("m", "g", "mat", 0.5f, ColorF(1, 0, 0, 1));
    table.SetModelParameterShadow("m", "g", "mat", 1, 0.4f, ColorF(0, 0, 1, 1));
    table.SetModelParameterBump("m", "g", "mat", 1, "bump.png");
    table.AddModelParameter("m", "g", "mat");
    const ModelParameterRecord& r = table.GetModelParameter("m", "g", "mat");
    EXPECT_FLOAT_EQ(r.diffuseWeight, 0.5f) << "adding again keeps the values";
    EXPECT_EQ(r.shadow, 1);
    EXPECT_FLOAT_EQ(r.shadowColor.b, 1.0f);
    EXPECT_EQ(r.bumpTexture, "bump.png");
    EXPECT_EQ(table.GetModelParameter("m", "g", "other").bumpTexture, "");
}

}  // namespace
}  // namespace Tavimora::Testing
