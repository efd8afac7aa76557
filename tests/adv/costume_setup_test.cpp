// The costume database, material and texture methods of TavimoraSys and the costume globals, called from
// scripts; the demo wardrobe script against the wardrobe table; and a restart that builds nothing twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <functional>
#include <set>
#include <string>
#include <time.h>

#include "app/dialog.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"
#include "heroine/costume_database.h"
#include "heroine/demo/demo_wardrobe.h"
#include "heroine/demo/demo_wardrobe_fill.h"
#include "heroine/parameter_tables.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

// The fixture starts the application with a sys object and the extension packs switched on, then
// empties the costume database, so that the tests meet only rows they add themselves. Db() returns
// the application's own database, the one the script calls write to.
class CostumeSetupTest : public ScriptFixture {
protected:
    void SetUp() override {
        // Set ahead of the base SetUp, so that the choice is already made when the base class
        // prepares the application.
        withExtensionPacks_ = true;
        ScriptFixture::SetUp();
        StartWithSys();
        Db()->ClearCostumeParameter();
    }
    CAppCoordianteParameter* Db() { return app_->GetCoordinateParameter(); }
};

// One step of the costume test: a script to run and a check on the database it leaves behind. The
// text in what names the step in failure messages.
struct CostumeCase {
    const char* what;
    const char* script;
    std::function<void(CAppCoordianteParameter&)> check;
};

