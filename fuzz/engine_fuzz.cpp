// libFuzzer targets for the engine's readers of what a player or a modder may put in the media folder or on the
// command line, chosen by FUZZ_ENGINE_READER at build time: 0 model and motion files (glTF binary), 1 pictures,
// 2 input scripts. Any input must be refused or read without a crash, a read past the data, a leak or an
// exception.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#if FUZZ_ENGINE_READER == 0
#include "graphics/texture.h"
#include "model/model_data.h"
#elif FUZZ_ENGINE_READER == 1
#include "graphics/image_decoder.h"
#else
#include "input/input_script.h"
#endif

namespace Korvo::Engine {

#if FUZZ_ENGINE_READER == 0
// The reader is linked without the graphics device: no texture is ever made (the context has no renderer), and
// the material's name is not asked for.
Texture* Texture::CreatePicture(const std::shared_ptr<RenderContext>&, int, int, std::vector<std::uint8_t>) {
    return nullptr;
}
int Material::GetName(char*, int) { return 0; }
#endif

}  // namespace Korvo::Engine

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Korvo::Engine;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
#if FUZZ_ENGINE_READER == 0
    ModelContext context;
    LoadedFile model;
    ReadModelFile("fuzz.mdl", bytes, context, "", model, error);
    Motion motion;
    ReadMotionFile("fuzz", bytes, motion, error);
#elif FUZZ_ENGINE_READER == 1
    DecodedImage image;
    if (DecodeImage(data, size, image, error) &&
        image.bgra.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        __builtin_trap();
#else
    std::istringstream in(bytes);
    InputScript script;
    script.Parse(in, "fuzz.txt");
#endif
    return 0;
}
