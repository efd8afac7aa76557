// The shooting HUD's pictures: the five sheets cut by the atlas table, the caption and talk pictures, the
// effect groups and the capture sprite of the bomb flash; and the HUD's per-frame update and drawing order.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "fps/hud_atlas.h"
#include "fps/task_fps.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_mask.h"

namespace Tavimora {

namespace {

// A name with no HUD sprite is harmless but silent: HudSprite hands back nullSprite_, so the move
// lands there and the misspelt picture simply stays at (0, 0).
struct Place {
    const char* name;
    int x, y;
};

// Where the single sprites stand; the others stay at (0, 0) or are drawn at places of their own.
const Place kPlaces[] = {
    {"sait", 417, 193},
    {"アラート_撮影開始", 334, 200},
    {"アラート_撮影完了", 334, 200},
    {"アラートl_一時停止", 334, 200},
    {"カーソル横", 489, 52},
    {"カーソル縦", 891, 287},
    {"ズームベース", 920, 211},
    {"ズームボール", 867, 233},
    {"フッター", 0, 495},
    {"時計ベース", 203, 15},
    {"コミュゲージベース", 20, 383},
    {"text_コンボ", 874, 459},
    {"face_level01", 52, 56},
    {"face_level02", 52, 56},
    {"face_level03", 52, 56},
    {"face_sad", 52, 56},
    {"ゲージ_ベースプ", 14, 16},
    {"ゲージ_ランプ", 39, 41},
    {"word_drink", 17, 291},
    {"word_lie", 17, 291},
    {"word_sitdown", 17, 291},
    {"word_standup", 17, 291},
    {"bt_commuON", 597, 147},
    {"cmu_talk_on", 593, 144},
    {"cmu_stand_on", 593, 144},
    {"cmu_sit_on", 593, 144},
    {"cmu_lie_on", 593, 144},
    {"cmu_pose_on", 593, 144},
    {"cum_name", 430, 159},
    {"sait_commu", 269, 147},
    {"cmu_talk", 327, 104},
    {"cmu_stand", 327, 104},
    {"cmu_sit", 327, 104},
    {"cmu_lie", 327, 104},
    {"cmu_pose", 327, 104},
    {"mental_01", 87, 25},
    {"mental_02", 87, 25},
    {"mental_03", 87, 25},
    {"mental_04", 87, 25},
    {"mental_05", 87, 25},
    {"vital_01", 24, 94},
    {"vital_02", 24, 94},
    {"vital_03", 24, 94},
    {"vital_04", 24, 94},
    {"vital_05", 24, 94},
    {"vital_06", 24, 94},
    {"vital_07", 24, 94},
    {"vital_08", 24, 94},
    {"vital_09", 24, 94},
    {"vital_10", 24, 94},
};

// The array order is the drawing order, since RenderHud walks the list built from it front to
// back; a later name covers an earlier one. The zoom mask is no sprite, so CreateHud looks each
// name up among the masks first.
const char* const kRenderList[] = {"フレーム", "フッター", "時計ベース", "ズームマスク", "ズームベース", "ズームボール",
                                   "sait", "カーソル横", "カーソル縦", "コミュゲージベース", "ゲージ_ベースプ"};
const char* const kZoomMask = "ズームマスク";
const char* const kLampRow = "ゲージ_ランプ";
// This is not an atlas name but the key CreateHud gives to a second sprite cut from the lamp row,
// so it must not equal the name of a row.
const char* const kLampCopy = "gauge_lamp_add";
const char* const kBarNormal = "commugage_MAX通常";
const char* const kBarUsable = "commugage_MAX使用可";

// The command map: command name, wedge, highlight.
const char* const kCommands[][3] = {{"talk", "cmu_talk", "cmu_talk_on"},   {"stand", "cmu_stand", "cmu_stand_on"},
                                    {"sit", "cmu_sit", "cmu_sit_on"},      {"lie", "cmu_lie", "cmu_lie_on"},
                                    {"break", "cmu_pose", "cmu_pose_on"}};

const char* const kResultNames[] = {"リザルトヘッダ", "リザルトベース", "評価台座", "ico_％", "ico_allpointshot",
                                    "ico_allpointshot青", "ico_RANK", "ico_コーディネート評価", "ico_チャージ",
                                    "ico_総合得点"};
// The first column is the key the sprite gets in resultSprites_, the second the atlas row it comes
// from.
const char* const kRankNames[][2] = {{"A", "評価A"}, {"B", "評価B"}, {"C", "評価C"},
                                     {"D", "評価D"}, {"S", "評価S"}, {"SS", "評価SS"}};

// The grade of a judgement row by its name, tested in this order.
int JudgementGrade(const std::string& name) {
    // The first part found anywhere in the name decides. The parts are compared as spelled here,
    // "perfct" included, so they have to agree with the atlas names.
    const struct {
        const char* part;
        int grade;
    } tests[] = {{"bad", 4}, {"good", 1}, {"great", 2}, {"perfct", 3}, {"poor", 0}};
    for (const auto& t : tests)
        if (name.find(t.part) != std::string::npos) return t.grade;
    return -1;
}

// "数字_combo7" -> 7 small, "数字_combo7青" -> 7 blue, "コンボ数字7" -> 7 large; -1 for other rows.
int ComboDigitOf(const std::string& name, int& kind) {
    static const std::string small = "数字_combo", large = "コンボ数字", blue = "青";
    // Gives the digit at a byte position, or -1 when the position lies past the end or holds
    // something other than '0' to '9'.
    auto digitAt = [&](size_t at) { return at < name.size() && name[at] >= '0' && name[at] <= '9' ? name[at] - '0' : -1; };
    // The name must be the prefix plus one byte (kind 0), or the prefix, one byte and exactly the
    // blue suffix (kind 1). A longer tail such as two digits is refused, so "数字_combo12" ends at
    // -1.
    if (name.compare(0, small.size(), small) == 0 && (name.size() == small.size() + 1 || name.substr(small.size() + 1) == blue)) {
        kind = name.size() == small.size() + 1 ? 0 : 1;
        return digitAt(small.size());
    }
    if (name.compare(0, large.size(), large) == 0 && name.size() == large.size() + 1) {
        kind = 2;
        return digitAt(large.size());
    }
    // kind is left as the caller set it here, so it means something only when the result is not
    // negative.
    return -1;
}

// One sprite of an effect group: its key within the group, the key of a loaded texture and its
// blend mode. Only the value 2 is acted on; another value leaves the sprite's mode as it was
// created.
struct EffectSprite {
    const char* name;
    const char* texture;
    int blend;
};

}  // namespace

// Unlike HudSprite this returns null for an unknown name, so the result has to be tested before
// use.
Gamelib::CSprite* CTaskFPS::HudEffectGroup::Get(const std::string& name) const {
    const auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second;
}

// Never returns null as long as the map is filled through AddHudSprite, which refuses null. An
// unknown name yields the shared nullSprite_, so calls can be chained without a test; the pointer
// is borrowed and must not be released by the caller.
Gamelib::CSprite* CTaskFPS::HudSprite(const std::string& name) {
    const auto it = hudSprites_.find(name);
    return it == hudSprites_.end() ? &nullSprite_ : it->second;
}

// Takes over the caller's reference. With a name already present the first sprite stays and the
// new one is released, so afterwards the caller should fetch the sprite through HudSprite and not
// use its own pointer.
void CTaskFPS::AddHudSprite(const std::string& name, Gamelib::CSprite* sprite) {
    if (!sprite) return;
    if (!hudSprites_.emplace(name, sprite).second) sprite->Release();
}

// Takes over the mask's reference in the same way as AddHudSprite. When the name is a duplicate
// the mask is released and the target is left untouched.
void CTaskFPS::AddHudMaskSprite(const std::string& name, Gamelib::CSpriteMask* mask, Gamelib::CSprite* target) {
    if (!mask) return;
    if (!hudMasks_.emplace(name, mask).second) {
        mask->Release();
        return;
    }
    if (target) target->SetMaskSprite(mask);
}

// Reaches only the sprites in hudSprites_: combo digits, communication bars, effect groups, talk
// pictures and the capture sprite are kept elsewhere. It also hits the sprites CreateHud starts
// hidden, such as the command ring and the lamp copy.
void CTaskFPS::SetHudSpritesAlpha(unsigned alpha) {
    for (auto& [name, sprite] : hudSprites_)
        if (sprite) sprite->Fade(alpha, 0, 0, 0, 0);
}

// Returns 0, or -1 at the first picture that fails to load; in free mode it returns the result of
// SetupFreeMode instead. It starts with ReleaseHud, so it may be called again, also after a
// failure halfway. The order counts: sheets before the sprites cut from them, and sprites before
// the lists, which only store pointers found by name.
int CTaskFPS::CreateHud() {
    ReleaseHud();
    if (freeMode_) return SetupFreeMode();
    CApp* app = GetApp();
    if (!app || !app->GetGraphics()) return -1;
    const Point2D<float> origin(0.0f, 0.0f);

    // The sheets.
    for (const char* sheet : kFpsSheets) {
        if (LoadTexture(sheet, std::string(kFpsSheetFolder) + sheet) < 0) {
            std::fprintf(stderr, "FPS: the HUD sheet %s%s cannot be loaded\n", kFpsSheetFolder, sheet);
            return -1;
        }
        // Noted only after a successful load, so that ReleaseHud gives back exactly the sheets
        // that were loaded.
        sheetKeys_.push_back(sheet);
    }
    // The rows: every row a sprite but the combo digits and the zoom mask.
    const AtlasRow* barNormal = nullptr;
    const AtlasRow* barUsable = nullptr;
    const AtlasRow* lamp = nullptr;
    // Indexed by kind * 10 + digit: 0 to 9 small, 10 to 19 blue, 20 to 29 large. "数字_combo7青"
    // gives kind 1 and digit 7, so it goes to slot 17.
    std::array<const AtlasRow*, 30> comboRows{};
    for (const AtlasRow& row : kFpsHudAtlas) {
        if (row.name == kBarNormal) barNormal = &row;
        if (row.name == kBarUsable) barUsable = &row;
        if (row.name == kLampRow) lamp = &row;
        // The row is copied under its grade, a later row of the same grade replacing an earlier
        // one. There is no continue, so the row becomes an ordinary HUD sprite as well.
        if (row.name.find("判定") != std::string::npos) {
            const int grade = JudgementGrade(row.name);
            if (grade >= 0) judgementRows_[grade] = row;
        }
        const Rect<int> src(row.x, row.y, row.w, row.h);
        int kind = 0;
        // Combo rows skip AddHudSprite; their sprites are made further down and owned by
        // comboDigits_. HudSprite therefore does not find them by name.
        if (const int digit = ComboDigitOf(row.name, kind); digit >= 0) {
            comboRows[size_t(kind * 10 + digit)] = &row;
            continue;
        }
        // No target is passed, because the ball's sprite does not exist yet when this row is
        // reached; the two are joined after the loop.
        if (row.name == kZoomMask) {
            Gamelib::CSpriteMask* mask = CreateMaskSprite(row.file, origin, src);
            if (mask) mask->MaskMove(930, 221, 0, 0, 0);
            AddHudMaskSprite(row.name, mask, nullptr);
            continue;
        }
        AddHudSprite(row.name, CreateSpriteByKey(row.file, origin, src));
    }
    // The zoom ball seen through its mask (the mask comes first in the table).
    if (auto it = hudMasks_.find(kZoomMask); it != hudMasks_.end()) HudSprite("ズームボール")->SetMaskSprite(it->second);
    for (const Place& place : kPlaces) HudSprite(place.name)->Move(place.x, place.y, 0, 0, 0, 0);

    // The captions: place/time, then episode; an empty string shows no caption.
    const struct {
        const std::string& path;
        int x, y;
    } captions[] = {{placeTime_, 23, 405}, {episode_, 24, 381}};
    // The path serves three times: as file path, as texture key and as the sprite's name in
    // hudSprites_. The last lets captionList_ find the sprite again below.
    for (const auto& caption : captions) {
        if (caption.path.empty()) continue;
        if (LoadTexture(caption.path, caption.path) < 0) {
            std::fprintf(stderr, "FPS: the caption picture %s cannot be loaded\n",
                         Os::ConsoleText(caption.path).c_str());
            return -1;
        }
        captionKeys_.push_back(caption.path);
        AddHudSprite(caption.path,
                     CreateSpriteByKey(caption.path, Point2D<float>(float(caption.x), float(caption.y)), {-1, -1, -1, -1}));
    }

    // Digit lists, the combo digit table and its tweens, the gauges, faces and lamp.
    for (int d = 0; d < 10; ++d) clockDigits_.push_back(HudSprite("clock_" + std::to_string(d)));
    // The colon follows the ten digits, so it sits at index 10 and a digit's index equals its
    // value.
    clockDigits_.push_back(HudSprite("時計数字_コロン"));
    for (int d = 0; d < 10; ++d) {
        // The order small, blue, large has to match the kinds 0, 1, 2 from ComboDigitOf, as the
        // loop below pairs them by index.
        Gamelib::CSprite** slots[3] = {&comboDigits_[size_t(d)].small, &comboDigits_[size_t(d)].blue,
                                       &comboDigits_[size_t(d)].large};
        for (int kind = 0; kind < 3; ++kind) {
            const AtlasRow* row = comboRows[size_t(kind * 10 + d)];
            if (!row) continue;
            *slots[kind] = CreateSpriteByKey(row->file, origin, {row->x, row->y, row->w, row->h});
            if (*slots[kind]) (*slots[kind])->Fade(0, 0, 0, 0, 0);
        }
    }
    // The tweens start at 0, matching the digit sprites that were just faded to 0.
    for (auto& fade : digitFades_) {
        fade.Reset();
        fade.SetCurrent(0.0f);
        fade.SetFrom(0.0f);
    }
    // Current and start value are set alike, so each drop rests at y 349 until it is given a new
    // course.
    for (auto& drop : digitDrops_) {
        drop.Reset();
        drop.SetCurrent({0.0f, 349.0f});
        drop.SetFrom({0.0f, 349.0f});
    }
    comboLabel_ = HudSprite("text_コンボ");
    comboLabel_->Fade(0, 0, 0, 0, 0);
    for (int d = 0; d < 10; ++d) scoreDigits_.push_back(HudSprite("数字_score" + std::to_string(d)));
    char name[32];
    // The names count from 1 and the list from 0: "mental_01" is tensionGauge_[0]. The vital gauge
    // below is shifted in the same way, with "vital_10" at index 9.
    for (int i = 1; i <= 5; ++i) {
        std::snprintf(name, sizeof name, "mental_%02d", i);
        tensionGauge_.push_back(HudSprite(name));
    }
    for (int i = 1; i <= 10; ++i) {
        std::snprintf(name, sizeof name, "vital_%02d", i);
        vitalGauge_.push_back(HudSprite(name));
    }
    if (lamp) {
        Gamelib::CSprite* copy = CreateSpriteByKey(lamp->file, origin, {lamp->x, lamp->y, lamp->w, lamp->h});
        AddHudSprite(kLampCopy, copy);
        // Goes through HudSprite instead of copy, which may be null. The position repeats the
        // lamp's entry in kPlaces, so the two have to be changed together for the copy to stay on
        // top of the lamp.
        HudSprite(kLampCopy)->Move(39, 41, 0, 0, 0, 0);
        HudSprite(kLampCopy)->SetBlendMode(2);
        HudSprite(kLampCopy)->Fade(0, 0, 0, 0, 0);
    }
    // The positions are fixed: 0 to 2 the levels, 3 the sad face, 4 the lamp, 5 its copy. A
    // missing picture puts nullSprite_ in its slot, so the later indices do not shift.
    for (const char* face : {"face_level01", "face_level02", "face_level03", "face_sad", kLampRow, kLampCopy})
        faces_.push_back(HudSprite(face));
    for (const char* sprite : kRenderList) {
        // Masks live only in hudMasks_; asking HudSprite for one would put nullSprite_ in the
        // list.
        if (const auto mask = hudMasks_.find(sprite); mask != hudMasks_.end()) {
            renderList_.push_back(mask->second);
        } else {
            renderList_.push_back(HudSprite(sprite));
        }
    }
    // Drawn in this order, the episode before the place and time, which is the reverse of the
    // order they were created in.
    for (const std::string* caption : {&episode_, &placeTime_})
        if (!caption->empty()) captionList_.push_back(HudSprite(*caption));

    // The communication gauge: ten bars 8 pixels apart, growing from their left edge.
    for (int i = 0; i < 10 && barNormal && barUsable; ++i) {
        CommunicationGaugeBar& bar = commBars_[size_t(i)];
        // Bar 0 stands at y 496 and bar 9 at 496 - 72 = 424.
        const int y = 496 - 8 * i;
        // Each call makes a separate sprite that belongs to commBars_ and not to hudSprites_.
        // ReleaseHud has to release the bars on their own, and the sprite loop in UpdateHud does
        // not step them.
        auto cut = [&](const AtlasRow* row) {
            Gamelib::CSprite* sprite = CreateSpriteByKey(row->file, origin, {row->x, row->y, row->w, row->h});
            if (sprite) sprite->Move(23, y, 0, 0, 0, 0);
            return sprite;
        };
        bar.normal = cut(barNormal);
        bar.normalCopy = cut(barNormal);
        bar.usable = cut(barUsable);
        bar.usableCopy = cut(barUsable);
        if (!bar.normal || !bar.normalCopy || !bar.usable || !bar.usableCopy) continue;
        bar.normalCopy->Fade(0, 0, 0, 0, 0);
        for (Gamelib::CSprite* sprite : {bar.normal, bar.normalCopy, bar.usable}) sprite->SetOrigin({0.0f, 0.5f});
        bar.normalCopy->SetBlendMode(2);
        bar.usableCopy->SetBlendMode(2);
    }

    // Indicators, the command ring and its map.
    for (const char* sprite : {"カーソル横", "カーソル縦", "ズームボール"}) indicators_.push_back(HudSprite(sprite));
    for (const char* sprite : {"cum_name", "sait_commu", "cmu_talk", "cmu_stand", "cmu_sit", "cmu_lie", "cmu_pose"})
        ringList_.push_back(HudSprite(sprite));
    for (const auto& command : kCommands) commands_[command[0]] = {HudSprite(command[1]), HudSprite(command[2])};
    // The highlights go in by command key, not in the order of kCommands: break, lie, sit, stand,
    // talk. After the seven sprites above they take the indices 7 to 11, and "bt_commuON" follows
    // at 12.
    for (const auto& [command, sprites] : commands_) ringList_.push_back(sprites.highlight);  // name order
    ringList_.push_back(HudSprite("bt_commuON"));
    HudSprite("bt_commuON")->SetBlendMode(2);
    // The whole ring starts invisible; it must be faded in before DrawCommandRing can show
    // anything.
    for (Gamelib::CSprite* sprite : ringList_) sprite->Fade(0, 0, 0, 0, 0);

    // Bomb icon and the four effect groups.
    bombIcon_ = HudSprite("ico_allpointshot");
    for (HudEffectGroup& group : effectGroups_) {
        group.phase = 0;
        group.mark = 0;
        group.order.clear();
    }
    // Gives an empty path for a key that is not in the table.
    auto effectPath = [](const char* key) {
        for (const FpsEffectPicture& picture : kFpsEffectPictures)
            if (std::strcmp(picture.key, key) == 0) return std::string(picture.path);
        return std::string();
    };
    // Loads the textures first, since the sprites refer to them by key. A texture that fails ends
    // the fill with false, while a sprite that cannot be made is only left out. The order list
    // keeps the sprites in the sequence given, which the map by name would lose.
    auto fill = [&](HudEffectGroup& group, std::initializer_list<const char*> textures,
                    std::initializer_list<EffectSprite> sprites, int x, int y, bool centred) {
        for (const char* key : textures) {
            const std::string path = effectPath(key);
            if (LoadTexture(key, path) < 0) {
                std::fprintf(stderr, "FPS: the effect picture %s cannot be loaded\n", Os::ConsoleText(path).c_str());
                return false;
            }
            // Each group notes the textures it loaded itself, and ReleaseHud releases them per
            // group. A key used by two groups, such as "lvup_ef05", is thus loaded twice and
            // released twice.
            group.textures[key] = path;
        }
        for (const EffectSprite& s : sprites) {
            Gamelib::CSprite* sprite = CreateSpriteByKey(s.texture, Point2D<float>(float(x), float(y)), {-1, -1, -1, -1});
            if (!sprite) continue;
            if (centred && sprite->GetTexture()) {
                const Point2D<int> size = sprite->GetTexture()->GetSize();
                // Replaces x and y: the picture's middle goes to (512, 288), the middle of a 1024
                // by 576 screen. A picture of 400 by 200 would be put at (312, 188).
                sprite->Move(512 - size.x / 2, 288 - size.y / 2, 0, 0, 0, 0);
            }
            if (s.blend == 2) sprite->SetBlendMode(2);
            if (!group.sprites.emplace(s.name, sprite).second) {
                sprite->Release();
                continue;
            }
            group.order.push_back(sprite);
        }
        return true;
    };
    // The groups are filled from left to right and the first failure skips the rest. The level-up
    // flash must succeed before the burst group below, which borrows its textures.
    if (!fill(effectGroups_[kTimeAlertGroup], {"timeup_ef02"},
              {{"LvUPEF100", "timeup_ef02", 2}, {"LvUPEF200", "timeup_ef02", 2}}, kClockFlashX, kClockFlashY, false) ||
        !fill(effectGroups_[kComboBurstGroup], {"lvup_ef05", "lvup_ef06"},
              {{"LvUPEF100", "lvup_ef05", 2}, {"LvUPEF150", "lvup_ef05", 2}, {"LvUPEF250", "lvup_ef06", 2}}, 740, 260,
              false) ||
        !fill(effectGroups_[kLevelUpFlashGroup], {"lvup_ef03", "lvup_ef04", "lvup_ef05", "lvup_ef06", "lvup_ef07"},
              {{"LvUPEF100", "lvup_ef05", 2},
               {"LvUPEF200", "lvup_ef05", 2},
               {"LvUPEF300", "lvup_ef06", 2},
               {"LvUPEF400", "lvup_ef07", 2},
               {"LvUPEF500", "lvup_ef04", 2},
               {"LvUPEF600", "lvup_ef07", 2}},
              0, 0, false))
        return -1;
    HudEffectGroup& burst = effectGroups_[kLevelUpBurstGroup];
    // The curtain covers the full 1024 by 576 and is pushed first, so it precedes the other
    // sprites in the group's order.
    if (Gamelib::CSprite* curtain = CreateColorSprite(Color(255, 255, 255, 255), origin, {0, 0, 1024, 576})) {
        curtain->SetBlendMode(2);
        burst.sprites["白幕"] = curtain;
        burst.order.push_back(curtain);
    }
    // The texture list is empty because the level-up flash group has already loaded "lvup_ef03" to
    // "lvup_ef05". With nothing to load the fill cannot return false, so its result is not tested.
    fill(burst, {},
         {{"LvUPEF100", "lvup_ef04", 2},
          {"LvUPEF100b", "lvup_ef04", 2},
          {"LvUPEF100c", "lvup_ef04", 2},
          {"LvUPEF100d", "lvup_ef04", 2},
          {"LvUPEF100e", "lvup_ef04", 2},
          {"LvUPEF100f", "lvup_ef04", 2},
          {"LvUPEF200", "lvup_ef05", 2},
          {"LvUPEF300a", "lvup_ef03", 1},
          {"LvUPEF300b", "lvup_ef03", 1},
          {"LvUPEF300c", "lvup_ef03", 1}},
         0, 0, true);

    // The result panel's sprites and digits.
    resultSprites_.clear();
    resultScoreDigits_.clear();
    resultDigits_.clear();
    // These maps and lists borrow their pointers from hudSprites_, which stays the owner; they are
    // cleared and never released.
    for (const char* sprite : kResultNames) resultSprites_[sprite] = HudSprite(sprite);
    for (const auto& rank : kRankNames) resultSprites_[rank[0]] = HudSprite(rank[1]);
    for (int d = 0; d < 10; ++d) {
        resultScoreDigits_.push_back(HudSprite("リザルト数字_score" + std::to_string(d)));
        resultDigits_.push_back(HudSprite("リザルト数字_" + std::to_string(d)));
    }

    // The talk pictures.
    for (auto& [level, lines] : talkLines_)
        for (TalkLine& line : lines) {
            // ReleaseHud does not touch the talk lines, so a line may still have its sprite from
            // an earlier call; it is kept and not loaded again.
            if (line.sprite) continue;
            Korvo::ITexture* texture = app->GetGraphics()->LoadTexture(line.text.c_str(), 1, 0);
            if (!texture) {
                std::fprintf(stderr, "FPS: the talk picture %s cannot be loaded\n", Os::ConsoleText(line.text).c_str());
                return -1;
            }
            const Point2D<int> size = texture->GetSize();
            line.sprite = new Gamelib::CSprite(app, texture, {17, 291}, Rect<float>(0, 0, float(size.x), float(size.y)), 0, 0);
            // The local reference is given up only once the sprite has been built on the texture.
            texture->Release();
            line.sprite->Create();
        }

    // The capture target of the bomb flash.
    captureTarget_ = app->GetGraphics()->CreateRenderTarget(-1, -1);
    if (!captureTarget_) {
        std::fprintf(stderr, "FPS: the HUD's capture target cannot be made\n");
        return -1;
    }
    // The sprite covers the whole target, whose size is read back because it was created with -1,
    // -1. The target's own reference is kept in captureTarget_ until ReleaseHud.
    const Point2D<int> size = captureTarget_->GetSize();
    captureSprite_ = new Gamelib::CSprite(app, captureTarget_, {0, 0}, Rect<float>(0, 0, float(size.x), float(size.y)), 0, 0);
    captureSprite_->Create();
    captureSprite_->SetBlendMode(2);
    captureSprite_->Fade(0, 0, 0, 0, 0);
    return 0;
}

// Gives back what CreateHud made, including a half-built HUD. Borrowed pointers are cleared first,
// then the sprites and masks are released, and the textures of the sheets and captions after the
// sprites that use them. The talk pictures stay.
void CTaskFPS::ReleaseHud() {
    SafeRelease(captureSprite_);
    SafeRelease(captureTarget_);
    // Only forgotten, not released.
    wordPopup_ = nullptr;
    for (JudgementPopup& popup : popups_) ReleasePopup(popup);
    popups_.clear();
    // These lists hold borrowed pointers, possibly to nullSprite_, so releasing their entries
    // would release sprites twice or hit the shared one.
    for (auto* list : {&renderList_, &captionList_, &clockDigits_, &scoreDigits_, &tensionGauge_, &vitalGauge_, &faces_,
                       &indicators_, &ringList_})
        list->clear();
    commands_.clear();
    comboLabel_ = nullptr;
    bombIcon_ = nullptr;
    for (CommunicationGaugeBar& bar : commBars_) {
        SafeRelease(bar.normal);
        SafeRelease(bar.normalCopy);
        SafeRelease(bar.usable);
        SafeRelease(bar.usableCopy);
    }
    for (ComboDigitSprites& digit : comboDigits_) {
        SafeRelease(digit.small);
        SafeRelease(digit.blue);
        SafeRelease(digit.large);
    }
    resultSprites_.clear();
    resultScoreDigits_.clear();
    resultDigits_.clear();
    // Needs no null test, because AddHudSprite never stores null.
    for (auto& [name, sprite] : hudSprites_) sprite->Release();
    hudSprites_.clear();
    for (auto& [name, mask] : hudMasks_) mask->Release();
    hudMasks_.clear();
    judgementRows_.clear();
    for (const std::string& key : sheetKeys_) ReleaseTexture(key);
    sheetKeys_.clear();
    for (const std::string& key : captionKeys_) ReleaseTexture(key);
    captionKeys_.clear();
    for (HudEffectGroup& group : effectGroups_) {
        // Within a group too the sprites go before their textures.
        for (auto& [name, sprite] : group.sprites) sprite->Release();
        group.sprites.clear();
        group.order.clear();
        for (const auto& [key, path] : group.textures) ReleaseTexture(key);
        group.textures.clear();
        group.phase = 0;
    }
}

// In free mode only the F4 toggle and UpdateFreeMode run. Otherwise the gauges and state effects
// are updated before the sprites are stepped, so a fade or move they start on a HUD sprite already
// advances in the same frame.
void CTaskFPS::UpdateHud() {
    if (freeMode_) {
        if (IsKeyTriggered(Korvo::Key::F4, Korvo::kKeyPushed, 0)) overlayVisible_ = !overlayVisible_;
        UpdateFreeMode();
        return;
    }
    UpdateIndicators();
    UpdateTensionGauge();
    UpdateVitalGauge();
    UpdateCommunicationGauge();
    UpdateFaces();
    UpdateCommandRing();
    UpdateJudgementPopups();
    switch (state_) {
        case kStateReady: UpdateReadyAlert(); break;
        case kStateCommandChange:
            UpdatePoseChangeWait();
            UpdateWordPopup();
            break;
        case kStatePlay:
        case kStateBreak: UpdateWordPopup(); break;
        case kStateLevelUp:
            UpdateWordPopup();
            UpdateLevelUpEffect();
            break;
        case kStateTimeUp: UpdateTimeUp(); break;
        // The remaining states, such as the command choice and the result, have no step of their
        // own here; the gauges above and the sprites below are still updated.
        default: break;
    }
    for (auto& [name, sprite] : hudSprites_) sprite->Update();
    if (captureSprite_) {
        captureSprite_->Update();
        // Whoever shows the flash only has to bring the sprite up to 0.6 or more; once it rests,
        // the fade to 0 starts here. While that runs IsFading holds off a restart, and at alpha 0
        // the last test fails, so it fades out once per flash.
        if (!captureSprite_->IsFading() && !captureSprite_->IsScaling() && !captureSprite_->IsMoving() &&
            captureSprite_->GetAlpha() >= 0.6f)
            captureSprite_->Fade(0, 200, 0, 0, 0);
    }
}

// Draws from back to front: captured picture, fixed pictures, gauges, captions, then what belongs
// to the state. The opening draws nothing. The lists are not tested for null, as they are filled
// from HudSprite and hudMasks_.
void CTaskFPS::RenderHud() {
    if (freeMode_) {
        if (overlayVisible_) RenderFreeOverlay();
        return;
    }
    if (state_ == kStateOpening) return;
    if (captureSprite_) captureSprite_->Render();
    for (Gamelib::CSprite* sprite : renderList_) sprite->Render();
    // From time up onwards the gauges and digits vanish, while the fixed pictures of renderList_
    // remain. The bonus entry is not excluded and still shows both.
    if (state_ != kStateTimeUp && state_ != kStateResult && state_ != kStateGameOver) {
        DrawClock();
        DrawCombo();
        DrawScore();
        DrawTensionGauge();
        DrawVitalGauge();
        DrawCommunicationGauge();
        DrawFaces();
        DrawJudgementPopups();
        DrawBombIcons();
    }
    for (Gamelib::CSprite* sprite : captionList_) sprite->Render();
    switch (state_) {
        case kStateReady: DrawReadyAlert(); break;
        case kStateCommand: DrawCommandRing(); break;
        case kStateLevelUp:
            DrawWordPopup();
            DrawLevelUpEffect();
            break;
        case kStateTimeUp: DrawTimeUp(); break;
        case kStateBonusIn: RenderBonusIn(); break;
        case kStateResult:
        case kStateGameOver: RenderResult(); break;
        // Covers play, break and the command change. The command choice has its own case above, so
        // no word popup is drawn over the ring.
        default: DrawWordPopup(); break;
    }
}

}  // namespace Tavimora
