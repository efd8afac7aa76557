// The application-data folder and the conversion of the game's Windows-style paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "os/os.h"

namespace {

// Sets (or unsets) an environment variable for one scope.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(OsPathsTest, AppDataFolderFollowsXdgDataHome) {
    EnvScope home("HOME", "/home/player");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/share", "/data/share"},
        {"/data/share/", "/data/share"},
        {nullptr, "/home/player/.local/share"},
        {"", "/home/player/.local/share"},
        {"relative/share", "/home/player/.local/share"},  // the XDG rules ignore relative paths
    };
    for (const Case& c : cases) {
        EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Os::GetAppDataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(OsPathsTest, GamePathsBecomePosixPaths) {
    const std::pair<const char*, const char*> cases[] = {
        {"media\\cg\\a.png", "media/cg/a.png"},
        {"./media/extension/p.qar", "media/extension/p.qar"},
        {".\\media\\\\font\\a.bin", "media/font/a.bin"},
        {"media//cg//a.png", "media/cg/a.png"},
        {"/home/p/.local/share\\Quendrath\\TAVIMORA\\product\\", "/home/p/.local/share/Quendrath/TAVIMORA/product/"},
        {"a/./b/././c", "a/b/c"},
        {"../x/.hidden", "../x/.hidden"},
        {"file.txt", "file.txt"},
        {"", ""},
        // Shift-JIS names: "表" is 95 5C, whose second byte is no separator; the disk name is UTF-8.
        {"media\\\x95\x5c\\a.png", "media/\xe8\xa1\xa8/a.png"},
        {"\x83\x5e\x83\x72\\x", "\xe3\x82\xbf\xe3\x83\x93/x"},
        // A UTF-8 folder from this system stays as it is, whatever its characters (Shift-JIS lacks "é").
        {"/home/\xe8\xa1\xa8\\save", "/home/\xe8\xa1\xa8/save"},
        {"/home/jos\xc3\xa9/.local/share\\Quendrath\\TAVIMORA\\product\\0001\\save.dat",
         "/home/jos\xc3\xa9/.local/share/Quendrath/TAVIMORA/product/0001/save.dat"},
        // The game's Shift-JIS names after it ("写真") are converted, the system's part is kept.
        {"/home/jos\xc3\xa9/\x8e\xca\x90\x5e\\a.bmp", "/home/jos\xc3\xa9/\xe5\x86\x99\xe7\x9c\x9f/a.bmp"},
        {"/home/\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf/\x95\x5c\\x",
         "/home/\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf/\xe8\xa1\xa8/x"},
        // A folder kept in Shift-JIS by an earlier run ("/home/山田").
        {"/home/\x8e\x52\x93\x63\\x", "/home/\xe5\xb1\xb1\xe7\x94\xb0/x"},
        // Everything up to the last "/" is the system's, byte for byte: a Latin-1 "é" (E9, a Shift-JIS lead byte)
        // does not take the game's "\" after it into a character, and a "\" in a folder's name is no separator.
        {"/d/caf\xe9/Quendrath\\TAVIMORA\\product\\0001\\save.dat",
         "/d/caf\xe9/Quendrath/TAVIMORA/product/0001/save.dat"},
        {"/d/a\\b/Quendrath\\TAVIMORA\\product\\", "/d/a\\b/Quendrath/TAVIMORA/product/"},
        {"/d/caf\xe9/\x95\x5c\\a.bmp", "/d/caf\xe9/\xe8\xa1\xa8/a.bmp"},
        {"/d/pics\\caf\xe9/", "/d/pics\\caf\xe9/"},
        {"/d//./a\\b/./x", "/d/a\\b/x"},
        // A name of the game's media is Shift-JIS throughout: "ﾃｱ" stays katakana, though its bytes alone
        // would read as UTF-8.
        {"media/\xc3\xb1/\x95\x5c.png", "media/\xef\xbe\x83\xef\xbd\xb1/\xe8\xa1\xa8.png"},
    };
    for (const auto& [game, native] : cases) EXPECT_EQ(Os::ToNativePath(game), native) << game;
}

}  // namespace
