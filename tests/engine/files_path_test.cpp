#include <gtest/gtest.h>

#include <string>

#include "files/path.h"

namespace {

using Korvo::Engine::FoldCase;
using Korvo::Engine::ToArchiveKey;
using Korvo::Engine::ToNativePath;

// "\x95\x5c" is a Shift-JIS character whose second byte is "\"; "\xe3\x81\x82" is a UTF-8 character whose
// last byte would start a Shift-JIS character.
TEST(PathTest, ArchiveKeys) {
    const struct {
        std::string path;
        std::string key;  // empty: refused
    } cases[] = {
        {"media/3d/x.mdl", "media/3d/x.mdl"},
        {"./media\\3d\\\\x.mdl", "media/3d/x.mdl"},
        {".\\.\\media/./3d//x.mdl/", "media/3d/x.mdl"},
        {"media/\x95\x5c/a\\b", "media/\x95\x5c/a/b"},
        {"media/\xe3\x81\x82\\a", "media/\xe3\x81\x82/a"},
        {"..\\x", ""},
        {"a/../b", ""},
        {"/a", ""},
        {"\\a", ""},
        {"c:a", ""},
        {"Z:\\a", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string key, why;
        const bool accepted = ToArchiveKey(c.path, &key, &why);
        EXPECT_EQ(accepted, !c.key.empty()) << c.path;
        if (accepted) EXPECT_EQ(key, c.key) << c.path;
        else EXPECT_FALSE(why.empty()) << c.path;
    }
}

TEST(PathTest, NativePathsAndCaseFolding) {
    EXPECT_EQ(ToNativePath("/home/u\\Quendrath\\\\TAVIMORA\\product\\"), "/home/u/Quendrath/TAVIMORA/product/");
    EXPECT_EQ(ToNativePath("/home/\xe3\x81\x82\\save\\"), "/home/\xe3\x81\x82/save/");
    // A Shift-JIS name becomes the UTF-8 name on disk ("表").
    EXPECT_EQ(ToNativePath("./.\\save\\\x95\x5c\\"), "save/\xe8\xa1\xa8/");
    EXPECT_EQ(ToNativePath("../up/x"), "../up/x");

    EXPECT_EQ(FoldCase("Media/3D/X.MDL"), "media/3d/x.mdl");
    EXPECT_EQ(FoldCase("\x82\x41/A"), "\x82\x41/a");  // the second byte of the character stays
    EXPECT_EQ(FoldCase("\xe3\x81\x82" "A"), "\xe3\x81\x82" "a");
}

}  // namespace
