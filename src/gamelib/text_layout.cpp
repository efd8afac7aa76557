// Turning a Shift-JIS string into the glyphs of a text: rows, wrapping, the line-start rule and ruby.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/font.h"
#include "app/font_encoding.h"
#include "gamelib/text.h"
#include "gamelib/text_sprite.h"

namespace Tavimora::Gamelib {

namespace {

// Closing punctuation that may not begin a row: 、。，．？！）〕］｝〉》」』】
constexpr unsigned kKinsoku[] = {0x8141, 0x8142, 0x8143, 0x8144, 0x8148, 0x8149, 0x816A, 0x816C,
                                 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A};

constexpr unsigned char kCr = 0x0D, kLf = 0x0A;
constexpr unsigned char kRubyMark = '@', kRubyOpen = '{', kRubyClose = '}';
// Each glyph starts its reveal this far behind the one before it.
constexpr int kRevealDelay = -48;

bool IsBreak(unsigned byte) { return byte == kCr || byte == kLf; }

}  // namespace

int IsKinsoku(unsigned code) { return std::find(std::begin(kKinsoku), std::end(kKinsoku), code) != std::end(kKinsoku); }

struct CText::Layout {
    explicit Layout(const std::string& t) : text(t) {}
    const std::string& text;
    int x = 0, y = 0, h = 0;
    bool pendingBreak = false;
    int steps = 0;
    std::vector<unsigned> reading;      // the ruby's character codes
    std::vector<CTextSprite*> base;     // glyphs made since the ruby began (not counted)
    bool inRuby = false;
};

void CText::NewRow(Layout& l) {
    l.x = 0;
    l.y = l.y + l.h + rowInterval_;
    textHeight_ = l.y;
    l.h = 0;
    ++lineCount_;
}

CTextSprite* CText::MakeGlyph(Layout& l, unsigned code, const std::string& fontKey) {
    CFont* font = GetApp() ? GetApp()->GetFont() : nullptr;
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    Korvo::ITexture* texture = nullptr;
    Rect<float> source;
    if (!font || font->GetGlyph(fontKey, code, &texture, &source) != 0) return nullptr;
    auto* glyph = new CTextSprite(code);
    glyph->SetReveal(kRevealDelay * l.steps);
    if (!glyph->Create(graphics, texture, source)) {
        std::fprintf(stderr, "text: no sprite for the glyph %04X of %s\n", code, Os::ConsoleText(fontKey).c_str());
        glyph->Release();
        return nullptr;
    }
    // Each glyph takes the held mask as it is made, so that a layout stopped by a character without a
    // glyph still leaves every glyph it made clipped.
    if (mask_) glyph->SetMask(MaskObject());
    return glyph;
}

int CText::PlaceGlyph(Layout& l, unsigned code, unsigned next, std::size_t i) {
    CTextSprite* glyph = MakeGlyph(l, code, fontKey_);
    if (!glyph) return -1;
    glyph->SetPosition({l.x, l.y});
    glyphs_.push_back(glyph);
    if (l.inRuby) l.base.push_back(glyph);
    const Rect<float>& src = glyph->GetSource();
    l.h = std::max(l.h, static_cast<int>(src.h * scale_));
    l.x = l.x + static_cast<int>(src.w * scale_) + characterInterval_;
    iconPosition_ = {l.x, l.y};
    textWidth_ = std::max(textWidth_, l.x);
    textHeight_ = std::max(textHeight_, l.y + l.h);

    if (l.x < boxWidth_) return 0;
    if (!l.pendingBreak && IsKinsoku(next)) {
        // One closing mark may still follow on this row, past the edge.
        l.pendingBreak = true;
        return 0;
    }
    const bool breakFollows = IsBreak(next & 0xFF);
    if (!breakFollows) NewRow(l);
    if (l.pendingBreak && iconReturnAdjust_) {
        iconPosition_ = {0, l.y};
        if (breakFollows && !(i + 3 < l.text.size())) iconPosition_.y += l.h + rowInterval_;
    }
    l.pendingBreak = false;
    return 0;
}

int CText::PlaceRuby(Layout& l) {
    if (l.base.empty()) {
        // "@{reading}@" with nothing between: there is nothing to stand over.
        std::fprintf(stderr, "text: a ruby without base text is left out: %s\n", Os::ConsoleText(l.text).c_str());
        return 0;
    }
    const float s = scale_;
    const CFont* font = GetApp() ? GetApp()->GetFont() : nullptr;
    if (!font) return -1;
    const float fontSize = font->GetFontSize(), rubySize = font->GetRubyFontSize();
    const CTextSprite* b0 = l.base.front();
    const int b = static_cast<int>(l.base.size()), m = static_cast<int>(l.reading.size());
    const int baseWidth = static_cast<int>(b0->GetSource().w * s) * b;
    const int readingWidth = static_cast<int>(b0->GetSource().w * s / 2.0f) * m;
    float step = rubySize * s;
    float rx = 0.0f, ry = static_cast<float>(b0->GetPosition().y);
    if (readingWidth >= baseWidth) {
        rx = static_cast<float>(b0->GetPosition().x + baseWidth / 2 - readingWidth / 2);
    } else {
        step = static_cast<float>(baseWidth) / static_cast<float>(m + 1);
        rx = static_cast<float>(b0->GetPosition().x) + step - fontSize * s / 4.0f;
    }

    const CTextSprite* cur = b0;
    for (int k = 0; k < m; ++k) {
        if (m == b) {
            // One reading character centred over each base character.
            cur = l.base[static_cast<std::size_t>(k)];
            rx = static_cast<float>(cur->GetPosition().x) + cur->GetSource().w * s / 2.0f - fontSize * s / 4.0f;
            ry = static_cast<float>(cur->GetPosition().y);
        } else if (static_cast<float>(cur->GetPosition().y) == ry &&
                   static_cast<float>(cur->GetPosition().x) + fontSize * s / 2.0f < rx) {
            // A reading that runs past the end of a row of base text goes on over the base text's next row.
            for (const CTextSprite* g : l.base) {
                if (static_cast<float>(g->GetPosition().y) > ry) {
                    rx = static_cast<float>(g->GetPosition().x);
                    ry = static_cast<float>(g->GetPosition().y);
                }
                if (static_cast<float>(g->GetPosition().x) + g->GetSource().w * s >= rx) {
                    cur = g;
                    break;
                }
            }
        }
        CTextSprite* glyph = MakeGlyph(l, l.reading[static_cast<std::size_t>(k)], rubyFontKey_);
        if (!glyph) return -1;
        glyph->SetPosition({static_cast<int>(rx), static_cast<int>(ry - fontSize * s / 2.0f) + 4});
        glyph->SetReveal(cur->GetReveal());
        rubyGlyphs_.push_back(glyph);
        rx += step;
    }
    return 0;
}

int CText::SetText(const std::string& text, const Point2D<int>& position) {
    text_ = text;
    position_ = position;
    if (text.empty()) return -1;

    ReleaseGlyphs();
    showAll_ = 0;
    iconPosition_ = {0, 0};
    textWidth_ = textHeight_ = 0;

    Layout l(text_);
    const std::size_t length = text_.size();
    auto byteAt = [&](std::size_t k) -> unsigned { return k < length ? static_cast<unsigned char>(text_[k]) : 0u; };
    int result = 0;
    for (std::size_t i = 0; i < length && result == 0; ++i, ++l.steps) {
        unsigned c = byteAt(i);
        if (IsLeadByte(c)) {
            ++i;
            c = c * 256 + byteAt(i);
            const unsigned next = i + 2 < length ? byteAt(i + 1) * 256 + byteAt(i + 2) : 0;
            result = PlaceGlyph(l, c, next, i);
        } else if (IsBreak(c)) {
            if (i > 0) NewRow(l);
            if (IsBreak(byteAt(i + 1))) ++i;
            l.pendingBreak = false;
        } else if (c == kRubyMark && byteAt(i + 1) == kRubyOpen) {
            i += 2;
            l.reading.clear();
            l.base.clear();
            // The reading runs to "}"; a reading never closed takes the rest of the text with it.
            while (i < length && byteAt(i) != kRubyClose) {
                unsigned r = byteAt(i);
                if (IsLeadByte(r)) {
                    if (i + 1 >= length) {
                        i = length;
                        break;
                    }
                    r = r * 256 + byteAt(++i);
                }
                if (!IsBreak(r)) l.reading.push_back(r);
                ++i;
            }
            if (i >= length) {
                std::fprintf(stderr, "text: a ruby reading is not closed by \"}\": %s\n",
                             Os::ConsoleText(text_).c_str());
                break;
            }
            l.inRuby = true;
        } else if (l.inRuby && c == kRubyMark) {
            result = PlaceRuby(l);
            l.inRuby = false;
        } else {
            const unsigned next = byteAt(i + 1);
            result = PlaceGlyph(l, c, next, i);
        }
    }

    // A text stopped by a character without a glyph keeps the glyphs before it, and they are shown where the
    // text was asked to be: the tweens start from the new position either way (left alone, the move tween's
    // old value would carry a fresh text to the screen's corner at the next update).
    fade_.SetCurrent(1.0f);
    fade_.SetFrom(1.0f);
    const Point2D<float> at(position_);
    move_.SetCurrent(at);
    move_.SetFrom(at);
    return result != 0 ? -1 : 0;
}

}  // namespace Tavimora::Gamelib
