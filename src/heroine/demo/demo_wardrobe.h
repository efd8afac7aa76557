// The demo wardrobe, shared by the content generators (part models, colour pictures, the dress-up screen's
// name, thumbnail, text, design and colour pictures), the tests and the demo screen index. Header-only data,
// so that a tool compiled as UTF-8 and the game compiled as Shift-JIS read the same table.
#pragma once

#include <vector>

#include "heroine/costume_constants.h"

namespace Tavimora::Demo {

// --- part files -----------------------------------------------------------------------------------------
// Every part file the model generator writes, with one object of it, one row per costume key.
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

// The skin colours: costume name, its key (folder) and design, and the picture her body takes in it (below
// media/3d/st/lumira/), whose colour the wardrobe's pictures show.
struct SkinRow {
    const char* costume;
    const char* key;
    const char* design;
    const char* body;
};
inline const SkinRow kSkins[] = {
    {"0010_ナチュラル", "skin_normal", "skin_normal_00", "body_base.png"},
    {"0020_こんがり小麦色", "skin_hiyake", "skin_hiyake_00", "coordinate/skin_hiyake/skin_hiyake_00a.png"},
    {"0030_セクシー水着あと", "skin_hiyake02", "skin_hiyake02_00", "coordinate/skin_hiyake02/skin_hiyake02_00a.png"},
};

inline const char* const kExtraCategory = "16エクストラ";
inline const char* const kPantsCategory = "51パンツ";

// --- the costume database of the demo -----------------------------------------------------------------
struct DemoColour {
    const char* texture;  // file name below the costume's folder, without extension
    int mainstream = 0, subculture = 0, active = 0, passive = 0;
    float client[4] = {0, 0, 0, 0};
};
struct DemoDesign {
    const char* name;
    std::vector<DemoColour> colours;
    bool locked = false;  // not in the wardrobe until won (the studio shoot's sub-target hands it out)
};
struct DemoCostume {
    const char* category;
    const char* name;  // display name; the lists show them in name order
    const char* key;   // model name and folder
    const char* shape;  // the part file whose model a new key copies (the key itself when it has its own)
    std::vector<DemoDesign> designs;
};

// One design with the two colour variants a and b of a key.
inline std::vector<DemoDesign> TwoColours(const char* design, const char* a, const char* b, int m = 1, int s = 0) {
    return {{design, {{a, m, s, 1, 0, {0.5f, 0, 0, 0}}, {b, m + 1, s, 0, 1, {0, 0.5f, 0, 0}}}}};
}

// The designs of `designs` and then one more.
inline std::vector<DemoDesign> Plus(std::vector<DemoDesign> designs, DemoDesign more) {
    designs.push_back(std::move(more));
    return designs;
}

// The locked designs the studio shoot's sub-target can hand out, in the order it tries them.
inline const char* const kStudioPrizeDesigns[] = {"acs_head_ribbon_02", "acs_neck_choker_02"};

inline const std::vector<DemoCostume>& DemoCostumes() {
    static const std::vector<DemoCostume> rows = {
        // Hair and skin have no empty entry; the set costume allows both.
        {"31ヘア", "0010_ノーマル", "hair_normal", "hair_front", TwoColours("hair_normal", "hair_normal_00a", "hair_normal_00b")},
        {"31ヘア", "0020_ストレート", "hair_front", "hair_front", TwoColours("hair_front", "hair_front_00a", "hair_front_00b", 2)},
        {"31ヘア", "0030_カール", "hair_curl", "hair_curl", TwoColours("hair_curl", "hair_curl_00a", "hair_curl_00b", 3)},
        // Outer wear: a jacket with two designs.
        {"11アウター", "0010_ジャケット", "out_jacket", "out_jacket",
         {{"out_jacket", {{"out_jacket_00a", 3, 0, 2, 0, {1, 0, 0, 0}}, {"out_jacket_00b", 4, 0, 1, 0, {0, 1, 0, 0}}}},
          {"out_jacket_02", {{"out_jacket_02a", 5, 0, 0, 1, {0, 0, 1, 0}}}}}},
        {"11アウター", "0020_ネコパーカー", "out_neko", "out_neko", TwoColours("out_neko", "out_neko_00a", "out_neko_00b", 0, 6)},
        // Tops: sixteen costumes, each with a key of its own (a key names the costume's model and its name, card
        // and text pictures); the T-shirt is the shirt's model, the striped top and the vest the tank top's, the
        // others have their own.
        {"12トップス", "0010_Tシャツ", "in_tshirt", "in_shirt", TwoColours("in_tshirt", "in_tshirt_00a", "in_tshirt_00b", 1)},
        {"12トップス", "0020_シャツ", "in_shirt", "in_shirt",
         {{"in_shirt", {{"in_shirt_00a", 1}}},
          {"in_shirt_02", {{"in_shirt_02a", 2}}},
          {"in_shirt_03", {{"in_shirt_03a", 3}}},
          {"in_shirt_04", {{"in_shirt_04a", 4}}},
          {"in_shirt_05", {{"in_shirt_05a", 5}}},
          {"in_shirt_06", {{"in_shirt_06a", 6}}}}},
        {"12トップス", "0030_タンクトップ", "in_tank", "in_tank",
         {{"in_tank", {{"in_tank_00a", 1, 0, 1, 0, {0.25f, 0, 0, 0}}, {"in_tank_00b", 5, 0, 0, 1, {0, 0.25f, 0, 0}},
                       {"in_tank_00c", 9, 0, 1, 1, {0, 0, 0.25f, 0}}}},
          {"in_tank_02", {{"in_tank_02a", 0, 3}}},
          {"in_tank_03", {{"in_tank_03a", 0, 7}}}}},
        {"12トップス", "0040_ボーダー", "in_tops04", "in_tank", TwoColours("in_tops04", "in_tops04_00a", "in_tops04_00b", 2)},
        {"12トップス", "0050_ブラウス", "in_tops05", "in_tops05", TwoColours("in_tops05", "in_tops05_00a", "in_tops05_00b", 3)},
        {"12トップス", "0060_ニット", "in_tops06", "in_tops06", TwoColours("in_tops06", "in_tops06_00a", "in_tops06_00b", 4)},
        {"12トップス", "0070_キャミソール", "in_tops07", "in_tops07", TwoColours("in_tops07", "in_tops07_00a", "in_tops07_00b", 0, -1)},
        {"12トップス", "0080_パーカー", "in_tops08", "in_tops08", TwoColours("in_tops08", "in_tops08_00a", "in_tops08_00b", 0, 2)},
        {"12トップス", "0090_ポロシャツ", "in_tops09", "in_tops09", TwoColours("in_tops09", "in_tops09_00a", "in_tops09_00b", 5)},
        {"12トップス", "0100_チュニック", "in_tops10", "in_tops10", TwoColours("in_tops10", "in_tops10_00a", "in_tops10_00b", 6)},
        {"12トップス", "0110_ベスト", "in_tops11", "in_tank", TwoColours("in_tops11", "in_tops11_00a", "in_tops11_00b", 7)},
        {"12トップス", "0120_セーラー", "in_tops12", "in_tops12", TwoColours("in_tops12", "in_tops12_00a", "in_tops12_00b", 0, 4)},
        {"12トップス", "0130_チューブトップ", "in_tops13", "in_tops13", TwoColours("in_tops13", "in_tops13_00a", "in_tops13_00b", 8)},
        {"12トップス", "0140_スウェット", "in_tops14", "in_tops14", TwoColours("in_tops14", "in_tops14_00a", "in_tops14_00b", 1, 1)},
        {"12トップス", "0150_ジャージ", "in_tops15", "in_tops15", TwoColours("in_tops15", "in_tops15_00a", "in_tops15_00b", 2, 0)},
        {"12トップス", "0160_ロングタンク", "in_tops16", "in_tops16", {{"in_tops16", {{"in_tops16_00a", 3}}}}},
        // Bottoms: the base hot pants first.
        {"13ボトムス", "0010_ホットパンツ", "bo_pantshot", "bo_pantshot", TwoColours("bo_pantshot", "bo_pantshot_00a", "bo_pantshot_00b", 1)},
        {"13ボトムス", "0020_フレアスカート", "bo_flare", "bo_flare",
         {{"bo_flare", {{"bo_flare_00a", 2, 0, 1, 0, {0, 0, 0, 1}}, {"bo_flare_00b", 3}}}, {"bo_flare_02", {{"bo_flare_02a", 0, 5}}}}},
        {"13ボトムス", "0030_ロングパンツ", "bo_pantslong", "bo_pantslong", TwoColours("bo_pantslong", "bo_pantslong_00a", "bo_pantslong_00b", 4)},
        {"13ボトムス", "0040_スカート", "bo_skirt", "bo_skirt", TwoColours("bo_skirt", "bo_skirt_00a", "bo_skirt_00b", 2)},
        // Bare skin heads the leg wear and is left out of the shoes.
        {"14レギンス", "スキン", "leg_skin", "leg_skin", {{"leg_skin", {{"leg_skin_00a"}}}}},
        {"14レギンス", "0010_タイツ", "leg_tights", "leg_tights", TwoColours("leg_tights", "leg_tights_00a", "leg_tights_00b", 2)},
        {"15シューズ", "スキン", "leg_skin", "leg_skin", {{"leg_skin", {{"leg_skin_00a"}}}}},
        {"15シューズ", "0010_パンプス", "foot_pumps", "foot_pumps", TwoColours("foot_pumps", "foot_pumps_00a", "foot_pumps_00b", 3)},
        {"15シューズ", "0020_ロングブーツ", "foot_longboots", "foot_longboots", TwoColours("foot_longboots", "foot_longboots_00a", "foot_longboots_00b", 0, 3)},
        // The set costume.
        {"16エクストラ", "0010_ベロアドレス", "ex_velo", "ex_velo", TwoColours("ex_velo", "ex_velo_00a", "ex_velo_00b", 6, 0)},
        // One accessory of each kind.
        {"21ヘッド", "0010_リボン", "acs_head_ribbon", "acs_head_ribbon", Plus(TwoColours("acs_head_ribbon", "acs_head_ribbon_00a", "acs_head_ribbon_00b", 1), {"acs_head_ribbon_02", {{"acs_head_ribbon_02a", 2}}, true})},
        {"22フェイス", "0010_メガネ", "acs_face_glasses", "acs_face_glasses", TwoColours("acs_face_glasses", "acs_face_glasses_00a", "acs_face_glasses_00b", 0, 2)},
        {"23ネック", "0010_チョーカー", "acs_neck_choker", "acs_neck_choker", Plus(TwoColours("acs_neck_choker", "acs_neck_choker_00a", "acs_neck_choker_00b", 0, 1), {"acs_neck_choker_02", {{"acs_neck_choker_02a", 0, 2}}, true})},
        {"24ブレス", "0010_グローブ", "acs_arm_glove", "acs_arm_glove", TwoColours("acs_arm_glove", "acs_arm_glove_00a", "acs_arm_glove_00b", 1)},
        {"25ウエスト", "0010_ベルト", "acs_body_belt", "acs_body_belt", TwoColours("acs_body_belt", "acs_body_belt_00a", "acs_body_belt_00b", 2)},
    };
    return rows;
}

// The striped colours of the wardrobe: a colour of a top whose picture is not one colour but bands across her,
// from the neckline down to the hem, the ground's and the stripe's in turn (the ground's first). Her top and the
// wardrobe's pictures of that colour (card, design, swatch) show the same bands in the same two colours.
struct DemoStripes {
    const char* texture;
    unsigned char ground[3], stripe[3];
};
inline const DemoStripes kDemoStripes[] = {
    {"in_tops04_00a", {244, 243, 236}, {34, 46, 104}},
    {"in_tops04_00b", {244, 243, 236}, {186, 40, 54}},
};
// How many bands of each colour run down a striped top.
inline constexpr int kStripePairs = 8;

// The sailor top's colours: for each colour of its picture, the body's, the collar's with the line along its
// outer edge, and the scarf's. Her top and the wardrobe's pictures of that colour (card, design) show all of
// them; the swatch shows the body's.
struct DemoSailor {
    const char* texture;
    unsigned char body[3], collar[3], line[3], scarf[3];
};
inline const DemoSailor kDemoSailor[] = {
    {"in_tops12_00a", {246, 246, 240}, {34, 46, 104}, {246, 246, 240}, {196, 36, 50}},
    {"in_tops12_00b", {34, 46, 104}, {246, 246, 240}, {34, 46, 104}, {196, 36, 50}},
};

// The set costume's rule: it goes with hair, skin and head accessories. The hip rules: her hip stays under the
// pants and the set costume, and under what she wears over them, whose rule decides it then.
struct DemoRule {
    const char* costumeKey;
    const char* category;
    int value;
};
inline const DemoRule kDemoRules[] = {
    {"ex_velo", "31ヘア", 1},          {"ex_velo", "41スキン", 1},          {"ex_velo", "21ヘッド", 1},
    {"bo_pantshot", "51パンツ", 1},     {"bo_pantslong", "51パンツ", 1},     {"leg_skin", "51パンツ", 1},
    {"leg_tights", "51パンツ", 1},      {"foot_pumps", "51パンツ", 1},       {"foot_longboots", "51パンツ", 1},
    {"ex_velo", "51パンツ", 1},         {"acs_head_ribbon", "51パンツ", 1},  {"acs_face_glasses", "51パンツ", 1},
    {"acs_neck_choker", "51パンツ", 1}, {"acs_arm_glove", "51パンツ", 1},  {"acs_body_belt", "51パンツ", 1},
};

// What a take earns when nothing is worn of a kind: four ints, then three floats.
struct DemoRemoval {
    int kind;
    int values[4];
    float client[3];
};
inline const DemoRemoval kDemoRemovals[] = {
    {kPartOuter, {1, 0, 2, 0}, {0.5f, 0, 0}},
    {kPartShoes, {0, 1, 0, 2}, {0, 0.25f, 0}},
};

inline const char* const kCoordinateFolder = "media/3d/st/lumira/coordinate/";

// What she wears when the story first meets her (the T-shirt, the hot pants and her hair down), in the story's
// clip of that meeting too, and when the demo screen index dresses her for the dress-up screen: part keys, each
// in its first colour (the key's folder, key + "_00a").
inline const char* const kFirstOutfit[] = {"in_tshirt", "bo_pantshot", "hair_normal"};

// The demo's extension pack: one set costume with one design and one colour in "media/extension/ex_stage.qar",
// whose "script/init_coordinate.nut" (demo/extension/ex_stage/) adds it to the database. Its part model is a
// copy of the shape's; the generators write its files into the pack's folder below the build folder
// ("extension_pack/" + pack), which the build packs.
struct ExtensionPackRow {
    const char* category;
    const char* name;
    const char* pack;
    const char* design;
    const char* texture;
    const char* shape;
};
inline const ExtensionPackRow kExtensionPack = {"16エクストラ", "9010_ステージドレス", "ex_stage", "ex_stage", "ex_stage_00a",
                                                "ex_velo"};

}  // namespace Tavimora::Demo
