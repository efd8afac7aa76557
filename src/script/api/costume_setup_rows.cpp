// The TavimoraSys rows of the costume database, the material parameters and the texture parameters, in the
// order of the class's method table. A row that names a category, costume, design or material the table
// lacks changes nothing there. The rows that register costumes refuse names too long for the files that
// keep them: "costume.dat" keeps the names and colour textures, saved outfits the model paths.
#include "script/api/setup_rows.h"
#include "script/api/stored_name.h"

namespace Tavimora::ScriptApi {

namespace {

using Db = CAppCoordianteParameter;
using Str = const char*;

// The names of "costume.dat"'s record that a registration gives: category, costume and design.
void RequireCostumeNames(const char* function, Str category, Str name, Str design = "") {
    for (Str text : {category, name, design}) RequireStorable(function, "name", text, kCostumeDatLimit);
}

void RequireModelPath(const char* function, const std::string& path) {
    RequireStorable(function, "model path", path, kMyCoordinateDatLimit);
}

void RequireTexturePath(const char* function, const std::string& path) {
    for (const RecordLimit* limit : {&kCostumeDatLimit, &kMyCoordinateDatLimit}) {
        RequireStorable(function, "texture path", path, *limit);
    }
}

}  // namespace

void BindCostumeRows(SetupRows& rows) {
    // Costume database: category > costume (display name) > design > colours.
    rows.Costumes<[](Db& db) { db.ClearCostumeParameter(); }>("ClearCostumeParameter")
        .Costumes<[](Db& db, Str c, Str n, Str key) {
            RequireCostumeNames("AddCostumeParameter", c, n);
            RequireModelPath("AddCostumeParameter", Db::CostumeModelPath(key));
            db.AddCostumeParameter(c, n, key);
        }>("AddCostumeParameter")
        .Costumes<[](Db& db, Str c, Str n, Str d) {
            RequireCostumeNames("AddCostumeParameterDesign", c, n, d);
            db.AddCostumeParameterDesign(c, n, d);
        }>("AddCostumeParameterDesign")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str folder, Str texture) {
            RequireCostumeNames("AddCostumeParameterColor", c, n, d);
            RequireTexturePath("AddCostumeParameterColor", Db::ColorTexturePath(folder, texture));
            db.AddCostumeParameterColor(c, n, d, folder, texture);
        }>("AddCostumeParameterColor")
        .Costumes<[](Db& db, Str c, Str n, Str pack) {
            RequireCostumeNames("AddExCostumeParameter", c, n);
            RequireModelPath("AddExCostumeParameter", Db::ExCostumeModelPath(pack));
            db.AddExCostumeParameter(c, n, pack);
        }>("AddExCostumeParameter")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str pack) {
            RequireCostumeNames("AddExCostumeParameterDesign", c, n, d);
            db.AddExCostumeParameterDesign(c, n, d, pack);
        }>("AddExCostumeParameterDesign")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str pack, Str texture) {
            RequireCostumeNames("AddExCostumeParameterColor", c, n, d);
            RequireTexturePath("AddExCostumeParameterColor", Db::ExColorTexturePath(pack, texture));
            db.AddExCostumeParameterColor(c, n, d, pack, texture);
        }>("AddExCostumeParameterColor")
        // Colour values go to the first colour of the design whose swatch picture contains the part.
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, int v) {
            db.AddCostumeParameterMainstream(c, n, d, part, v);
        }>("AddCostumeParameterMainstream")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, int v) {
            db.AddCostumeParameterSubculture(c, n, d, part, v);
        }>("AddCostumeParameterSubculture")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, int v) {
            db.AddCostumeParameterActive(c, n, d, part, v);
        }>("AddCostumeParameterActive")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, int v) {
            db.AddCostumeParameterPassive(c, n, d, part, v);
        }>("AddCostumeParameterPassive")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, float v) {
            db.AddCostumeParameterClient1(c, n, d, part, v);
        }>("AddCostumeParameterClient1")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, float v) {
            db.AddCostumeParameterClient2(c, n, d, part, v);
        }>("AddCostumeParameterClient2")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, float v) {
            db.AddCostumeParameterClient3(c, n, d, part, v);
        }>("AddCostumeParameterClient3")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str part, float v) {
            db.AddCostumeParameterClient4(c, n, d, part, v);
        }>("AddCostumeParameterClient4")
        .Costumes<[](Db& db, Str key, Str category, int value) { db.SetCoordinateRule(key, category, value); }>(
            "SetCoordinateRule")
        .Costumes<[](Db& db, Str c, Str n, Str d, Str texture) { db.SetEnabledCostume(c, n, d, texture); }>(
            "SetEnabledCostume")
        // The player's unlocks and seen marks, read over the database the scripts have just built.
        .Costumes<[](Db& db) { db.Load(); }>("LoadCostumeState");

    // Material parameters per model, mesh group and material: the weight or value first, then the colour.
    using Mp = CAppModelParameter;
    rows.Materials<[](Mp& p, Str m, Str g, Str mat) { p.AddModelParameter(m, g, mat); }>("AddModelParameter")
        .Materials<[](Mp& p, Str m, Str g, Str mat, float w, float r, float gr, float b) {
            p.SetModelParameterDiffuse(m, g, mat, w, Colour(r, gr, b));
        }>("SetModelParameterDiffuse")
        .Materials<[](Mp& p, Str m, Str g, Str mat, float w, float r, float gr, float b) {
            p.SetModelParameterAmbient(m, g, mat, w, Colour(r, gr, b));
        }>("SetModelParameterAmbient")
        .Materials<[](Mp& p, Str m, Str g, Str mat, float w, float r, float gr, float b) {
            p.SetModelParameterEmissive(m, g, mat, w, Colour(r, gr, b));
        }>("SetModelParameterEmissive")
        .Materials<[](Mp& p, Str m, Str g, Str mat, float w, float r, float gr, float b) {
            p.SetModelParameterSpecular(m, g, mat, w, Colour(r, gr, b));
        }>("SetModelParameterSpecular")
        .Materials<[](Mp& p, Str m, Str g, Str mat, int v) { p.SetModelParameterAlphaBoundary(m, g, mat, v); }>(
            "SetModelParameterAlphaBoundary")
        .Materials<[](Mp& p, Str m, Str g, Str mat, int v) { p.SetModelParameterBlendMode(m, g, mat, v); }>(
            "SetModelParameterBlendMode")
        .Materials<[](Mp& p, Str m, Str g, Str mat, int v) { p.SetModelParameterCullingMode(m, g, mat, v); }>(
            "SetModelParameterCullingMode")
        .Materials<[](Mp& p, Str m, Str g, Str mat, Str name) { p.SetModelParameterColorTexture(m, g, mat, name); }>(
            "SetModelParameterColorTexture")
        // Naming a toon or bump texture switches the layer on.
        .Materials<[](Mp& p, Str m, Str g, Str mat, Str name) { p.SetModelParameterToon(m, g, mat, 1, name); }>(
            "SetModelParameterToon")
        .Materials<[](Mp& p, Str m, Str g, Str mat, float v, float r, float gr, float b) {
            p.SetModelParameterToonEdge(m, g, mat, v, Colour(r, gr, b));
        }>("SetModelParameterToonEdge")
        .Materials<[](Mp& p, Str m, Str g, Str mat, float v, float r, float gr, float b) {
            p.SetModelParameterShadow(m, g, mat, 1, v, Colour(r, gr, b));
        }>("SetModelParameterShadow")
        .Materials<[](Mp& p, Str m, Str g, Str mat, Str name) { p.SetModelParameterBump(m, g, mat, 1, name); }>(
            "SetModelParameterBump");

    // Texture parameters, keyed by the texture's file name: the colour first, then the value.
    using Tp = CAppTextureParameter;
    rows.Textures<[](Tp& p, Str texture) { p.AddTextureParameter(texture); }>("AddTextureParameter")
        .Textures<[](Tp& p, Str texture, float r, float g, float b, float v, Str toon) {
            p.SetTextureParameterToon(texture, r, g, b, v, toon);
        }>("SetTextureParameterToon")
        .Textures<[](Tp& p, Str texture, float r, float g, float b, float v) {
            p.SetTextureParameterShadow(texture, r, g, b, v);
        }>("SetTextureParameterShadow");
}

}  // namespace Tavimora::ScriptApi
