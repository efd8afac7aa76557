/*
 * Draws shapes, texts and pictures through one SDL software renderer, which targets either a
 * window's surface or an offscreen surface made here. The constructor sets up the renderer, the
 * font library and the font in that order and stops at the first step that fails; without a font
 * the shapes still draw, while texts measure 0 wide and are skipped. Texts and pictures become
 * textures on first use and stay cached until the destructor. Once a frame is drawn, Present shows
 * it or Pixels copies it out.
 */
#include "dialog/dialog_painter.h"

#include <algorithm>
#include <cstdio>

#include "common/ttf_library.h"
#include "graphics/text_renderer.h"

namespace Korvo::Engine {

namespace {

// The Windows dialog font, 8 points at 96 dots per inch, is about 12 pixels high.
constexpr int kFontPixels = 12;
constexpr const char* kDialogFace = "MS Shell Dlg";

void SetColor(SDL_Renderer* r, SDL_Color c) { SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a); }

}  // namespace

DialogPainter::DialogPainter(SDL_Window* window, int width, int height)
    : window_(window), width_(width), height_(height) {
    if (window_) {
        // The dialog draws in software onto the window's surface. That surface must stay a plain X image:
        // SDL would otherwise back it with an OpenGL texture, and on a machine without a graphics card that
        // loads the whole software GL rasterizer (about 100 MB and a second of start-up) for a small dialog.
        // SDL_FRAMEBUFFER_ACCELERATION in the environment still overrides this.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!renderer_) {
        std::fprintf(stderr, "dialog: no renderer: %s\n", SDL_GetError());
        return;
    }
    // Shapes overwrite what lies below them; text gets its own blend mode on its texture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const TtfFunctions* ttf = Ttf();
    if (ttf == nullptr || ttf->Init() != 0) {
        std::fprintf(stderr, "dialog: the font library cannot start: %s\n", ttf ? TTF_GetError() : "not found");
        return;
    }
    // Set only once Init has succeeded, so that the destructor's Quit pairs with it even when the
    // font then fails to open.
    ttfReady_ = true;
    const std::string file = FontFileForFace(kDialogFace);
    font_ = file.empty() ? nullptr : ttf->OpenFont(file.c_str(), kFontPixels);
    if (!font_) {
        std::fprintf(stderr, "dialog: the system font (IPA Gothic) cannot be opened; texts are not shown\n");
        return;
    }
    // The larger of the two font measures, plus one pixel, keeps neighbouring lines apart. Without
    // a font the header's 16 stays, so layouts still get a usable height.
    lineHeight_ = std::max(ttf->FontLineSkip(font_), ttf->FontHeight(font_)) + 1;
}

