// State of the heroine interaction mode of the adventure scripts.
#pragma once

#include "app/object.h"

namespace Tavimora {

class CAppTavimoraMode : public CObject {
public:
    void SetActive(int active) { active_ = active; }
    int IsActive() const { return active_; }
    // How long a finished text stays (ms) and the text speed used while the mode is active.
    void SetTextParameters(int waitMs, float speed) {
        textWait_ = waitMs;
        textSpeed_ = speed;
    }
    int GetTextWait() const { return textWait_; }
    float GetTextSpeed() const { return textSpeed_; }
    void SetSavedSkipMode(int mode) { savedSkipMode_ = mode; }
    int GetSavedSkipMode() const { return savedSkipMode_; }
    void SetSavedAutoMode(int mode) { savedAutoMode_ = mode; }
    int GetSavedAutoMode() const { return savedAutoMode_; }

private:
    int active_ = 0;
    int textWait_ = 3000;
    float textSpeed_ = 0.5f;
    int savedSkipMode_ = 0;
    int savedAutoMode_ = 0;
};

}  // namespace Tavimora
