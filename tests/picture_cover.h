// What a piece of a picture covers where a screen places it: the texels of a rectangle of a texture whose alpha
// reaches a threshold, as screen pixels, so that tests can ask whether two placed pieces overlap, whether a
// piece stays on the screen, and how far it keeps from a point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <vector>

#include "gamelib/sprite.h"
#include "korvo/graphics.h"

namespace tavimora_test {

class Cover {
public:
    // The texels of (sx, sy, w, h) of the texture with alpha >= threshold, placed with the rectangle's corner at
    // (x, y) of the screen. An unreadable texture covers nothing.
    Cover(Korvo::ITexture* texture, int sx, int sy, int w, int h, int x, int y, int threshold = 1)
        : x_(x), y_(y), w_(w), h_(h), bits_(std::size_t(std::max(0, w)) * std::size_t(std::max(0, h)), 0) {
        if (!texture || w <= 0 || h <= 0 || texture->Lock(0, 0, 0) < 0) return;
        const std::uint8_t* base = texture->GetBits();
        const int pitch = texture->GetPitch();
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                bits_[std::size_t(j) * std::size_t(w) + std::size_t(i)] =
                    base[std::size_t(sy + j) * std::size_t(pitch) + std::size_t(sx + i) * 4 + 3] >= threshold;
        texture->Unlock();
    }

    // Whether the screen pixel is covered.
    bool At(int px, int py) const {
        const int i = px - x_, j = py - y_;
        return i >= 0 && j >= 0 && i < w_ && j < h_ && bits_[std::size_t(j) * std::size_t(w_) + std::size_t(i)];
    }
    bool Empty() const { return std::none_of(bits_.begin(), bits_.end(), [](std::uint8_t b) { return b != 0; }); }

    // The covered pixels' bounds on the screen: left, top, right, bottom (inclusive); right < left when empty.
    struct Bounds {
        int left, top, right, bottom;
    };
    Bounds Extent() const {
        Bounds b{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min()};
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                if (bits_[std::size_t(j) * std::size_t(w_) + std::size_t(i)]) {
                    b.left = std::min(b.left, x_ + i), b.right = std::max(b.right, x_ + i);
                    b.top = std::min(b.top, y_ + j), b.bottom = std::max(b.bottom, y_ + j);
                }
        return b;
    }

    // The number of screen pixels both cover.
    int Shared(const Cover& other) const {
        int n = 0;
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                if (bits_[std::size_t(j) * std::size_t(w_) + std::size_t(i)] && other.At(x_ + i, y_ + j)) ++n;
        return n;
    }

    // The least distance from the point to the middle of a covered pixel (infinite when nothing is covered).
    double NearestTo(double px, double py) const {
        double best = std::numeric_limits<double>::infinity();
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                if (bits_[std::size_t(j) * std::size_t(w_) + std::size_t(i)])
                    best = std::min(best, std::hypot(x_ + i + 0.5 - px, y_ + j + 0.5 - py));
        return best;
    }

private:
    int x_, y_, w_, h_;
    std::vector<std::uint8_t> bits_;
};

// The colour of one texel as 0xRRGGBB (0 for an unreadable texture).
inline std::uint32_t TexelRgb(Korvo::ITexture* texture, int x, int y) {
    if (!texture || texture->Lock(0, 0, 0) < 0) return 0;
    const std::uint8_t* p = texture->GetBits() + std::size_t(y) * std::size_t(texture->GetPitch()) + std::size_t(x) * 4;
    const std::uint32_t rgb = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    texture->Unlock();
    return rgb;
}

// The largest difference of one channel between two 0xRRGGBB colours.
inline int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// What a sprite covers where it stands now (its source rectangle of its texture at its position).
inline Cover CoverOf(Tavimora::Gamelib::CSprite* sprite, int threshold = 1) {
    const Tavimora::Rect<int> src(sprite->Source());
    const Korvo::Point2D<float> at = *sprite->GetPosition();
    return Cover(sprite->GetTexture(), src.x, src.y, src.w, src.h, int(at.x), int(at.y), threshold);
}

}  // namespace tavimora_test
