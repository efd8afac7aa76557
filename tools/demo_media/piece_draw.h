// Pictures cut into pieces by the game's atlas tables, drawn in the demo look: one loop over a picture's
// rows for every sheet and single picture, the common look of a piece no screen draws in a way of its own,
// and the list of pictures that still show their own name or key in place of what they stand for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "look_draw.h"
#include "gamelib/atlas_row.h"

namespace DemoMedia {

// Draws a piece in a way of its own and says so; false leaves it to the common look.
using PieceDrawer = std::function<bool(DemoLook::Surface&, const Tavimora::AtlasRow&)>;

// The common look of a piece: a plate with its label (buttons in the colour of their state), a base a quiet
// plate, a whole-screen picture a scene.
void DrawPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r);

// A width x height picture of pieces (a sheet, or one piece covering a picture of its own), PNG or 24-bit
// BMP by the file's extension; a piece the drawer does not draw takes the common look. False when the file
// cannot be written (said on stderr).
bool WritePieces(const std::filesystem::path& file, int width, int height, const std::vector<Tavimora::AtlasRow>& rows,
                 const PieceDrawer& draw = {});

// Whether a piece named `name` that shows `label` shows its own name or key rather than what it stands for:
// a place or file key ("beach"), a name that runs a key into words ("確認YES"), or a piece that is no button
// showing the words of its own name.
bool ShowsItsName(const std::string& name, const std::string& label);
// Notes a picture (its file below the media folder, and the piece) as drawn as a labelled stand-in.
void NoteStandIn(const std::filesystem::path& file, const std::string& piece);
// Writes the stand-ins noted, one a line, to standins.txt in the media folder (empty when there are none).
bool WriteStandIns(const std::filesystem::path& media);

}  // namespace DemoMedia
