/*
 * Calls CreateDirectory with absolute, relative and untidy paths and looks on disk for the folders
 * that should result. Each test gets a new file system object on top of the scratch folder, and
 * failures are read from negative return values.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/file_system.h"
#include "files_fixture.h"

namespace {

class CreateDirectoryTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fileSystem_ = Korvo::Engine::CreateFileSystem();
        ASSERT_NE(fileSystem_, nullptr);
    }
    void TearDown() override {
        // Must come before the base TearDown, which compares the live object count with the one
        // taken before this object was created.
        fileSystem_->Release();
        ScratchFolderTest::TearDown();
    }
    Korvo::IFileSystem* fileSystem_ = nullptr;
};

TEST_F(CreateDirectoryTest, CreatesParentsAndAcceptsExistingFolders) {
    namespace fs = std::filesystem;
    // The save folder is written the game's way: backslashes, a trailing separator.
    const std::string absolute = (root_ / "data").string() + "\\Quendrath\\TAVIMORA\\product\\";
    const struct {
        std::string path;
        fs::path expected;
    } cases[] = {
        {absolute, root_ / "data/Quendrath/TAVIMORA/product"},
        {absolute, root_ / "data/Quendrath/TAVIMORA/product"},  // again: it exists
        {absolute + "temp\\", root_ / "data/Quendrath/TAVIMORA/product/temp"},
        {"a//b/c/", "a/b/c"},
        {"./rel", "rel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileSystem_->CreateDirectory(c.path.c_str()), 0) << c.path;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.path;
    }
}

TEST_F(CreateDirectoryTest, Failures) {
    WriteFile("blocker", "a file where a folder should go");
    EXPECT_LT(fileSystem_->CreateDirectory("blocker"), 0);
    // A file in the middle of the path stops the creation, just as one at its end does above.
    EXPECT_LT(fileSystem_->CreateDirectory("blocker\\below\\"), 0);
    EXPECT_LT(fileSystem_->CreateDirectory(""), 0);
    EXPECT_LT(fileSystem_->CreateDirectory(nullptr), 0);

    ScopedFaults faults({"CreateDirectory:save\\temp\\"});
    EXPECT_LT(fileSystem_->CreateDirectory("save\\temp\\"), 0);
    EXPECT_FALSE(std::filesystem::exists("save/temp"));
    EXPECT_EQ(fileSystem_->CreateDirectory("save\\image\\"), 0);
}

}  // namespace
