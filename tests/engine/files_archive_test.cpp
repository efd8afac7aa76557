#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files_fixture.h"
#include "os/os.h"

namespace {

using Korvo::IFileData;
using Korvo::IFileLoader;
using Korvo::IFileSystem;

class ArchiveTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fileSystem_ = Korvo::Engine::CreateFileSystem();
        ASSERT_NE(fileSystem_, nullptr);
        loader_ = Korvo::Engine::CreateFileLoader(fileSystem_);
        ASSERT_NE(loader_, nullptr);
    }

    void TearDown() override {
        if (loader_) loader_->Release();
        if (fileSystem_) fileSystem_->Release();
        ScratchFolderTest::TearDown();
    }

    // The file's bytes through the loader, or nothing when the loader gives no file.
    std::optional<std::string> Load(const char* path) {
        IFileData* data = loader_->Open(path, 0);
        if (!data) return std::nullopt;
        std::string bytes(data->GetData(), static_cast<std::size_t>(data->GetSize()));
        data->Release();
        return bytes;
    }

    // The layout the game mounts: zip archives, a folder in place of a missing archive, a pack, loose files.
    void MountGameLayout() {
        WriteZip("media/3d.qar", {{"x.mdl", "zip-x"}, {"Chara/Body.PNG", "body"}, {"win\\path.txt", "win"},
                                 {"\x95\x5c.txt", "sjis"}});
        WriteFile("media/cg/title/logo.png", "logo");
        // On disk the game's Shift-JIS name has the system's UTF-8 spelling ("表").
        WriteFile("media/cg/\xe8\xa1\xa8.png", "sjis-folder");
        WriteZip("media/extension/p.qar", {{"script/init_coordinate.nut", "init"}, {"costume/a.png", "a"}});
        WriteFile("loose/file.txt", "loose");
        WriteFile("../secret.txt", "outside");
        fileSystem_->SetArchiveKey(kKey);
        ASSERT_EQ(fileSystem_->AddArchive("media/3d.qar"), 0);
        ASSERT_EQ(fileSystem_->AddArchive("media/cg.qar"), 0);
        ASSERT_EQ(fileSystem_->AddArchive("./media/extension/p.qar"), 0);
    }

    static constexpr std::uint8_t kKey[256] = {1, 2, 3};
    IFileSystem* fileSystem_ = nullptr;
    IFileLoader* loader_ = nullptr;
};

