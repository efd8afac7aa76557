/*
 * Seeds the start values of the state and answers questions that mix stored settings with the
 * running application. Skip and auto mode are stored as plain flags but read through the top task,
 * so a flag can be on while the answer is 0. Where the application is null, a stored value, 0 or
 * no action takes its place.
 */
#include "app/app_state.h"

#include "app/app.h"
#include "app/dialog.h"
#include "app/font.h"
#include "app/task.h"
#include "app/tavimora_mode.h"

namespace Tavimora {

namespace {

constexpr int kStartLevels[] = {1, 2, 3};
constexpr int kStartPoses[] = {1, 2, 3};
constexpr int kStartTakes[] = {1, 2, 3};
constexpr const char* kStartTakePlace = "studio";
constexpr int kStartTakePlaceId = 8;
constexpr int kStartTakeTimeId = 1;
// The player's names are drawn in this font; their glyphs come from the name glyph blocks.
constexpr const char* kNameFont = "black28";
constexpr const char* kNameGlyphFolder = "black";
constexpr int kNameGlyphSize = 28;

}  // namespace

CAppState::CAppState(CApp* app) : app_(app), saveFolder_(Tavimora::GetSaveFolder(-1)) {
    config_.imageFolder = saveFolder_ + kImageSubfolder;
    runStart_ = app_ ? app_->GetTime() : 0;
    // All eight places get a closed record and locked poses up front, so the tables hold every
    // place before anything is opened.
    for (int id = 1; id <= 8; ++id) {
        locations_[GetPlaceName(id)] = LocationRecord{};
        for (int level : kStartLevels) {
            for (int pose : kStartPoses) poses_[GetPlaceName(id)][level][pose] = 0;
        }
    }
    for (int take : kStartTakes) takeLocations_[take] = TakeLocation{kStartTakePlace, kStartTakePlaceId, kStartTakeTimeId};
}

float CAppState::GetVolume(int type) const {
    switch (type) {
        case 0: return GetBgmVolume();
        case 1: return GetVoiceVolume();
        case 2: return GetSeVolume();
        default: return 1.0f;
    }
}

float CAppState::GetTextSpeed() const {
    CAppTavimoraMode* mode = app_ ? app_->GetTavimoraMode() : nullptr;
    if (mode && mode->IsActive()) return mode->GetTextSpeed();
    return config_.textSpeed;
}

void CAppState::SetImageFolder(const std::string& folder) {
    if (!folder.empty()) config_.imageFolder = folder;
}

int CAppState::GetPlayTime() const {
    // Unsigned subtraction keeps the run's length right even if the clock wraps. Without an
    // application the run counts as 0 and only the stored time remains.
    const unsigned now = app_ ? app_->GetTime() : runStart_;
    return static_cast<int>(now - runStart_) + storedPlayTime_;
}

std::vector<int> CAppState::GetNameGlyphCodes() const {
    std::vector<int> codes;
    for (const std::string* name : {&config_.firstName, &config_.lastName}) {
        for (std::size_t i = 0; i < name->size(); i += 2) {
            const int high = static_cast<unsigned char>((*name)[i]);
            // A name with an odd byte count ends in a code with low byte 0. Bytes 0x82 0xA0 give
            // 130 * 256 + 160 = 33440.
            const int low = i + 1 < name->size() ? static_cast<unsigned char>((*name)[i + 1]) : 0;
            codes.push_back(high * 256 + low);
        }
    }
    return codes;
}

void CAppState::PreloadNameGlyphs() {
    CFont* font = app_ ? app_->GetFont() : nullptr;
    if (!font) return;
    for (int code : GetNameGlyphCodes()) {
        const unsigned glyph = static_cast<unsigned>(code);
        if (font->HasGlyph(kNameFont, glyph)) continue;
        font->LoadGlyphBlock(glyph, kNameGlyphFolder, kNameGlyphSize, kNameGlyphSize, kNameGlyphSize);
    }
}

void CAppState::SetSkipMode(int on) {
    // Only switching on can be refused; the previous mode then stays as it was.
    if (on != 0 && config_.skipUnread == 0 && unreadTextShown_ != 0) return;
    skipMode_ = on;
}

namespace {

bool TopTaskIsAdv(CApp* app) {
    CTask* top = app ? app->GetTopTask() : nullptr;
    return top && top->GetName() == "ADV";
}

}  // namespace

int CAppState::IsSkipMode() const {
    if (skipLock_) return 0;
    return TopTaskIsAdv(app_) ? skipMode_ : 0;
}

int CAppState::IsAutoMode() const { return TopTaskIsAdv(app_) ? autoMode_ : 0; }

void CAppState::SetSkipLock(int lock) {
    skipLock_ = lock;
    // Unlocking does not bring the skip mode back; it has to be set again.
    if (lock != 0) skipMode_ = 0;
}

void CAppState::SetDialogLock(int lock) {
    // The open question is closed before the lock is stored, because Open refuses every kind, 0
    // included, while the lock is set.
    if (lock != 0 && app_ && app_->GetDialog()) app_->GetDialog()->Open(0);
    dialogLock_ = lock;
}

void CAppState::ResetSessionFlags() {
    SetSkipLock(0);
    SetMenuLock(0);
    SetRestartRequested(0);
    SetRebootFlag(1);
}

void CAppState::SetSaveIndex(int slot, const SaveIndexRecord& record) {
    // emplace keeps an existing entry, so the old record must go first for the new one to take its
    // place.
    saveIndex_.erase(slot);
    saveIndex_.emplace(slot, record);
}

}  // namespace Tavimora
