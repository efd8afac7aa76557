// The heroine drawn in the costumes of the demo wardrobe: what the pictures of her show where garment pieces
// meet, where her limbs pass into a garment and where a costume replaces a piece of her.
//
// With TAVIMORA_WARDROBE_PICTURES set to a folder, HeroineWardrobePictures.EveryCostume draws her in each
// costume of the demo database in turn (her defaults with that one costume put on) and writes one PNG per
// outfit there (and a few outfits whose garments cover one another, and her skins): front, three-quarter,
// front with the right arm raised, and the trunk close up. Without it the test is skipped before the
// application starts:
//
// HeroineWardrobePictures.EveryShootingPose draws her in each pose of the shooting mode, and .TheShootingProps the
// bird, the break's drink and the evening beach's sky:
//
//   TAVIMORA_WARDROBE_PICTURES=/tmp/wardrobe build/debug/test_scene --gtest_filter=HeroineWardrobePictures.*
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "heroine_look_fixture.h"

namespace Tavimora::Testing {
namespace {

using HeroineWardrobeLook = WardrobeLookFixture;

TEST_F(HeroineWardrobeLook, TheArmsHaveNoGapAtTheElbowsOrTheWrists) {
    Dress({});
    Draw(View::kFront);
    // The wrists between the forearms' ends (86) and the hands' tops (85) once left a line of the background,
    // and so did the outer side of each elbow, where the upper arm ended as the forearm began at another slant.
    // Down each column across the joint, the background may show above and below the arm, never inside it.
    const struct {
        const char* joint;
        float inner, outer, top, bottom;
    } joints[] = {{"wrist", 24.6f, 27.0f, 95, 84}, {"elbow", 19.0f, 26.0f, 116, 100}};
    for (const auto& j : joints)
        for (const float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(std::string(j.joint) + (side < 0 ? " right" : " left"));
            const int a = Column(j.inner * side), b = Column(j.outer * side);
            int holes = 0;
            for (int x = std::min(a, b); x <= std::max(a, b); ++x) {
                int first = -1, last = -1;
                for (int y = Row(j.top); y < Row(j.bottom); ++y) {
                    if (Background(At(x, y))) continue;
                    if (first < 0) first = y;
                    last = y;
                }
                for (int y = first + 1; first >= 0 && y < last; ++y) holes += Background(At(x, y)) ? 1 : 0;
            }
            EXPECT_EQ(holes, 0);
        }
}

TEST_F(HeroineWardrobeLook, TheWristsRunOnIntoTheHands) {
    // The forearm once ended above the hand's widest part, where the hand was narrower than the arm: its end
    // stood out of the hand in a ragged ring, and the hand below it looked like a mitten of its own. Down each
    // wrist, from the forearm into the hand, the arm never narrows from one row to the next by more than a pixel.
    Dress({});
    Draw(View::kFront);
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "right" : "left");
        const int a = Column(21.5f * side), b = Column(30.5f * side);
        int previous = -1, narrowing = 0;
        for (int y = Row(91); y <= Row(82); ++y) {
            const int width = Count(std::min(a, b), y, std::max(a, b) + 1, y + 1, [](Rgb c) { return !Background(c); });
            if (previous >= 0) narrowing = std::max(narrowing, previous - width);
            previous = width;
        }
        EXPECT_LE(narrowing, 1);
    }
}

TEST_F(HeroineWardrobeLook, TheCurledHairLeavesTheFaceFree) {
    // Its cap once closed over the face down to the eyes, and its front hair stood off the forehead.
    Dress({{kPartHair, {"hair_curl", "hair_curl_00a"}}});
    Draw(View::kFront);
    const auto hair = [](Rgb c) { return c.g > c.r / 2 && c.g < c.r * 3 / 4 && c.b < c.r * 45 / 100; };
    EXPECT_EQ(Count(Column(-6), Row(155.5f), Column(6), Row(145), hair), 0) << "from the brows to the chin";
    EXPECT_GT(Count(Column(-6), Row(166), Column(6), Row(157.5f), hair), 100) << "the crown and the curls";
    // Turned, its side once ended in a ragged band by the ear: the face and the ear came through it, with bits
    // of hair below them. Down each column of the side, no hair lies more than a few pixels below her skin.
    Draw(View::kThreeQuarter);
    int ragged = 0;
    for (int x = Column(4.5f); x < Column(13.7f); ++x) {
        int skin = -1;
        for (int y = Row(168); y < Row(140); ++y) {
            if (hair(At(x, y))) {
                ragged += skin >= 0 && y - skin > 3 ? 1 : 0;
            } else if (skin < 0 && Skin(At(x, y))) {
                skin = y;
            }
        }
    }
    EXPECT_EQ(ragged, 0) << "three-quarter";
}

TEST_F(HeroineWardrobeLook, BareLegsShowHerSkin) {
    // Bare legs, the first entry of the leg wear, once wore the tights' shape in a colour of their own.
    Dress({});
    Draw(View::kFront);
    const std::vector<std::uint8_t> bare = pixels_;
    Dress({{kPartLeggings, {"leg_skin", "leg_skin_00a"}}});
    Draw(View::kFront);
    for (const float side : {-1.0f, 1.0f})
        for (const float y : {40.0f, 25.0f, 12.0f}) {
            const int x = Column(8.5f * side), row = Row(y);
            EXPECT_EQ(At(x, row), (Rgb{bare[std::size_t(row) * pitch_ + std::size_t(x) * 4 + 2],
                                       bare[std::size_t(row) * pitch_ + std::size_t(x) * 4 + 1],
                                       bare[std::size_t(row) * pitch_ + std::size_t(x) * 4]}))
                << side << ", " << y;
        }
}

