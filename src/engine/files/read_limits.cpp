#include "files/read_limits.h"

#include "files/disk.h"
#include "files/path.h"

#include <string>

namespace Korvo::Engine {

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

struct KindLimit {
    const char* extension;
    ReadLimit limit;
};

// Scripts and texts are small (the demo's longest is 15 KB, an extension pack's costume tables far below a
// megabyte); models, motions and sounds are the largest files of the game besides movies, which keep the
// general limit.
constexpr KindLimit kLimits[] = {
    {".nut", {"script", 16 * kMiB}},    {".txt", {"text", 16 * kMiB}},       {".bin", {"font table", 16 * kMiB}},
    {".png", kPictureReadLimit},        {".bmp", kPictureReadLimit},         {".jpg", kPictureReadLimit},
    {".jpeg", kPictureReadLimit},       {".tga", kPictureReadLimit},         {".mdl", {"model", 256 * kMiB}},
    {".anm", {"motion", 256 * kMiB}},   {".wav", {"sound", 512 * kMiB}},     {".ogg", {"sound", 512 * kMiB}},
};

}  // namespace

ReadLimit ReadLimitFor(std::string_view name) {
    const std::string folded = FoldCase(name);
    for (const KindLimit& entry : kLimits) {
        const std::string_view extension = entry.extension;
        if (folded.size() >= extension.size() && folded.compare(folded.size() - extension.size(), extension.size(), extension) == 0)
            return entry.limit;
    }
    return {"file", static_cast<std::size_t>(kMaxFileSize)};
}

}  // namespace Korvo::Engine