// The order matters: textures go before the renderer that made them, the font before the library
// shuts down, and the renderer before the surface it draws into.
DialogPainter::~DialogPainter() {
    for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
    for (auto& [key, picture] : pictures_) {
        if (picture) SDL_DestroyTexture(picture);
    }
    if (font_) Ttf()->CloseFont(font_);
    if (ttfReady_) Ttf()->Quit();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int DialogPainter::TextWidth(const std::string& utf8) {
    int w = 0, h = 0;
    if (font_ && !utf8.empty()) Ttf()->SizeUTF8(font_, utf8.c_str(), &w, &h);
    return w;
}

void DialogPainter::Fill(const SDL_Rect& r, SDL_Color c) {
    SetColor(renderer_, c);
    SDL_RenderFillRect(renderer_, &r);
}

void DialogPainter::Frame(const SDL_Rect& r, SDL_Color c) {
    SetColor(renderer_, c);
    SDL_RenderDrawRect(renderer_, &r);
}

// SDL's line ends are inclusive, hence the - 1: a 90 by 26 box at (10, 10) has right = 99 and
// bottom = 35. The light lines stop one pixel short, which leaves the top right and bottom left
// corners to the dark edge.
void DialogPainter::Raised(const SDL_Rect& r) {
    const int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    SetColor(renderer_, DialogColors::kLight);
    SDL_RenderDrawLine(renderer_, r.x, r.y, right - 1, r.y);
    SDL_RenderDrawLine(renderer_, r.x, r.y, r.x, bottom - 1);
    SetColor(renderer_, DialogColors::kDarkShadow);
    SDL_RenderDrawLine(renderer_, r.x, bottom, right, bottom);
    SDL_RenderDrawLine(renderer_, right, r.y, right, bottom);
    SetColor(renderer_, DialogColors::kShadow);
    SDL_RenderDrawLine(renderer_, r.x + 1, bottom - 1, right - 1, bottom - 1);
    SDL_RenderDrawLine(renderer_, right - 1, r.y + 1, right - 1, bottom - 1);
}

// The light edge is drawn last and over its full length, so it takes the top right and bottom left
// corners from the shadow lines.
void DialogPainter::Sunken(const SDL_Rect& r) {
    const int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    SetColor(renderer_, DialogColors::kShadow);
    SDL_RenderDrawLine(renderer_, r.x, r.y, right, r.y);
    SDL_RenderDrawLine(renderer_, r.x, r.y, r.x, bottom);
    SetColor(renderer_, DialogColors::kDarkShadow);
    SDL_RenderDrawLine(renderer_, r.x + 1, r.y + 1, right - 1, r.y + 1);
    SDL_RenderDrawLine(renderer_, r.x + 1, r.y + 1, r.x + 1, bottom - 1);
    SetColor(renderer_, DialogColors::kLight);
    SDL_RenderDrawLine(renderer_, r.x, bottom, right, bottom);
    SDL_RenderDrawLine(renderer_, right, r.y, right, bottom);
}

// Dots every second pixel, starting at the top left corner; a side of 5 pixels from x = 10 gets
// dots at 10, 12 and 14.
void DialogPainter::FocusRect(const SDL_Rect& r) {
    SetColor(renderer_, DialogColors::kText);
    const int right = r.x + r.w - 1, bottom = r.y + r.h - 1;
    for (int x = r.x; x <= right; x += 2) {
        SDL_RenderDrawPoint(renderer_, x, r.y);
        SDL_RenderDrawPoint(renderer_, x, bottom);
    }
    for (int y = r.y; y <= bottom; y += 2) {
        SDL_RenderDrawPoint(renderer_, r.x, y);
        SDL_RenderDrawPoint(renderer_, right, y);
    }
}

// Returns a texture the cache owns, so callers must not destroy it. On null, w and h are not to be
// relied on: they may be untouched. A failed rendering is not cached and is tried again at the
// next call.
SDL_Texture* DialogPainter::TextTexture(const std::string& utf8, SDL_Color c, int& w, int& h) {
    if (!font_ || utf8.empty()) return nullptr;
    // The colour's bytes lead the key because the colour is rendered into the texture: the same
    // words in black and in white are two entries.
    std::string key(reinterpret_cast<const char*>(&c), sizeof c);
    key += utf8;
    if (auto it = texts_.find(key); it != texts_.end()) {
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    SDL_Surface* s = Ttf()->RenderUTF8_Blended(font_, utf8.c_str(), c);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    // The rendered glyphs have smooth edges held in alpha; without blending, the text's whole box
    // would overwrite the background.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    texts_[key] = {t, w, h};
    return t;
}

void DialogPainter::Text(const std::string& utf8, int x, int y, SDL_Color c, const SDL_Rect& clip) {
    int w = 0, h = 0;
    SDL_Texture* t = TextTexture(utf8, c, w, h);
    if (!t) return;
    SDL_RenderSetClipRect(renderer_, &clip);
    const SDL_Rect to{x, y, w, h};
    SDL_RenderCopy(renderer_, t, nullptr, &to);
    // The face's low line lies below the line box the font library renders and is cut off with it: each
    // underscore is drawn as a rule at the foot of the text, under its own advance.
    SetColor(renderer_, c);
    // Cutting the string at a byte index is sound here, since "_" is ASCII and never occurs inside
    // a longer UTF-8 sequence. For "a_b", i is 1 and the rule runs from the width of "a" to the
    // width of "a_" less one pixel.
    for (std::size_t i = utf8.find('_'); i != std::string::npos; i = utf8.find('_', i + 1)) {
        const int from = x + TextWidth(utf8.substr(0, i)), to = x + TextWidth(utf8.substr(0, i + 1)) - 1;
        SDL_RenderDrawLine(renderer_, from, y + h - 2, to, y + h - 2);
    }
    // The clip belongs to the renderer, so it has to be lifted or it would cut off the shapes
    // drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void DialogPainter::CentredText(const std::string& utf8, const SDL_Rect& r, SDL_Color c) {
    int w = 0, h = 0;
    // This call is for the size; Text then finds the same texture in the cache. A text 40 wide in
    // a box 90 wide starts 25 pixels in, and one wider than the box loses both its ends to the
    // clip.
    if (!TextTexture(utf8, c, w, h)) return;
    Text(utf8, r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, c, r);
}

bool DialogPainter::Picture(const std::string& path, const SDL_Rect& r) {
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        SDL_Texture* texture = nullptr;
        if (SDL_Surface* s = SDL_LoadBMP(path.c_str())) {
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        } else {
            std::fprintf(stderr, "dialog: the picture %s cannot be read: %s\n", path.c_str(), SDL_GetError());
        }
        // A null texture is stored as well, so an unreadable picture is reported once and not
        // loaded again at every redraw. A file changed later under the same path is not picked up.
        it = pictures_.emplace(path, texture).first;
    }
    if (!it->second) return false;
    SDL_RenderCopy(renderer_, it->second, nullptr, &r);
    return true;
}

void DialogPainter::Present() { SDL_RenderPresent(renderer_); }

std::vector<std::uint32_t> DialogPainter::Pixels() {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * height_);
    // The null rectangle reads the whole target, so width_ and height_ must be its real size. Rows
    // are packed at 4 bytes a pixel; a failed read gives an empty vector.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width_ * 4) != 0) out.clear();
    return out;
}

}  // namespace Korvo::Engine
