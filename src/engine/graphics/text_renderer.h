// The system font: TrueType faces opened with SDL2_ttf under the game's keys, and Shift-JIS text drawn with them.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>

#include "korvo/graphics.h"

namespace Korvo::Engine {

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Names the face (a Windows face name in Shift-JIS; every face maps to the IPA Gothic font) at `size`
    // pixels under `key`, replacing a font of that key; the font is opened when a text is first drawn with it.
    // Negative with a message when the size is no size or no IPA Gothic font is installed.
    int CreateFont(const char* face, int size, const char* key);
    // Draws the text literally (line breaks start new lines) with its top-left at p. Negative on an unknown
    // key or text that cannot be converted.
    int DrawText(SDL_Renderer* renderer, const char* key, const Point2D<int>& p, const Color& colour,
                 const char* sjisText);

private:
    struct Face {
        std::string file;
        int size = 0;
        TTF_Font* font = nullptr;  // null until first drawn with
    };
    // The font of the face, opened (with the font library started) on first use; null with a message.
    TTF_Font* Open(const std::string& key, Face& face);

    bool ttfReady_ = false;
    std::map<std::string, Face> fonts_;
    // Keys already reported as missing, so that a per-frame call does not flood stderr.
    std::set<std::string> reported_;
};

// The TrueType file that stands in for a Windows face: proportional faces (a "P" in the name, as in
// "ＭＳ Ｐゴシック") use the proportional IPA Gothic, the others the fixed-pitch one. Empty when neither exists.
std::string FontFileForFace(const std::string& utf8Face);

// Shift-JIS (CP932) to UTF-8; false when the bytes are not valid CP932.
bool ConvertCp932ToUtf8(const std::string& sjis, std::string& utf8);

}  // namespace Korvo::Engine