TEST_F(ArchiveTest, PathsReachArchivesFoldersAndDisk) {
    MountGameLayout();
    struct Case {
        const char* path;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"media/3d/x.mdl", "zip-x"},
        {"media/3d.qar/x.mdl", "zip-x"},
        {"./media/3d/x.mdl", "zip-x"},
        {".\\media\\3d\\x.mdl", "zip-x"},
        {"media//3d///x.mdl", "zip-x"},
        {"media/./3d/x.mdl", "zip-x"},
        {"MEDIA/3D/X.MDL", "zip-x"},
        {"media/3d/chara/body.png", "body"},
        {"media/3d/Chara/Body.PNG", "body"},
        {"media/3d/win/path.txt", "win"},  // stored with a "\" separator
        {"media/cg/title/logo.png", "logo"},
        // A Shift-JIS name whose second byte is "\".
        {"media\\3d\\\x95\x5c.txt", "sjis"},
        {"Media\\CG\\\x95\x5c.png", "sjis-folder"},
        {"media/cg.qar/title/logo.png", "logo"},
        {"Media\\CG\\Title\\LOGO.png", "logo"},
        {"./media/extension/p.qar/script/init_coordinate.nut", "init"},
        {"media/extension/p/script/init_coordinate.nut", "init"},
        {"./media/extension/P.QAR/Script/Init_Coordinate.nut", "init"},
        {"loose/file.txt", "loose"},
        {"LOOSE/FILE.TXT", "loose"},
        {"media/3d/missing.mdl", std::nullopt},
        {"media/3d", std::nullopt},
        {"media/cg/title", std::nullopt},
        {"../secret.txt", std::nullopt},
        {"media/../../secret.txt", std::nullopt},
        {"media/..\\loose/file.txt", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\etc\\passwd", std::nullopt},
        {"C:\\media\\3d\\x.mdl", std::nullopt},
        {"", std::nullopt},
        {"./", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Load(c.path), c.bytes) << c.path;
}

TEST_F(ArchiveTest, LaterMountsWin) {
    WriteZip("media/3d.qar", {{"st/a.png", "base"}, {"st/b.png", "base-b"}});
    WriteZip("media/3d/st.qar", {{"a.png", "pack"}});
    WriteZip("media/same.qar", {{"f.txt", "zip"}});
    WriteFile("media/same/f.txt", "folder");
    WriteFile("media/3d/st/a.png", "loose");
    ASSERT_EQ(fileSystem_->AddArchive("media/3d.qar"), 0);
    ASSERT_EQ(fileSystem_->AddArchive("./media/3d/st.qar"), 0);
    ASSERT_EQ(fileSystem_->AddArchive("media/same.qar"), 0);
    ASSERT_EQ(fileSystem_->AddArchive("media/same"), 0);  // the folder, mounted under the same name

    EXPECT_EQ(Load("media/3d/st/a.png"), "pack");
    EXPECT_EQ(Load("media/3d/st/b.png"), "base-b");
    EXPECT_EQ(Load("media/same/f.txt"), "folder");
    EXPECT_EQ(Load("media/same.qar/f.txt"), "zip");  // only the archive answers under its ".qar" name
}

// Packs are mounted by the names their folder's listing gives: names that are not UTF-8 (Latin-1 bytes, with or
// without a Shift-JIS reading) are found as their bytes, archives and folders alike.
TEST_F(ArchiveTest, PacksNamedByBytesThatAreNotUtf8AreFoundAsThoseBytes) {
    struct Case {
        const char* name;  // below ./media/extension/
        bool folder;
    };
    const Case cases[] = {
        {"ex_\xe9.qar", false},       // no Shift-JIS reading either
        {"caf\xe9_pack.qar", false},  // "\xe9_" reads as a Shift-JIS character
        {"dev_\xe9\xe8.qar", true},   // the development layout: the folder without ".qar"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("./media/extension/") + c.name;
        const std::string text = std::string("init of ") + c.name;
        if (c.folder) WriteFile(path.substr(0, path.size() - 4) + "/script/init_coordinate.nut", text);
        else WriteZip(path, {{"script/init_coordinate.nut", text}});
        ASSERT_EQ(fileSystem_->AddArchive(path.c_str()), 0);
        EXPECT_EQ(Load((path + "/script/init_coordinate.nut").c_str()), text);
    }
}

// A pack is mounted by the name its folder's listing gave, as those very bytes: Shift-JIS names whose second byte is a
// "\", a "\" in a name, and a Shift-JIS name beside its UTF-8 twin are each their own archive. The folder is a game
// path ("\" separators and "./" as the game writes them); the mount answers under the folder's path and the name.
TEST_F(ArchiveTest, ListedArchivesAreFoundByTheListingsBytes) {
    const char* names[] = {
        "ex_\x83\x5c.qar",      // ソ in Shift-JIS
        "ex_\x95\x5c.qar",      // 表
        "ex_\x5c.qar",          // a "\" of the name itself
        "ex_\x82\xa0.qar",      // あ in Shift-JIS...
        "ex_\xe3\x81\x82.qar",  // ...and in UTF-8
        "ex_\xe9.qar",          // Latin-1
        "Ex_Plain.qar",
    };
    for (const char* name : names) {
        const std::string text = std::string("init of ") + name;
        WriteZip(std::string("media/extension/") + name, {{"script/init_coordinate.nut", text}});
    }
    const std::vector<std::string> listed = Os::FindFiles("./media/extension/*.qar");
    ASSERT_EQ(listed.size(), std::size(names));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string& name = listed[i];
        SCOPED_TRACE(name);
        const char* folder = i % 2 == 0 ? "./media/extension/" : ".\\media\\extension\\";
        ASSERT_EQ(fileSystem_->AddListedArchive(folder, name.c_str()), 0);
    }
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(("./media/extension/" + name + "/script/init_coordinate.nut").c_str()), "init of " + name);
        EXPECT_EQ(Load((".\\media\\extension\\" + name + "\\script\\init_coordinate.nut").c_str()), "init of " + name);
    }
    // Gone since the listing, or no zip.
    WriteFile("media/extension/broken.qar", "this is not a zip file");
    EXPECT_EQ(fileSystem_->AddListedArchive("./media/extension/", "gone.qar"), -1);
    EXPECT_EQ(fileSystem_->AddListedArchive("./media/extension/", "broken.qar"), -2);
    EXPECT_EQ(fileSystem_->AddListedArchive("./media/extension/", ""), -1);
    EXPECT_EQ(fileSystem_->AddListedArchive(nullptr, "Ex_Plain.qar"), -1);
    ScopedFaults faults({"AddArchive:./media/extension/Ex_Plain.qar"});
    EXPECT_EQ(fileSystem_->AddListedArchive("./media/extension/", "Ex_Plain.qar"), -1);
}

