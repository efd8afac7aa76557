// The tops cut from her skin as the shirt is (see SkinCloth), each as its name says: the shirt's short sleeves or
// sleeves down to the wrists, a hem at the waist or further down, the round neck, a blouse's or a polo's
// collar, a polo's placket, a jersey's zip and stand collar, a hood on the back, and the jacket open at the front
// with its lapels.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "glb_writer.h"
#include "skin_cloth.h"

namespace model_generator {

// Sleeves that run down to the wrists.
inline constexpr float kWholeArm = 1e9f;

// How a top is cut from her skin.
struct TopCut {
    float hem = 98.0f;     // the trunk's cloth ends along the ring of her trunk's faces at this height
    float sleeve = 13.4f;  // the sleeves end this far down the upper arm's axis from the shoulder's joint
    float off = 0.0f;      // how much further than the shirt it stands off her trunk
    // Sleeves to the wrists: how far they stand off her upper arms and her forearms (the shirt's clearance
    // round the shoulders, where the arm takes over from the trunk).
    float upperArm = 0.0f, forearm = 0.0f;
    ClothCollar collar{{0, 138.9f, -0.2f}, 4.6f};
    // Open down the front: half the opening's width over her waist; above her chest it widens into a V.
    float opening = 0.0f;
    // How much less it stands off her sides toward the hem, where her hands rest on her hips.
    float sideHem = 0.0f;
    // How much less the sleeve's inner side stands off her upper arm than its outer side: hidden between her arm
    // and her side, it folded into the armpit with the arm down.
    float armInside = 0.0f;
    // A hem below the shirt's: from the shirt's hem down to it, how much less it stands off her front (lying on
    // her front, she rests on the bottoms' waistband, which the cloth over it would press into the floor) and her
    // sides (where her hands rest on her hips; less than 0, further off).
    float lowFront = 0.0f, lowSide = 0.0f;
    // How many rings of faces round the crease under each arm the cloth spans (see SkinCloth).
    int creaseRings = 2;
    // Outer wear: under her arms, how far it lies outside the shirt's own cloth there (0: it stands off her skin
    // there as everywhere else).
    float overShirt = 0.0f;
    // Past the shirt's sleeves, over how much of the upper arm's length the sleeve comes in from its clearance
    // over the upper arm to the forearm's.
    float sleeveIn = 5.0f;
    // Over the shirt's hem: from `hugTop` down, how much less it stands off her back, and below the shirt's hem
    // how much less off her back.
    float hug = 0.0f, hugTop = 0.0f, lowBack = 0.0f;
    // A fitted hem: over the last kHemFit above the hem, the share of what the cloth stands off her more toward the
    // hem that it gives up round the turn from her front to her sides (see ShirtClearance), so that it comes round
    // the bottoms' waistband as evenly there as over her front. Hanging from her bust as it does standing, lying on
    // her back it stood over her belly as a wall down to the waistband. Over her front it stays where it hangs:
    // lying on her front, it is what rests on the floor, and the skirt's belt runs under it.
    float hemFit = 0.25f;
    // How far round toward her front `lowSide` reaches: where her skin's normal turns further forward than this
    // (its -z), it fades out over 0.4 more.
    float lowSideFront = 1.0f;
};
inline constexpr float kHemFit = 6.0f;
// A fitted hem's last row (the ring of her trunk's faces above the hem, kHemRow high): round the turn to her sides
// it gives up kHemRowFit more of what it stands off her, and over her front it drops by kHemDrop and comes in by
// kHemDropIn times as much (the more, the more squarely her skin there faces forward), so that lying on her back
// it lies nearer the bottoms' waistband from her front round to her sides. Brought straight in, lying on her
// front, where her hips lie flat and her lower spine, which carries half the hem, turns her chest up off the
// floor, the hem came up off the floor it rests on there; dropped and brought in as much as that turn takes it
// down, it lies as deep as it did. Dropped further, below the ring where the faces of the skirt's belt meet, the
// belt was drawn over it in notches.
inline constexpr float kHemRow = 3.5f, kHemRowFit = 0.2f, kHemDrop = 0.4f, kHemDropIn = 0.3f;

// Outer wear over the tops (the jacket, the cat hoodie), down to the trunk's ring below the shirt's hem (cut at the
// same ring, pushed further out, its hem rose above the shirt's, which showed under it): 2.5 further off her trunk than
// the shirt, as its faces are drawn far to near by their centres, and nearer, where her sides turn away, the shirt's
// faces beside one of its own came in front of it (at her sides toward the hem, 1.3, less than over her front, where
// her hands rest on her hips); its sleeves 2 clear of the shirt's over the upper arms (closer, the shirt's sleeves came
// through them), less on their inner side, and closer round the elbows and the forearms; a stand collar round the
// shirt's. Below the shirt's hem its front comes in by 4.5 (lying on her front or her back it went into the floor) and
// its sides stand 1.6 further out (her hands on her hips, her wrists came out through the sides there; 1.7 out, lying
// on her side, the side's hem went into the floor). Under the arms it spans a ring more of the crease than the tops and
// lies 2 outside the shirt's own cloth (standing off her skin as elsewhere, it folded there in every pose; nearer the
// shirt, the shirt's faces came through it in shards). Past the shirt's sleeves the sleeve comes in to the forearm's
// clearance over 3 (over 5, lying on her side with her forearm folded up against her upper arm, the upper arm's sleeve
// took in her forearm, which came out through it). Over her back, from 108 down to the shirt's hem, it comes in to 0.3
// outside the shirt, and below that by 2.5, as its front does (lying on her back she rests on the shirt's hem, and the
// cloth 2.5 outside it went into the floor; over her front, as close, the shirt's hem came through it in shards close
// up). Its hem, coming in below the shirt's, is not fitted. Its sides stand out round toward her front only as far as
// her skin turns 0.4 forward and fade out over 0.4 more (standing out on round her front, lying on her back the hem
// stood over her belly at the turn to her sides).
inline constexpr TopCut kOuterWear{95.0f, kWholeArm, 2.5f, 4.0f, 1.3f, {{0, 141.0f, -0.2f}, 6.3f}, 0.0f, 1.2f, 0.8f,
                                   4.5f, -1.6f, 3, 2.0f, 3.0f, 2.2f, 108.0f, 2.5f, 0.0f, 0.4f};

// Appends the cloth of a top cut from her skin as `cut` says (see SkinCloth).
void TopCloth(MeshBuilder& m, const JointOf& joint, const TopCut& cut);

// Takes the faces of a top's cloth `cloth` that lie wholly under her arms, where outer wear lies close over it
// (see TopCloth), out of it into `covered`, each with its vertices. The game hides a top's materials named for its
// back under the jacket: given such a material, they no longer come through the jacket in shards as she moves her
// arms, and the jacket may lie closer over what is left of the shirt there.
void TakeOutUnderTheArms(MeshBuilder& cloth, MeshBuilder& covered);

// A hood lying folded on the back of outer wear (see the cat hoodie), `nearer` her for a top that stands that
// much less off her; with a cat's two ears on it.
void HoodOnBack(MeshBuilder& m, const JointOf& joint, float nearer, bool catEars);

// Writes the part models of the tops of this file (the blouse, the knit, the hoodie, the polo shirt, the
// tunic, the sweat and the jersey) below <media>/3d/st/lumira/coordinate/, and the pictures of
// the details that keep their colour in every colour of the top (the jersey's zip, the polo's buttons);
// false when a file cannot be written.
bool WriteTops(const std::filesystem::path& media, const std::vector<Bone>& skeleton, const JointOf& joint);

// The jacket: cut from her skin as the shirt is, further off her, with sleeves to the wrists and a collar, open
// down the front over what she wears, its lapels turned back from the collar down to her chest.
std::function<void(MeshBuilder&, const JointOf&)> OpenJacket();

}  // namespace model_generator