TEST_F(HeroineWardrobeLook, NoSkinShowsThroughWhatCoversTheLegs) {
    // The limbs inside pant legs, boots, tights and the set costume's legs once came through them in specks,
    // and a gap opened at the knee between long pants and the boots over them.
    const struct {
        const char* what;
        std::map<int, WornCostume> outfit;
        float top, bottom;  // the covered heights
    } cases[] = {
        {"long pants", {{kPartBottoms, Worn("bo_pantslong")}}, 72, 10},
        {"long pants in long boots",
         {{kPartBottoms, Worn("bo_pantslong")}, {kPartShoes, Worn("foot_longboots")}},
         72,
         10},
        {"long boots", {{kPartShoes, Worn("foot_longboots")}}, 42, 10},
        // The bare foot in pumps once showed along their front corner.
        {"pumps", {{kPartShoes, Worn("foot_pumps")}}, 3, -1},
        // Tights cover her from the hips to the toes, in shoes and boots too.
        {"tights", {{kPartLeggings, Worn("leg_tights")}}, 74, -1},
        {"tights in pumps", {{kPartLeggings, Worn("leg_tights")}, {kPartShoes, Worn("foot_pumps")}}, 74, -1},
        {"tights under a skirt in long boots",
         {{kPartBottoms, Worn("bo_skirt")}, {kPartLeggings, Worn("leg_tights")}, {kPartShoes, Worn("foot_longboots")}},
         62,
         -1},
        {"the set costume", {{kPartExtra, Worn("ex_velo")}, {kPartTops, {}}, {kPartBottoms, {}}}, 46, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dress(c.outfit);
        for (const View view : {View::kFront, View::kThreeQuarter}) {
            Draw(view);
            // Turned, her hands hang in front of the outer columns: the legs lie within 12 units of the middle.
            const float half = view == View::kFront ? 15.0f : 12.0f;
            EXPECT_EQ(Count(Column(-half), Row(c.top), Column(half), Row(c.bottom), Skin), 0)
                << (view == View::kFront ? "front" : "three-quarter");
        }
    }
}

TEST_F(HeroineWardrobeLook, LongBootsHideTheTightsInThem) {
    // The tights' calves once stood as wide as the boots' shafts and came through them in dark bands.
    const auto tights = [](Rgb c) { return c.b >= c.r && c.r < 60 && !Background(c); };
    Dress({{kPartLeggings, Worn("leg_tights")}, {kPartShoes, Worn("foot_longboots")}});
    for (const View view : {View::kFront, View::kThreeQuarter}) {
        Draw(view);
        EXPECT_EQ(Count(Column(-15), Row(46), Column(15), Row(10), tights), 0)
            << (view == View::kFront ? "front" : "three-quarter");
    }
}

TEST_F(HeroineWardrobeLook, HerLegsLookTheSameOnceLongPantsComeOff) {
    // The dressing rules hide the limbs' leg sections under pants and never show them again: the body's own
    // legs, which then show, once had a shape of their own.
    const auto legs = [&] {
        Draw(View::kFront);
        std::vector<Rgb> seen;
        for (int y = Row(76); y < Row(8); ++y)
            for (int x = Column(-15); x < Column(15); ++x) seen.push_back(At(x, y));
        return seen;
    };
    Dress({});
    const std::vector<Rgb> before = legs();
    Dress({{kPartBottoms, Worn("bo_pantslong")}});
    Draw(View::kFront);
    Dress({});
    const std::vector<Rgb> after = legs();
    EXPECT_EQ(std::count(before.begin(), before.end(), Rgb{0, 0, 0}), std::count(after.begin(), after.end(), Rgb{0, 0, 0}))
        << "her outline";
    EXPECT_TRUE(before == after);
}

TEST_F(HeroineWardrobeLook, TheTopsCoverTheCollarAndMeetTheBottomsAtTheWaist) {
    // Close up on the T-shirt and the hot pants: the neck hole's ragged edge once showed the skin piece under
    // it, and the shirt's waist piece and the hip came through the shorts' waistband in specks. The flared
    // skirt once started below the hem of the tops, and a band of the waist showed between them. No skin
    // shows from the collar (the tank top: from below its neckline) down past the waistband, close up, from
    // the front and turned.
    const struct {
        const char* what;
        std::map<int, WornCostume> outfit;
        float top;  // where the close-up check starts
    } cases[] = {
        {"T-shirt and hot pants", {}, 137.5f},
        {"T-shirt and flared skirt", {{kPartBottoms, Worn("bo_flare")}}, 137.5f},
        {"T-shirt and skirt", {{kPartBottoms, Worn("bo_skirt")}}, 137.5f},
        {"tank top and flared skirt", {{kPartTops, Worn("in_tank")}, {kPartBottoms, Worn("bo_flare")}}, 127},
        {"tank top and skirt", {{kPartTops, Worn("in_tank")}, {kPartBottoms, Worn("bo_skirt")}}, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dress(c.outfit);
        Draw(View::kClose);
        EXPECT_EQ(Count(512 - 60, CloseRow(c.top), 512 + 60, CloseRow(93), Skin), 0) << "close up";
        for (const View view : {View::kThreeQuarter, View::kFront}) {
            Draw(view);
            EXPECT_EQ(Count(Column(-10), Row(104), Column(10), Row(93), Skin), 0)
                << (view == View::kFront ? "front" : "three-quarter");
            // Her defaults turned: the body's shoulders and bust once came through the shirt's chest in specks.
            if (view == View::kThreeQuarter && c.outfit.empty()) {
                EXPECT_EQ(Count(Column(-9), Row(136), Column(6), Row(118), Skin), 0) << "the chest turned";
            }
        }
    }
}

TEST_F(HeroineWardrobeLook, PantsCloseBetweenTheLegs) {
    // The seat of the hot pants and of long pants was once a ball over the hip piece that bulged down between
    // the legs, where a speck of the hip piece showed under it, and the pant legs' tubes stood out boxy below
    // it. The hips close at the crotch in one surface, with the pant legs parting below it: at the crotch only
    // the pants and the background show, and the cloth over the hips has no hole.
    const struct {
        const char* what;
        std::map<int, WornCostume> outfit;
        bool (*cloth)(Rgb);  // the pants' colour, lit or in shade
    } cases[] = {
        {"hot pants", {}, [](Rgb c) { return c.b > c.r + 40 && c.b > c.g + 20; }},
        {"long pants", {{kPartBottoms, Worn("bo_pantslong")}},
         [](Rgb c) { return c.b > 2 * c.r && 2 * c.b > 3 * c.g && c.b < 130; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto other = [&](Rgb p) { return !c.cloth(p) && !Background(p); };
        Dress(c.outfit);
        for (const View view : {View::kFront, View::kThreeQuarter}) {
            SCOPED_TRACE(view == View::kFront ? "front" : "three-quarter");
            Draw(view);
            EXPECT_EQ(Count(Column(-3), Row(84), Column(3), Row(77.2f), other), 0) << "at the crotch";
            EXPECT_EQ(Count(Column(-10), Row(99), Column(10), Row(81), Background), 0) << "over the hips";
        }
        // From the front the legs leave the hips through two openings: the background shows between them
        // below the crotch and not above it.
        Draw(View::kFront);
        EXPECT_TRUE(Background(At(Column(0), Row(77.3f))));
        EXPECT_FALSE(Background(At(Column(0), Row(81))));
        // Down each side, from below the tops to below the crotch, the outline runs on without a step.
        for (const float side : {-1.0f, 1.0f}) {
            int previous = -1, step = 0;
            for (int y = Row(96); y <= Row(78); ++y) {
                int x = Column(8.5f * side);
                while (x > 0 && x < 1023 && !Background(At(x, y))) x += int(side);
                const int edge = std::abs(x - 512);
                if (previous >= 0) step = std::max(step, std::abs(edge - previous));
                previous = edge;
            }
            EXPECT_LE(step, 2) << (side < 0 ? "right" : "left") << " side";
        }
    }
}

TEST_F(HeroineWardrobeLook, TheShirtCollarRisesFromALevelEdge) {
    // Faces of the shoulders round the neck hole once cut through the collar's foot and were drawn over it in
    // darker shards. Down each column across the collar's front, its light cloth ends on the same row, on the
    // level edge of the shoulders.
    Dress({});
    Draw(View::kClose);
    const auto collar = [](Rgb c) { return c.b >= 140 && c.b > c.r + 80; };
    int lowest = 0, highest = 576;
    for (int x = 512 - 30; x <= 512 + 30; ++x) {
        int y = CloseRow(138.6f);
        ASSERT_TRUE(collar(At(x, y))) << "the collar's top at column " << x;
        while (y < CloseRow(136) && collar(At(x, y))) ++y;
        lowest = std::max(lowest, y);
        highest = std::min(highest, y);
    }
    EXPECT_LE(lowest - highest, 2);
}

TEST_F(HeroineWardrobeLook, OuterWearHidesTheShirtUnderIt) {
    // The jacket and the hoodie once stood too close over the T-shirt, whose blue came through them. The jacket,
    // once closed as its card is not, hangs open down her front: the shirt shows between its fronts, and only
    // there.
    const auto shirt = [](Rgb c) { return c.b > c.r + 80 && c.b > c.g + 60; };
    const struct {
        const char* key;
        int open;  // half the opening's width in the close view's pixels (5.5 cm)
    } outers[] = {{"out_jacket", 45}, {"out_neko", 0}};
    for (const auto& [outer, open] : outers) {
        SCOPED_TRACE(outer);
        Dress({{kPartOuter, {outer, std::string(outer) + "_00a"}}});
        Draw(View::kClose);
        const int top = CloseRow(open ? 120 : 126);  // above, the jacket's opening widens into its V
        EXPECT_EQ(Count(512 - 60, top, 512 - open, CloseRow(101), shirt) + Count(512 + open, top, 512 + 60, CloseRow(101), shirt), 0)
            << "front";
        if (open) {
            const int middle = (CloseRow(101) - CloseRow(118)) * 8;
            EXPECT_EQ(Count(512 - 4, CloseRow(118), 512 + 4, CloseRow(101), shirt), middle) << "the opening";
        }
        // Turned, her sleeve comes into the chest's columns: the waist only (where the jacket's opening shows).
        if (open) continue;
        Draw(View::kThreeQuarter);
        EXPECT_EQ(Count(Column(-6), Row(120), Column(6), Row(101), shirt), 0) << "three-quarter";
    }
}

TEST_F(HeroineWardrobeLook, TheGlassesLeaveTheEyesInSight) {
    // The glasses were once a dark bar across the upper half of the eyes.
    const auto iris = [](Rgb c) { return c.b > c.r + 40 && c.b > c.g + 20; };
    const auto irises = [&] { return Count(512 - 45, CloseRow(155), 512 + 45, CloseRow(150), iris); };
    Dress({});
    Draw(View::kClose);
    const int bare = irises();
    ASSERT_GT(bare, 100);
    Dress({{kPartFace, {"acs_face_glasses", "acs_face_glasses_00a"}}});
    Draw(View::kClose);
    EXPECT_GE(irises() * 10, bare * 8);
}

TEST_F(HeroineWardrobeLook, TheBeltShowsItsOwnColourBelowTheShirt) {
    // The belt's material once carried the body's mark and took her skin's picture, hidden under the shirt's
    // hem but for a band of skin.
    Dress({{kPartWaist, {"acs_body_belt", "acs_body_belt_00a"}}});
    Draw(View::kFront);
    for (const float y : {97.0f, 95.5f}) {
        const Rgb c = At(Column(0), Row(y));
        EXPECT_TRUE(c.r > c.g && c.g > c.b && c.r < 140 && !Skin(c)) << y << ": " << c;
    }
}

TEST_F(HeroineWardrobeLook, TheSkirtsBeltRunsEvenBetweenTheHemAndTheSkirt) {
    // The skirt once reached up behind its belt, and its faces, nearer by their centres, were drawn over the
    // belt's lower edge, which ran ragged with the cloth in notches; a wide face of the belt was drawn in a
    // shard over the tank top's hem hanging over it, most with her arm raised. Across the middle of her, the
    // belt's upper and lower edges follow their own smooth curves (each column within a pixel or two of the
    // middle of its neighbours), and no skirt shows between them.
    const auto belt = [](Rgb c) { return c.r < 115 && c.r > c.g && c.g > c.b && c.r - c.b > 30; };
    const auto skirt = [](Rgb c) { return c.b > c.r + 40; };
    // The largest distance of an edge's row from the middle of the rows of its thirteen columns around it.
    const auto rough = [](const std::vector<int>& rows) {
        int worst = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::vector<int> near(rows.begin() + std::ptrdiff_t(i >= 6 ? i - 6 : 0),
                                  rows.begin() + std::ptrdiff_t(std::min(rows.size(), i + 7)));
            std::nth_element(near.begin(), near.begin() + std::ptrdiff_t(near.size() / 2), near.end());
            worst = std::max(worst, std::abs(rows[i] - near[near.size() / 2]));
        }
        return worst;
    };
    const struct {
        const char* what;
        std::map<int, WornCostume> outfit;
    } cases[] = {
        {"T-shirt", {{kPartBottoms, Worn("bo_skirt")}}},
        {"tank top", {{kPartTops, Worn("in_tank")}, {kPartBottoms, Worn("bo_skirt")}}},
    };
    const struct {
        const char* what;
        View view;
        bool waving;
        int x0, x1, y0, y1;  // the box across the middle of the belt
    } views[] = {
        {"close up", View::kClose, false, 512 - 50, 512 + 50, CloseRow(103), CloseRow(90)},
        {"front", View::kFront, false, Column(-8), Column(8), Row(103), Row(92)},
        {"arm raised", View::kFront, true, Column(-8), Column(8), Row(103), Row(92)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dress(c.outfit);
        for (const auto& v : views) {
            SCOPED_TRACE(v.what);
            Draw(v.view, v.waving);
            std::vector<int> tops, bottoms;
            int through = 0;
            for (int x = v.x0; x < v.x1; ++x) {
                int top = -1, bottom = -1;
                for (int y = v.y0; y < v.y1; ++y) {
                    if (!belt(At(x, y))) continue;
                    if (top < 0) top = y;
                    bottom = y;
                }
                ASSERT_GE(top, 0) << "no belt at column " << x;
                tops.push_back(top);
                bottoms.push_back(bottom);
                for (int y = top; y < bottom; ++y) through += skirt(At(x, y)) ? 1 : 0;
            }
            EXPECT_LE(rough(tops), 2) << "its upper edge";
            EXPECT_LE(rough(bottoms), 1) << "its lower edge";
            EXPECT_EQ(through, 0) << "skirt inside the belt";
        }
    }
}

TEST_F(HeroineWardrobeLook, TightsCoverTheFeetInEveryOutfit) {
    // Tights run on over the feet under every bottoms, in bare feet, pumps and boots, standing and with her
    // arm raised: no skin shows below the hem of any bottoms down to the soles. (The set costume takes the
    // leg wear off: it brings legs of its own.)
    const char* const bottoms[] = {"bo_pantshot", "bo_skirt", "bo_flare", "bo_pantslong"};
    const char* const shoes[] = {"", "foot_pumps", "foot_longboots"};
    for (const char* b : bottoms)
        for (const char* shoe : shoes) {
            SCOPED_TRACE(std::string(b) + " " + shoe);
            std::map<int, WornCostume> outfit = {{kPartBottoms, Worn(b)}, {kPartLeggings, Worn("leg_tights")}};
            if (*shoe) outfit[kPartShoes] = Worn(shoe);
            Dress(outfit);
            for (const auto& [view, waving] : {std::pair{View::kFront, false}, std::pair{View::kThreeQuarter, false},
                                               std::pair{View::kFront, true}}) {
                Draw(view, waving);
                EXPECT_EQ(Count(Column(-15), Row(62), Column(15), Row(-1), Skin), 0)
                    << (view == View::kThreeQuarter ? "three-quarter" : waving ? "arm raised" : "front");
            }
        }
}

TEST_F(HeroineWardrobeLook, TheShirtsChestHidesHerThroughoutTheIdle) {
    // Turned, the body's chest and shoulders came through the T-shirt's chest in specks at some moments of her
    // idling, as she sways: none shows at any frame of the idle's loop.
    Dress({});
    Draw(View::kThreeQuarter);
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        Grab();
        EXPECT_EQ(Count(Column(-10), Row(137), Column(8), Row(112), Skin), 0) << "frame " << frame;
    }
}

// --- the wardrobe's pictures against what she wears ------------------------------------------------------------

// Whether a pixel of her shows `colour` as the scene lights it: the colour dimmed to between 0.4 and all of it,
// each channel within an eighth of the brightest one (and a few steps).
bool Lit(Rgb pixel, Rgb colour) {
    const float dot = float(pixel.r * colour.r + pixel.g * colour.g + pixel.b * colour.b);
    const float size = float(colour.r * colour.r + colour.g * colour.g + colour.b * colour.b);
    const float k = size > 0.0f ? dot / size : 0.0f;
    if (k < 0.4f || k > 1.06f) return false;
    const float tolerance = std::max(6.0f, k * float(std::max({colour.r, colour.g, colour.b})) / 8.0f);
    const auto near = [&](int p, int c) { return std::abs(float(p) - k * float(c)) <= tolerance; };
    return near(pixel.r, colour.r) && near(pixel.g, colour.g) && near(pixel.b, colour.b);
}

// A picture of the demo media as the engine loads it.
class MediaPicture {
public:
    MediaPicture(Korvo::IGraphics* graphics, const std::string& path) {
        Korvo::ITexture* texture = graphics->LoadTexture(path.c_str(), 1, 0);
        if (!texture) return;
        if (texture->Lock(0, 0, 0) == 0) {
            const Korvo::Point2D<int> size = texture->GetSize();
            w_ = size.x, h_ = size.y;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const std::uint8_t* t = texture->GetBits() + std::size_t(y) * std::size_t(texture->GetPitch()) + std::size_t(x) * 4;
                    texels_.push_back({t[2], t[1], t[0]});
                }
            texture->Unlock();
        }
        texture->Release();
    }
    bool Loaded() const { return !texels_.empty(); }
    Rgb At(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ ? texels_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]
                                                    : Rgb{-1, -1, -1};
    }
    // The paint the box shows: its dominant colour (as Dominant), and where another colour takes turns with it
    // in bands down the box's middle column, at least six times, that colour too (a striped garment's). Colours
    // lit or shaded alike count as one.
    std::vector<Rgb> Paint(int x0, int y0, int x1, int y1, float radius = 0.0f, Rgb ground = {-1, -1, -1}) const {
        const Rgb first = Dominant(x0, y0, x1, y1, radius, ground);
        const auto alike = [](Rgb a, Rgb b) { return Lit(a, b) || Lit(b, a); };
        std::vector<Rgb> runs;  // the bands down the middle, each two pixels high and more
        Rgb run{-1, -1, -1};
        int length = 0;
        for (int y = y0; y <= y1; ++y) {
            const Rgb c = y < y1 ? At((x0 + x1) / 2, y) : Rgb{-1, -1, -1};
            if (y < y1 && c != ground && length > 0 && alike(c, run)) {
                ++length;
                continue;
            }
            if (length >= 2) runs.push_back(run);
            run = c, length = c == ground ? 0 : 1;
        }
        Rgb second{-1, -1, -1};
        int most = 0;
        for (const Rgb& candidate : runs) {
            if (alike(candidate, first)) continue;
            int turns = 0;
            for (std::size_t i = 1; i < runs.size(); ++i)
                turns += (alike(runs[i - 1], first) && alike(runs[i], candidate)) ||
                         (alike(runs[i], first) && alike(runs[i - 1], candidate));
            if (turns > most) most = turns, second = candidate;
        }
        if (most < 6) return {first};
        return {first, second};
    }
    // The colour most of the box [x0, x1) x [y0, y1) shows within `radius` of its middle (0: the whole box),
    // leaving out `ground`: a sign's fill on a card, a swatch's face.
    Rgb Dominant(int x0, int y0, int x1, int y1, float radius = 0.0f, Rgb ground = {-1, -1, -1}) const {
        std::map<std::tuple<int, int, int>, int> counts;
        const float cx = float(x0 + x1) / 2.0f, cy = float(y0 + y1) / 2.0f;
        for (int y = y0; y < y1 && y < h_; ++y)
            for (int x = x0; x < x1 && x < w_; ++x) {
                if (radius > 0.0f && std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) > radius) continue;
                const Rgb c = texels_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
                if (c != ground) ++counts[{c.r, c.g, c.b}];
            }
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most == counts.end()) return {-1, -1, -1};
        return {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
    }

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgb> texels_;
};