TEST_F(CostumeSetupTest, CostumeRowsFollowTheDatabaseRules) {
    // The steps share one database and run in this order, and later ones build on earlier rows.
    // The third step's colour has index 2 only because the second step added two before it, so
    // moving or removing a step changes what the following ones see.
    const CostumeCase cases[] = {
        {"a costume added twice keeps its first key",
         "sys.AddCostumeParameter(\"12tops\", \"0010_a\", \"in_a\"); sys.AddCostumeParameter(\"12tops\", \"0010_a\", \"in_b\");",
         [](CAppCoordianteParameter& db) {
             // The second row, with in_b, is dropped because the category and name are already
             // taken. The paths are built from the surviving key: in_a gives the folder in_a and
             // the file in_a.mdl.
             const CoordinateCostume& c = db.FindCostume("12tops", "0010_a");
             EXPECT_EQ(c.key, "in_a");
             EXPECT_EQ(c.modelPath, "media/3d/st/lumira/coordinate/in_a/in_a.mdl");
             EXPECT_EQ(c.thumbnail, "media/cg/sys/cos/thum/in_a.png");
             // A costume starts disabled; a separate enabling call switches it on.
             EXPECT_EQ(c.enabled, 0);
         }},
        {"a colour added twice is there twice; a value goes to the first only",
         "sys.AddCostumeParameterDesign(\"12tops\", \"0010_a\", \"d\");"
         "sys.AddCostumeParameterColor(\"12tops\", \"0010_a\", \"d\", \"in_a\", \"in_a_00a\");"
         "sys.AddCostumeParameterColor(\"12tops\", \"0010_a\", \"d\", \"in_a\", \"in_a_00a\");"
         "sys.AddCostumeParameterMainstream(\"12tops\", \"0010_a\", \"d\", \"in_a_00a\", 7);"
         "sys.AddCostumeParameterClient4(\"12tops\", \"0010_a\", \"d\", \"in_a_00a\", 0.5);",
         [](CAppCoordianteParameter& db) {
             // The last argument 1 includes disabled colours, which both of these still are. If
             // this assertion fails, it returns from the lambda only, and the loop goes on to the
             // next step.
             ASSERT_EQ(db.GetColorCount("12tops", "0010_a", "d", 1), 2);
             const CoordinateColor& first = db.GetColor("12tops", "0010_a", "d", 0, 1);
             EXPECT_EQ(first.texturePath, "media/3d/st/lumira/coordinate/in_a/in_a_00a");
             EXPECT_EQ(first.swatchImage, "media/cg/sys/cos/color/in_a_00a.png");
             EXPECT_EQ(first.mainstream, 7);
             // The script rows number the client values from 1 and the array from 0, so Client4
             // lands in client[3].
             EXPECT_FLOAT_EQ(first.client[3], 0.5f);
             // The twin has the same texture path but keeps 0, because a value row stops at the
             // first match.
             EXPECT_EQ(db.GetColor("12tops", "0010_a", "d", 1, 1).mainstream, 0);
         }},
        {"a swatch part that two colours contain gives its value to the earlier",
         "sys.AddCostumeParameterColor(\"12tops\", \"0010_a\", \"d\", \"in_a\", \"in_a_00ab\");"
         "sys.AddCostumeParameterSubculture(\"12tops\", \"0010_a\", \"d\", \"in_a_00a\", 3);"
         "sys.AddCostumeParameterActive(\"12tops\", \"0010_a\", \"d\", \"in_a_00ab\", 4);"
         "sys.AddCostumeParameterPassive(\"12tops\", \"0010_a\", \"d\", \"none\", 9);",
         [](CAppCoordianteParameter& db) {
             // Value rows look for the part inside the texture path. in_a_00a also occurs in
             // in_a_00ab, so index 0 takes the 3 and index 2 stays at 0; the longer in_a_00ab fits
             // index 2 alone, which takes the 4.
             EXPECT_EQ(db.GetColor("12tops", "0010_a", "d", 0, 1).subculture, 3);
             EXPECT_EQ(db.GetColor("12tops", "0010_a", "d", 2, 1).subculture, 0);
             EXPECT_EQ(db.GetColor("12tops", "0010_a", "d", 2, 1).active, 4);
             // A part that no colour contains is ignored without an error, so the script still
             // returns 0 and none of the three colours gets the 9.
             for (int i = 0; i < 3; ++i) EXPECT_EQ(db.GetColor("12tops", "0010_a", "d", i, 1).passive, 0);
         }},
        {"a colour under a design, costume or category that is missing adds nothing",
         "sys.AddCostumeParameterColor(\"12tops\", \"0010_a\", \"ghost\", \"in_a\", \"in_a_00a\");"
         "sys.AddCostumeParameterClient1(\"12tops\", \"0010_a\", \"ghost\", \"in_a_00a\", 1.0);"
         "sys.AddCostumeParameterDesign(\"12tops\", \"0099_none\", \"d\");"
         "sys.AddCostumeParameterColor(\"99none\", \"0010_a\", \"d\", \"in_a\", \"in_a_00a\");",
         [](CAppCoordianteParameter& db) {
             // Adding a colour does not create the design it names, so ghost must not appear
             // beside d.
             std::vector<std::string> designs;
             db.GetDesignNames("12tops", "0010_a", designs, 1);
             EXPECT_EQ(designs, std::vector<std::string>{"d"});
             // Looking up a costume that does not exist yields a record with an empty name, so
             // callers can tell by the name that nothing was found.
             EXPECT_TRUE(db.FindCostume("12tops", "0099_none").name.empty());
             EXPECT_TRUE(db.FindCategory("99none").costumes.empty());
         }},
        {"enabling: the first colour whose texture contains the part, its design and costume",
         "sys.SetEnabledCostume(\"12tops\", \"0010_a\", \"d\", \"zzz\");"
         "sys.SetEnabledCostume(\"12tops\", \"0010_a\", \"d\", \"in_a_00ab\");",
         [](CAppCoordianteParameter& db) {
             // With 0 as the last argument only enabled colours count. The zzz row matched nothing
             // and the second row enabled index 2, which leaves one of three.
             EXPECT_EQ(db.GetColorCount("12tops", "0010_a", "d", 0), 1);
             EXPECT_EQ(db.GetColor("12tops", "0010_a", "d", 2, 1).enabled, 1);
             // Enabling a colour also enables the design and the costume above it; otherwise these
             // two lookups, which are for enabled entries, would not find them.
             EXPECT_EQ(db.GetEnabledDesign("12tops", "0010_a", "d").key, "d");
             EXPECT_EQ(db.GetEnabledCostume("12tops", "0010_a").key, "in_a");
         }},
        {"extension-pack paths",
         "sys.AddExCostumeParameter(\"16extra\", \"9010_x\", \"ex_pack\");"
         "sys.AddExCostumeParameterDesign(\"16extra\", \"9010_x\", \"ex_pack\", \"ex_pack\");"
         "sys.AddExCostumeParameterColor(\"16extra\", \"9010_x\", \"ex_pack\", \"ex_pack\", \"ex_pack_00a\");",
         [](CAppCoordianteParameter& db) {
             // Extension rows take the pack name as an extra argument and root their paths at
             // media/extension and that name, instead of the shared costume folders. They also
             // mark the record as coming from an extension.
             const CoordinateCostume& c = db.FindCostume("16extra", "9010_x");
             EXPECT_EQ(c.fromExtension, 1);
             EXPECT_EQ(c.modelPath, "media/extension/ex_pack/coordinate/ex_pack/ex_pack.mdl");
             EXPECT_EQ(c.nameImage, "media/extension/ex_pack/name/ex_pack.png");
             EXPECT_EQ(c.designs.at("ex_pack").image, "media/extension/ex_pack/design/ex_pack.png");
             const CoordinateColor& colour = db.GetColor("16extra", "9010_x", "ex_pack", 0, 1);
             EXPECT_EQ(colour.texturePath, "media/extension/ex_pack/coordinate/ex_pack/ex_pack_00a");
             EXPECT_EQ(colour.swatchImage, "media/extension/ex_pack/color/ex_pack_00a.png");
             EXPECT_EQ(colour.enabled, 0);
         }},
        {"extension costumes: not before an ending unless forced", "SetEnabledExtensionCoordiante(false);",
         [](CAppCoordianteParameter& db) { EXPECT_EQ(db.FindCostume("16extra", "9010_x").enabled, 0); }},
        {"extension costumes: forced", "SetEnabledExtensionCoordiante(true);",
         [](CAppCoordianteParameter& db) {
             // Forcing switches on the costume and its colour together, whereas the call with
             // false in the step before left the costume disabled.
             EXPECT_EQ(db.FindCostume("16extra", "9010_x").enabled, 1);
             EXPECT_EQ(db.GetColor("16extra", "9010_x", "ex_pack", 0, 1).enabled, 1);
         }},
        {"coordinate rules; an unknown category only makes the row of zeros",
         "sys.SetCoordinateRule(\"ex_velo\", \"31ヘア\", 1); sys.SetCoordinateRule(\"ex_velo\", \"51パンツ\", 2);"
         "sys.SetCoordinateRule(\"in_a\", \"77unknown\", 5);",
         [](CAppCoordianteParameter& db) {
             // The rule row names a part by its category text and the lookup uses the part number,
             // so 31ヘア must resolve to kPartHair and 51パンツ to kPartPants.
             EXPECT_EQ(db.GetCoordinateRule("ex_velo", kPartHair), 1);
             EXPECT_EQ(db.GetCoordinateRule("ex_velo", kPartPants), 2);
             // The 5 given for the unknown category must not land on any part. The list leaves out
             // 8 and 9.
             for (int kind : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) EXPECT_EQ(db.GetCoordinateRule("in_a", kind), 0);
         }},
        {"removal values of outer wear and shoes",
         "SetRemovedCoordinateParameter_Outer(1, 2, 3, 4, 0.5, 0.25, 0.125);"
         "SetRemovedCoordinateParameter_Foot(5, 6, 7, 8, 1.5, 1.25, 1.125);",
         [](CAppCoordianteParameter& db) {
             // The four integers come first, from mainstream to passive, and then the three client
             // values. For outer wear the fourth integer, 4, is passive and the last float, 0.125,
             // is client[2].
             const RemovedPartParameter outer = db.GetRemovedCoordinateParameter(kPartOuter);
             EXPECT_EQ(outer.passive, 4);
             EXPECT_FLOAT_EQ(outer.client[2], 0.125f);
             const RemovedPartParameter shoes = db.GetRemovedCoordinateParameter(kPartShoes);
             EXPECT_EQ(shoes.mainstream, 5);
             EXPECT_FLOAT_EQ(shoes.client[0], 1.5f);
         }},
        {"clearing empties the categories", "sys.ClearCostumeParameter();",
         [](CAppCoordianteParameter& db) { EXPECT_TRUE(db.FindCategory("12tops").costumes.empty()); }},
    };
    for (const CostumeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A script that fails ends the whole test, because the remaining steps would check rows
        // that were not written.
        ASSERT_EQ(RunScript(c.script), 0);
        c.check(*Db());
    }
}

