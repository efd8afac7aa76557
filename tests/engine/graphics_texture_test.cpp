// Pictures loaded through the file loader, their CPU copies, and the texture cache.
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "graphics_fixture.h"

#include "stb_write.h"

namespace graphics_test {
namespace {

using Korvo::ITexture;
using Korvo::Point2D;

// A w x h picture in RGBA: red rising to the right, green rising downwards, blue 7, alpha 200.
std::vector<std::uint8_t> Gradient(int w, int h) {
    // Widening the width first makes the whole product a std::size_t, so it is not computed in
    // int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The value wraps past x = 25; the widest gradient here has 12 columns, so red reaches
            // 110 at most and each column stays distinct.
            p[0] = std::uint8_t(x * 10);
            p[1] = std::uint8_t(y * 10);
            p[2] = 7;
            p[3] = 200;
        }
    }
    return rgba;
}

enum class Format { kPng, kBmp, kTga, kJpeg };

// Returns the encoded file as a string, filled through the Append callback with the string as its
// context. JPEG has no alpha and is lossy, so exact texels can only be expected of the other
// formats.
std::string Encode(Format format, int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    switch (format) {
        // PNG is the one writer here that takes a row stride, in bytes; the others assume tightly
        // packed rows.
        case Format::kPng: stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4); break;
        case Format::kBmp: stbi_write_bmp_to_func(Append, &out, w, h, 4, rgba.data()); break;
        case Format::kTga: stbi_write_tga_to_func(Append, &out, w, h, 4, rgba.data()); break;
        case Format::kJpeg: stbi_write_jpg_to_func(Append, &out, w, h, 4, rgba.data(), 95); break;
    }
    return out;
}

using TextureTest = GraphicsTest;

TEST_F(TextureTest, PngKeepsItsTexelsAsBgra) {
    const std::string path = WriteMedia("cg/gradient.png", Encode(Format::kPng, 12, 5, Gradient(12, 5)));
    ITexture* texture = graphics_->LoadTexture(path.c_str(), 0, 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSize(), (Point2D<int>(12, 5)));
    EXPECT_EQ(texture->GetFormat(), 1);
    ASSERT_GE(texture->Lock(0, 0, 0), 0);
    const int pitch = texture->GetPitch();
    EXPECT_GE(pitch, 12 * 4);
    // Rows must be stepped by the pitch, which may be larger than the 48 bytes that 12 texels
    // need.
    const std::uint8_t* texel = texture->GetBits() + 3 * pitch + 4 * 4;  // (4, 3)
    EXPECT_EQ(texel[0], 7);    // B
    EXPECT_EQ(texel[1], 30);   // G
    // The gradient gives red 4 * 10 = 40. Colours multiplied by alpha would read about 31 (40 *
    // 200 / 255), so this also shows that the texels are kept unmultiplied.
    EXPECT_EQ(texel[2], 40);   // R
    EXPECT_EQ(texel[3], 200);  // A
    texture->Unlock();
    texture->Release();
}

TEST_F(TextureTest, EveryPictureFormatLoads) {
    const struct {
        const char* name;
        Format format;
    } cases[] = {{"a.png", Format::kPng}, {"a.bmp", Format::kBmp}, {"a.tga", Format::kTga}, {"a.jpg", Format::kJpeg}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteMedia(c.name, Encode(c.format, 9, 6, Gradient(9, 6)));
        ITexture* texture = graphics_->LoadTexture(path.c_str(), 1, 0);
        ASSERT_NE(texture, nullptr);
        // Only the size is compared, as the JPEG case does not give back exact colours or alpha.
        EXPECT_EQ(texture->GetSize(), (Point2D<int>(9, 6)));
        texture->Release();
    }
}

TEST_F(TextureTest, GamePathsReachTheFile) {
    // The returned path is not used: the loop spells the same file with a leading "./", with
    // backslashes and in other letter case, and each spelling must reach it.
    WriteMedia("cg/sys/parts.png", Encode(Format::kPng, 4, 4, Gradient(4, 4)));
    for (const char* path : {"media/test/cg/sys/parts.png", "./media/test/cg/sys/parts.png",
                             "media\\test\\cg\\sys\\parts.png", "MEDIA/Test/CG/sys/PARTS.png"}) {
        SCOPED_TRACE(path);
        ITexture* texture = graphics_->LoadTexture(path, 0, 1);
        ASSERT_NE(texture, nullptr);
        texture->Release();
    }
}

