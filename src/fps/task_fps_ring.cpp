// The command ring: at a full communication meter a right click opens it, the wheel turns it, a left click
// talks to her, changes her pose or asks for a break, a right click cancels; the chosen word pops up. And the
// talk lines the talk command draws from.
#include <cstdio>

#include "app/app.h"
#include "fps/task_fps.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"

namespace Tavimora {

namespace {

// The z rotation of each slot's wedge; slot 0 holds the chosen command.
constexpr float kSlotAngles[4] = {-112.5f, -67.5f, -22.5f, 22.5f};
// Both closing steps lie above 90, which is the limit below which a right click can still cancel
// the ring.
constexpr int kRingClosing = 98;
constexpr int kRingWaiting = 99;

}  // namespace

// --- talk lines ------------------------------------------------------------------------------------

std::string CTaskFPS::PlayerVoiceFileOf(const std::string& text) {
    std::string file;
    char number[8], path[40];
    // There is no break, so the highest two-digit number found in the text wins: a line with both
    // "03" and "12" gets 12.wav. Without any number from 00 to 30 the path stays empty and no
    // player voice is played.
    for (int i = 0; i <= 30; ++i) {
        std::snprintf(number, sizeof number, "%02d", i);
        if (text.find(number) == std::string::npos) continue;
        std::snprintf(path, sizeof path, "media/you/voice/%02d.wav", i);
        file = path;
    }
    return file;
}

void CTaskFPS::AddTalk(int level, const std::string& text, const std::string& voice) {
    // The sprite starts out null; ClearTalk releases whatever it holds by then.
    talkLines_[level].push_back({text, voice, PlayerVoiceFileOf(text), nullptr});
}

void CTaskFPS::ClearTalk() {
    for (auto& [level, lines] : talkLines_)
        for (TalkLine& line : lines) {
            // wordPopup_ only borrows the sprite of a line, so it must be dropped before the
            // release or the pop-up would use a dead sprite.
            if (wordPopup_ == line.sprite) wordPopup_ = nullptr;
            SafeRelease(line.sprite);
        }
    talkLines_.clear();
    // The pending index refers to the lists just cleared.
    pendingTalk_ = -1;
}

std::string CTaskFPS::TakeTalkReply() {
    // During a level-up, or while the player's own line is still playing, the reply stays pending
    // and a later call can fetch it.
    if (pendingTalk_ < 0 || state_ == kStateLevelUp) return {};
    if (talkSound_ && talkSound_->IsPlaying()) return {};
    const auto lines = talkLines_.find(level_);
    const int index = pendingTalk_;
    // Cleared before the checks, so a reply is handed out at most once and is dropped if the
    // current level has no line at that index.
    pendingTalk_ = -1;
    if (lines == talkLines_.end() || index >= int(lines->second.size())) return {};
    return lines->second[size_t(index)].voice;
}

// --- command ring ----------------------------------------------------------------------------------

CTaskFPS::RingCommandSprites CTaskFPS::RingCommand(const std::string& command) {
    const auto it = commands_.find(command);
    // Either both real sprites or two null sprites are returned, so wedge and highlight always
    // belong together and callers need no tests.
    if (it != commands_.end() && it->second.wedge && it->second.highlight) return it->second;
    return {&nullSprite_, &nullSprite_};
}

void CTaskFPS::UpdateCommandRing() {
    if ((state_ != kStatePlay && state_ != kStateCommand) || level_ == 4) return;
    CApp* app = GetApp();
    if (!app) return;
    const unsigned now = Now();
    if (state_ == kStatePlay) {
        // Opening needs a full meter of 1000. The switch below then runs step 0 in this same call.
        if (app->IsRightButtonPushed() && communication_ >= 1000.0f && !specialTriggered_) {
            PlaySE("ringcomand_appear");
            state_ = kStateCommand;
            ringStep_ = 0;
            ringSelection_ = 0;
        } else {
            ringStep_ = 0;
            ringSelection_ = 0;
            return;
        }
    } else if ((app->IsRightButtonPushed() || specialTriggered_) && ringStep_ < 90) {
        if (!specialTriggered_) PlaySE("cancel");
        // A mark of 0 lies far in the past, so kRingClosing does not hold the ring for its 150 ms
        // as it does after a choice.
        ringClose_ = 0;
        ringStep_ = kRingClosing;
    }
    switch (ringStep_) {
        case 0: {
            for (const char* name : {"cum_name", "sait_commu"}) {
                HudSprite(name)->Fade(0, 0, 0, 0, 0);
                HudSprite(name)->Fade(1000, 200, 0, 0, 0);
            }
            for (auto& [name, sprites] : commands_) {
                sprites.wedge->Fade(0, 0, 0, 0, 0);
                sprites.highlight->Fade(0, 0, 0, 0, 0);
                sprites.wedge->Rotate(0, 0, 0, 0, 0, 0, 0);
            }
            int slot = 0;
            // The command for the current pose is left out. With pose_ 2 the slots hold talk,
            // stand, lie and break, which puts talk in slot 0 and break in slot 3, the positions
            // that step 3 tests.
            for (const char* name : {"talk", "stand", "sit", "lie", "break"}) {
                const std::string command = name;
                if ((command == "stand" && pose_ == 1) || (command == "sit" && pose_ == 2) || (command == "lie" && pose_ == 3))
                    continue;
                if (slot > 3) break;
                ringSlots_[size_t(slot)] = command;
                const RingCommandSprites sprites = RingCommand(command);
                sprites.wedge->Rotate(0, 0, kSlotAngles[slot], 0, 0, 0, 0);
                // The selected command shows its highlight and hides its wedge; the others do the
                // reverse. Step 2 keeps to this when the selection moves.
                if (slot == 0) {
                    sprites.highlight->Fade(1000, 200, 0, 0, 0);
                } else {
                    sprites.wedge->Fade(1000, 200, 0, 0, 0);
                }
                ++slot;
            }
            HudSprite("bt_commuON")->Fade(0, 0, 0, 0, 0);
            ringLevelUp_ = 0;
            // Without a word, the next UpdateWordPopup call resets its step, so a newly chosen
            // word starts from its opening animation.
            wordPopup_ = nullptr;
            ringOpen_ = now;
            ringStep_ = 1;
            break;
        }
        case 1:
            // For the first 100 ms the wheel and the left click are ignored.
            if (now - ringOpen_ > 100) ringStep_ = 2;
            break;
        case 2: {
            Korvo::IMouse* mouse = app->GetMouse(0);
            const int wheel = mouse ? mouse->GetWheel() : Korvo::kWheelNone;
            const int direction = wheel == Korvo::kWheelDown ? -1 : wheel == Korvo::kWheelUp ? 1 : 0;
            if (direction != 0) {
                PlaySE("command_select");
                const RingCommandSprites old = RingCommand(ringSlots_[size_t(ringSelection_)]);
                old.highlight->Fade(0, 0, 0, 0, 0);
                old.wedge->Fade(1000, 0, 0, 0, 0);
                // Wheel up lowers the selection and wheel down raises it, wrapping between 0 and
                // 3.
                ringSelection_ -= direction;
                if (ringSelection_ > 3) ringSelection_ = 0;
                if (ringSelection_ < 0) ringSelection_ = 3;
                const RingCommandSprites chosen = RingCommand(ringSlots_[size_t(ringSelection_)]);
                chosen.highlight->Fade(1000, 0, 0, 0, 0);
                chosen.wedge->Fade(0, 0, 0, 0, 0);
                // The wedges turn by 45 degrees against the selection, so the chosen one arrives
                // at -112.5. On wheel up from slot 0 the selection becomes 3, and that wedge, at
                // 22.5, wraps round to -112.5 while the others move up by 45.
                for (const std::string& command : ringSlots_) {
                    Gamelib::CSprite* wedge = RingCommand(command).wedge;
                    // Any running rotation is ended first, so the angle read next is a final one
                    // and quick wheel turns do not add up errors.
                    wedge->FinishRotate();
                    const float r = wedge->GetRotation()->z;
                    float turned = 0.0f;
                    if (direction > 0) {
                        turned = r >= 22.5f ? -112.5f : r + 45.0f;
                    } else {
                        turned = r <= -112.5f ? 22.5f : r - 45.0f;
                    }
                    wedge->Rotate(0, 0, turned, 0, 0, 0, 0);
                }
            } else if (app->IsLeftButtonPushed()) {
                PlaySE("command_decice");
                ringStep_ = 3;
            }
            break;
        }
        case 3: {
            // The button flash starts at full alpha and fades while the ring is held open for 150
            // ms.
            Gamelib::CSprite* flash = HudSprite("bt_commuON");
            flash->Fade(1000, 0, 0, 0, 0);
            flash->Fade(0, 150, 0, 0, 0);
            // Request 1 is talk, 2 to 4 are the poses and 5 is the break; kRingWaiting decides
            // from it how to leave the ring.
            commandRequest_ = 0;
            const std::string& command = ringSlots_[size_t(ringSelection_)];
            if (ringSelection_ == 0) {
                commandRequest_ = 1;
                auto lines = talkLines_.find(level_);
                if (lines != talkLines_.end() && !lines->second.empty()) {
                    const int count = int(lines->second.size());
                    int index = 0;
                    // The retry loop needs at least two lines; with one it could never find an
                    // index other than the last.
                    if (count > 1) {
                        Korvo::CRandom random;
                        // Draws again with the next seed until the line differs from the previous
                        // one, so no line is heard twice in a row. The k == 0 test forces the
                        // first draw.
                        for (unsigned k = 0; index == lastTalk_ || k == 0; ++k) {
                            random.Seed(now + k);
                            index = random.GetInt(0, count - 1);
                        }
                    }
                    lastTalk_ = index;
                    // TakeTalkReply later turns this index into the file of her reply.
                    pendingTalk_ = index;
                    TalkLine& line = lines->second[size_t(index)];
                    wordPopup_ = line.sprite;
                    if (talkSound_ && !line.playerVoice.empty()) {
                        // A voice that fails to load is only reported; the word, the reply and the
                        // meter changes go on without it.
                        if (talkSound_->LoadStream(talkSoundId_, 1.0f, line.playerVoice) < 0) {
                            std::fprintf(stderr, "FPS: the talk voice %s cannot be played\n",
                                         Os::ConsoleText(line.playerVoice).c_str());
                        } else {
                            talkSound_->SetType(2);
                            talkSound_->Play();
                        }
                    }
                }
                // AddTension can raise the tension level. Comparing with the level from before
                // tells whether this talk caused a level-up; if so the word is dropped and
                // kRingWaiting enters the level-up.
                const int levelBefore = tensionLevel_;
                AddCommunication(-GetParameter_Communication_SubOfTalk());
                AddTension(tensionTalk_);
                if (tensionLevel_ > levelBefore) {
                    ringLevelUp_ = 1;
                    wordPopup_ = nullptr;
                }
            } else if (ringSelection_ == 3) {
                // In special mode a break does nothing: no request, no word and no cost.
                if (!specialMode_) {
                    commandRequest_ = 5;
                    wordPopup_ = HudSprite("word_drink");
                    AddCommunication(-GetParameter_Communication_SubOfBreak());
                }
            } else {
                const struct {
                    const char* command;
                    int request;
                    const char* word;
                } poses[] = {{"stand", 2, "word_standup"}, {"sit", 3, "word_sitdown"}, {"lie", 4, "word_lie"}};
                for (const auto& pose : poses)
                    if (command == pose.command) {
                        commandRequest_ = pose.request;
                        wordPopup_ = HudSprite(pose.word);
                    }
                AddCommunication(-GetParameter_Communication_SubOfPoseChange());
            }
            // The word stays hidden until UpdateWordPopup starts its fade-in.
            if (wordPopup_) wordPopup_->Fade(0, 0, 0, 0, 0);
            for (CommunicationGaugeBar& bar : commBars_)
                if (bar.normalCopy) {
                    // The copy of each gauge bar lights up and fades over 500 ms as the meter is
                    // charged.
                    bar.normalCopy->Fade(1000, 0, 0, 0, 0);
                    bar.normalCopy->Fade(0, 500, 0, 0, 0);
                }
            ringClose_ = now;
            ringStep_ = kRingClosing;
            break;
        }
        case kRingClosing:
            if (now - ringClose_ >= 150) {
                for (const char* name : {"cum_name", "sait_commu", "cmu_talk"}) HudSprite(name)->Fade(0, 150, 0, 0, 0);
                for (auto& [name, sprites] : commands_) {
                    sprites.highlight->Fade(0, 0, 0, 0, 0);
                    sprites.wedge->Fade(0, 150, 0, 0, 0);
                }
                ringStep_ = kRingWaiting;
            }
            break;
        case kRingWaiting: {
            for (Gamelib::CSprite* sprite : ringList_)
                if (sprite->IsFading()) return;
            // Poses and the break go through a fade to black, and UpdatePoseChangeWait returns to
            // play when it has ended.
            if (commandRequest_ >= 2 && commandRequest_ <= 5) {
                app->Fade(500, 0, Color(0, 0, 0, 255), 1, 0);
                poseChangeStart_ = now;
                state_ = kStateCommandChange;
            } else if (commandRequest_ == 1 && ringLevelUp_) {
                EnterLevelUp();
            } else {
                state_ = kStatePlay;
            }
            // Reset for whichever way the ring was left, so the next opening starts at step 0 with
            // the first slot.
            ringStep_ = 0;
            ringSelection_ = 0;
            ringLevelUp_ = 0;
            break;
        }
        default: break;
    }
}

void CTaskFPS::DrawCommandRing() {
    for (Gamelib::CSprite* sprite : ringList_) sprite->Render();
}

void CTaskFPS::UpdatePoseChangeWait() {
    CApp* app = GetApp();
    // A missing app or fade sprite counts as a finished fade, so the state cannot get stuck.
    if (!app || !app->GetFadeSprite() || !app->GetFadeSprite()->IsFading()) state_ = kStatePlay;
}

// --- word pop-up -----------------------------------------------------------------------------------

void CTaskFPS::UpdateWordPopup() {
    if (!wordPopup_) {
        // Whoever clears wordPopup_ thereby also rewinds the animation.
        wordStep_ = 0;
        return;
    }
    const unsigned now = Now();
    switch (wordStep_) {
        case 0:
            PlaySE("popupwindow_open");
            wordPopup_->Fade(0, 0, 0, 0, 0);
            wordPopup_->Fade(1000, 300, 2, 0, 0);
            wordPopup_->Scale(0.75f, 0.75f, 0, 0, 0, 0);
            wordPopup_->Scale(1, 1, 300, 2, 0, 0);
            wordMark_ = now;
            wordStep_ = 1;
            break;
        case 1:
            // Counted from the opening, so after the 300 ms fade-in the word stands fully visible
            // for about 1700 ms.
            if (now - wordMark_ >= 2000) {
                PlaySE("popupwindow_close");
                wordPopup_->Fade(0, 500, 0, 0, 0);
                wordStep_ = 3;
            }
            break;
        case 3:
            if (!wordPopup_->IsFading()) {
                // Only the pointer is dropped, since the sprite belongs to the HUD or to a talk
                // line. The return is needed because the update below would use the null pointer.
                wordPopup_ = nullptr;
                wordStep_ = 0;
                return;
            }
            break;
        default: break;
    }
    wordPopup_->Update();
}

void CTaskFPS::DrawWordPopup() {
    if (wordPopup_) wordPopup_->Render();
}

}  // namespace Tavimora
