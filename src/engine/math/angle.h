// Degrees, as every rotation of the engine takes them.
#pragma once

namespace Korvo::Engine {

inline constexpr float kPi = 3.14159265358979323846f;

constexpr float DegreesToRadians(float degrees) { return degrees * (kPi / 180.0f); }

}  // namespace Korvo::Engine
