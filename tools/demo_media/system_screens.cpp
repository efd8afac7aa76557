#include "system_screens.h"

#include <cstdio>
#include <string>

#include "screens/dressup/dressup_atlas.h"
#include "screens/system/backlog_atlas.h"
#include "screens/system/config_atlas.h"
#include "screens/system/menu_atlas.h"
#include "screens/system/order_sheet.h"
#include "screens/system/save_load_atlas.h"

namespace DemoMedia {

namespace {

template <std::size_t N>
SystemPicture Sheet(const char* path, int size, const Tavimora::AtlasRow (&rows)[N]) {
    return {path, size, size, std::vector<Tavimora::AtlasRow>(rows, rows + N)};
}

// One labelled piece of its own size.
SystemPicture Piece(const std::string& path, int w, int h, const std::string& label) {
    return {path, w, h, {Tavimora::AtlasRow{label, w, h, 0, 0, ""}}};
}

struct ConfigPage {
    const char* key;
    int items;
    int firstItem;  // the operation page numbers its panels from 00
    int baseWidth;
    const char* title;
};

const ConfigPage kConfigPages[] = {
    {"default", 1, -1, 114, "txt_DEFAULT"},       {"text", 4, 1, 512, "txt_TEXT_CONTROL"},
    {"sound", 6, 1, 778, "txt_SOUND_CONTROL"},    {"screen", 4, 1, 512, "txt_SCREEN_DISPLAY"},
    {"graphic", 6, 1, 778, "txt_GRHAPHIC_QUALITY "}, {"operation", 4, 0, 512, "txt_OPERATION_CONTROL"},
};

std::vector<SystemPicture> BuildPictures() {
    std::vector<SystemPicture> out;
    out.push_back(Sheet("cg/sys/menu/menu_00.png", Tavimora::kMenuSheetSize, Tavimora::kMenuAtlas));
    out.push_back(Sheet("cg/sys/backlog/backlog_00.png", Tavimora::kBacklogSheetSize, Tavimora::kBacklogAtlas));
    out.push_back(Sheet("cg/sys/save/sava_00.png", Tavimora::kSaveLoadSheetSize, Tavimora::kSaveLoadAtlas));
    out.push_back(Sheet("cg/sys/config/config_00.png", Tavimora::kConfigSheetSize, Tavimora::kConfigAtlas));
    // The position chart's sheet, from the dress-up screen's table of it (both screens cut it).
    out.push_back(Sheet("cg/sys/posi/posi_00.png", Tavimora::kDressupSheetSize, Tavimora::kPositionAtlas));
    out.push_back(Sheet("cg/sys/cos/order_00.png", Tavimora::kOrderSheetSize, Tavimora::kOrderSheetPieces));

    // The save list's pictures: slot numbers, the episode, save-point and position of the demo story, the cursor.
    for (int slot = 1; slot <= 99; ++slot) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d", slot);
        out.push_back(Piece((std::string("cg/sys/save/num/") + name + ".png"), 36, 25, name));
    }
    out.push_back(Piece("cg/sys/save/episode/Prologue.png", 128, 25, "Prologue"));
    out.push_back(Piece("cg/sys/save/point/はじまり.png", 128, 25, "はじまり"));
    out.push_back(Piece("cg/sys/save/position/ep00.png", 128, 25, "ep00"));
    out.push_back(Piece("cg/sys/save/episode/Episode1.png", 128, 25, "Episode1"));
    out.push_back(Piece("cg/sys/save/point/海辺にて.png", 128, 25, "海辺にて"));
    out.push_back(Piece("cg/sys/save/position/ep01.png", 128, 25, "ep01"));
    out.push_back(Piece("cg/sys/save/装備中アイコン.png", 24, 24, "▶"));
    // The position chart's picture of the heroine's current position.
    out.push_back(Piece("cg/sys/posi/position/ep00.png", 200, 150, "ep00"));
    out.push_back(Piece("cg/sys/posi/position/ep01.png", 200, 150, "ep01"));

    // The settings pages: bases, names, titles and the panels of their items.
    out.push_back(Piece("cg/sys/config/default/txt_default.png", 300, 28, "default"));
    for (const ConfigPage& page : kConfigPages) {
        const std::string folder = std::string("cg/sys/config/") + page.key + "/";
        out.push_back(Piece((folder + "base_" + page.key + ".png"), page.baseWidth, 120,
                            std::string("base_") + page.key));
        out.push_back(Piece((folder + "name_" + page.key + ".png"), 200, 22, std::string("name_") + page.key));
        out.push_back(Piece((folder + page.title + ".png"), 300, 28, page.title));
        for (int i = 0; i < page.items; ++i) {
            std::string name = std::string("st_") + page.key;
            if (page.firstItem >= 0) {
                char number[8];
                std::snprintf(number, sizeof number, "%02d", page.firstItem + i);
                name += number;
            }
            out.push_back(Piece((folder + name + ".png"), 672, 200, name));
        }
    }
    out.push_back(Piece("cg/sys/config/screen/st_screen01_no.png", 672, 200, "st_screen01_no"));
    return out;
}

}  // namespace

const std::vector<SystemPicture>& SystemScreenPictures() {
    static const std::vector<SystemPicture> pictures = BuildPictures();
    return pictures;
}

const std::vector<SystemTone>& SystemScreenTones() {
    static const std::vector<SystemTone> tones = {
        {"sound/se/se_sys_title_menu_over.ogg", 1480.0f, 30},
        {"sound/se/se_sys_cos_over.ogg", 1397.0f, 30},
        {"sound/se/se_sys_order_over.ogg", 1319.0f, 30},
        {"sound/se/se_sys_config_icon_over.ogg", 1245.0f, 30},
        {"sound/se/se_sys_config_icon_click.ogg", 932.0f, 60},
        {"sound/se/se_sys_config_category_over.ogg", 1175.0f, 30},
        {"sound/se/se_sys_config_arrow_over.ogg", 1109.0f, 30},
        {"sound/se/se_sys_config_over.ogg", 1047.0f, 30},
        {"sound/se/se_sys_config_click.ogg", 831.0f, 60},
        {"sound/se/se_sys_config_move.ogg", 698.0f, 80},
        {"sound/se/se_sys_config_volume_se.ogg", 740.0f, 150},
        {"sound/se/se_sys_config_volume_voice.ogg", 392.0f, 300},
        {"sound/se/se_sys_config_test.ogg", 349.0f, 300},
        {"sound/se/se_camera_shutter01a.ogg", 2093.0f, 60},
        {"sound/se/se_camera_shutter01b.ogg", 2349.0f, 60},
        {"sound/se/se_camera_shutter01c.ogg", 1976.0f, 60},
        {"sound/se/se_camera_shutter01d.ogg", 2637.0f, 60},
        {"sound/se/se_camera_shutter01e.ogg", 2794.0f, 60},
        // Voices of the demo history's lines.
        {"voice/demo/backlog_01.ogg", 330.0f, 600},
        {"voice/demo/backlog_02.ogg", 294.0f, 600},
        {"voice/demo/backlog_03.ogg", 262.0f, 600},
    };
    return tones;
}

}  // namespace DemoMedia
