#include "title_screens.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "demo_look.h"
#include "screens/title/clientlist_atlas.h"
#include "screens/title/endinglist_atlas.h"
#include "screens/title/title_sheet.h"

namespace DemoMedia {

namespace {

SystemPicture Piece(const std::string& path, int w, int h, const std::string& label) {
    return {path, w, h, {Tavimora::AtlasRow{label, w, h, 0, 0, ""}}};
}

std::string Numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// What the title's buttons say, by the row names of the sheet (without their state): the demo's own words for
// each item's role. The guides show the name of the group they stand for.
struct TitleLabel {
    const char* row;
    const char* label;
};
const TitleLabel kTitleLabels[] = {
    {"game", "ゲーム"},         {"free", "フリー"},         {"list", "リスト"},
    {"name", "名前"},           {"config", "設定"},         {"exit", "おわる"},
    {"game_latest", "つづきから"}, {"game_load", "ロード"},    {"game_new", "はじめから"},
    {"free_coord", "着せ替え"}, {"free_start", "撮影"},     {"list_client", "依頼人"},
    {"list_ending", "エンディング"}, {"guide_game", "ゲーム"}, {"guide_free", "フリー"},
    {"guide_list", "リスト"},   {"linernotes", "ライナーノーツ"}, {"naming_confirm", "決定"},
};

// The title sheet's rows, each button named by its label so that the drawing shows the label in the colour of
// the row's state ("game_off" -> "ゲーム_off"); the texels each row covers stay those of the game's table.
std::vector<Tavimora::AtlasRow> LabelledTitleRows() {
    std::vector<Tavimora::AtlasRow> rows = Tavimora::TitleSheetRows();
    DemoLook::Relabel(rows, kTitleLabels);
    return rows;
}

std::vector<SystemPicture> BuildPictures() {
    std::vector<SystemPicture> out;
    out.push_back({"cg/sys/title/title_00.png", Tavimora::kTitleSheetSize, Tavimora::kTitleSheetSize,
                   LabelledTitleRows()});
    // The client list's two sheets, each with the rows cut from it.
    for (const char* sheet : {Tavimora::kClientSheet0, Tavimora::kClientSheet1}) {
        SystemPicture p{std::string("cg/sys/extra/cliant/") + sheet, Tavimora::kClientSheetSize,
                        Tavimora::kClientSheetSize, {}};
        for (const Tavimora::AtlasRow& row : Tavimora::ClientlistAtlas()) {
            if (row.file == sheet) p.rows.push_back(row);
        }
        out.push_back(p);
    }
    out.push_back({"cg/sys/extra/end/end_00.png", Tavimora::kEndingSheetSize, Tavimora::kEndingSheetSize,
                   Tavimora::EndingSheetRows()});
    for (int n = 1; n <= 3; ++n) out.push_back(Piece(Numbered("cg/sys/extra/end/base/base%d.png", n), 1024, 576, Numbered("base%d", n)));
    out.push_back(Piece("cg/ev/ev_congratulation.png", 1024, 576, "ありがとうございました"));
    // Request pictures of the clients (the first comes with the dress-up screen's media).
    for (int k = 2; k <= Tavimora::kClientCount; ++k) {
        out.push_back(Piece(Numbered("cg/sys/cos/client/request%03d.png", k), 200, 180, Numbered("request%03d", k)));
    }
    // The tutorial: 23 pages, each its own number and colour, and the two buttons' pictures.
    for (int page = 1; page <= 23; ++page) {
        out.push_back(Piece(Numbered("cg/sys/tutorial/tutorial%02d.png", page), 1024, 576,
                            Numbered("チュートリアル %d ページ", page)));
    }
    for (const char* button : {"前へ", "次へ"}) {
        for (const char* state : {"off", "over", "on"}) {
            const std::string name = std::string("bt_") + button + state;
            out.push_back(Piece("cg/sys/tutorial/" + name + ".png", 90, 30, name));
        }
    }
    // The start-up settings window's picture (media/launcher.bmp, 24-bit): its title on a plate before a sky.
    out.push_back({"launcher.bmp", 350, 200, {Tavimora::AtlasRow{"タビモラ 起動設定", 250, 56, 50, 72, ""}}});
    return out;
}

}  // namespace

const std::vector<SystemPicture>& TitleScreenPictures() {
    static const std::vector<SystemPicture> pictures = BuildPictures();
    return pictures;
}

const std::vector<SystemTone>& TitleScreenTones() {
    static const std::vector<SystemTone> tones = {
        {"sound/se/se_sys_title_enter.ogg", 1175.0f, 60},
        {"sound/se/se_sys_cos_over2.ogg", 1661.0f, 30},
        {"sound/se/se_sys_cos_enter.ogg", 880.0f, 120},
        {"voice/system/020010lmr.ogg", 349.0f, 1500},
    };
    return tones;
}

int WriteManualPages(const std::filesystem::path& media) {
    const std::filesystem::path folder = media.parent_path() / "document" / "Html_Manual";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    struct Page {
        const char* file;
        const char* title;
        const char* body;
    };
    const Page pages[] = {
        {"index.html", "タビモラ マニュアル",
         "<p>タビモラのデモ版のマニュアルです。</p><p><a href=\"manual.html\">動作に支障がある方はこちら</a></p>"},
        {"manual.html", "動作に支障がある方へ",
         "<p>起動設定で画面サイズを小さくするか、描画設定を「低」にしてください。</p>"
         "<p><a href=\"index.html\">マニュアルに戻る</a></p>"},
    };
    int failures = 0;
    for (const Page& p : pages) {
        std::ofstream out(folder / p.file, std::ios::binary);
        out << "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" << p.title
            << "</title></head>\n<body><h1>" << p.title << "</h1>\n" << p.body << "\n</body></html>\n";
        if (!out) ++failures;
    }
    return failures;
}

}  // namespace DemoMedia
