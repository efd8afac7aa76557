// The decoded-picture cache's budget, order and pins, and the spare texel buffers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/picture_cache.h"

namespace Korvo::Engine {
namespace {

// A picture of `bytes` bytes of pixels (the cache only counts them).
std::shared_ptr<const DecodedImage> Picture(std::size_t bytes) {
    auto image = std::make_shared<DecodedImage>();
    image->width = static_cast<int>(bytes / 4);
    image->height = 1;
    image->bgra.assign(bytes, 1);
    return image;
}

TEST(PictureCacheTest, KeepsTheMostRecentlyUsedWithinItsBudget) {
    PictureCache cache(300);  // each entry below costs 100: 96 bytes of pixels and a 4-byte file
    cache.Keep("a", "fa00", Picture(96));
    cache.Keep("b", "fb00", Picture(96));
    cache.Keep("c", "fc00", Picture(96));
    EXPECT_EQ(cache.Bytes(), 300u);
    ASSERT_NE(cache.Find("a", "fa00"), nullptr);  // "b" is now the least recently used
    cache.Keep("d", "fd00", Picture(96));
    EXPECT_EQ(cache.Find("b", "fb00"), nullptr);
    EXPECT_NE(cache.Find("a", "fa00"), nullptr);
    EXPECT_NE(cache.Find("c", "fc00"), nullptr);
    EXPECT_NE(cache.Find("d", "fd00"), nullptr);
    EXPECT_EQ(cache.Find("a", "fa01"), nullptr) << "other bytes are another file";
    cache.Keep("a", "fa01", Picture(96));
    EXPECT_EQ(cache.Find("a", "fa00"), nullptr) << "the new file replaces the old";
    EXPECT_EQ(cache.Count(), 3u);
    cache.Keep("huge", "f", Picture(400));
    EXPECT_EQ(cache.Find("huge", "f"), nullptr) << "larger than the budget";
    EXPECT_EQ(cache.Count(), 3u);
    cache.SetBudget(100);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 100u);
}

TEST(PictureCacheTest, PinnedPicturesStayUntilUnpinned) {
    PictureCache cache(200);
    cache.Keep("pinned", "fp00", Picture(96), true);
    cache.Keep("big", "f", Picture(400), true);  // pinned: kept past the budget
    cache.Keep("a", "fa00", Picture(96));
    EXPECT_EQ(cache.Find("a", "fa00"), nullptr) << "only unpinned entries make room";
    EXPECT_NE(cache.Find("big", "f"), nullptr);
    cache.Keep("pinned", "fp01", Picture(96));
    EXPECT_FALSE(cache.Unpin("a"));
    EXPECT_TRUE(cache.Unpin("big"));
    EXPECT_FALSE(cache.Unpin("big"));
    EXPECT_EQ(cache.Find("big", "f"), nullptr) << "unpinned, it goes at once";
    EXPECT_NE(cache.Find("pinned", "fp01"), nullptr) << "a new file of a pinned path stays pinned";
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
    pool.Give(std::vector<std::uint8_t>(500));
    EXPECT_LE(pool.Bytes(), 1000u) << "the oldest spare buffers made room";
}

}  // namespace
}  // namespace Korvo::Engine
