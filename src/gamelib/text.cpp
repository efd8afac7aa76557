/*
 * Plays a laid-out text frame by frame: Update steps the move and fade tweens, raises the reveal
 * value of the glyphs and passes placement, colour and alpha to those that need it, and Render
 * draws them. SetText fills both glyph lists, giving later glyphs a lower starting reveal so that
 * they appear later. The last position and fade level are remembered between updates, so a value
 * set directly on a tween is noticed too.
 */
#include "gamelib/text.h"

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sprite_mask.h"
#include "gamelib/text_sprite.h"

namespace Tavimora::Gamelib {

namespace {

constexpr const char* kDefaultFont = "black28";
constexpr const char* kBlackRubyFont = "blackruby12";
constexpr const char* kPinkRubyFont = "pinkruby12";
constexpr int kFullyShown = 255;
// Message speeds at or above this reveal everything at once; below the floor they reveal at the floor.
constexpr float kInstantSpeed = 0.99f;
constexpr float kSlowestSpeed = 0.1f;
// Glyphs start at -48 per layout step, so this jump completes a glyph starting at -9744 (step 203)
// in one update; one starting lower needs another.
constexpr float kInstantStep = 10000.0f;
// Speed 0.5 at frame speed 1 adds 16 per update: a glyph at 0 is full after 16 updates, and the
// next one, 48 behind, follows 3 updates later.
constexpr float kStepPerSpeed = 32.0f;
// The ends of the icon's pen position are pulled back by half a glyph after these closing marks.
constexpr unsigned kIdeographicFullStop = 0x8142;  // 。
constexpr unsigned kClosingBracket = 0x8176;       // 」
constexpr int kIconRaise = 2;

}  // namespace

CText::CText(CApp* app, const std::string& fontKey, const Point2D<int>& boxSize, int characterInterval,
             int rowInterval)
    : CAppObject(app),
      fontKey_(fontKey),
      boxWidth_(boxSize.x),
      boxHeight_(boxSize.y),
      characterInterval_(characterInterval),
      rowInterval_(rowInterval) {
    ResolveFonts();
    // Update reads both tweens even if Fade or Move was never called, so they need starting
    // values.
    fade_.SetCurrent(1.0f);
    move_.SetCurrent(Point2D<float>(0.0f, 0.0f));
}

CText::~CText() {
    ReleaseGlyphs();
    SafeRelease(mask_);
}

Korvo::IMaskSprite* CText::MaskObject() const { return mask_ ? mask_->GetMaskObject() : nullptr; }

int CText::SetMaskSprite(CSpriteMask* mask) {
    SafeRelease(mask_);
    if (mask) {
        mask->AddRef();
        mask_ = mask;
    }
    // Null when no mask is held, so the same loops also detach the glyphs.
    Korvo::IMaskSprite* object = MaskObject();
    for (CTextSprite* glyph : glyphs_) glyph->SetMask(object);
    for (CTextSprite* glyph : rubyGlyphs_) glyph->SetMask(object);
    return 0;
}

void CText::ResolveFonts() {
    if (fontKey_.empty()) fontKey_ = kDefaultFont;
    // Any font key containing "black" gets the black ruby font; all other keys get the pink one.
    rubyFontKey_ = fontKey_.find("black") != std::string::npos ? kBlackRubyFont : kPinkRubyFont;
}

void CText::ReleaseGlyphs() {
    for (CTextSprite* glyph : glyphs_) glyph->Release();
    for (CTextSprite* glyph : rubyGlyphs_) glyph->Release();
    glyphs_.clear();
    rubyGlyphs_.clear();
}

// Position, colour, mask, fonts and tweens stay as they are.
void CText::Clear() {
    text_.clear();
    ReleaseGlyphs();
    showAll_ = 0;
    textWidth_ = textHeight_ = 0;
    lineCount_ = 1;
}

int CText::ShownValue(int reveal, float f) { return static_cast<int>(static_cast<float>(reveal) * f); }

// The reveal value climbs towards 255 whatever the fade, and the fade scales only what is drawn: a text held
// at a partial fade still finishes its reveal (and so reports itself fully shown).
void CText::RevealGlyphs(std::vector<CTextSprite*>& glyphs, float step, float f, bool dirty, bool ruby) {
    for (CTextSprite* glyph : glyphs) {
        const int old = glyph->GetReveal();
        int value = kFullyShown;
        if (!showAll_) {
            const float climbed = static_cast<float>(old) + step;
            value = climbed >= static_cast<float>(kFullyShown) ? kFullyShown : static_cast<int>(climbed);
        }
        glyph->SetReveal(value);
        // An unchanged glyph is skipped, but a move or fade affects the whole text and rebuilds
        // even the finished ones.
        if (!dirty && value == old) continue;
        const int shown = ShownValue(value, f);
        // Ruby takes the fade a second time: at reveal 255, fade 0.5 and opacity 1, base glyphs
        // get alpha 127 and ruby 63.
        const float alpha = ruby ? static_cast<float>(shown) * opacity_ * f : static_cast<float>(shown) * opacity_;
        const Point2D<int> offset(position_.x + (ruby ? 1 : 0), position_.y);
        glyph->Apply(offset, scale_, colour_, static_cast<int>(alpha));
    }
}

void CText::Update() {
    bool dirty = false;
    const int moved = move_.Update();
    const Point2D<int> position(*move_.GetCurrent());
    if (moved || !(position == position_)) {
        position_ = position;
        dirty = true;
    }
    const int faded = fade_.Update();
    const float f = *fade_.GetCurrent();
    // Comparing whole levels catches a fade set at once, when no tween is running to report a
    // change.
    const int level = static_cast<int>(f * 255.0f);
    if (faded || level != lastFadeLevel_) {
        lastFadeLevel_ = level;
        dirty = true;
    }

    CApp* app = GetApp();
    CAppState* state = GetAppState();
    float speed = state ? state->GetTextSpeed() : 0.5f;
    if (speed >= kInstantSpeed) speed = 1.0f;
    if (speed < kSlowestSpeed) speed = kSlowestSpeed;
    // The exact comparison works because speeds from 0.99 up were just set to 1.0.
    const bool instant = speed == 1.0f || (state && state->IsSkipMode());
    const float step = instant ? kInstantStep : speed * kStepPerSpeed * (app ? app->GetFrameSpeed() : 1.0f);

    RevealGlyphs(glyphs_, step, f, dirty, false);
    bool allShown = true;
    for (const CTextSprite* glyph : glyphs_) allShown = allShown && glyph->GetReveal() == kFullyShown;
    // Only base glyphs decide this, and it is set before the ruby pass so that the ruby completes
    // in the same update. A text without glyphs also counts as fully shown.
    if (allShown) showAll_ = 1;
    RevealGlyphs(rubyGlyphs_, step, f, dirty, true);
}

void CText::Render() {
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    // Mode 1 applies to the glyphs only; it is put back to 0 for whatever is drawn next.
    if (graphics) graphics->SetSpriteMode(1);
    for (CTextSprite* glyph : glyphs_) glyph->Render();
    for (CTextSprite* glyph : rubyGlyphs_) glyph->Render();
    if (graphics) graphics->SetSpriteMode(0);
}

void CText::GetIconPosition(int* x, int* y) {
    if (glyphs_.empty() || !x || !y) return;
    *x = iconPosition_.x;
    *y = iconPosition_.y - kIconRaise;
    const CTextSprite* last = glyphs_.back();
    // The width here is the unscaled source width: a 28 pixel glyph moves the icon 14 pixels left.
    if (last->GetCode() == kIdeographicFullStop || last->GetCode() == kClosingBracket) {
        *x = static_cast<int>(static_cast<float>(*x) - last->GetSource().w / 2.0f);
    }
}

void CText::Fade(unsigned alpha, int duration, int easing) {
    // Alpha is given in thousandths, so 500 means half.
    const float target = static_cast<float>(alpha) / 1000.0f;
    if (duration == 0) {
        fade_.SetCurrent(target);
        // Applies the value immediately, but as a full Update it also advances the reveal by one
        // step.
        Update();
        return;
    }
    fade_.Init(static_cast<unsigned>(duration), GetTime(), easing, 0);
    const float from = *fade_.GetCurrent();
    fade_.SetFrom(from);
    fade_.SetTo(target);
    fade_.SetPlaying(target != from ? 1 : 0);
}

void CText::Move(int x, int y, int duration, int easing) {
    const Point2D<float> to(static_cast<float>(x), static_cast<float>(y));
    if (duration == 0) {
        move_.SetCurrent(to);
        Update();
        return;
    }
    move_.Init(static_cast<unsigned>(duration), GetTime(), easing, 0);
    // Starts from the whole-pixel position last applied, so calling Move during a move continues
    // from where the text is drawn.
    move_.SetFrom(Point2D<float>(position_));
    move_.SetTo(to);
    move_.SetPlaying(1);
}

void CText::SetColor(float r, float g, float b, float a) {
    // Alpha goes to opacity_ alone, which RevealGlyphs multiplies in. Fully shown glyphs take a
    // new colour or opacity when a move or fade next rebuilds them.
    colour_ = Color(static_cast<int>(r * 255.0f), static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f), 255);
    opacity_ = a;
}

}  // namespace Tavimora::Gamelib
