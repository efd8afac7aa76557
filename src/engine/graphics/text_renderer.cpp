/*
 * Draws CP932 text on an SDL renderer with fonts looked up by key. CreateFont only records a file
 * and a size in fonts_; DrawText finds that entry, has Open start the font library and open the
 * file when needed, converts the text to UTF-8 and copies it out through a temporary surface and
 * texture. A key therefore needs a successful CreateFont before DrawText accepts it. Opened fonts
 * belong to fonts_, while reported_ remembers keys whose failure was already printed.
 */
#include "graphics/text_renderer.h"

#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "os/os.h"
#include "common/ttf_library.h"

namespace Korvo::Engine {

namespace {
constexpr const char* kProportionalFont = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
constexpr const char* kFixedFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

bool FileExists(const char* path) { return access(path, R_OK) == 0; }
}  // namespace

// The output is emptied first and assigned only after the whole input has converted, so a failure
// leaves it empty rather than half filled.
bool ConvertCp932ToUtf8(const std::string& sjis, std::string& utf8) {
    utf8.clear();
    if (sjis.empty()) return true;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::vector<char> in(sjis.begin(), sjis.end());
    // Half-width katakana grow the most, from one byte to three, so 5 input bytes get 5 * 3 + 4 =
    // 19 bytes of room.
    std::vector<char> out(sjis.size() * 3 + 4);
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) return false;
    utf8.assign(out.data(), out.size() - outLeft);
    return true;
}

// An empty name counts as proportional, so a null or unconvertible face in CreateFont tries
// ipagp.ttf first.
std::string FontFileForFace(const std::string& utf8Face) {
    // "Ｐ" is the full-width P of the proportional Windows faces.
    const bool proportional = utf8Face.find("\xEF\xBC\xB0") != std::string::npos ||
                              utf8Face.find('P') != std::string::npos || utf8Face.empty();
    const char* first = proportional ? kProportionalFont : kFixedFont;
    const char* second = proportional ? kFixedFont : kProportionalFont;
    if (FileExists(first)) return first;
    if (FileExists(second)) return second;
    return {};
}

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer() {
    for (auto& [key, face] : fonts_)
        if (face.font != nullptr) Ttf()->CloseFont(face.font);
    fonts_.clear();
    if (ttfReady_) Ttf()->Quit();
}

int TextRenderer::CreateFont(const char* face, int size, const char* key) {
    const std::string keyText = key != nullptr ? key : "";
    if (size <= 0) {
        std::fprintf(stderr, "graphics: font \"%s\": size %d is not a size\n", Os::ConsoleText(keyText).c_str(), size);
        return -1;
    }
    std::string utf8Face;
    if (face != nullptr && !ConvertCp932ToUtf8(face, utf8Face)) utf8Face.clear();
    const std::string file = FontFileForFace(utf8Face);
    if (file.empty()) {
        std::fprintf(stderr, "graphics: font \"%s\": no IPA Gothic font installed (%s)\n",
                     Os::ConsoleText(keyText).c_str(), kProportionalFont);
        return -1;
    }
    // Reached only after the size and file checks, so a failed call leaves an existing font of
    // this key as it was.
    Face& entry = fonts_[keyText];
    if (entry.font != nullptr) Ttf()->CloseFont(entry.font);
    entry = Face{file, size, nullptr};
    // Forgetting the old report lets a failure of the new font be printed once more.
    reported_.erase(keyText);
    return 0;
}

// A failed open leaves face.font null, so the next draw tries again; reported_ keeps the open
// failure to one message a key.
TTF_Font* TextRenderer::Open(const std::string& key, Face& face) {
    if (face.font != nullptr) return face.font;
    const TtfFunctions* ttf = Ttf();
    if (!ttfReady_ && ttf != nullptr) {
        if (ttf->Init() == 0) {
            ttfReady_ = true;
        } else {
            std::fprintf(stderr, "graphics: the font library cannot start: %s\n", TTF_GetError());
        }
    }
    if (!ttfReady_) return nullptr;
    face.font = ttf->OpenFont(face.file.c_str(), face.size);
    if (face.font == nullptr && reported_.insert(key).second)
        std::fprintf(stderr, "graphics: font \"%s\": cannot open %s: %s\n", Os::ConsoleText(key).c_str(),
                     face.file.c_str(), TTF_GetError());
    return face.font;
}

int TextRenderer::DrawText(SDL_Renderer* renderer, const char* key, const Point2D<int>& p, const Color& colour,
                           const char* sjisText) {
    const std::string keyText = key != nullptr ? key : "";
    auto it = fonts_.find(keyText);
    if (it == fonts_.end()) {
        if (reported_.insert(keyText).second) {
            std::fprintf(stderr, "graphics: DrawText: no font under the key \"%s\"\n",
                         Os::ConsoleText(keyText).c_str());
        }
        return -1;
    }
    // Tested after the key, so an unknown key fails even for an empty text, while a known one
    // succeeds here without opening its font.
    if (sjisText == nullptr || *sjisText == '\0') return 0;
    TTF_Font* font = Open(keyText, it->second);
    if (font == nullptr) return -1;
    std::string utf8;
    if (!ConvertCp932ToUtf8(sjisText, utf8)) {
        std::fprintf(stderr, "graphics: DrawText: the text is not Shift-JIS\n");
        return -1;
    }
    // Wrap length 0: lines break only at the text's own line breaks.
    SDL_Surface* surface =
        Ttf()->RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255}, 0);
    if (surface == nullptr) {
        std::fprintf(stderr, "graphics: DrawText: %s\n", TTF_GetError());
        return -1;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    const SDL_Rect dst{p.x, p.y, surface->w, surface->h};
    // The texture has its own copy of the pixels and dst has taken the size, so the surface is no
    // longer needed.
    SDL_FreeSurface(surface);
    if (texture == nullptr) return -1;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The glyphs were rendered with alpha 255, so the colour's alpha enters only here: at 128 a
    // fully covered texel is drawn with alpha 128.
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_DestroyTexture(texture);
    return 0;
}

}  // namespace Korvo::Engine
