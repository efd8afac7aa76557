// Drawing for the engine's dialog boxes: a software renderer on the window or on an offscreen surface, the
// system font (IPA Gothic through SDL2_ttf) at the size of the Windows dialog font, and the few shapes of the
// classic controls. Text is UTF-8.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Korvo::Engine {

struct DialogColors {
    static constexpr SDL_Color kFace{240, 240, 240, 255};
    static constexpr SDL_Color kWindow{255, 255, 255, 255};
    static constexpr SDL_Color kText{0, 0, 0, 255};
    static constexpr SDL_Color kGrayText{150, 150, 150, 255};
    static constexpr SDL_Color kShadow{160, 160, 160, 255};
    static constexpr SDL_Color kDarkShadow{105, 105, 105, 255};
    static constexpr SDL_Color kLight{255, 255, 255, 255};
    static constexpr SDL_Color kPushed{204, 228, 247, 255};
    static constexpr SDL_Color kDefaultFrame{0, 120, 215, 255};
    static constexpr SDL_Color kHighlight{0, 120, 215, 255};
    static constexpr SDL_Color kHighlightText{255, 255, 255, 255};
};

class DialogPainter {
public:
    // Windowed: draws into the window (its surface, through the software renderer); offscreen: into a surface
    // of the given size.
    DialogPainter(SDL_Window* window, int width, int height);
    ~DialogPainter();
    DialogPainter(const DialogPainter&) = delete;
    DialogPainter& operator=(const DialogPainter&) = delete;
    bool Ready() const { return renderer_ != nullptr; }

    // The pixel height of one line of text.
    int LineHeight() const { return lineHeight_; }
    int TextWidth(const std::string& utf8);

    void Fill(const SDL_Rect& r, SDL_Color c);
    void Frame(const SDL_Rect& r, SDL_Color c);
    // Classic 3-D edges: raised (buttons) or sunken (edits, lists, pictures).
    void Raised(const SDL_Rect& r);
    void Sunken(const SDL_Rect& r);
    void FocusRect(const SDL_Rect& r);
    // Text at (x, y), clipped to `clip`.
    void Text(const std::string& utf8, int x, int y, SDL_Color c, const SDL_Rect& clip);
    // Text centred in r on one line.
    void CentredText(const std::string& utf8, const SDL_Rect& r, SDL_Color c);
    // A 24- or 32-bit BMP scaled into r; false when the file cannot be read.
    bool Picture(const std::string& path, const SDL_Rect& r);

    // Shows what was drawn (windowed).
    void Present();
    // The drawn pixels as 0xAARRGGBB.
    std::vector<std::uint32_t> Pixels();

private:
    SDL_Texture* TextTexture(const std::string& utf8, SDL_Color c, int& w, int& h);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen
    SDL_Renderer* renderer_ = nullptr;
    TTF_Font* font_ = nullptr;
    bool ttfReady_ = false;
    int width_ = 0, height_ = 0;
    int lineHeight_ = 16;
    struct CachedText {
        SDL_Texture* texture;
        int w, h;
    };
    std::map<std::string, CachedText> texts_;
    std::map<std::string, SDL_Texture*> pictures_;
};

}  // namespace Korvo::Engine
