#include "common/ttf_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace Korvo::Engine {

namespace {

// The library of the major version the headers describe.
constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";

template <typename Function>
bool Find(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (out != nullptr) return true;
    std::fprintf(stderr, "graphics: %s has no %s\n", kLibrary, name);
    return false;
}

const TtfFunctions* Open() {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "graphics: cannot open the font library: %s\n", dlerror());
        return nullptr;
    }
    static TtfFunctions f;
    const bool all = Find(library, "TTF_Init", f.Init) && Find(library, "TTF_Quit", f.Quit) &&
                     Find(library, "TTF_OpenFont", f.OpenFont) && Find(library, "TTF_CloseFont", f.CloseFont) &&
                     Find(library, "TTF_FontHeight", f.FontHeight) &&
                     Find(library, "TTF_FontLineSkip", f.FontLineSkip) && Find(library, "TTF_SizeUTF8", f.SizeUTF8) &&
                     Find(library, "TTF_RenderUTF8_Blended", f.RenderUTF8_Blended) &&
                     Find(library, "TTF_RenderUTF8_Blended_Wrapped", f.RenderUTF8_Blended_Wrapped);
    // The library stays open for the program's life: fonts and surfaces made by it may live until the end.
    return all ? &f : nullptr;
}

}  // namespace

const TtfFunctions* Ttf() {
    static const TtfFunctions* const functions = Open();
    return functions;
}

}  // namespace Korvo::Engine