TEST_F(HeroineWardrobeLook, EveryCardAndSwatchShowsTheColourSheWears) {
    // The cards of the item list, the design and colour rollers' pictures once drew each colour by a hash of its
    // texture's name, not the colour her garment takes from that texture: the flared skirt's card was lime and its
    // swatches olive and green where she wore magenta and yellow; the set costume's were blue and purple on her
    // white dress. For every costume, design and colour of the demo wardrobe, and her skins: most of what the
    // garment shows on her (the pixels that change when she puts it on; her skin for the skins and the bare-skin
    // entries) is the colour of its swatch, of its design's picture (the design's first colour) and of its card
    // (the costume's first colour; a card is drawn for a model key), under the scene's light. Designs still to be won
    // included.
    Korvo::IGraphics* graphics = app_->GetGraphics();
    const std::string cos = "media/cg/sys/cos/";
    const Rgb ground{236, 232, 244};  // the card's round ground behind the sign
    const auto load = [&](const std::string& path) {
        MediaPicture picture(graphics, cos + path);
        EXPECT_TRUE(picture.Loaded()) << path;
        return picture;
    };
    const auto card = [&](const std::string& key) {
        return load("thum/" + key + ".png").Paint(16, 16, 144, 144, 62.0f, ground);
    };
    const auto design = [&](const std::string& name) { return load("design/" + name + ".png").Paint(6, 6, 70, 56); };
    const auto swatch = [&](const std::string& texture) {
        return load("color/" + texture + ".png").Paint(12, 12, 64, 64);
    };
    // Her in the outfit, from the front: the pixels.
    const auto look = [&](const std::map<int, WornCostume>& outfit, const std::string& skin) {
        Dress(outfit, skin);
        Draw(View::kFront);
        std::vector<Rgb> seen;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x) seen.push_back(At(x, y));
        return seen;
    };
    struct Check {
        std::string what;
        std::vector<Rgb> paint;  // one colour, or a striped garment's two
    };
    // How many of the garment's pixels show each picture's paint: most of them one of its colours, and a good
    // part of them each colour of a striped one.
    const auto compare = [](const std::vector<Rgb>& garment, const std::vector<Check>& checks) {
        ASSERT_GE(garment.size(), 20u) << "too little of the garment shows";
        std::map<std::tuple<int, int, int>, int> counts;
        for (const Rgb& c : garment) ++counts[{c.r, c.g, c.b}];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        const Rgb common{std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
        for (const Check& check : checks) {
            const auto shows = [&](Rgb colour) {
                return std::count_if(garment.begin(), garment.end(), [&](Rgb c) { return Lit(c, colour); });
            };
            std::ptrdiff_t matching = 0;
            for (const Rgb& colour : check.paint) {
                const std::ptrdiff_t n = shows(colour);
                matching += n;
                if (check.paint.size() > 1) {
                    EXPECT_GE(n * 5, std::ptrdiff_t(garment.size()))
                        << check.what << " stripe " << colour << ": " << n << " of " << garment.size();
                }
            }
            EXPECT_GE(matching * 10, std::ptrdiff_t(garment.size()) * 6)
                << check.what << " " << check.paint.front() << ": " << matching << " of " << garment.size()
                << " pixels of her garment, most often " << common;
        }
    };
    // Her first drawing still shows her hands settling into the idle: one first, so that every outfit after it is
    // drawn in the same pose.
    look({}, "skin_normal_00");
    std::map<int, std::vector<Rgb>> without;  // her defaults without the part kind
    for (const Demo::DemoCostume& costume : Demo::DemoCostumes()) {
        const int kind = CAppModel::GetPartKind(PartPath(costume.key));
        const bool bare = std::string(costume.name) == "スキン";
        for (const Demo::DemoDesign& d : costume.designs) {
            for (const Demo::DemoColour& colour : d.colours) {
                SCOPED_TRACE(std::string(costume.name) + " " + d.name + " " + colour.texture);
                std::map<int, WornCostume> outfit{{kind, {costume.key, colour.texture}}};
                // The set costume is worn without a top or bottoms, as the dress-up screens put it on.
                if (kind == kPartExtra) outfit[kPartTops] = outfit[kPartBottoms] = {};
                std::vector<Check> checks{{"swatch", swatch(colour.texture)}};
                if (&colour == &d.colours.front()) checks.push_back({"design", design(d.name)});
                if (&d == &costume.designs.front() && &colour == &d.colours.front())
                    checks.push_back({"card", card(costume.key)});
                const std::vector<Rgb> with = look(outfit, "skin_normal_00");
                std::vector<Rgb> garment;
                if (bare) {
                    for (const Rgb& c : with)
                        if (Skin(c)) garment.push_back(c);
                } else {
                    std::map<int, WornCostume> off = outfit;
                    off[kind] = {};
                    if (!without.count(kind)) without[kind] = look(off, "skin_normal_00");
                    for (std::size_t i = 0; i < with.size(); ++i)
                        if (with[i] != without[kind][i]) garment.push_back(with[i]);
                }
                compare(garment, checks);
            }
        }
    }
    for (const SkinRow& skin : kSkins) {
        SCOPED_TRACE(skin.costume);
        std::vector<Rgb> garment;
        for (const Rgb& c : look({}, skin.design))
            if (Skin(c)) garment.push_back(c);
        const std::string texture = std::string(skin.key) + "_00a";
        compare(garment, {{"swatch", swatch(texture)}, {"design", design(skin.design)}, {"card", card(skin.key)}});
    }
}

