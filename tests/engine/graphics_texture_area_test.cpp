// Areas of a picture file as textures of their own, decoded at their first use with every other area of the
// file asked for until then; and render targets made before the first frame.
#include <cstring>

#include "graphics_fixture.h"

#include "stb_write.h"

namespace graphics_test {
namespace {

using Korvo::ITexture;
using Korvo::Point2D;
using Tavimora::Rect;

// A w x h picture in RGBA whose every texel tells its place: red x, green y, blue `mark`, alpha 255 - y.
std::vector<std::uint8_t> Marked(int w, int h, std::uint8_t mark) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = mark;
            p[3] = std::uint8_t(255 - y);
        }
    }
    return rgba;
}

std::string Png(int w, int h, std::uint8_t mark) {
    std::string out;
    stbi_write_png_to_func(Append, &out, w, h, 4, Marked(w, h, mark).data(), w * 4);
    return out;
}

std::string Bmp(int w, int h, std::uint8_t mark) {
    std::string out;
    stbi_write_bmp_to_func(Append, &out, w, h, 4, Marked(w, h, mark).data());
    return out;
}

constexpr int kW = 60, kH = 40;

class TextureAreaTest : public GraphicsTest {
protected:
    ITexture* Area(const std::string& path, const Rect<int>& area, Point2D<int> size = {kW, kH}) {
        return graphics_->LoadTextureArea(path.c_str(), size, area);
    }

    // Whether every texel of the texture is the picture's texel at its place in the area (B, G, R, A in
    // memory), the picture's blue being `mark`; with `mark` -1, whether every texel is transparent black.
    static ::testing::AssertionResult Holds(ITexture* texture, const Rect<int>& area, int mark) {
        if (texture->Lock(0, 0, 0) != 0) return ::testing::AssertionFailure() << "no lock";
        const std::uint8_t* bits = texture->GetBits();
        const int pitch = texture->GetPitch();
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        for (int y = 0; y < area.h && result; ++y) {
            for (int x = 0; x < area.w && result; ++x) {
                const std::uint8_t* t = bits + static_cast<std::size_t>(y) * pitch + x * 4;
                const int px = area.x + x, py = area.y + y;
                const bool same = mark < 0 ? (t[0] | t[1] | t[2] | t[3]) == 0
                                           : t[0] == mark && t[1] == py && t[2] == px && t[3] == 255 - py;
                if (!same)
                    result = ::testing::AssertionFailure() << "texel (" << x << ", " << y << ") is " << int(t[2]) << ","
                                                           << int(t[1]) << "," << int(t[0]) << "," << int(t[3]);
            }
        }
        texture->Unlock();
        return result;
    }
};

TEST_F(TextureAreaTest, AnAreaHoldsThePicturesTexelsThere) {
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"rows.png", Png(kW, kH, 9)}, {"whole.bmp", Bmp(kW, kH, 9)}};
    const Rect<int> areas[] = {{0, 0, 5, 4}, {50, 30, 10, 10}, {17, 11, 1, 1}, {0, 39, 60, 1}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = WriteMedia(file.name, file.bytes);
        std::vector<ITexture*> textures;
        for (const Rect<int>& area : areas) {
            textures.push_back(Area(path, area));
            ASSERT_NE(textures.back(), nullptr);
            EXPECT_EQ(textures.back()->GetSize().x, area.w);
            EXPECT_EQ(textures.back()->GetSize().y, area.h);
        }
        for (std::size_t i = 0; i < textures.size(); ++i) {
            EXPECT_TRUE(Holds(textures[i], areas[i], 9)) << "area " << i;
            textures[i]->Release();
        }
    }
}

TEST_F(TextureAreaTest, AreasAreDecodedTogetherAtTheFirstUseOfAny) {
    const std::string path = WriteMedia("sheet.png", Png(kW, kH, 1));
    const Rect<int> top{0, 0, 8, 8}, bottom{40, 30, 8, 8};
    ITexture* first = Area(path, top);
    ITexture* second = Area(path, bottom);
    ITexture* dropped = Area(path, {20, 20, 4, 4});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(dropped, nullptr);
    dropped->Release();  // released before its batch was decoded
    // The file as it is at the first use is the one decoded, for both areas at once.
    WriteMedia("sheet.png", Png(kW, kH, 2));
    EXPECT_TRUE(Holds(first, top, 2));
    WriteMedia("sheet.png", Png(kW, kH, 3));
    EXPECT_TRUE(Holds(second, bottom, 2));
    // An area asked for after that starts a batch of its own.
    ITexture* later = Area(path, top);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(Holds(later, top, 3));
    for (ITexture* t : {first, second, later}) t->Release();
}

TEST_F(TextureAreaTest, AnAreaOutsideThePictureOrAnInjectedFaultGivesNoTexture) {
    const std::string path = WriteMedia("sheet.png", Png(kW, kH, 1));
    const Rect<int> outside[] = {{-1, 0, 4, 4}, {0, -1, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, 0}, {57, 0, 4, 4}, {0, 37, 4, 4}};
    for (const Rect<int>& area : outside) EXPECT_EQ(Area(path, area), nullptr) << area.x << "," << area.y;
    FaultScope faults({"LoadTexture:" + path});
    EXPECT_EQ(Area(path, {0, 0, 4, 4}), nullptr);
}

TEST_F(TextureAreaTest, AFileThatCannotBeDecodedAsAskedLeavesItsAreasTransparent) {
    const std::string path = WriteMedia("sheet.png", Png(kW, kH, 1));
    const Rect<int> area{4, 4, 6, 6};
    // A picture of another size than the caller took the areas from, a missing file, a damaged one.
    ITexture* resized = Area(path, area, {kW, kH + 1});
    ITexture* missing = Area("media/test/none.png", area);
    const std::string damaged = WriteMedia("damaged.png", Png(kW, kH, 1).substr(0, 60));
    ITexture* broken = Area(damaged, area);
    for (ITexture* t : {resized, missing, broken}) {
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(Holds(t, area, -1));
        t->Release();
    }
}

TEST_F(TextureAreaTest, ATargetMadeBeforeTheFirstFrameIsBlackEvenWhenFirstUsedLater) {
    ITexture* early = graphics_->CreateRenderTarget(-1, -1);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetSize().x, 1024);
    // A red frame is finished before the target is first used: it still shows the frame it was made after.
    graphics_->BeginFrame();
    ITexture* red = SolidTexture(1024, 576, Tavimora::Color(255, 0, 0, 255));
    Korvo::ISprite* sprite = graphics_->CreateSprite(red, 0, 0, 0, 0, 0);
    sprite->SetPosition({0, 0}, Rect<float>(0, 0, 1024, 576), Tavimora::Color(255, 255, 255, 255));
    sprite->Render();
    graphics_->EndFrame();
    ITexture* late = graphics_->CreateRenderTarget(-1, -1);
    ASSERT_NE(late, nullptr);
    for (ITexture* t : {early, late}) {
        ASSERT_EQ(t->Lock(0, 0, 0), 0);
        const std::uint8_t* texel = t->GetBits() + 300 * t->GetPitch() + 500 * 4;
        const std::uint32_t argb = std::uint32_t(texel[0]) | std::uint32_t(texel[1]) << 8 |
                                   std::uint32_t(texel[2]) << 16 | std::uint32_t(texel[3]) << 24;
        EXPECT_EQ(argb, t == early ? 0xFF000000u : 0xFFFF0000u);
        t->Unlock();
    }
    for (Korvo::IInterface* o : std::initializer_list<Korvo::IInterface*>{sprite, red, early, late}) o->Release();
}

}  // namespace
}  // namespace graphics_test