TEST_F(TextureTest, UnreadablePicturesGiveNull) {
    // The signature is a valid PNG one, but no chunk follows, so the type is recognisable and
    // decoding must still fail. The empty file has not even a signature.
    WriteMedia("broken.png", "\x89PNG\r\n\x1a\n but nothing more");
    WriteMedia("empty.png", "");
    for (const char* path : {"", "media/test/missing.png", "media/test/broken.png", "media/test/empty.png",
                             "/no/such/folder/picture.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(graphics_->LoadTexture(path, 0, 1), nullptr);
    }
    EXPECT_EQ(graphics_->LoadTexture(nullptr, 0, 1), nullptr);
}

// A picture path may name any file (a script's or a model's picture): only a regular file no larger than the largest
// picture is read, and anything else is refused at once with its path named, whatever the path's own name says.
TEST_F(TextureTest, OnlyARegularFileAPictureCouldFillIsRead) {
    const std::filesystem::path pipe = root_ / "pipe.png", folder = root_ / "folder.png", huge = root_ / "huge";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);  // no writer: an open that waits would wait for ever
    std::filesystem::create_directories(folder);
    // resize_file needs an existing file, so an empty one is created first.
    std::ofstream(huge).close();
    // 64 << 20 is 67108864; one byte more gives the 67108865 quoted in the expected message and is
    // the smallest size over the limit.
    std::filesystem::resize_file(huge, (std::uintmax_t(64) << 20) + 1);  // sparse: costs no disk
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "it is not a file"},
        {pipe.string(), "it is not a file"},
        {folder.string(), "it is not a file"},
        {huge.string(), "it is too large (67108865 bytes, more than the 64 MiB a picture may hold)"},
        {"media/../../dev/zero", "\"..\" component"},
        {"media\\test\\..\\..\\..\\dev\\zero", "\"..\" component"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The capture spans both calls below, so the message may come from either of them.
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(graphics_->LoadTexture(c.path.c_str(), 0, 1), nullptr);
        // Preloading must refuse the same paths as loading does, since it reads files too.
        EXPECT_EQ(graphics_->AddTextureCache(c.path.c_str(), 0, 0), -1);
        // The limit catches a loader that starts reading: /dev/zero has no end, so a refusal has
        // to come before its contents are read.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        const std::string err = testing::internal::GetCapturedStderr();
        // The message names the path just as the caller wrote it, backslashes and ".." included.
        EXPECT_NE(err.find("cannot load the texture " + c.path), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST_F(TextureTest, ScreenshotLoadsBackFromItsAbsolutePath) {
    ITexture* green = SolidTexture(4, 4, Tavimora::Color(0, 255, 0, 255));
    Korvo::ISprite* sprite = graphics_->CreateSprite(green, 6, 1, 1, 0, 0);
    sprite->Begin();
    // The 4 x 4 sprite covers columns 2 to 5 and rows 3 to 6. The off-centre place makes a flipped
    // or shifted picture miss the texel read below.
    sprite->SetPosition({2, 3}, Tavimora::Rect<float>(0, 0, 4, 4), Tavimora::Color(255, 255, 255, 255));
    sprite->End();
    graphics_->BeginFrame();
    sprite->Render();
    graphics_->EndFrame();
    sprite->Release();
    green->Release();

    std::filesystem::create_directories(root_ / "save" / "temp");
    const std::string path = (root_ / "save" / "temp" / "back.bmp").string();
    // The requested size equals the frame's, so screen pixel (2, 3) is also texel (2, 3) of the
    // file.
    ASSERT_EQ(graphics_->SaveScreenshot(path.c_str(), {1024, 576}, 0, nullptr), 0);
    ITexture* back = graphics_->LoadTexture(path.c_str(), 1, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSize(), (Point2D<int>(1024, 576)));
    ASSERT_GE(back->Lock(0, 0, 0), 0);
    // This is the top-left texel of the green square; the same byte order as for a PNG is
    // expected, with full alpha.
    const std::uint8_t* texel = back->GetBits() + 3 * back->GetPitch() + 2 * 4;
    EXPECT_EQ(texel[0], 0);
    EXPECT_EQ(texel[1], 255);
    EXPECT_EQ(texel[2], 0);
    EXPECT_EQ(texel[3], 255);
    back->Unlock();
    back->Release();
}

// The first texel of a picture texture as B, G, R, A.
std::array<std::uint8_t, 4> FirstTexel(ITexture* texture) {
    // Starts as zeros, so a failed lock returns a value that matches none of the texels the tests
    // expect.
    std::array<std::uint8_t, 4> texel{};
    if (texture->Lock(0, 0, 0) < 0) return texel;
    // The copy is made before Unlock, so the result does not depend on the bits staying available
    // afterwards.
    std::memcpy(texel.data(), texture->GetBits(), 4);
    texture->Unlock();
    return texel;
}

TEST_F(TextureTest, EachLoadOfAPictureIsItsOwnCopyOfTheFileAsItIsNow) {
    const std::string path = WriteMedia("sheet.png", Encode(Format::kPng, 3, 2, Gradient(3, 2)));
    ITexture* first = graphics_->LoadTexture(path.c_str(), 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_GE(first->Lock(0, 0, 0), 0);
    // The write goes through the locked bits. If textures shared storage with each other or with
    // the cached picture, the second load would show 99 instead of 7.
    first->GetBits()[0] = 99;  // changed in the first texture only
    first->Unlock();
    ITexture* second = graphics_->LoadTexture(path.c_str(), 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FirstTexel(second), (std::array<std::uint8_t, 4>{7, 0, 0, 200}));
    EXPECT_EQ(FirstTexel(first)[0], 99);
    first->Release();
    second->Release();

    // The same path with other bytes (of the same length) is decoded again.
    std::vector<std::uint8_t> other = Gradient(3, 2);
    // Byte 2 is the blue of the first texel in RGBA order, so it comes back as the first byte of
    // the BGRA texel.
    other[2] = 50;
    WriteMedia("sheet.png", Encode(Format::kPng, 3, 2, other));
    ITexture* replaced = graphics_->LoadTexture(path.c_str(), 0, 0);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(FirstTexel(replaced), (std::array<std::uint8_t, 4>{50, 0, 0, 200}));
    replaced->Release();

    std::filesystem::remove(root_ / "media" / "test" / "sheet.png");
    // The picture was decoded moments ago, but decoded pixels must not stand in for a file that no
    // longer exists.
    EXPECT_EQ(graphics_->LoadTexture(path.c_str(), 0, 0), nullptr) << "a removed file is gone";
}

TEST_F(TextureTest, TheFirstLoadAndTheCachedOnesGiveTheSameTexels) {
    // A picture is decoded into the picture cache at its first load and copied from there at the later ones:
    // every texture holds the file's texels, as a copy of its own.
    for (const auto& [name, format] : {std::pair{"sheet.png", Format::kPng}, std::pair{"sheet.bmp", Format::kBmp}}) {
        SCOPED_TRACE(name);
        const std::string path = WriteMedia(name, Encode(format, 12, 5, Gradient(12, 5)));
        std::vector<ITexture*> loads;
        // The first pass fills the cache and the other two copy from it. All three textures stay
        // alive until the second loop so that they can be compared with each other.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ITexture* texture = graphics_->LoadTexture(path.c_str(), 0, 1);
            ASSERT_NE(texture, nullptr);
            ASSERT_GE(texture->Lock(0, 0, 0), 0);
            // The last texel of the last row: blue 7, green 4 * 10 = 40, red 11 * 10 = 110. A
            // wrong row step or a copy cut short would show here.
            const std::uint8_t* texel = texture->GetBits() + 4 * texture->GetPitch() + 11 * 4;  // (11, 4)
            EXPECT_EQ(std::vector<std::uint8_t>(texel, texel + 4), (std::vector<std::uint8_t>{7, 40, 110, 200}));
            // Each texture gets a mark of its own: 90, 91, 92. If they shared one buffer, the
            // second loop would read 92 from all of them.
            texture->GetBits()[0] = std::uint8_t(90 + i);
            texture->Unlock();
            loads.push_back(texture);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(FirstTexel(loads[std::size_t(i)])[0], 90 + i);
            loads[std::size_t(i)]->Release();
        }
    }
}

TEST_F(TextureTest, TextureCachePreloadsThePictureWithoutAnEngineObject) {
    const std::string path = WriteMedia("cache.png", Encode(Format::kPng, 2, 2, Gradient(2, 2)));
    EXPECT_LT(graphics_->AddTextureCache("media/test/absent.png", 0, 0), 0);
    EXPECT_LT(graphics_->RemoveTextureCache("media/test/absent.png"), 0);
    // The count is taken after the failed calls and compared again after preloading and at the
    // end, so an object left behind by either shows up.
    const int liveBefore = Korvo::GetLiveObjectCount();
    EXPECT_EQ(graphics_->AddTextureCache(path.c_str(), 0, 0), 0);
    // Adding the same path twice succeeds but does not stack: one RemoveTextureCache ends the
    // entry, and the second one fails.
    EXPECT_EQ(graphics_->AddTextureCache(path.c_str(), 0, 0), 0);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), liveBefore) << "the cache keeps pixels, not textures";
    ITexture* texture = graphics_->LoadTexture(path.c_str(), 0, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FirstTexel(texture), (std::array<std::uint8_t, 4>{7, 0, 0, 200}));
    // The texture is an engine object, unlike the cached pixels, so it must be released before the
    // count can return to its starting value.
    texture->Release();
    EXPECT_EQ(graphics_->RemoveTextureCache(path.c_str()), 0);
    EXPECT_LT(graphics_->RemoveTextureCache(path.c_str()), 0);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), liveBefore);
    // Left in the cache: the device drops it with itself.
    EXPECT_EQ(graphics_->AddTextureCache(path.c_str(), 0, 0), 0);
}

}  // namespace
}  // namespace graphics_test
