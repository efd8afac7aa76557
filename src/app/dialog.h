// The common dialog: the one modal message box of the game. A picture of a question on a backdrop with YES and
// NO buttons, or a single OK button. Any code opens it with a kind and later reads the answer; while it is open
// the application hands the tasks null input devices. Yes to the quit question quits and yes to the back-to-
// title question restarts, both after a 300 ms fade to black.
#pragma once

#include <map>
#include <string>

#include "app/object.h"
#include "korvo/korvo.h"

namespace Tavimora {

class CApp;

namespace Gamelib {
class CSprite;
class CSpriteButton;
class CSound;
}  // namespace Gamelib

enum DialogKind {
    kDialogClosed = 0,
    kDialogQuit = 1,
    kDialogBackToTitle = 2,
    kDialogSave = 3,
    kDialogSaveFinished = 4,
    kDialogOverwrite = 5,
    kDialogConfirmSave = 6,
    kDialogLoad = 7,
    kDialogRetakeShoot = 8,
    kDialogDefaults = 9,
    kDialogDressUp = 10,
    kDialogCostumeInUse = 11,
};

enum DialogAnswer { kAnswerNone = 0, kAnswerOk = 1, kAnswerYes = 2, kAnswerNo = 3 };

class CAppDialog : public CObject {
public:
    explicit CAppDialog(CApp* app) : app_(app) {}
    ~CAppDialog() override;

    // Loads the sheet and makes the pictures, buttons and sounds; -1 when the sheet does not load (a missing
    // file, or one that does not decode).
    int Init();
    // Refused while the dialogs are locked, kind 2 while the game-reset lock is set, and any kind but 0 while
    // a dialog is open. Kind 0 closes at once.
    int Open(int kind);
    void Update();
    void Render();
    // Closes at once; every picture is invisible at once.
    void Reset();
    int IsOpen() const { return openKind_ != 0 ? 1 : 0; }
    int GetKind() const { return kind_; }
    int IsAnswerYes() const { return answer_ == kAnswerYes ? 1 : 0; }
    int IsAnswerNo() const { return answer_ == kAnswerNo ? 1 : 0; }
    int GetAnswer() const { return answer_; }

private:
    enum Phase { kPhaseOpening = 0, kPhaseWaiting = 1, kPhaseClosing = 2, kPhaseFadingOut = 3 };

    Gamelib::CSprite* Sprite(const std::string& name) const;
    Gamelib::CSpriteButton* Button(const std::string& name) const;
    void HideAll(unsigned duration);
    int ReadAnswer();
    void MoveFocus();

    CApp* app_;
    int openKind_ = 0;
    int kind_ = 0;
    int answer_ = kAnswerNone;
    int phase_ = kPhaseOpening;
    unsigned phaseStart_ = 0;
    Korvo::ITexture* sheet_ = nullptr;
    std::map<std::string, Gamelib::CSprite*> sprites_;
    std::map<int, Gamelib::CSprite*> messages_;
    std::map<std::string, Gamelib::CSpriteButton*> buttons_;
    std::map<std::string, Gamelib::CSound*> sounds_;
    std::string focus_;
    // From the accepted click to the end of the closing phase or the fade to black.
    int pendingAnswer_ = kAnswerNone;
};

}  // namespace Tavimora
