/*
 * Lays out the start-up dialog as a table of controls and turns its commands into changes of the
 * launcher settings. The dialog calls OnCommand for each command: 0 fills the controls, the folder
 * choice is handled here because it needs the dialog's own folder browser, and the rest goes to
 * LauncherCommand. The view made while filling is kept, since a list position sent later has
 * meaning only against the order listed then.
 */
#include "app/launcher_window.h"

#include "os/os.h"

namespace Tavimora {

namespace {

using Os::ControlKind;

constexpr const char* kFolderViewTitle = "フリー撮影モードの画像を保存するフォルダーを選択してください";

}  // namespace

// Built on the first call and shared afterwards, so the reference stays good for the whole run.
// The picture and the group boxes carry id 0 because nothing here addresses them.
const Os::DialogTemplate& LauncherTemplate() {
    static const Os::DialogTemplate dialog{
        "タビモラ 起動設定  ver1.00",
        445,
        324,
        {
            {kLauncherStart, ControlKind::DefaultButton, "ゲームを起動する", 258, 20, 86, 24},
            {kLauncherQuit, ControlKind::Button, "終了する", 350, 20, 86, 24},
            {0, ControlKind::Picture, kLauncherPicture, 5, 7, 225, 118},
            {0, ControlKind::GroupBox, "フリー撮影モード", 253, 58, 188, 75},
            {kLauncherOpenPictureFolder, ControlKind::Button, "保存先を開く", 260, 79, 84, 21},
            {kLauncherChoosePictureFolder, ControlKind::Button, "保存先を選択", 349, 79, 84, 20},
            {kLauncherPictureFolderText, ControlKind::Edit, "", 259, 113, 174, 12},
            {0, ControlKind::GroupBox, "画面設定", 5, 145, 256, 127},
            {0, ControlKind::GroupBox, "スクリーンモード", 11, 159, 104, 35},
            {kLauncherWindowMode, ControlKind::RadioButton, "ウィンドウモード", 16, 169, 64, 13, true},
            {kLauncherFullScreen, ControlKind::RadioButton, "フルスクリーン", 16, 179, 57, 13},
            {0, ControlKind::GroupBox, "画面サイズ", 11, 203, 104, 31},
            {kLauncherSizeList, ControlKind::DropDownList, "", 16, 214, 94, 94},
            {0, ControlKind::GroupBox, "描画設定", 121, 159, 133, 102},
            {kLauncherQualityHighest, ControlKind::PushRadioButton, "最高", 131, 173, 115, 13, true},
            {kLauncherQualityHighest + 1, ControlKind::PushRadioButton, "高", 131, 190, 115, 13},
            {kLauncherQualityHighest + 2, ControlKind::PushRadioButton, "中", 131, 207, 115, 13},
            {kLauncherQualityHighest + 3, ControlKind::PushRadioButton, "低", 131, 224, 115, 13},
            {kLauncherQualityKeepPrevious, ControlKind::PushRadioButton, "前回の設定", 131, 242, 115, 13},
            {0, ControlKind::GroupBox, "マニュアル", 269, 145, 172, 115},
            {kLauncherSystemInformation, ControlKind::MultiLineEdit, "", 278, 159, 153, 56},
            {kLauncherOpenManual, ControlKind::Button, "マニュアルを開く", 278, 221, 154, 14},
            {kLauncherOpenTroubleshooting, ControlKind::Button, "動作に支障がある方はコチラ", 278, 239, 154, 14},
            {0, ControlKind::GroupBox, "WEB", 5, 276, 256, 40},
            {kLauncherOpenWebPage, ControlKind::Button, "WEB商品紹介ページへ", 24, 289, 96, 18},
            {0, ControlKind::GroupBox, "その他", 269, 262, 172, 54},
            {kLauncherOpenSaveFolder, ControlKind::Button, "セーブフォルダを開く", 284, 274, 137, 15},
            {kLauncherOpenUpdatePage, ControlKind::Button, "最新アップデータをチェックする", 284, 293, 137, 15},
        },
    };
    return dialog;
}

namespace {

// The picture folder as this system names it: the game's "\" separators after a folder of the system are
// turned, and a folder kept in Shift-JIS by an earlier run is shown in the system's characters.
void ShowPictureFolder(Os::Dialog& dialog, const LauncherSettings& settings) {
    dialog.SetSystemText(kLauncherPictureFolderText, Os::ToNativePath(settings.imageFolder));
}

}  // namespace

// The settings are held by reference and must outlive the window. The callback keeps this object's
// address, so the window has to stay where it was built. dialog_ is the last member, so settings_
// and view_ already exist whenever it calls back.
LauncherWindow::LauncherWindow(LauncherSettings& settings, bool offscreen)
    : settings_(settings),
      dialog_(LauncherTemplate(), [this](Os::Dialog& dialog, int command) { OnCommand(dialog, command); },
              offscreen) {}

void LauncherWindow::Fill(Os::Dialog& dialog) {
    // Comes first, because the quality, the system text and the size list below are read from this
    // view.
    view_ = OpenLauncher(settings_);
    dialog.CheckRadioButton(kLauncherWindowMode, kLauncherFullScreen,
                            settings_.fullScreen ? kLauncherFullScreen : kLauncherWindowMode);
    // checkedQuality is an offset from the first quality button: 1 checks 1030 + 1 = 1031, and
    // kKeepPreviousChoice checks 1030 + 4 = 1034. The quality ids must therefore stay consecutive
    // and in this order.
    dialog.CheckRadioButton(kLauncherQualityHighest, kLauncherQualityKeepPrevious,
                            kLauncherQualityHighest + view_.checkedQuality);
    // Without a previous run there is nothing to keep.
    dialog.EnableControl(kLauncherQualityKeepPrevious, view_.keepPreviousEnabled);
    dialog.SetText(kLauncherSystemInformation, view_.systemInformation);
    for (int size : view_.listedSizes) dialog.AddListItem(kLauncherSizeList, kScreenSizes[size].label);
    // The selection is a position, not a size index, so the items have to be in the list first.
    // With listedSizes {2, 5}, position 1 means size 5.
    dialog.SetListSelection(kLauncherSizeList, view_.sizeSelection);
    ShowPictureFolder(dialog, settings_);
}

void LauncherWindow::OnCommand(Os::Dialog& dialog, int command) {
    if (command == 0) {
        Fill(dialog);
        return;
    }
    if (command == kLauncherChoosePictureFolder) {
        const std::string chosen = dialog.BrowseForFolder(kFolderViewTitle, Os::ToNativePath(settings_.imageFolder));
        if (chosen.empty()) return;  // cancelled: the folder stays
        // Kept as the system names it: Shift-JIS has no room for every character a folder's name may have.
        ChoosePictureFolder(settings_, chosen);
        // Shown from the settings and not from the chosen text, because ChoosePictureFolder may
        // have added a trailing "/".
        ShowPictureFolder(dialog, settings_);
        return;
    }
    const int selection = command == kLauncherSizeList ? dialog.GetListSelection(kLauncherSizeList) : -1;
    const int answer = LauncherCommand(settings_, view_, command, selection);
    // 1 and 0 close the dialog and become its result; -1 leaves it open.
    if (answer >= 0) dialog.End(answer);
}

}  // namespace Tavimora
