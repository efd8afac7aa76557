/*
 * Keeps two copies of the rectangle's state, so that a SetRect between Begin and End shows only
 * once End commits it, while a SetRect outside them takes effect at once. Render draws the
 * committed copy by the first way that applies: a masked quad, a fill on the CPU, or the SDL
 * renderer.
 */
#include "graphics/color_rect.h"

namespace Korvo::Engine {

ColorRect::~ColorRect() {
    if (mask_ != nullptr) mask_->Release();
}

void ColorRect::Begin() {
    // Starting from the committed state means that Begin and End with no SetRect between them
    // change nothing.
    pending_ = state_;
    open_ = true;
}

void ColorRect::SetRect(const Rect<int>& rect, const Color& colour) {
    State& s = open_ ? pending_ : state_;
    s.placed = true;
    s.rect = rect;
    s.colour = colour;
}

void ColorRect::End() {
    if (!open_) return;
    state_ = pending_;
    open_ = false;
}

void ColorRect::Render(int /*flags*/) {
    if (!context_->IsOpen() || !state_.placed) return;
    const Rect<int>& r = state_.rect;
    const Color& c = state_.colour;
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    if (mask_ != nullptr) {
        DrawMasked(*context_, QuadPlacement::At({r.x, r.y}, float(r.w), float(r.h)), TexelSource{}, c, blendMode_,
                   *mask_);
        return;
    }
    if (context_->FillOnCpu(SDL_FRect{float(r.x), float(r.y), float(r.w), float(r.h)}, c.r, c.g, c.b, c.a,
                            blendMode_ == 2))
        return;
    // Reached only when FillOnCpu answered false.
    SDL_Renderer* renderer = context_->Renderer();
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawBlendMode(renderer, blendMode_ == 2 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer, &dst);
}

}  // namespace Korvo::Engine
