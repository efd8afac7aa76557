// 体験版の衣装データベース: ジャンル、衣装、デザイン、カラー、コーディネートのルール、肌の色、反応。
// Built once per run of the game (a restart to the title skips this file); the player's unlocks are read
// over it by LoadCostumeState in main.nut. Extension packs add their costumes at the two markers.

local costumes = TavimoraSys("costumes");

// A costume (category, display name, model key) with every design and colour enabled. Each design is
// [design, colours] and each colour [texture, mainstream, subculture, active, passive, client1 .. client4];
// values left out are 0. A design [design, colours, true] stays locked until the player wins it.
local function Costume(category, name, key, designs) {
    costumes.AddCostumeParameter(category, name, key);
    foreach (design in designs) {
        local d = design[0];
        costumes.AddCostumeParameterDesign(category, name, d);
        foreach (colour in design[1]) {
            local texture = colour[0];
            local value = @(i, none) i < colour.len() ? colour[i] : none;
            costumes.AddCostumeParameterColor(category, name, d, key, texture);
            costumes.AddCostumeParameterMainstream(category, name, d, texture, value(1, 0));
            costumes.AddCostumeParameterSubculture(category, name, d, texture, value(2, 0));
            costumes.AddCostumeParameterActive(category, name, d, texture, value(3, 0));
            costumes.AddCostumeParameterPassive(category, name, d, texture, value(4, 0));
            costumes.AddCostumeParameterClient1(category, name, d, texture, value(5, 0.0));
            costumes.AddCostumeParameterClient2(category, name, d, texture, value(6, 0.0));
            costumes.AddCostumeParameterClient3(category, name, d, texture, value(7, 0.0));
            costumes.AddCostumeParameterClient4(category, name, d, texture, value(8, 0.0));
            if (design.len() < 3 || !design[2]) costumes.SetEnabledCostume(category, name, d, texture);
        }
    }
}

// One design in the two colours a and b.
local function TwoColours(design, a, b, mainstream = 1, subculture = 0) {
    return [[design, [[a, mainstream, subculture, 1, 0, 0.5], [b, mainstream + 1, subculture, 0, 1, 0.0, 0.5]]]];
}

// Hair and skin have no empty entry; the set costume allows both.
Costume("31ヘア", "0010_ノーマル", "hair_normal", TwoColours("hair_normal", "hair_normal_00a", "hair_normal_00b"));
Costume("31ヘア", "0020_ストレート", "hair_front", TwoColours("hair_front", "hair_front_00a", "hair_front_00b", 2));
Costume("31ヘア", "0030_カール", "hair_curl", TwoColours("hair_curl", "hair_curl_00a", "hair_curl_00b", 3));
// Outer wear: a jacket with two designs.
Costume("11アウター", "0010_ジャケット", "out_jacket", [
    ["out_jacket", [["out_jacket_00a", 3, 0, 2, 0, 1.0], ["out_jacket_00b", 4, 0, 1, 0, 0.0, 1.0]]],
    ["out_jacket_02", [["out_jacket_02a", 5, 0, 0, 1, 0.0, 0.0, 1.0]]]]);
Costume("11アウター", "0020_ネコパーカー", "out_neko", TwoColours("out_neko", "out_neko_00a", "out_neko_00b", 0, 6));
// Tops: sixteen costumes, each with a key of its own (a key names the costume's model and its name, card and
// text pictures).
Costume("12トップス", "0010_Tシャツ", "in_tshirt", TwoColours("in_tshirt", "in_tshirt_00a", "in_tshirt_00b", 1));
Costume("12トップス", "0020_シャツ", "in_shirt", [
    ["in_shirt", [["in_shirt_00a", 1]]], ["in_shirt_02", [["in_shirt_02a", 2]]], ["in_shirt_03", [["in_shirt_03a", 3]]],
    ["in_shirt_04", [["in_shirt_04a", 4]]], ["in_shirt_05", [["in_shirt_05a", 5]]], ["in_shirt_06", [["in_shirt_06a", 6]]]]);
