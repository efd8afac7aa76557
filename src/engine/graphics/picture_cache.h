// Decoded pictures kept between loads, so that a screen opened again builds its textures from pixels decoded
// once instead of decoding its sheets anew. An entry is found by its path and used only while the file still
// holds the bytes it was decoded from (same size and same 128-bit fingerprint): a changed or replaced picture
// is decoded again. Past the byte budget the least recently used entries go, except the pinned ones
// (preloaded on request), which stay until unpinned. A picture larger than a quarter of the budget (a glyph
// page, loaded once and kept by its font) is not kept unless pinned. The cache holds pixel buffers only, never a
// texture: each texture gets its own copy, which it may change through Lock.
//
// Also kept here: the texel buffers of picture textures that went away, handed to the next picture of the
// same size, so that opening a screen again fills buffers already mapped rather than fresh ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/image_decoder.h"

namespace Korvo::Engine {

// What tells one version of a file from another.
struct FileFingerprint {
    std::size_t size = 0;
    std::uint64_t a = 0, b = 0;
    bool operator==(const FileFingerprint&) const = default;
};
FileFingerprint Fingerprint(const void* bytes, std::size_t size);

class PictureCache {
public:
    explicit PictureCache(std::size_t budget) : budget_(budget) {}

    // The picture decoded from the file `file` under `path`, made the most recently used; null when not kept.
    std::shared_ptr<const DecodedImage> Find(const std::string& path, const FileFingerprint& file);
    // Keeps the picture of `path` decoded from `file` (in place of an older one of the path, whose pin it
    // inherits), pinned when `pin`, then trims the cache to its budget. A picture larger than the whole
    // budget's quarter is not kept unless pinned.
    void Keep(const std::string& path, const FileFingerprint& file, std::shared_ptr<const DecodedImage> picture,
              bool pin = false);
    // Pinned entries stay past the budget until unpinned; false when the path was not pinned.
    bool Unpin(const std::string& path);

    // Whether a picture of this many bytes is kept unpinned.
    bool Keeps(std::size_t bytes) const { return bytes <= budget_ / 4; }
    void SetBudget(std::size_t budget);
    std::size_t Budget() const { return budget_; }
    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::string path;
        FileFingerprint file;
        std::shared_ptr<const DecodedImage> picture;
        bool pinned = false;
        std::size_t Cost() const { return picture->bgra.size(); }
    };
    using List = std::list<Entry>;

    void Erase(List::iterator it);
    void Trim();

    std::size_t budget_;
    std::size_t bytes_ = 0;
    List entries_;  // most recently used first
    std::unordered_map<std::string, List::iterator> byPath_;
};

// Spare texel buffers, up to a byte budget.
class TexelPool {
public:
    explicit TexelPool(std::size_t budget) : budget_(budget) {}
    // A buffer holding a copy of `count` bytes from `from`, made from a spare buffer of a close size when
    // there is one.
    std::vector<std::uint8_t> Copy(const std::uint8_t* from, std::size_t count);
    // A buffer of `count` bytes, a spare one of a close size (holding what it held) when there is one.
    std::vector<std::uint8_t> Take(std::size_t count);
    // Takes a buffer that is no longer needed (dropped when the pool is full).
    void Give(std::vector<std::uint8_t> buffer);
    std::size_t Bytes() const { return bytes_; }

private:
    // Moves the best spare buffer for `count` bytes into `buffer`; false when there is none.
    bool TakeSpare(std::size_t count, std::vector<std::uint8_t>& buffer);

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::vector<std::vector<std::uint8_t>> spare_;
};

}  // namespace Korvo::Engine
