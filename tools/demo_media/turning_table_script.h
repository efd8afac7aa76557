// The scenario's turning table, written from the table the demo index sets (fps/demo/fps_turning_table.h), so
// that the story's shoots and the index's turn the view alike.
#pragma once

#include <filesystem>

namespace DemoMedia {

// Writes media/script/turning_table.nut below the media folder; the number of failures (0 or 1).
int WriteTurningTableScript(const std::filesystem::path& media);

}  // namespace DemoMedia