Costume("12トップス", "0030_タンクトップ", "in_tank", [
    ["in_tank", [["in_tank_00a", 1, 0, 1, 0, 0.25], ["in_tank_00b", 5, 0, 0, 1, 0.0, 0.25], ["in_tank_00c", 9, 0, 1, 1, 0.0, 0.0, 0.25]]],
    ["in_tank_02", [["in_tank_02a", 0, 3]]],
    ["in_tank_03", [["in_tank_03a", 0, 7]]]]);
Costume("12トップス", "0040_ボーダー", "in_tops04", TwoColours("in_tops04", "in_tops04_00a", "in_tops04_00b", 2));
Costume("12トップス", "0050_ブラウス", "in_tops05", TwoColours("in_tops05", "in_tops05_00a", "in_tops05_00b", 3));
Costume("12トップス", "0060_ニット", "in_tops06", TwoColours("in_tops06", "in_tops06_00a", "in_tops06_00b", 4));
Costume("12トップス", @"0070_キャミソール", "in_tops07", TwoColours("in_tops07", "in_tops07_00a", "in_tops07_00b", 0, -1));
Costume("12トップス", "0080_パーカー", "in_tops08", TwoColours("in_tops08", "in_tops08_00a", "in_tops08_00b", 0, 2));
Costume("12トップス", "0090_ポロシャツ", "in_tops09", TwoColours("in_tops09", "in_tops09_00a", "in_tops09_00b", 5));
Costume("12トップス", "0100_チュニック", "in_tops10", TwoColours("in_tops10", "in_tops10_00a", "in_tops10_00b", 6));
Costume("12トップス", "0110_ベスト", "in_tops11", TwoColours("in_tops11", "in_tops11_00a", "in_tops11_00b", 7));
Costume("12トップス", "0120_セーラー", "in_tops12", TwoColours("in_tops12", "in_tops12_00a", "in_tops12_00b", 0, 4));
Costume("12トップス", "0130_チューブトップ", "in_tops13", TwoColours("in_tops13", "in_tops13_00a", "in_tops13_00b", 8));
Costume("12トップス", "0140_スウェット", "in_tops14", TwoColours("in_tops14", "in_tops14_00a", "in_tops14_00b", 1, 1));
Costume("12トップス", "0150_ジャージ", "in_tops15", TwoColours("in_tops15", "in_tops15_00a", "in_tops15_00b", 2, 0));
Costume("12トップス", "0160_ロングタンク", "in_tops16", [["in_tops16", [["in_tops16_00a", 3]]]]);
// Bottoms: the base hot pants first.
Costume("13ボトムス", "0010_ホットパンツ", "bo_pantshot", TwoColours("bo_pantshot", "bo_pantshot_00a", "bo_pantshot_00b", 1));
Costume("13ボトムス", "0020_フレアスカート", "bo_flare", [
    ["bo_flare", [["bo_flare_00a", 2, 0, 1, 0, 0.0, 0.0, 0.0, 1.0], ["bo_flare_00b", 3]]],
    ["bo_flare_02", [["bo_flare_02a", 0, 5]]]]);
