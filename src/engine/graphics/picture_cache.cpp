/*
 * Keeps decoded pictures in a recency list indexed by path, and recycles spare texel buffers in a
 * separate pool, each under its own byte budget. Find answers only when the caller's fingerprint
 * equals the one the picture was kept with; after a miss, Keep replaces the path's entry. The map
 * holds iterators into the list, which stay valid while other entries move or go, so list, map and
 * byte count must change together, as Keep and Erase do.
 */
#include "graphics/picture_cache.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

namespace Korvo::Engine {

FileFingerprint Fingerprint(const void* bytes, std::size_t size) {
    // Two 64-bit lanes over 8-byte words, each mixed differently, then the tail.
    FileFingerprint print{size, 0x243F6A8885A308D3ull, 0x13198A2E03707344ull};
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    auto mix = [&print](std::uint64_t word) {
        print.a = std::rotl((print.a ^ word) * 0x9E3779B97F4A7C15ull, 29);
        print.b = (print.b + word) * 0xC2B2AE3D27D4EB4Full;
        print.b ^= print.b >> 31;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    if (size > i) std::memcpy(&tail, p + i, size - i);
    // The tail is at most 7 bytes, so on a little-endian machine its length fits in the free top
    // byte. Without it, tails that differ only by trailing zeros would mix the same word.
    mix(tail ^ (std::uint64_t(size - i) << 56));
    return print;
}

std::shared_ptr<const DecodedImage> PictureCache::Find(const std::string& path, const FileFingerprint& file) {
    auto found = byPath_.find(path);
    if (found == byPath_.end()) return nullptr;
    const List::iterator it = found->second;
    if (it->file != file) return nullptr;
    // Splicing relinks the node without moving it, so the iterator stored in the map stays good.
    entries_.splice(entries_.begin(), entries_, it);
    return it->picture;
}

void PictureCache::Keep(const std::string& path, const FileFingerprint& file, std::shared_ptr<const DecodedImage> picture,
                        bool pin) {
    if (!picture) return;
    bool pinned = pin;
    if (auto found = byPath_.find(path); found != byPath_.end()) {
        // The old pin must be read before Erase destroys the entry.
        pinned = pinned || found->second->pinned;
        Erase(found->second);
    }
    Entry entry{path, file, std::move(picture), pinned};
    if (!pinned && !Keeps(entry.Cost())) return;
    // The cost is read through the picture pointer, so it must be taken before the entry is moved
    // away.
    bytes_ += entry.Cost();
    entries_.push_front(std::move(entry));
    byPath_[path] = entries_.begin();
    Trim();
}

bool PictureCache::Unpin(const std::string& path) {
    auto found = byPath_.find(path);
    if (found == byPath_.end() || !found->second->pinned) return false;
    found->second->pinned = false;
    Trim();
    return true;
}

void PictureCache::SetBudget(std::size_t budget) {
    budget_ = budget;
    Trim();
}

void PictureCache::Erase(List::iterator it) {
    bytes_ -= it->Cost();
    byPath_.erase(it->path);
    entries_.erase(it);
}

void PictureCache::Trim() {
    // From the least recently used end, past the pinned entries.
    auto it = entries_.end();
    while (bytes_ > budget_ && it != entries_.begin()) {
        --it;
        if (it->pinned) continue;
        const auto next = std::next(it);
        Erase(it);
        // Stepping back from the successor lands on the entry before the erased one, so none is
        // skipped.
        it = next;
    }
}

bool TexelPool::TakeSpare(std::size_t count, std::vector<std::uint8_t>& buffer) {
    // The smallest spare buffer that holds `count` bytes without wasting more than a quarter of itself.
    auto best = spare_.end();
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        const std::size_t capacity = it->capacity();
        // For 300 bytes a capacity of 400 passes (100 wasted, 100 allowed), while 401 fails (101
        // wasted, still 100 allowed).
        if (capacity >= count && capacity - count <= capacity / 4 &&
            (best == spare_.end() || capacity < best->capacity()))
            best = it;
    }
    if (best == spare_.end()) return false;
    buffer = std::move(*best);
    spare_.erase(best);
    bytes_ -= buffer.capacity();
    return true;
}

std::vector<std::uint8_t> TexelPool::Take(std::size_t count) {
    std::vector<std::uint8_t> buffer;
    if (!TakeSpare(count, buffer)) return std::vector<std::uint8_t>(count);
    buffer.resize(count);
    return buffer;
}

std::vector<std::uint8_t> TexelPool::Copy(const std::uint8_t* from, std::size_t count) {
    std::vector<std::uint8_t> buffer;
    if (!TakeSpare(count, buffer)) return std::vector<std::uint8_t>(from, from + count);
    buffer.assign(from, from + count);
    return buffer;
}

void TexelPool::Give(std::vector<std::uint8_t> buffer) {
    const std::size_t capacity = buffer.capacity();
    // A buffer above the whole budget would evict every spare one and still not fit.
    if (capacity == 0 || capacity > budget_) return;
    // The oldest spare buffers make room for the newest.
    while (bytes_ + capacity > budget_ && !spare_.empty()) {
        bytes_ -= spare_.front().capacity();
        spare_.erase(spare_.begin());
    }
    bytes_ += capacity;
    spare_.push_back(std::move(buffer));
}

}  // namespace Korvo::Engine