// A pack named ".qar" (or "..qar") has no name before its suffix: it is a pack of its own, under its whole name,
// and never stands for its folder, where it would answer for the packs mounted after it.
TEST_F(ArchiveTest, APackWithoutANameIsAPackOfItsOwn) {
    for (const char* bare : {".qar", "..qar", ".QAR"}) {
        SCOPED_TRACE(bare);
        const std::string folder = std::string("media/") + (bare[1] == '.' ? "dots" : bare[1] == 'q' ? "plain" : "upper");
        WriteZip(folder + "/" + bare, {{"script/init_texture.nut", "its own"},
                                       {"ex_a.qar/script/init_texture.nut", "taken over"},
                                       {"ex_a/script/init_texture.nut", "taken over"}});
        WriteZip(folder + "/ex_a.qar", {{"script/init_coordinate.nut", "a"}});
        ASSERT_EQ(fileSystem_->AddListedArchive(("./" + folder + "/").c_str(), bare), 0);
        ASSERT_EQ(fileSystem_->AddListedArchive(("./" + folder + "/").c_str(), "ex_a.qar"), 0);
        EXPECT_EQ(Load(("./" + folder + "/" + bare + "/script/init_texture.nut").c_str()), "its own");
        EXPECT_EQ(Load(("./" + folder + "/ex_a.qar/script/init_coordinate.nut").c_str()), "a");
        EXPECT_EQ(Load(("./" + folder + "/ex_a.qar/script/init_texture.nut").c_str()), std::nullopt);
        EXPECT_EQ(Load((folder + "/ex_a/script/init_texture.nut").c_str()), std::nullopt);
    }
    // Nor is a folder mounted in place of a missing pack of that name: that would be its folder.
    WriteFile("media/loose/f.txt", "loose");
    EXPECT_EQ(fileSystem_->AddArchive("media/loose/.qar"), -1);
}

TEST_F(ArchiveTest, AddArchiveFailures) {
    WriteFile("media/broken.qar", "this is not a zip file");
    WriteFile("media/plain.txt", "text");
    EXPECT_LT(fileSystem_->AddArchive("media/none.qar"), 0);
    EXPECT_LT(fileSystem_->AddArchive("media/broken.qar"), 0);
    EXPECT_LT(fileSystem_->AddArchive(""), 0);
    EXPECT_LT(fileSystem_->AddArchive(nullptr), 0);
    {
        ScopedFaults faults({"AddArchive:media/3d.qar"});
        WriteFile("media/3d/x.mdl", "x");
        EXPECT_LT(fileSystem_->AddArchive("media/3d.qar"), 0);
        EXPECT_EQ(fileSystem_->AddArchive("media/cg.qar"), -1);  // missing, not injected
    }
    EXPECT_EQ(fileSystem_->AddArchive("MEDIA/3D.QAR"), 0);  // the folder, found without regard to case
    EXPECT_EQ(Load("media/3d/x.mdl"), "x");
}

