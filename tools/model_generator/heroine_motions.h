// The heroine's motions: the story's idle, wave and nod (media/3d/motion/), and the shooting mode's (media/3d/
// fps/motion/): three ways each of standing, of sitting on a seat and of lying on the floor, the break's rest,
// going down at the game over, and the waves of the ready, level-up, finish and the live stage. Every whole-body
// motion keys the same bones (poses.h); the sitting and lying ones are put on the seat and the floor by her figure.
#pragma once

#include <filesystem>

#include "glb_writer.h"

namespace model_generator {

// The top of the seat she sits on (centimetres above the floor, under her hips: the root's x and z): the sets'
// seats are built to it.
inline constexpr float kSeatTop = 40.0f;

// `figure`: her skeleton with the objects of her base body and limbs; false when a file cannot be written.
bool WriteHeroineMotions(const std::filesystem::path& media, const ModelDesc& figure);

}  // namespace model_generator