TEST_F(HeroineWardrobeLook, TheStripedTopShowsItsStripesOnHerAndOnItsPictures) {
    // The striped top (ボーダー) was once one plain colour on her and on its card, design and swatches. In each of its
    // colours, down the middle of her top from below the neckline to above the hem, and down the middle of the
    // card's sign, the design's sign and the swatch, bands of two colours take turns, the same two everywhere (the
    // card's for the first colour, the swatch's for the others).
    const auto bordered = std::find_if(Demo::DemoCostumes().begin(), Demo::DemoCostumes().end(),
                                       [](const Demo::DemoCostume& c) { return std::string(c.name) == "0040_ボーダー"; });
    ASSERT_NE(bordered, Demo::DemoCostumes().end());
    Korvo::IGraphics* graphics = app_->GetGraphics();
    const std::string cos = "media/cg/sys/cos/";
    const Rgb ground{236, 232, 244};  // the card's round ground behind the sign
    const MediaPicture card(graphics, cos + "thum/" + bordered->key + ".png");
    ASSERT_TRUE(card.Loaded());
    // How often the two colours take turns down the column, each run of them at least two pixels long; a pixel of
    // neither breaks no run.
    const auto turns = [](const std::vector<Rgb>& column, Rgb a, Rgb b) {
        int turns = 0, current = -1, pending = -1, length = 0;
        for (const Rgb& c : column) {
            const int is = Lit(c, a) ? 0 : Lit(c, b) ? 1 : -1;
            if (is < 0) continue;
            length = is == pending ? length + 1 : 1;
            pending = is;
            if (length == 2 && is != current) {
                turns += current >= 0 ? 1 : 0;
                current = is;
            }
        }
        return turns;
    };
    const auto down = [](const MediaPicture& picture, int x, int y0, int y1) {
        std::vector<Rgb> column;
        for (int y = y0; y < y1; ++y) column.push_back(picture.At(x, y));
        return column;
    };
    for (const Demo::DemoDesign& d : bordered->designs)
        for (const Demo::DemoColour& colour : d.colours) {
            SCOPED_TRACE(colour.texture);
            const bool first = &d == &bordered->designs.front() && &colour == &d.colours.front();
            const MediaPicture swatch(graphics, cos + "color/" + colour.texture + ".png");
            ASSERT_TRUE(swatch.Loaded());
            const std::vector<Rgb> paint = first ? card.Paint(16, 16, 144, 144, 62.0f, ground) : swatch.Paint(12, 12, 64, 64);
            ASSERT_EQ(paint.size(), 2u) << "one colour: " << paint.front();
            const Rgb a = paint[0], b = paint[1];
            if (&colour == &d.colours.front()) {
                const MediaPicture design(graphics, cos + "design/" + d.name + ".png");
                ASSERT_TRUE(design.Loaded());
                EXPECT_GE(turns(down(design, 38, 26, 50), a, b), 4) << "the design";
            }
            if (first) {
                EXPECT_GE(turns(down(card, 80, 64, 118), a, b), 5) << "the card";
            }
            EXPECT_GE(turns(down(swatch, 38, 4, 72), a, b), 6) << "the swatch";
            Dress({{kPartTops, {bordered->key, colour.texture}}});
            Draw(View::kClose);
            std::vector<Rgb> her;
            for (int y = CloseRow(128); y < CloseRow(102); ++y) her.push_back(At(512, y));
            EXPECT_GE(turns(her, a, b), 8) << "on her";
        }
}

