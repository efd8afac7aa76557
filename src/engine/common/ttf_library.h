// SDL_ttf, opened the first time a TrueType text is needed rather than linked: with FreeType, HarfBuzz and GLib
// behind it, it is a good share of the libraries every start would otherwise map and relocate, for a font the
// game draws only in its debug texts and the start-up settings window.
#pragma once

#include <SDL_ttf.h>

namespace Korvo::Engine {

struct TtfFunctions {
    decltype(&TTF_Init) Init;
    decltype(&TTF_Quit) Quit;
    decltype(&TTF_OpenFont) OpenFont;
    decltype(&TTF_CloseFont) CloseFont;
    decltype(&TTF_FontHeight) FontHeight;
    decltype(&TTF_FontLineSkip) FontLineSkip;
    decltype(&TTF_SizeUTF8) SizeUTF8;
    decltype(&TTF_RenderUTF8_Blended) RenderUTF8_Blended;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped;
};

// The functions, the library opened at the first call and kept open; null, with a message once, when the
// library or one of its functions cannot be found.
const TtfFunctions* Ttf();

}  // namespace Korvo::Engine
