// The demo media as the build generates them: every picture the game loads is designed, none drawn as a
// labelled stand-in that shows its own name or key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(DemoMediaTest, NoPictureIsALabelledStandIn) {
    const std::filesystem::path list = std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "standins.txt";
    std::ifstream in(list, std::ios::binary);
    ASSERT_TRUE(in) << list << " was not written by the media generator";
    const std::string standIns((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(standIns, "") << "pictures drawn as labelled stand-ins (picture: piece):\n" << standIns;
}

}  // namespace