TEST_F(HeroineWardrobeLook, TheSleevelessTopsHangOnTheStrapsTheirCardsShow) {
    // The tank top, the striped top, the camisole, the vest and the long tank were once cut as the tube top is: a
    // straight neckline under bare shoulders, though their cards showed straps. Close up from the front, at rest
    // and with her right arm raised (she leans into the wave), a strap in the top's colour runs down the front
    // of each shoulder: near where it lies, some column shows the top's paint (a striped top's straps in one of
    // its colours) in every row from the shoulder's top to the neckline, no skin through it. The tube top shows
    // none of its paint there.
    const struct {
        const char* key;
        float apart;  // the strap's middle out from hers; 0: strapless
    } tops[] = {{"in_tank", 7.5f},   {"in_tops04", 7.5f}, {"in_tops07", 7.0f},
                {"in_tops11", 7.5f}, {"in_tops16", 7.5f}, {"in_tops13", 0.0f}};
    Korvo::IGraphics* graphics = app_->GetGraphics();
    for (const auto& top : tops) {
        SCOPED_TRACE(top.key);
        const MediaPicture picture(graphics, kLumiraFolder + "coordinate/" + top.key + "/" + top.key + "_00a.png");
        ASSERT_TRUE(picture.Loaded());
        int w = 0, h = 0;
        while (picture.At(w, 0).r >= 0) ++w;
        while (picture.At(0, h).r >= 0) ++h;
        const std::vector<Rgb> paint = picture.Paint(0, 0, w, h);
        const auto cloth = [&](Rgb c) {
            return std::any_of(paint.begin(), paint.end(), [&](Rgb colour) { return Lit(c, colour); });
        };
        Dress({{kPartTops, Worn(top.key)}});
        for (const bool waving : {false, true}) {
            SCOPED_TRACE(waving ? "arm raised" : "at rest");
            Draw(View::kClose, waving);
            const float apart = top.apart > 0.0f ? top.apart : 7.5f;
            for (const float side : {-1.0f, 1.0f}) {
                SCOPED_TRACE(side < 0 ? "right" : "left");
                const int middle = 512 + int(std::lround(side * apart * 8.17f));
                int best = 0, rows = 0;
                for (int x = middle - 30; x <= middle + 30; ++x) {
                    int covered = 0;
                    rows = 0;
                    for (int y = CloseRow(136); y < CloseRow(132); ++y, ++rows) covered += cloth(At(x, y)) ? 1 : 0;
                    best = std::max(best, covered);
                }
                EXPECT_EQ(best, top.apart > 0.0f ? rows : 0);
            }
        }
    }
}

