// The decoded-picture cache's budget, order, file check and pins, and the spare texel buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/picture_cache.h"

namespace Korvo::Engine {
namespace {

// A picture of `bytes` bytes of pixels (the cache only counts them).
std::shared_ptr<const DecodedImage> Picture(std::size_t bytes) {
    // The width rounds down, so Picture(101) is 25 texels wide yet holds 101 bytes. The oversize
    // case below therefore depends on the length of the pixel buffer, not on width * height * 4.
    auto image = std::make_shared<DecodedImage>();
    image->width = static_cast<int>(bytes / 4);
    image->height = 1;
    image->bgra.assign(bytes, 1);
    return image;
}

FileFingerprint FingerprintOf(const std::string& bytes) { return Fingerprint(bytes.data(), bytes.size()); }

TEST(PictureCacheTest, FingerprintsTellFilesApart) {
    const std::string longer(1000, 'x');
    std::string changed = longer;
    changed[997] = 'y';
    EXPECT_EQ(FingerprintOf(longer), FingerprintOf(std::string(1000, 'x')));
    EXPECT_NE(FingerprintOf(longer), FingerprintOf(changed)) << "a change in the tail";
    // The explicit length 3 keeps the trailing zero byte, which a plain C string would lose.
    // Padding short input with zeros without mixing in the length would make both sides equal.
    EXPECT_NE(FingerprintOf("ab"), FingerprintOf(std::string("ab\0", 3)));
    EXPECT_NE(FingerprintOf(""), FingerprintOf(std::string(1, '\0')));
    // The two 8-byte halves trade places, so a plain sum or xor of 8-byte words would not notice.
    EXPECT_NE(FingerprintOf("abcdefgh12345678"), FingerprintOf("12345678abcdefgh")) << "words swapped";
}

TEST(PictureCacheTest, KeepsTheMostRecentlyUsedWithinItsBudget) {
    PictureCache cache(400);  // four pictures of 100 bytes fill it
    cache.Keep("a", FingerprintOf("a0"), Picture(100));
    cache.Keep("b", FingerprintOf("b0"), Picture(100));
    cache.Keep("c", FingerprintOf("c0"), Picture(100));
    cache.Keep("d", FingerprintOf("d0"), Picture(100));
    EXPECT_EQ(cache.Bytes(), 400u);
    // A successful Find counts as a use: the order from oldest to newest becomes b, c, d, a, so
    // the next Keep drops "b" and not "a".
    ASSERT_NE(cache.Find("a", FingerprintOf("a0")), nullptr);  // "b" is now the least recently used
    cache.Keep("e", FingerprintOf("e0"), Picture(100));
    EXPECT_EQ(cache.Find("b", FingerprintOf("b0")), nullptr);
    for (const char* kept : {"a", "c", "d", "e"}) {
        EXPECT_NE(cache.Find(kept, FingerprintOf(std::string(kept) + "0")), nullptr) << kept;
    }
    EXPECT_EQ(cache.Find("a", FingerprintOf("a1")), nullptr) << "other bytes are another file";
    cache.Keep("a", FingerprintOf("a1"), Picture(100));
    EXPECT_EQ(cache.Find("a", FingerprintOf("a0")), nullptr) << "the new file replaces the old";
    EXPECT_EQ(cache.Count(), 4u);
    // A quarter of 400 is 100, so pictures of 100 bytes are accepted and 101 is refused. The
    // refusal must also evict nothing, hence the unchanged count.
    cache.Keep("big", FingerprintOf("f"), Picture(101));
    EXPECT_EQ(cache.Find("big", FingerprintOf("f")), nullptr) << "larger than a quarter of the budget";
    EXPECT_EQ(cache.Count(), 4u);
    // The smaller budget applies at once, without waiting for the next Keep.
    cache.SetBudget(100);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 100u);
}

TEST(PictureCacheTest, PinnedPicturesStayUntilUnpinned) {
    PictureCache cache(400);
    cache.Keep("pinned", FingerprintOf("p0"), Picture(100), true);
    // 100 + 350 exceeds the budget of 400, and 350 exceeds a quarter of it; a pin exempts the
    // picture from both limits.
    cache.Keep("big", FingerprintOf("f"), Picture(350), true);  // pinned: kept past the budget
    cache.Keep("a", FingerprintOf("a0"), Picture(100));
    EXPECT_EQ(cache.Find("a", FingerprintOf("a0")), nullptr) << "only unpinned entries make room";
    EXPECT_NE(cache.Find("big", FingerprintOf("f")), nullptr);
    // The pin flag is left out here, yet the entry inherits the pin its path already has.
    cache.Keep("pinned", FingerprintOf("p1"), Picture(100));
    EXPECT_FALSE(cache.Unpin("a"));
    EXPECT_TRUE(cache.Unpin("big"));
    EXPECT_FALSE(cache.Unpin("big"));
    EXPECT_EQ(cache.Find("big", FingerprintOf("f")), nullptr) << "unpinned, it goes at once";
    EXPECT_NE(cache.Find("pinned", FingerprintOf("p1")), nullptr) << "a new file of a pinned path stays pinned";
    EXPECT_TRUE(cache.Unpin("pinned"));
}

TEST(TexelPoolTest, SpareBuffersOfACloseSizeAreReused) {
    TexelPool pool(1000);
    const std::uint8_t bytes[400] = {1, 2, 3};
    std::vector<std::uint8_t> first = pool.Copy(bytes, 400);
    const std::uint8_t* storage = first.data();
    pool.Give(std::move(first));
    EXPECT_EQ(pool.Bytes(), 400u);
    std::vector<std::uint8_t> tooSmall = pool.Copy(bytes, 200);  // would waste half of the spare one
    // The pool still holds the spare buffer, so a fresh allocation cannot land on the same address
    // by chance.
    EXPECT_NE(tooSmall.data(), storage);
    std::vector<std::uint8_t> again = pool.Copy(bytes, 380);
    EXPECT_EQ(again.data(), storage);
    ASSERT_EQ(again.size(), 380u);
    EXPECT_EQ(again[2], 3);
    EXPECT_EQ(pool.Bytes(), 0u);
    pool.Give(std::vector<std::uint8_t>(2000));
    EXPECT_EQ(pool.Bytes(), 0u) << "larger than the whole pool";
    pool.Give(std::move(again));
    pool.Give(std::move(tooSmall));
    // The three buffers hold 380, 200 and 500 bytes, 1080 together, so they cannot all stay in a
    // pool of 1000.
    pool.Give(std::vector<std::uint8_t>(500));
    EXPECT_LE(pool.Bytes(), 1000u) << "the oldest spare buffers made room";
}

}  // namespace
}  // namespace Korvo::Engine
