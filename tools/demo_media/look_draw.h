// Drawing in the demo look: rounded, outlined plates with a soft gradient, text in the game's face (IPA
// Gothic, the face the bitmap fonts are baked from) and generated scenes for the full-screen backgrounds.
// Everything is integer or fixed-order float arithmetic, so every build writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_look.h"

namespace DemoLook {

// A view of RGBA pixels: width x height, stride pixels from one row to the next.
struct Surface {
    std::uint8_t* rgba;
    int w, h, stride;
    Surface(std::vector<std::uint8_t>& pixels, int width, int height, int strideInPixels = 0)
        : rgba(pixels.data()), w(width), h(height), stride(strideInPixels ? strideInPixels : width) {}
    Surface(std::uint8_t* pixels, int width, int height, int strideInPixels)
        : rgba(pixels), w(width), h(height), stride(strideInPixels) {}
    // The part of this surface at (x, y), width x height (clipped to this one): scenes drawn into it fill
    // only that rectangle.
    Surface Sub(int x, int y, int width, int height) const;
    // Lays colour over the pixel at alpha a (0..255), as a painter would.
    void Blend(int x, int y, Rgb c, int a);
    void Set(int x, int y, Rgb c, int a);
};

// A plate of the style with rounded corners (radius in pixels) and a one-pixel outline; clear outside the
// corners. alpha scales the whole plate.
void Plate(Surface& s, int x, int y, int w, int h, const Style& style, int radius, int alpha = 255);
// The corner radius a piece of this size gets.
int RadiusFor(int w, int h);

// Text in the rectangle at a glyph height of px (smaller when it would not fit the width), centred or from
// the left edge; clipped to the rectangle. False when the face is missing (nothing drawn).
bool Text(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px, bool centre = true);
// The pixel width of the text at px.
int TextWidth(const std::string& text, float px);

// The text broken into lines no wider than width at px (a closing mark stays on its line), and at each "\n".
std::vector<std::string> Lines(const std::string& text, float px, int width);
// The text in lines centred in the rectangle, the block of lines in its middle.
void Paragraph(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px);

// The text in a column, one character under the other, centred in the rectangle (for tall, thin tabs).
void VerticalText(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px);

// A button or plate the way the sheets show them: its plate, and its label centred in its text colour.
void LabelledPlate(Surface& s, int x, int y, int w, int h, const std::string& name, const std::string& label);

// A head-and-shoulders portrait on a tinted plate: hair, skin, eyes and clothes picked from the seed, so that
// each seed gives a person of their own and the same seed always the same one. Round, it is a medallion: a
// disc three pixels inside the rectangle's shorter side, clear round it.
void Portrait(Surface& s, int x, int y, int w, int h, std::uint32_t seed, bool round = false);

// The heroine, head and shoulders, as the heroine model shows her (her hair, eyes and the T-shirt she starts
// in), on a soft studio ground filling the rectangle.
void HeroinePortrait(Surface& s, int x, int y, int w, int h);

// A client's request card: a paper plate headed "ご依頼" with the client's number and a small portrait of the
// client (the same person Portrait draws for that seed); for a client of the demo's scenario who asks, for
// what, and the request in their words on ruled lines, else ruled lines alone.
void RequestCard(Surface& s, int x, int y, int w, int h, std::uint32_t client);

// A small lamp on a dark pill: lit, a warm light with a glow; unlit, a dull glass.
void Lamp(Surface& s, int x, int y, int w, int h, bool lit);
// A filled disc with a soft edge one pixel wide.
void Disc(Surface& s, float cx, float cy, float r, Rgb c, int a = 255);
// A filled triangle (arrows, play marks), its edges smoothed over four samples a pixel.
void Triangle(Surface& s, float ax, float ay, float bx, float by, float cx, float cy, Rgb c, int a = 255);
// A filled convex four-cornered shape, its corners in order round it, smoothed like the triangle.
void Quad(Surface& s, float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, Rgb c, int a = 255);
// A five-pointed star, point up, its outer points r from the centre.
void Star(Surface& s, float cx, float cy, float r, Rgb c, int a = 255);
// A straight stroke of the width with round ends, smoothed at its edge.
void Stroke(Surface& s, float x0, float y0, float x1, float y1, float width, Rgb c, int a = 255);
// A highlight laid over another picture: the style's outline, thickness pixels wide, round a face of the
// style at faceAlpha (0..255), so that what lies under it still shows.
void Highlight(Surface& s, int x, int y, int w, int h, const Style& style, int radius, int thickness, int faceAlpha);

// The position chart's pieces, by their row names ("ポジションベース" the chart, "ico_ポジション" the pin,
// "light" the marker's glow, "bt_閉じる" + state the round close button): the dress-up screen and the
// position chart cut them from the same sheet. False for any other name (nothing drawn).
bool PositionChartPiece(Surface& s, const std::string& name, int x, int y, int w, int h);

enum class Scene { kSky, kBeach, kPark, kTown, kEvent, kRoom, kCafe, kSchool, kStudio, kStage };
enum class TimeOfDay { kDay, kEvening, kNight };
// The mark of a time of day on a small plate: a sun by day, a sun sinking into the horizon in the evening,
// a crescent moon with stars at night.
void TimeMark(Surface& s, int x, int y, int w, int h, TimeOfDay time);
// The 3-D preview's control pad: a mouse with turning arrows and the two main controls; explained, the
// plate lists every control of the preview.
void ControlPad(Surface& s, int x, int y, int w, int h, bool explained);
// The client list's board: the grid of client cells (the cells given as top-left corners of side x side
// squares) on a soft backdrop, and below it the panel where a client's details show.
struct Cell {
    int x, y;
};
void ClientListBoard(Surface& s, const std::vector<Cell>& cells, int side);
// A whole picture of the scene.
void DrawScene(Surface& s, Scene scene, TimeOfDay time);
// The scene a place's key stands for ("beach", "cafe", ...); the studio for an unknown key.
Scene SceneOf(const std::string& place);

}  // namespace DemoLook
