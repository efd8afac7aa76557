#include "dressup_parts.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "heroine/demo/demo_wardrobe.h"

namespace model_generator {

namespace fs = std::filesystem;

namespace {

// A small solid picture in a colour of the name's own.
bool NamedPicture(const fs::path& path, const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    constexpr int kSize = 8;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kSize * kSize; ++i)
        pixels.insert(pixels.end(), {std::uint8_t(40 + (h & 0xBF)), std::uint8_t(40 + ((h >> 8) & 0xBF)),
                                     std::uint8_t(40 + ((h >> 16) & 0xBF)), std::uint8_t(255)});
    if (!stbi_write_png(path.string().c_str(), kSize, kSize, 4, pixels.data(), kSize * 4)) {
        std::fprintf(stderr, "model_generator: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// A striped colour's picture: the bands of the two colours from its top row down, as many of each as a striped
// top shows; its top maps to the neckline and its bottom to the hem.
bool StripedPicture(const fs::path& path, const Tavimora::Demo::DemoStripes& stripes) {
    constexpr int kWidth = 8, kHeight = 16 * Tavimora::Demo::kStripePairs;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y) {
        const unsigned char* c = (y * 2 * Tavimora::Demo::kStripePairs / kHeight) % 2 ? stripes.stripe : stripes.ground;
        for (int x = 0; x < kWidth; ++x) pixels.insert(pixels.end(), {c[0], c[1], c[2], std::uint8_t(255)});
    }
    if (!stbi_write_png(path.string().c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4)) {
        std::fprintf(stderr, "model_generator: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteDressupParts(const fs::path& media) {
    const fs::path coordinate = media / "3d" / "st" / "lumira" / "coordinate";
    bool ok = true;
    for (const Tavimora::Demo::DemoCostume& costume : Tavimora::Demo::DemoCostumes()) {
        const fs::path folder = coordinate / costume.key;
        std::error_code error;
        fs::create_directories(folder, error);
        const fs::path model = folder / (std::string(costume.key) + ".mdl");
        // A costume with a shape of another key gets a fresh copy at every run, so that a changed shape reaches
        // every costume cut from it.
        if (std::string(costume.key) != costume.shape) {
            const fs::path shape = coordinate / costume.shape / (std::string(costume.shape) + ".mdl");
            fs::copy_file(shape, model, fs::copy_options::overwrite_existing, error);
            if (error) {
                std::fprintf(stderr, "model_generator: cannot copy %s to %s\n", shape.string().c_str(),
                             model.string().c_str());
                ok = false;
            }
        }
        // Pictures the shaped parts wrote stay as they are; every other colour gets one of its own, a striped
        // colour its bands (written at every run, as a changed shape is copied).
        for (const Tavimora::Demo::DemoDesign& design : costume.designs)
            for (const Tavimora::Demo::DemoColour& colour : design.colours) {
                const fs::path picture = folder / (std::string(colour.texture) + ".png");
                const Tavimora::Demo::DemoStripes* stripes = nullptr;
                for (const Tavimora::Demo::DemoStripes& s : Tavimora::Demo::kDemoStripes)
                    if (std::string(s.texture) == colour.texture) stripes = &s;
                if (stripes) {
                    ok &= StripedPicture(picture, *stripes);
                } else if (!fs::exists(picture)) {
                    ok &= NamedPicture(picture, colour.texture);
                }
            }
    }
    // The extension pack's part model and colour, in the pack's folder beside the media folder.
    const Tavimora::Demo::ExtensionPackRow& pack = Tavimora::Demo::kExtensionPack;
    const fs::path packFolder = media.parent_path() / "extension_pack" / pack.pack / "coordinate" / pack.pack;
    std::error_code error;
    fs::create_directories(packFolder, error);
    const fs::path shape = coordinate / pack.shape / (std::string(pack.shape) + ".mdl");
    fs::copy_file(shape, packFolder / (std::string(pack.pack) + ".mdl"), fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "model_generator: cannot copy %s into the extension pack\n", shape.string().c_str());
        ok = false;
    }
    ok &= NamedPicture(packFolder / (std::string(pack.texture) + ".png"), pack.texture);
    return ok;
}

}  // namespace model_generator
