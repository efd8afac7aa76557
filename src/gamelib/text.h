// A Shift-JIS text drawn from the bitmap fonts: laid out into glyphs (line breaks, wrapping at the box
// width, the line-start rule, ruby), revealed glyph by glyph at the player's message speed, faded and moved
// as a whole.
#pragma once

#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora::Gamelib {

using Korvo::Point2D;

class CTextSprite;
class CSpriteMask;

// 1 for the closing marks that may not begin a row, else 0.
int IsKinsoku(unsigned code);

class CText : public CAppObject {
public:
    CText(CApp* app, const std::string& fontKey, const Point2D<int>& boxSize, int characterInterval,
          int rowInterval);
    ~CText() override;

    // Lays the text out into glyphs with its origin at `position`: 0, or -1 for an empty text or at the
    // first character that has no glyph (the glyphs before it stay).
    virtual int SetText(const std::string& text, const Point2D<int>& position);
    virtual void Update();
    virtual void Render();
    // Clips every glyph by the mask (null detaches it); glyphs made later get it too. 0.
    virtual int SetMaskSprite(CSpriteMask* mask);
    virtual void ShowAll() { showAll_ = 1; }
    virtual int IsShowAll() { return showAll_; }
    // Where the click-to-continue icon goes, relative to the origin; untouched when there are no glyphs.
    virtual void GetIconPosition(int* x, int* y);
    virtual void SetTextBoxSize(int width, int height) {
        boxWidth_ = width;
        boxHeight_ = height;
    }
    virtual void SetCharacterInterval(int interval) { characterInterval_ = interval; }
    virtual void SetRowInterval(int interval) { rowInterval_ = interval; }
    virtual void SetFont(const std::string& key) {
        fontKey_ = key;
        ResolveFonts();
    }
    virtual void SetScale(float scale) { scale_ = scale; }
    virtual Point2D<int> GetTextSize() { return {textWidth_, textHeight_}; }
    virtual int GetGlyphCount() { return static_cast<int>(glyphs_.size()); }
    virtual void ClearString() { text_.clear(); }
    virtual std::string& GetText() { return text_; }
    virtual int GetLineCount() { return lineCount_; }
    virtual void Clear();
    virtual void Fade(unsigned alpha, int duration, int easing);
    virtual void Move(int x, int y, int duration, int easing);
    virtual float GetAlpha() { return *fade_.GetCurrent(); }
    virtual Point2D<float> GetPosition() { return *move_.GetCurrent(); }
    virtual void SetColor(float r, float g, float b, float a);
    virtual void SetIconPositionReturnAdjust(int adjust) { iconReturnAdjust_ = adjust; }

    const std::string& GetFontKey() const { return fontKey_; }
    const std::string& GetRubyFontKey() const { return rubyFontKey_; }
    const std::vector<CTextSprite*>& GetGlyphs() const { return glyphs_; }
    const std::vector<CTextSprite*>& GetRubyGlyphs() const { return rubyGlyphs_; }

private:
    struct Layout;

    void ResolveFonts();
    void ReleaseGlyphs();
    Korvo::IMaskSprite* MaskObject() const;
    // The glyph's alpha before opacity for its reveal value at fade level f.
    static int ShownValue(int reveal, float f);
    // One reveal step for every glyph; rebuilds the engine sprites of those that changed (or all when dirty).
    void RevealGlyphs(std::vector<CTextSprite*>& glyphs, float step, float f, bool dirty, bool ruby);

    // Layout helpers.
    CTextSprite* MakeGlyph(Layout& layout, unsigned code, const std::string& fontKey);
    int PlaceGlyph(Layout& layout, unsigned code, unsigned next, std::size_t i);
    void NewRow(Layout& layout);
    int PlaceRuby(Layout& layout);

    std::string fontKey_;
    std::string rubyFontKey_;
    std::string text_;
    std::vector<CTextSprite*> glyphs_;
    std::vector<CTextSprite*> rubyGlyphs_;
    int showAll_ = 0;
    Point2D<int> position_;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    float scale_ = 1.0f;
    int characterInterval_ = 0;
    int rowInterval_ = 0;
    int lineCount_ = 1;
    int lastFadeLevel_ = 255;
    float opacity_ = 1.0f;
    Color colour_{255, 255, 255, 255};
    int textWidth_ = 0;
    int textHeight_ = 0;
    CAction<float> fade_;
    CAction<Point2D<float>> move_;
    Point2D<int> iconPosition_;
    int iconReturnAdjust_ = 1;
    CSpriteMask* mask_ = nullptr;
};

}  // namespace Tavimora::Gamelib