TEST_F(CostumeSetupTest, MaterialRowsPassTheWeightFirstAndTextureRowsTheColourFirst) {
    // The first two rows name a material that AddModelParameter has not registered, and they must
    // have no effect. For skin the Add row comes first, and the Set rows after it fill the record.
    ASSERT_EQ(RunScript("sys.SetModelParameterDiffuse(\"m\", \"g\", \"never\", 0.5, 0.1, 0.2, 0.3);"
                        "sys.SetModelParameterToon(\"m\", \"g\", \"never\", \"toon.png\");"
                        "sys.AddModelParameter(\"m\", \"g\", \"skin\");"
                        "sys.SetModelParameterDiffuse(\"m\", \"g\", \"skin\", 0.5, 0.1, 0.2, 0.3);"
                        "sys.SetModelParameterAmbient(\"m\", \"g\", \"skin\", 0.25, 0.4, 0.5, 0.6);"
                        "sys.SetModelParameterEmissive(\"m\", \"g\", \"skin\", 0.75, 0.7, 0.8, 0.9);"
                        "sys.SetModelParameterSpecular(\"m\", \"g\", \"skin\", 2.0, 1.0, 0.5, 0.0);"
                        "sys.SetModelParameterToonEdge(\"m\", \"g\", \"skin\", 0.01, 0.3, 0.2, 0.1);"
                        "sys.SetModelParameterShadow(\"m\", \"g\", \"skin\", 0.6, 0.1, 0.1, 0.2);"
                        "sys.SetModelParameterAlphaBoundary(\"m\", \"g\", \"skin\", 128);"
                        "sys.SetModelParameterBlendMode(\"m\", \"g\", \"skin\", 2);"
                        "sys.SetModelParameterCullingMode(\"m\", \"g\", \"skin\", 1);"
                        "sys.SetModelParameterColorTexture(\"m\", \"g\", \"skin\", \"skin.png\");"
                        "sys.SetModelParameterToon(\"m\", \"g\", \"skin\", \"toon.png\");"
                        "sys.SetModelParameterBump(\"m\", \"g\", \"skin\", \"bump.png\");"
                        "sys.SetTextureParameterShadow(\"media/3d/a/never_added.png\", 0.1, 0.2, 0.3, 0.4);"
                        "sys.AddTextureParameter(\"media/3d/a/cloth.png\");"
                        "sys.SetTextureParameterToon(\"cloth\", 0.5, 0.6, 0.7, 0.8, \"3d/toon/t.png\");"),
              0);
    // Asking for the unregistered material still returns a record, one that holds the defaults:
    // weight 0 and toon off.
    const ModelParameterRecord& never = app_->GetModelParameter()->GetModelParameter("m", "g", "never");
    EXPECT_FLOAT_EQ(never.diffuseWeight, 0.0f);
    EXPECT_EQ(never.toon, 0);
    const ModelParameterRecord& r = app_->GetModelParameter()->GetModelParameter("m", "g", "skin");
    EXPECT_FLOAT_EQ(r.diffuseWeight, 0.5f);
    // The material rows pass the weight and then red, green and blue, so in 0.5, 0.1, 0.2, 0.3 the
    // weight is 0.5 and green is 0.2.
    EXPECT_FLOAT_EQ(r.diffuseColor.g, 0.2f);
    // Alpha is not an argument of the row and is 1 in the record.
    EXPECT_FLOAT_EQ(r.diffuseColor.a, 1.0f);
    EXPECT_FLOAT_EQ(r.ambientWeight, 0.25f);
    EXPECT_FLOAT_EQ(r.emissiveColor.b, 0.9f);
    EXPECT_FLOAT_EQ(r.specularWeight, 2.0f);
    EXPECT_FLOAT_EQ(r.toonEdgeValue, 0.01f);
    EXPECT_FLOAT_EQ(r.toonEdgeColor.r, 0.3f);
    // No row sets this flag by itself: giving the shadow values switches it on. Toon and bump
    // behave the same way when their texture is set.
    EXPECT_EQ(r.shadow, 1);
    EXPECT_FLOAT_EQ(r.shadowValue, 0.6f);
    EXPECT_FLOAT_EQ(r.shadowColor.b, 0.2f);
    EXPECT_EQ(r.alphaBoundary, 128);
    EXPECT_EQ(r.blendMode, 2);
    EXPECT_EQ(r.cullingMode, 1);
    EXPECT_EQ(r.colorTexture, "skin.png");
    EXPECT_EQ(r.toon, 1);
    EXPECT_EQ(r.toonTexture, "toon.png");
    EXPECT_EQ(r.bump, 1);
    EXPECT_EQ(r.bumpTexture, "bump.png");

    TextureParameterRecord t;
    // Unlike the material rows, a texture row creates its record when there was no Add row before
    // it, so this texture is found. The lookup accepts a part of the path, here the file name
    // without folder or extension.
    ASSERT_EQ(app_->GetTextureParameter()->GetTextureParameter("never_added", t), 1);
    EXPECT_FLOAT_EQ(t.shadowColor.r, 0.1f);
    // Texture rows put the colour first and the value last, the reverse of the material rows: 0.1,
    // 0.2, 0.3 are the colour and 0.4 is the value.
    EXPECT_FLOAT_EQ(t.shadowValue, 0.4f);
    // The same record variable is filled again. The toon row named this texture by cloth alone,
    // while the Add row gave the full path, and both must reach the same record.
    ASSERT_EQ(app_->GetTextureParameter()->GetTextureParameter("cloth", t), 1);
    EXPECT_FLOAT_EQ(t.toonColor.b, 0.7f);
    EXPECT_FLOAT_EQ(t.toonColor.a, 1.0f);
    EXPECT_FLOAT_EQ(t.toonValue, 0.8f);
    // The script gives the toon texture relative to the media folder, and the stored path has
    // media/ in front.
    EXPECT_EQ(t.toonTexture, "media/3d/toon/t.png");
}