TEST_F(ArchiveTest, FileDataHoldsTheWholeFileAndAHiddenZero) {
    const std::string withZero("a\0b", 3);
    WriteZip("media/d.qar", {{"zero.bin", withZero}, {"empty.txt", ""}});
    WriteFile("media/e/text.txt", "abc");
    ASSERT_EQ(fileSystem_->AddArchive("media/d.qar"), 0);
    ASSERT_EQ(fileSystem_->AddArchive("media/e.qar"), 0);

    for (const char* path : {"media/d/zero.bin", "media/d/empty.txt", "media/e/text.txt"}) {
        IFileData* data = loader_->Open(path, 0);
        ASSERT_NE(data, nullptr) << path;
        const int size = data->GetSize();
        EXPECT_EQ(data->Prepare(), size) << path;
        EXPECT_EQ(data->GetReadSize(), size) << path;
        ASSERT_NE(data->GetData(), nullptr);
        EXPECT_EQ(data->GetData()[size], '\0') << path;
        EXPECT_EQ(data->AddRef(), 2);
        EXPECT_EQ(data->Release(), 1);
        EXPECT_EQ(data->Release(), 0);
    }
    EXPECT_EQ(Load("media/d/zero.bin"), withZero);
    EXPECT_EQ(Load("media/d/empty.txt"), "");
}

TEST_F(ArchiveTest, DamagedEntryIsRefused) {
    const std::string payload(64, 'Q');
    WriteZip("media/bad.qar", {{"good.txt", "fine"}, {"damaged.bin", payload}});
    std::string bytes = ReadFile("media/bad.qar");
    const std::size_t at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 10] = 'X';  // the CRC no longer matches
    WriteFile("media/bad.qar", bytes);

    ASSERT_EQ(fileSystem_->AddArchive("media/bad.qar"), 0);
    EXPECT_EQ(Load("media/bad/good.txt"), "fine");
    EXPECT_EQ(Load("media/bad/damaged.bin"), std::nullopt);
}

TEST_F(ArchiveTest, LoaderKeepsTheFileSystemAlive) {
    WriteFile("media/cg/a.txt", "a");
    ASSERT_EQ(fileSystem_->AddArchive("media/cg.qar"), 0);
    fileSystem_->Release();
    fileSystem_ = nullptr;
    EXPECT_EQ(Load("media/cg/a.txt"), "a");
}

TEST_F(ArchiveTest, InjectedOpenFailure) {
    WriteFile("media/cg/a.txt", "a");
    ASSERT_EQ(fileSystem_->AddArchive("media/cg.qar"), 0);
    ScopedFaults faults({"OpenFile:media/cg/a.txt"});
    EXPECT_EQ(Load("media/cg/a.txt"), std::nullopt);
}

// The packer sits in the build tree next to the game: build/<preset>/tools/qar_packer/qar_packer.
TEST_F(ArchiveTest, PackedFoldersMount) {
    const std::filesystem::path packer =
        std::filesystem::path(TAVIMORA_EXE).parent_path() / "tools/qar_packer/qar_packer";
    if (!std::filesystem::exists(packer)) GTEST_SKIP() << "qar_packer is not built";
    WriteFile("pack/script/init_coordinate.nut", "coordinate");
    WriteFile("pack/costume/Body.png", "body");
    std::filesystem::create_directories("pack/empty");
    std::filesystem::create_directories("nothing");
    const std::string pack = packer.string() + " pack media/extension/p.qar >/dev/null";
    const std::string empty = packer.string() + " nothing media/e.qar >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    ASSERT_EQ(std::system(empty.c_str()), 0);

    ASSERT_EQ(fileSystem_->AddArchive("./media/extension/p.qar"), 0);
    ASSERT_EQ(fileSystem_->AddArchive("media/e.qar"), 0);
    EXPECT_EQ(Load("./media/extension/p.qar/script/init_coordinate.nut"), "coordinate");
    EXPECT_EQ(Load("media/extension/p/costume/body.png"), "body");
    EXPECT_EQ(Load("media/e/anything"), std::nullopt);
}

TEST(FileLoaderTest, RefusesAForeignFileSystem) {
    EXPECT_EQ(Korvo::Engine::CreateFileLoader(nullptr), nullptr);
}

}  // namespace
