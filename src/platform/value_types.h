// Small value types passed between the game and the engine: rectangles and colours.
#pragma once

#include <cstdint>

namespace Tavimora {

// x, y of the top-left corner plus width and height.
template <typename T>
struct Rect {
    T x{}, y{}, w{}, h{};
    constexpr Rect() = default;
    constexpr Rect(T x_, T y_, T w_, T h_) : x(x_), y(y_), w(w_), h(h_) {}
    // Float to int truncates toward zero; int to float is exact.
    template <typename U>
    constexpr explicit Rect(const Rect<U>& o)
        : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)), w(static_cast<T>(o.w)), h(static_cast<T>(o.h)) {}
};

// Bytes in memory order blue, green, red, alpha: one little-endian word 0xAARRGGBB.
struct Color {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(int red, int green, int blue, int alpha)
        : b(static_cast<std::uint8_t>(blue & 0xFF)), g(static_cast<std::uint8_t>(green & 0xFF)),
          r(static_cast<std::uint8_t>(red & 0xFF)), a(static_cast<std::uint8_t>(alpha & 0xFF)) {}
    constexpr std::uint32_t ToArgb() const {
        return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    }
    constexpr bool operator==(const Color&) const = default;
};
static_assert(sizeof(Color) == 4);

constexpr Color MakeColor(int red, int green, int blue, int alpha) { return Color(red, green, blue, alpha); }

struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr ColorF() = default;
    constexpr ColorF(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    ColorF operator=(const ColorF& o) {
        r = o.r; g = o.g; b = o.b; a = o.a;
        return *this;
    }
    constexpr ColorF(const ColorF&) = default;
};

}  // namespace Tavimora