TEST_F(HeroineWardrobeLook, EachTopShowsTheCutItsNameSays) {
    // The knit, the sweat, the jersey, the hoodie, the polo shirt and the tunic were once the T-shirt's model in
    // other colours, the long tank the tank top's. From the front, the long-sleeved tops cover her left forearm
    // down to the wrist, and the tunic and the long tank her middle below where the T-shirt and the tank top end
    // (the hot pants showed there), in the top's paint; close up, the jersey's zip runs down her middle and the
    // polo shirt's buttons down its placket, each in its own colour.
    const struct {
        const char* key;
        bool close;
        float x0, y0, x1, y1;        // the box, in her centimetres
        const char* detail;          // the detail's picture, or none: the top's first colour
        int least;                   // how many of the box's pixels show it, in hundredths (none: count)
    } cuts[] = {
        {"in_tops06", false, 23.3f, 99, 25.0f, 93, nullptr, 80},  {"in_tops14", false, 23.3f, 99, 25.0f, 93, nullptr, 80},
        {"in_tops15", false, 23.3f, 99, 25.0f, 93, nullptr, 80},  {"in_tops08", false, 23.3f, 99, 25.0f, 93, nullptr, 80},
        {"in_tops15", true, -0.4f, 130, 0.4f, 108, "zip", 40},     {"in_tops09", true, -0.5f, 135, 0.5f, 127, "button", 10},
        {"in_tops10", false, -6.0f, 98, 6.0f, 96, nullptr, 80},   {"in_tops16", false, -6.0f, 98, 6.0f, 96, nullptr, 80},
    };
    Korvo::IGraphics* graphics = app_->GetGraphics();
    for (const auto& cut : cuts) {
        SCOPED_TRACE(std::string(cut.key) + (cut.detail ? std::string(" ") + cut.detail : std::string()));
        const std::string picture = cut.detail ? std::string(cut.key) + "_" + cut.detail : std::string(cut.key) + "_00a";
        const MediaPicture paint(graphics, kLumiraFolder + "coordinate/" + cut.key + "/" + picture + ".png");
        ASSERT_TRUE(paint.Loaded());
        const Rgb colour = paint.Dominant(0, 0, 8, 8);
        Dress({{kPartTops, Worn(cut.key)}});
        Draw(cut.close ? View::kClose : View::kFront);
        const int x0 = cut.close ? 512 + int(cut.x0 * 8.17f) : Column(cut.x0), x1 = cut.close ? 512 + int(cut.x1 * 8.17f) : Column(cut.x1);
        const int y0 = cut.close ? CloseRow(cut.y0) : Row(cut.y0), y1 = cut.close ? CloseRow(cut.y1) : Row(cut.y1);
        const int shown = Count(x0, y0, x1, y1, [&](Rgb c) { return Lit(c, colour); });
        EXPECT_GE(shown * 100, (x1 - x0) * (y1 - y0) * cut.least) << shown << " of " << (x1 - x0) * (y1 - y0);
    }
}

