// The demo media as the build generates them: every picture the game loads is designed, none drawn as a
// labelled stand-in that shows its own name or key; the pages the game opens in the browser are there, each a
// page of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/web_pages.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DemoMediaTest, NoPictureIsALabelledStandIn) {
    const fs::path list = fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "standins.txt";
    std::ifstream in(list, std::ios::binary);
    ASSERT_TRUE(in) << list << " was not written by the media generator";
    const std::string standIns((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(standIns, "") << "pictures drawn as labelled stand-ins (picture: piece):\n" << standIns;
}

// The manual, its troubleshooting page, the product's page, the update page and the liner notes lie beside the
// program (where the game opens them), each a page of its own; every link on them leads to a file that is there.
TEST(DemoMediaTest, TheWebPagesAreThereAndTheirLinksLeadToPages) {
    const fs::path root(TAVIMORA_MEDIA_ROOT);
    std::set<std::string> bodies;
    for (const char* page : {Tavimora::kManualIndexPage, Tavimora::kManualTroublePage, Tavimora::kProductPage,
                             Tavimora::kUpdatePage, Tavimora::kLinerNotesPage}) {
        const std::string html = ReadAll(root / page);
        ASSERT_FALSE(html.empty()) << page << " was not written";
        EXPECT_TRUE(bodies.insert(html).second) << page << " is the same page as another one";
        const std::regex link(R"re(href="([^"#]+))re");
        for (std::sregex_iterator m(html.begin(), html.end(), link), end; m != end; ++m)
            EXPECT_TRUE(fs::exists((root / page).parent_path() / (*m)[1].str())) << page << " links " << (*m)[1];
    }
}

}  // namespace
