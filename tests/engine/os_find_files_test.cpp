// File search: wildcard, files only, sorted by name, the game's path forms.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/os.h"

namespace {

namespace fs = std::filesystem;

class OsFindFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavimora_find_XXXXXX").string();
        // mkdtemp fills in the X's in place, so `pattern` holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        saved_ = fs::current_path();
        fs::create_directories(root_ / "media" / "extension" / "folder.qar");  // a folder is never listed
        // "a.qar.bak" matches only if the pattern may stop before the name's end, "C.QAR" only if
        // case is ignored.
        for (const char* name : {"b.qar", "a.qar", "C.QAR", "notes.txt", "a.qar.bak", ".hidden.qar"})
            std::ofstream(root_ / "media" / "extension" / name) << "x";
        fs::current_path(root_);
    }
    void TearDown() override {
        // Step out first: with the working folder deleted, the next SetUp's current_path() would
        // throw.
        fs::current_path(saved_);
        fs::remove_all(root_);
    }
    fs::path root_;

private:
    fs::path saved_;
};

TEST_F(OsFindFilesTest, MatchingFilesSortedByName) {
    // Byte order: '.' (2E), 'C' (43), 'a' (61). Sorting without regard to case would put "C.QAR"
    // last.
    const std::vector<std::string> archives = {".hidden.qar", "C.QAR", "a.qar", "b.qar"};
    // Results are bare names, whatever folder form the pattern has. A missing folder gives an
    // empty list, just like no match.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"./media/extension/*.qar", archives},
        {".\\media\\extension\\*.qar", archives},
        {(root_ / "media/extension/*.qar").string(), archives},
        {"media/extension/?.qar", {"C.QAR", "a.qar", "b.qar"}},
        {"media/extension/*.txt", {"notes.txt"}},
        {"media/extension/*.zip", {}},
        {"media/missing/*.qar", {}},
    };
    for (const auto& [pattern, expected] : cases) EXPECT_EQ(Os::FindFiles(pattern), expected) << pattern;
}

}  // namespace