Costume("13ボトムス", "0030_ロングパンツ", "bo_pantslong", TwoColours("bo_pantslong", "bo_pantslong_00a", "bo_pantslong_00b", 4));
Costume("13ボトムス", "0040_スカート", "bo_skirt", TwoColours("bo_skirt", "bo_skirt_00a", "bo_skirt_00b", 2));
// Bare skin heads the leg wear and the shoes.
Costume("14レギンス", "スキン", "leg_skin", [["leg_skin", [["leg_skin_00a"]]]]);
Costume("14レギンス", "0010_タイツ", "leg_tights", TwoColours("leg_tights", "leg_tights_00a", "leg_tights_00b", 2));
Costume("15シューズ", "スキン", "leg_skin", [["leg_skin", [["leg_skin_00a"]]]]);
Costume("15シューズ", "0010_パンプス", "foot_pumps", TwoColours("foot_pumps", "foot_pumps_00a", "foot_pumps_00b", 3));
Costume("15シューズ", "0020_ロングブーツ", "foot_longboots", TwoColours("foot_longboots", "foot_longboots_00a", "foot_longboots_00b", 0, 3));
// The set costume.
Costume("16エクストラ", "0010_ベロアドレス", "ex_velo", TwoColours("ex_velo", "ex_velo_00a", "ex_velo_00b", 6, 0));
// One accessory of each kind.
// The ribbon's and the choker's second designs are won from the studio shoot's sub-target.
Costume("21ヘッド", "0010_リボン", "acs_head_ribbon", [
    ["acs_head_ribbon", [["acs_head_ribbon_00a", 1, 0, 1, 0, 0.5], ["acs_head_ribbon_00b", 2, 0, 0, 1, 0.0, 0.5]]],
    ["acs_head_ribbon_02", [["acs_head_ribbon_02a", 2]], true]]);
Costume("22フェイス", "0010_メガネ", "acs_face_glasses", TwoColours("acs_face_glasses", "acs_face_glasses_00a", "acs_face_glasses_00b", 0, 2));
Costume("23ネック", "0010_チョーカー", "acs_neck_choker", [
    ["acs_neck_choker", [["acs_neck_choker_00a", 0, 1, 1, 0, 0.5], ["acs_neck_choker_00b", 1, 1, 0, 1, 0.0, 0.5]]],
    ["acs_neck_choker_02", [["acs_neck_choker_02a", 0, 2]], true]]);
Costume("24ブレス", "0010_グローブ", "acs_arm_glove", TwoColours("acs_arm_glove", "acs_arm_glove_00a", "acs_arm_glove_00b", 1));
Costume("25ウエスト", "0010_ベルト", "acs_body_belt", TwoColours("acs_body_belt", "acs_body_belt_00a", "acs_body_belt_00b", 2));

// The skin colours.
Costume("41スキン", "0010_ナチュラル", "skin_normal", [["skin_normal_00", [["skin_normal_00a"]]]]);
Costume("41スキン", "0020_こんがり小麦色", "skin_hiyake", [["skin_hiyake_00", [["skin_hiyake_00a"]]]]);
Costume("41スキン", "0030_セクシー水着あと", "skin_hiyake02", [["skin_hiyake02_00", [["skin_hiyake02_00a"]]]]);

// Costumes of the extension packs.
//!extra_coordinate!//

// The set costume goes with hair, skin and head accessories. Her hip (her underwear) stays under the pants and
// the set costume, and under what she wears over them, whose rule decides it then: without it her skin would be
// open under them.
costumes.SetCoordinateRule("ex_velo", "31ヘア", 1);
costumes.SetCoordinateRule("ex_velo", "41スキン", 1);
costumes.SetCoordinateRule("ex_velo", "21ヘッド", 1);
foreach (key in ["bo_pantshot", "bo_pantslong", "leg_skin", "leg_tights", "foot_pumps", "foot_longboots", "ex_velo",
                 "acs_head_ribbon", "acs_face_glasses", "acs_neck_choker", "acs_arm_glove", "acs_body_belt"])
    costumes.SetCoordinateRule(key, "51パンツ", 1);
// Rules of the extension packs.
//!coordinate_rule!//

// What a take earns when no outer wear or no shoes are worn.
SetRemovedCoordinateParameter_Outer(1, 0, 2, 0, 0.5, 0.0, 0.0);
SetRemovedCoordinateParameter_Foot(0, 1, 0, 2, 0.0, 0.25, 0.0);

// How the heroine takes a change of costume: a smile from the start, a blush once the outfit is close to
// what the client wishes.
ClearImpressAction();
AddImpressFace(0, "mouth_smile", 0);
AddImpressEffect(30, "tere", 300, 1.0, 0, 0);
