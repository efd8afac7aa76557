// Screenshots: the last finished frame (or a part of it) written as a 24-bit Windows bitmap.
#pragma once

#include <string>

#include "graphics/render_context.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

// `area` (null: the whole frame) is clipped to the frame and scaled to `size` when that differs
// (a size of 0 or less keeps the area's size). `path` is a path of this system (files/path.h converts the
// game's). The file is written as PATH.tmp, synced and renamed to PATH, so PATH holds a whole picture or
// nothing (an older file of that name stays when the write fails).
// Negative with a message on failure; nothing is left behind then.
int SaveScreenshot(RenderContext& context, const std::string& path, const Point2D<int>& size,
                   const Rect<int>* area);

}  // namespace Korvo::Engine
