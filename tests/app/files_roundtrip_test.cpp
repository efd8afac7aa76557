// Every kept file reads back into the same values: written, read by a fresh run and written again, it is
// the same bytes. The files a first start writes have their known sizes.
#include <stdlib.h>

#include "files_fixture.h"
#include "os/os.h"

namespace Tavimora::Testing {
namespace {

class FilesRoundTrip : public FilesFixture {};

TEST_F(FilesRoundTrip, EveryFileReadsBackByteForByte) {
    Keepers first;
    Populate(first);
    for (const KeptFile& file : KeptFiles()) ASSERT_EQ(file.write(first), 0) << file.name;

    for (const KeptFile& file : KeptFiles()) {
        SCOPED_TRACE(file.name);
        const Bytes written = ReadBytes(file.name);
        ASSERT_FALSE(written.empty());
        Keepers second;
        EXPECT_EQ(file.read(second), 0);
        EXPECT_EQ(file.write(second), 0);
        EXPECT_EQ(ReadBytes(file.name), written);
        EXPECT_FALSE(Exists(std::string(file.name) + ".tmp"));
        EXPECT_FALSE(Exists(std::string(file.name) + ".bad"));
    }
}

TEST_F(FilesRoundTrip, WholeStateSavesAndLoadsTheNineFiles) {
    Keepers first;
    Populate(first);
    ASSERT_EQ(first.state.Save(), 0);
    Keepers second;
    ASSERT_EQ(second.state.Load(), 0);
    EXPECT_EQ(second.state.GetFirstName(), "太郎");
    EXPECT_EQ(second.state.GetImageFolder(), "D:\\写真\\");
    EXPECT_EQ(second.state.GetScreenSize(), (Korvo::Point2D<int>(1280, 720)));
    EXPECT_FLOAT_EQ(second.state.GetVolume(0), 0.3f);
    EXPECT_EQ(second.state.IsVoiceEnabled(), 0);
    EXPECT_EQ(second.state.GetGraphics().multiSample, -1);
    EXPECT_EQ(second.state.IsTextRead("ep01", 3), 1);
    EXPECT_EQ(second.state.IsTextRead("ep01", 2), 0);
    EXPECT_EQ(second.state.IsPublicLocation("park", 1), 1);
    EXPECT_EQ(second.state.IsPublicLocation("park", 0), 0);
    EXPECT_EQ(second.state.IsClearEnding("エンド_b"), 1);
    EXPECT_EQ(second.state.GetAchievedClient(3), (AchievedClientRecord{3, 10, 200, 3000, 3}));
    EXPECT_EQ(second.state.IsPoseUnlocked("cafe", 2, 3), 1);
    EXPECT_EQ(second.state.GetLastSaveSlot(), 4);
    SaveIndex index;
    second.state.CopySaveIndex(index);
    ASSERT_EQ(index.count(4), 1u);
    EXPECT_EQ(index[4].savePointPicture, "海へ.png");
    EXPECT_EQ(index[4].second, 5);
    std::string model, texture;
    EXPECT_EQ(second.state.GetMyCoordinatePart(2, 4, model, texture), 0);
    EXPECT_EQ(model, "media/3d/tops_shirt_a.mdl");
    EXPECT_EQ(texture, "media/3d/shirt_red");
    // Places keep their stored groups; what only lasts a turn is not stored.
    LocationTable places;
    second.state.GetLocationList(places);
    EXPECT_EQ(places["park"].openCount, 1);
    EXPECT_EQ(places["park"].timesThisTurn, 0);
    EXPECT_EQ(places["park"].newFlag, 0);
}

TEST_F(FilesRoundTrip, PlayStateAndCostumesComeBack) {
    Keepers first;
    Populate(first);
    ASSERT_EQ(first.game.Save(), 0);
    ASSERT_EQ(first.costumes.Save(), 0);
    Keepers second;
    ASSERT_EQ(second.game.Load(), 0);
    EXPECT_EQ(second.game.GetBacklog(), first.game.GetBacklog());
    ASSERT_EQ(second.game.GetScriptValues().size(), 2u);
    EXPECT_EQ(second.game.GetScriptValues()[0].integerValue, 12);
    EXPECT_EQ(second.game.GetScriptValues()[1].stringValue, "park");
    EXPECT_EQ(second.game.GetParameter_Passive(), -3);
    EXPECT_EQ(second.game.GetEpisodeName(), "ep03.png");
    RegisterCostumes(second.costumes);
    ASSERT_EQ(second.costumes.Load(), 0);
    EXPECT_EQ(second.costumes.GetColor("12トップス", "0010_シャツ", "tops_shirt_a", 0, 0).texturePath,
              "media/3d/st/lumira/coordinate/tops_shirt/shirt_blue");
    EXPECT_EQ(second.costumes.GetColorCount("12トップス", "0010_シャツ", "tops_shirt_a", 0), 1);
    EXPECT_EQ(second.costumes.GetColorCount("31ヘア", "0020_ロング", "hair_long_a", 0), 1);
    EXPECT_EQ(second.costumes.FindCostume("31ヘア", "0020_ロング").seen, 1);
}

TEST_F(FilesRoundTrip, AFirstStartWritesFilesOfTheKnownSizes) {
    Keepers fresh;
    fresh.costumes.Load();
    for (const KeptFile& file : KeptFiles()) ASSERT_EQ(file.write(fresh), 0) << file.name;
    const std::size_t folder = fresh.state.GetImageFolder().size();
    const struct {
        const char* name;
        std::size_t size;
    } sizes[] = {
        {"config.dat", 80 + 4 + 4 + 4 + folder + 4},
        {"graphics.dat", 36},
        {"read.dat", 4},
        {"mycoordinate.dat", 4},
        // Eight places: count, then name, open count, four flags and the time bits.
        {"location.dat", 4 + 8 * 28 + 43},
        {"ending.dat", 4},
        {"client.dat", 4},
        // 72 records of place name, level, pose, flag.
        {"motion.dat", 9 * (8 * 16 + 43)},
        {"saveindex.dat", 8},
        {"costume.dat", 4},
        // Counts, script name, parameters, the three first pictures and the play time.
        {"save.dat", 4 + 4 + 4 + 16 + (4 + 12) + (4 + 12) + (4 + 8) + 4},
    };
    for (const auto& [name, size] : sizes) EXPECT_EQ(ReadBytes(name).size(), size) << name;
    const Bytes graphics = ReadBytes("graphics.dat");
    EXPECT_EQ(graphics, (Bytes{60, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 8, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                               2, 0, 0, 0, 1, 0, 0, 0}));
    const Bytes saveIndex = ReadBytes("saveindex.dat");
    EXPECT_EQ(saveIndex, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
}

TEST_F(FilesRoundTrip, ScriptValuesTheHostCannotReadAreSavedAsZeroAndEmpty) {
    Keepers k;
    k.game.AddScriptIntegerValue("lost_int");
    k.game.AddScriptStringValue("lost_text");
    k.script.integers["lost_int"] = 77;
    k.script.unreadable = {"lost_int", "lost_text"};
    ASSERT_EQ(k.game.Save(), 0);
    Keepers back;
    ASSERT_EQ(back.game.Load(), 0);
    ASSERT_EQ(back.game.GetScriptValues().size(), 2u);
    EXPECT_EQ(back.game.GetScriptValues()[0].integerValue, 0);
    EXPECT_EQ(back.game.GetScriptValues()[1].stringValue, "");
}

// The picture folder is a folder of this system: it reads back byte for byte, whatever it holds. The default
// one as earlier builds stored it (the data folder joined to the game's folders with "\\", or before that in
// Shift-JIS) reads as the default one named now.
TEST_F(FilesRoundTrip, ThePictureFolderKeepsItsBytes) {
    const std::string data = (home_.Data() / reinterpret_cast<const char*>(u8"データ")).string();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string earlier = data + "\\Quendrath\\TAVIMORA\\product\\image\\";
    const struct {
        std::string stored;
        std::string read;
    } cases[] = {
        {"/home/caf\xe9/a\\b/", "/home/caf\xe9/a\\b/"},
        {"/home/\x8e\x52\x93\x63/", "/home/\x8e\x52\x93\x63/"},
        {earlier, data + "/Quendrath\\TAVIMORA\\product\\image\\"},
        {Os::Utf8ToSjis(earlier), data + "/Quendrath\\TAVIMORA\\product\\image\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Keepers first;
        first.state.SetImageFolder(c.stored);
        ASSERT_EQ(first.state.WriteConfigFile(), 0);
        Keepers second;
        ASSERT_EQ(second.state.ReadConfigFile(), 0);
        EXPECT_EQ(second.state.GetImageFolder(), c.read);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