// --- the demo wardrobe script ---------------------------------------------------------------------------

// The text of a built demo script (Shift-JIS).
std::string DemoScript(const std::string& name) {
    // Binary mode keeps the Shift-JIS bytes as they are. A file that cannot be opened gives an
    // empty string, so callers that depend on the text have to check for that.
    std::ifstream in(std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "script" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses non-fatal checks, so one differing colour reports all of its differing fields at once.
void ExpectSameColour(const CoordinateColor& a, const CoordinateColor& b) {
    EXPECT_EQ(a.texturePath, b.texturePath);
    EXPECT_EQ(a.swatchImage, b.swatchImage);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.fromExtension, b.fromExtension);
    EXPECT_EQ(a.mainstream, b.mainstream);
    EXPECT_EQ(a.subculture, b.subculture);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.passive, b.passive);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a.client[i], b.client[i]) << i;
}

// Every category, costume, design and colour of the two databases, field by field, and the rules.
void ExpectSameDatabase(const CAppCoordianteParameter& built, const CAppCoordianteParameter& table,
                        const std::set<std::string>& categories) {
    for (const std::string& category : categories) {
        SCOPED_TRACE(category);
        // The extension pack's costumes come from the pack, not from the table.
        std::map<std::string, CoordinateCostume> builtOwn;
        // Copies the costumes that are not from an extension into a map of its own, so that sizes
        // and positions line up with the table, which has no pack rows.
        for (const auto& [name, costume] : built.FindCategory(category).costumes)
            if (!costume.fromExtension) builtOwn.emplace(name, costume);
        const auto& a = builtOwn;
        const auto& b = table.FindCategory(category).costumes;
        // Equal sizes are required before the paired walk below, because the loop tests only the
        // first iterator and the second would otherwise run past its end. The check for an empty
        // map stops two empty databases from passing as equal.
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        // Both maps are sorted by name, so equal contents meet pairwise. The first differing name
        // ends the comparison, since the pairs after it would no longer belong together.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            SCOPED_TRACE(i->first);
            ASSERT_EQ(i->first, j->first);
            const CoordinateCostume& x = i->second;
            const CoordinateCostume& y = j->second;
            EXPECT_EQ(x.key, y.key);
            EXPECT_EQ(x.modelPath, y.modelPath);
            EXPECT_EQ(x.enabled, y.enabled);
            EXPECT_EQ(x.nameImage, y.nameImage);
            ASSERT_EQ(x.designs.size(), y.designs.size());
            for (auto d = x.designs.begin(), e = y.designs.begin(); d != x.designs.end(); ++d, ++e) {
                ASSERT_EQ(d->first, e->first);
                EXPECT_EQ(d->second.enabled, e->second.enabled);
                EXPECT_EQ(d->second.image, e->second.image);
                ASSERT_EQ(d->second.colors.size(), e->second.colors.size()) << d->first;
                // Colours are compared by index, so their order has to match as well as their
                // contents. Order matters because a value row goes to the first colour that
                // matches.
                for (size_t c = 0; c < d->second.colors.size(); ++c) ExpectSameColour(d->second.colors[c], e->second.colors[c]);
            }
        }
    }
    // Rules are looked up by costume key, not by category or name, so this pass goes over the
    // table's rows instead of the maps above.
    for (const Demo::DemoCostume& c : Demo::DemoCostumes())
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15})
            EXPECT_EQ(built.GetCoordinateRule(c.key, kind), table.GetCoordinateRule(c.key, kind)) << c.key << kind;
    for (int kind = 1; kind <= 14; ++kind) {
        const RemovedPartParameter x = built.GetRemovedCoordinateParameter(kind);
        const RemovedPartParameter y = table.GetRemovedCoordinateParameter(kind);
        // Packs four values into one number so that a single check covers them: 1, 2, 3, 4 become
        // 1 + 20 + 300 + 4000 = 4321. The digits can be read back from a failure message while
        // each value is between 0 and 9.
        EXPECT_EQ(x.mainstream + 10 * x.subculture + 100 * x.active + 1000 * x.passive,
                  y.mainstream + 10 * y.subculture + 100 * y.active + 1000 * y.passive) << kind;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(x.client[i], y.client[i]) << kind;
    }
}