TEST_F(HeroineWardrobeLook, TheSailorTopHasItsCollarAndScarf) {
    // The sailor top was once the shirt in another colour. In each of its colours: seen from behind (her hair
    // off), its collar's square flap covers her back from below the neck to between the shoulder blades and ends
    // there; from the front its lapels run down either side of the V, the top's body showing between them, to
    // the scarf's knot under the V's tip; the collar and the scarf in the wardrobe's colours for that colour.
    for (const Demo::DemoSailor& sailor : Demo::kDemoSailor) {
        SCOPED_TRACE(sailor.texture);
        const auto rgb = [](const unsigned char* c) { return Rgb{c[0], c[1], c[2]}; };
        const Rgb body = rgb(sailor.body), collar = rgb(sailor.collar), scarf = rgb(sailor.scarf);
        const auto is = [](Rgb colour) { return [colour](Rgb c) { return Lit(c, colour); }; };
        Dress({{kPartTops, {"in_tops12", sailor.texture}}, {kPartHair, {}}});
        heroine_->Rotate(0, 0.0f, 3.14159265f, 0.0f, 0, 0);
        heroine_->SetMotion("idle");
        task_->SetCameraPosition({0.0f, 90.0f, -560.0f});
        Frames(3);
        Grab();
        const int flap = (Column(7) - Column(-7)) * (Row(126) - Row(133));
        EXPECT_GE(Count(Column(-7), Row(133), Column(7), Row(126), is(collar)) * 10, flap * 9) << "the flap";
        EXPECT_EQ(Count(Column(-7), Row(118), Column(7), Row(110), is(collar)), 0) << "below the flap";
        Draw(View::kClose);
        const int lapel = int(6 * 8.17f) - int(3.5f * 8.17f), row = CloseRow(129);
        const auto across = [&](float x0, float x1, Rgb colour) {
            return Count(512 + int(x0 * 8.17f), row, 512 + int(x1 * 8.17f), row + 1, is(colour));
        };
        EXPECT_GE(across(-6, -3.5f, collar), lapel * 8 / 10) << "the right lapel";
        EXPECT_GE(across(3.5f, 6, collar), lapel * 8 / 10) << "the left lapel";
        EXPECT_EQ(across(-1.2f, 1.2f, collar), 0) << "the V";
        EXPECT_GT(across(-1.2f, 1.2f, body), 0) << "the top's body in the V";
        const int knot = (CloseRow(123.6f) - CloseRow(124.8f)) * 16;
        EXPECT_EQ(Count(512 - 8, CloseRow(124.8f), 512 + 8, CloseRow(123.6f), is(scarf)), knot) << "the knot";
    }
}

TEST_F(HeroineWardrobeLook, ThePlainTopsPicturesAreEven) {
    // The shirt's picture once carried a faint pattern that a picture this coarse drew over her in grey and
    // white blocks of uneven size. Every picture of a top's colour but the striped ones is one even colour, each
    // texel within a few steps of the colour most of it shows; for a top's first colour, the colour of its card.
    Korvo::IGraphics* graphics = app_->GetGraphics();
    const Rgb ground{236, 232, 244};  // the card's round ground behind the sign
    for (const Demo::DemoCostume& costume : Demo::DemoCostumes()) {
        if (std::string(costume.category) != "12トップス") continue;
        for (const Demo::DemoDesign& d : costume.designs)
            for (const Demo::DemoColour& colour : d.colours) {
                if (std::any_of(std::begin(Demo::kDemoStripes), std::end(Demo::kDemoStripes),
                                [&](const Demo::DemoStripes& s) { return std::string(s.texture) == colour.texture; }))
                    continue;
                SCOPED_TRACE(colour.texture);
                const MediaPicture picture(graphics, kLumiraFolder + "coordinate/" + costume.key + "/" + colour.texture + ".png");
                ASSERT_TRUE(picture.Loaded());
                int w = 0, h = 0;
                while (picture.At(w, 0).r >= 0) ++w;
                while (picture.At(0, h).r >= 0) ++h;
                Rgb even = picture.Dominant(0, 0, w, h);
                if (&d == &costume.designs.front() && &colour == &d.colours.front()) {
                    const MediaPicture card(graphics, std::string("media/cg/sys/cos/thum/") + costume.key + ".png");
                    ASSERT_TRUE(card.Loaded());
                    even = card.Dominant(16, 16, 144, 144, 62.0f, ground);
                }
                int worst = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const Rgb c = picture.At(x, y);
                        worst = std::max({worst, std::abs(c.r - even.r), std::abs(c.g - even.g), std::abs(c.b - even.b)});
                    }
                EXPECT_LE(worst, 3) << "against " << even;
            }
    }
}

// --- the developer's pictures -------------------------------------------------------------------------------

class HeroineWardrobePictures : public WardrobeLookFixture {
protected:
    void SetUp() override {
        const char* folder = std::getenv("TAVIMORA_WARDROBE_PICTURES");
        if (!folder || !*folder) GTEST_SKIP() << "TAVIMORA_WARDROBE_PICTURES names no folder";
        folder_ = folder;
        WardrobeLookFixture::SetUp();
    }