// The set removes repeats, as several costumes share a category. The skin category is added
// separately, so it is compared whether or not a costume row names it.
std::set<std::string> WardrobeCategories() {
    std::set<std::string> categories;
    for (const Demo::DemoCostume& c : Demo::DemoCostumes()) categories.insert(c.category);
    categories.insert(GetCategoryKeyOfPart(kPartSkin));
    return categories;
}

TEST_F(CostumeSetupTest, TheWardrobeScriptBuildsTheWardrobeTable) {
    const std::string coordinate = DemoScript("sys_coordinate.nut");
    const std::string texture = DemoScript("sys_texture.nut");
    ASSERT_FALSE(coordinate.empty());
    ASSERT_FALSE(texture.empty());
    // Both markers are there for the extension packs' texts.
    EXPECT_NE(coordinate.find("//!extra_coordinate!//"), std::string::npos);
    EXPECT_NE(coordinate.find("//!coordinate_rule!//"), std::string::npos);
    EXPECT_NE(texture.find("//!extra_texture!//"), std::string::npos);

    // Preprocessed (the packs' texts at the markers), compiled and run as at start-up; the figure goes into
    // the start-to-first-page budget.
    timespec begin{}, end{};
    // The monotonic clock is not affected by changes to the system time during the run.
    clock_gettime(CLOCK_MONOTONIC, &begin);
    ASSERT_EQ(Host()->LoadScript(texture, "sys_texture.nut"), 0);
    ASSERT_EQ(Host()->Run("sys_texture.nut"), 0);
    ASSERT_EQ(Host()->LoadScript(coordinate, "sys_coordinate.nut"), 0);
    ASSERT_EQ(Host()->Run("sys_coordinate.nut"), 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    // The nanosecond part may be negative and still gives the right sum: 1 second and -900000000
    // nanoseconds make 1000 - 900 = 100 ms.
    const double ms = double(end.tv_sec - begin.tv_sec) * 1e3 + double(end.tv_nsec - begin.tv_nsec) / 1e6;
    // The time is printed for information only; no limit is checked, so a slow machine does not
    // fail the test.
    std::printf("sys_texture.nut and sys_coordinate.nut compiled and run in %.2f ms\n", ms);

    // A second, separate database is filled from the C++ table, leaving the one the scripts wrote
    // untouched for the comparison.
    CAppCoordianteParameter table(app_);
    Demo::FillDemoWardrobe(&table);
    ExpectSameDatabase(*Db(), table, WardrobeCategories());

    // The demo's extension pack, inserted at the markers: its costume, rule and files, enabled when asked.
    const Demo::ExtensionPackRow& pack = Demo::kExtensionPack;
    const CoordinateCostume& extra = Db()->FindCostume(pack.category, pack.name);
    EXPECT_EQ(extra.fromExtension, 1);
    EXPECT_EQ(extra.enabled, 0);
    // The pack's rule is stored under the pack name, which serves as the costume's key, as the
    // check on the enabled costume below confirms.
    EXPECT_EQ(Db()->GetCoordinateRule(pack.pack, kPartHair), 1);
    const CoordinateColor& colour = Db()->GetColor(pack.category, pack.name, pack.design, 0, 1);
    EXPECT_EQ(colour.mainstream, 4);
    // The texture path is stored without an extension, so .png is added here; the other five paths
    // are already complete.
    for (const std::string& file : {extra.modelPath, extra.thumbnail, extra.nameImage, colour.swatchImage,
                                     colour.texturePath + ".png", extra.designs.at(pack.design).image}) {
        std::vector<char> data;
        // A negative result means that the file could not be loaded, so a path that is well formed
        // but names no file is caught here.
        EXPECT_GE(app_->LoadFile(file, data), 0) << file;
    }
    ASSERT_EQ(RunScript("SetEnabledExtensionCoordiante(true);"), 0);
    EXPECT_EQ(Db()->GetEnabledCostume(pack.category, pack.name).key, pack.pack);

    // The skin the script names is the one the heroine wears.
    ASSERT_EQ(RunScript("AttachSkinColor(\"lumira_skin_hiyake02_x\");"), 0);
    // The script gave only a short skin name, and the model must end up with the full texture path
    // that the database holds for that design.
    EXPECT_EQ(app_->GetModel()->GetSkinTextureName(),
              Db()->GetColor("41スキン", "0030_セクシー水着あと", "skin_hiyake02_00", 0, 0).texturePath);
}

// --- restarts -------------------------------------------------------------------------------------------

class CostumeRestartTest : public ScriptFixture {
protected:
    // The application is not started here, because the test first has to write the scripts that
    // the start will run.
    void SetUp() override {
        withExtensionPacks_ = true;
        ScriptFixture::SetUp();
    }
    // Runs n frames and stops with -1 at the first one that does not return 1, so a caller can
    // tell an early end from a full run, which gives 0.
    int GameFrames(int n) {
        for (int i = 0; i < n; ++i)
            if (GameFrame() != 1) return -1;
        return 0;
    }
    // Counts of costumes, designs and colours, and whether a design holds the same colour twice.
    struct Counts {
        size_t costumes = 0, designs = 0, colours = 0;
        bool duplicates = false;
        // The defaulted comparison covers the three counts and the duplicate flag, which lets the
        // test compare two snapshots in one check.
        bool operator==(const Counts&) const = default;
    };
    Counts Count() {
        Counts counts;
        for (const std::string& category : WardrobeCategories()) {
            for (const auto& [name, costume] : app_->GetCoordinateParameter()->FindCategory(category).costumes) {
                ++counts.costumes;
                for (const auto& [key, design] : costume.designs) {
                    ++counts.designs;
                    std::set<std::string> seen;
                    for (const CoordinateColor& colour : design.colors) {
                        ++counts.colours;
                        // insert reports false in second when the path is already in the set,
                        // which is a repeat within this design. Once a repeat is found the flag
                        // stays set, and the set starts afresh for each design.
                        counts.duplicates = counts.duplicates || !seen.insert(colour.texturePath).second;
                    }
                }
            }
        }
        return counts;
    }
};

// Takes a count after the first start, goes back to the title through the dialog and counts again.
// Running the init scripts twice would show in the colours, since adding a colour again stores it
// again, while a repeated costume row is dropped.
TEST_F(CostumeRestartTest, ABackToTitleRestartSkipsTheInitScripts) {
    for (const char* name : {"sys_texture.nut", "sys_coordinate.nut"}) WriteScript(name, DemoScript(name));
    WriteScript("main.nut",
                "dofile(\"media/script/sys_texture.nut\");\n"
                "dofile(\"media/script/sys_coordinate.nut\");\n"
                "sys <- TavimoraSys(\"sys\"); sys.LoadCostumeState(); runs <- 1;\n"
                "while (true) suspend();\n");
    ASSERT_GE(Start(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    // The frames let main.nut run through both dofile calls to its suspend loop; the count taken
    // next needs the finished database.
    ASSERT_EQ(GameFrames(3), 0);
    const Counts first = Count();
    // A lower bound, so that two empty databases cannot pass as an unchanged count.
    EXPECT_GT(first.colours, 60u);
    EXPECT_FALSE(first.duplicates);

    ASSERT_EQ(app_->GetDialog()->Open(2), 0);  // back to the title
    Injector()->MoveMouse(452, 308);             // the middle of YES
    // The pointer rests on the button before the press, and the press then lasts one full frame,
    // so that down and up fall in different frames.
    ASSERT_EQ(GameFrames(40), 0);
    Injector()->SetMouseButton(0, true);
    ASSERT_EQ(GameFrames(1), 0);
    Injector()->SetMouseButton(0, false);
    bool restarted = false;
    for (int i = 0; i < 60 && !restarted; ++i) {
        // The request is read before each frame, so it is noticed even if the frame that carries
        // out the restart clears it. The pass that sees it still runs its frame, and after 60
        // passes the loop gives up.
        restarted = app_->GetAppState()->IsRestartRequested();
        ASSERT_EQ(GameFrames(1), 0);
    }
    ASSERT_TRUE(restarted);
    ASSERT_EQ(GameFrames(5), 0);
    ASSERT_EQ(Int("runs"), 1);  // main.nut ran again
    EXPECT_TRUE(app_->GetAppState()->IsReboot());
    // Equal counts show that the restart neither lost the wardrobe nor built it a second time.
    EXPECT_EQ(Count(), first);
}

}  // namespace
}  // namespace Tavimora::Testing