    // The columns [512 - kHalf, 512 + kHalf) of the last frame into the picture at column `at`.
    static constexpr int kHalf = 150;
    void Keep(std::vector<std::uint8_t>& rgb, int width, int at) const {
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 2 * kHalf; ++x) {
                const Rgb c = At(512 - kHalf + x, y);
                std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(at + x)) * 3];
                p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b);
            }
    }

    std::filesystem::path folder_;
};

TEST_F(HeroineWardrobePictures, EveryCostume) {
    std::filesystem::create_directories(folder_);
    struct Outfit {
        std::string name;
        std::map<int, WornCostume> changes;
        std::string skin = "skin_normal_00";
    };
    std::vector<Outfit> outfits = {{"defaults", {}}};
    for (const Demo::DemoCostume& costume : Demo::DemoCostumes()) {
        const Demo::DemoDesign& design = costume.designs.front();
        const std::string texture = design.colours.front().texture;
        const std::string number = std::string(outfits.size() < 10 ? "0" : "").append(std::to_string(outfits.size()));
        Outfit outfit{number + "_" + costume.key + "_" + design.name, {}};
        const std::string path = kLumiraFolder + "coordinate/" + costume.key + "/" + costume.key + ".mdl";
        const int kind = CAppModel::GetPartKind(path);
        outfit.changes[kind] = {costume.key, texture};
        // The set costume is worn without a top or bottoms, as the dress-up screens put it on.
        if (kind == kPartExtra) outfit.changes[kPartTops] = outfit.changes[kPartBottoms] = {};
        outfits.push_back(std::move(outfit));
    }
    for (const SkinRow& skin : kSkins) outfits.push_back({std::string("skin_") + skin.design, {}, skin.design});
    // Garments that cover one another by the dressing rules: boots over the pant legs, high-heel tights; and
    // where the tank top's hem meets the other bottoms at the waist.
    outfits.push_back(
        {"combo_pantslong_longboots", {{kPartBottoms, Worn("bo_pantslong")}, {kPartShoes, Worn("foot_longboots")}}});
    outfits.push_back({"combo_tights_pumps", {{kPartLeggings, Worn("leg_tights")}, {kPartShoes, Worn("foot_pumps")}}});
    for (const char* bottoms : {"bo_flare", "bo_skirt", "bo_pantslong"})
        outfits.push_back({std::string("combo_tank_") + bottoms,
                           {{kPartTops, Worn("in_tank")}, {kPartBottoms, Worn(bottoms)}}});
    outfits.push_back({"combo_skirt_tights_boots",
                       {{kPartBottoms, Worn("bo_skirt")}, {kPartLeggings, Worn("leg_tights")},
                        {kPartShoes, Worn("foot_longboots")}}});
    constexpr int kPanels = 4, kWidth = kPanels * 2 * kHalf;
    for (const Outfit& outfit : outfits) {
        SCOPED_TRACE(outfit.name);
        Dress(outfit.changes, outfit.skin);
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * 576 * 3);
        Draw(View::kFront);
        Keep(rgb, kWidth, 0);
        Draw(View::kThreeQuarter);
        Keep(rgb, kWidth, 2 * kHalf);
        Draw(View::kFront, true);
        Keep(rgb, kWidth, 4 * kHalf);
        Draw(View::kClose);
        Keep(rgb, kWidth, 6 * kHalf);
        const std::filesystem::path file = folder_ / (outfit.name + ".png");
        EXPECT_NE(stbi_write_png(file.c_str(), kWidth, 576, 3, rgb.data(), kWidth * 3), 0) << file;
    }
}

TEST_F(HeroineWardrobePictures, EveryShootingPose) {
    // Her defaults in each pose of the shooting mode: from the front, turned a quarter, three-quarter, and from
    // the front at the height of the floor.
    std::filesystem::create_directories(folder_);
    Dress({});
    constexpr int kPanels = 4, kWidth = kPanels * 2 * kHalf;
    for (const char* pose : {"studio_stand_a", "studio_sit", "studio_lie", "break_sip", "studio_down", "studio_ready"}) {
        SCOPED_TRACE(pose);
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * 576 * 3);
        const struct {
            float turn;
            Korvo::Vector3D eye;
        } views[] = {{0.0f, {0, 60, -560}}, {1.5708f, {0, 60, -560}}, {0.785398f, {0, 60, -560}}, {0.0f, {0, 0, -560}}};
        for (int k = 0; k < kPanels; ++k) {
            DrawPose(pose, views[k].turn, views[k].eye);
            Keep(rgb, kWidth, k * 2 * kHalf);
        }
        const std::filesystem::path file = folder_ / (std::string("pose_") + pose + ".png");
        EXPECT_NE(stbi_write_png(file.c_str(), kWidth, 576, 3, rgb.data(), kWidth * 3), 0) << file;
    }
}

TEST_F(HeroineWardrobePictures, TheShootingProps) {
    // The bird of the studio shoot, the break's drink on its table, and the evening beach's sky over its sea
    // toward the sun; each from the front and turned.
    std::filesystem::create_directories(folder_);
    const struct {
        const char* name;
        std::vector<const char*> files;
        Korvo::Vector3D eye;
        float yaw;
    } props[] = {{"bird", {"media/3d/fps/subtarget/studio_bird.mdl"}, {0, 0, -160}, 0.0f},
                 {"drink", {"media/3d/fps/stage/break_drink.mdl"}, {40, 60, -260}, 0.0f},
                 {"evening", {"media/3d/fps/stage/beach_sky_evening.mdl", "media/3d/fps/stage/beach_sea_evening.mdl"},
                  {0, 150, 0}, 12.0f}};
    heroine_->Move(0, 5000.0f, 0.0f, 0.0f, 0, 0);
    for (const auto& prop : props) {
        std::vector<Model*> models;
        for (const char* file : prop.files) {
            models.push_back(Make<Model>(file));
            ASSERT_EQ(models.back()->LoadModel(file), 0) << file;
            StoryScale(models.back());
        }
        constexpr int kWidth = 4 * kHalf;
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * 576 * 3);
        for (int k = 0; k < 2; ++k) {
            for (Model* model : models) model->Rotate(0, 0.0f, k ? 0.5f : 0.0f, 0.0f, 0, 0);
            task_->SetCameraPosition(prop.eye);
            task_->SetCameraAngles(0.0f, prop.yaw, 0.0f);
            Frames(3);
            Grab();
            Keep(rgb, kWidth, k * 2 * kHalf);
        }
        for (Model* model : models) Drop(model);
        const std::filesystem::path file = folder_ / (std::string("prop_") + prop.name + ".png");
        EXPECT_NE(stbi_write_png(file.c_str(), kWidth, 576, 3, rgb.data(), kWidth * 3), 0) << file;
    }
}

}  // namespace
}  // namespace Tavimora::Testing
