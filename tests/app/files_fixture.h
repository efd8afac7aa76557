// The objects that keep the player's files, standing alone (no application) in a private data folder,
// with sample contents for every file and helpers to read and write the files' bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/game_state.h"
#include "app_fixture.h"
#include "heroine/costume_database.h"

namespace Tavimora::Testing {

using Bytes = std::vector<std::uint8_t>;

// A script host double: a plain table of values; names listed in `unreadable` cannot be read.
class ScriptValuesDouble : public IScriptValues {
public:
    std::map<std::string, int> integers;
    std::map<std::string, std::string> strings;
    std::set<std::string> unreadable;
    int GetIntegerValue(const std::string& name, int& out) override {
        auto it = integers.find(name);
        if (it == integers.end() || unreadable.count(name)) return -1;
        out = it->second;
        return 0;
    }
    int GetStringValue(const std::string& name, std::string& out) override {
        auto it = strings.find(name);
        if (it == strings.end() || unreadable.count(name)) return -1;
        out = it->second;
        return 0;
    }
    int SetIntegerValue(const std::string& name, int value) override {
        integers[name] = value;
        return 0;
    }
    int SetStringValue(const std::string& name, const std::string& value) override {
        strings[name] = value;
        return 0;
    }
};

// Every object that keeps files, as a fresh run would have them.
struct Keepers {
    CAppState state{nullptr};
    CAppGameState game{nullptr};
    CAppCoordianteParameter costumes{nullptr};
    ScriptValuesDouble script;
    Keepers() { game.SetScriptValues(&script); }
};

// The costumes the scripts register in every run of these tests.
inline void RegisterCostumes(CAppCoordianteParameter& db) {
    db.AddCostumeParameter("12トップス", "0010_シャツ", "tops_shirt");
    db.AddCostumeParameterDesign("12トップス", "0010_シャツ", "tops_shirt_a");
    db.AddCostumeParameterColor("12トップス", "0010_シャツ", "tops_shirt_a", "tops_shirt", "shirt_red");
    db.AddCostumeParameterColor("12トップス", "0010_シャツ", "tops_shirt_a", "tops_shirt", "shirt_blue");
    db.AddCostumeParameterColor("12トップス", "0010_シャツ", "tops_shirt_a", "tops_shirt", "shirt_green");
    db.AddCostumeParameter("31ヘア", "0020_ロング", "hair_long");
    db.AddCostumeParameterDesign("31ヘア", "0020_ロング", "hair_long_a");
    db.AddCostumeParameterColor("31ヘア", "0020_ロング", "hair_long_a", "hair_long", "long_black");
}

// Progress that touches every table and setting away from its default.
inline void Populate(Keepers& k) {
    CAppState& s = k.state;
    s.SetFirstName("太郎");
    s.SetLastName("山田");
    s.SetImageFolder("D:\\写真\\");
    s.SetBgmVolume(30);
    s.SetVoiceEnabled(0);
    s.SetScreenSize(1280, 720);
    s.SetFullScreen(1);
    GraphicsDatRecord g;
    g.frameRate = 30;
    g.multiSample = -1;
    g.sceneLevel = 4;
    s.SetGraphics(g);
    s.MarkTextRead("ep01", 3);
    s.MarkTextRead("ep01", 1);
    s.MarkTextRead("ep00", 7);
    s.SaveMyCoordinate(2,
                       {{4, {1, "tops_shirt_a.mdl", "media/3d/tops_shirt_a.mdl", "media/3d/shirt_red"}},
                        {1, {1, "hair_long_a.mdl", "media/3d/hair_long_a.mdl", "media/3d/long_black"}}},
                       "skin_hiyake_00");
    s.SetLocationPlaceTime("park", 0, 2, 4, 0);
    s.SetLocationPlaceTime("beach", 1, 0, 0, 0);
    s.AddClearEnding("end_a");
    s.AddClearEnding("エンド_b");
    s.AddAchievedCliant(3, 10, 200, 3000, "A");
    s.AddAchievedCliant(1, 5, 100, 1000, "C");
    s.SetTakeLocation(1, "cafe", 4);
    s.UnlockPose(1, 2, 3);
    s.SetLastSaveSlot(4);
    s.SetSaveIndex(4, SaveIndexRecord{4, "ep01.png", "海へ.png", "ep01_pos.png", 123456, 2026, 12, 14, 9, 30, 5});

    CAppGameState& game = k.game;
    game.AddBacklogText(0, "今日はいい天気ですね。", "v_001");
    game.AddBacklogText(1, "ナレーション", "");
    game.AddScriptIntegerValue("g_day");
    game.AddScriptStringValue("g_place");
    k.script.integers["g_day"] = 12;
    k.script.strings["g_place"] = "park";
    game.SetParameter_Mainstream(5);
    game.SetParameter_Passive(-3);
    game.SetEpisodeName("ep03.png");

    RegisterCostumes(k.costumes);
    k.costumes.Load();  // absent: the database starts in this run
    k.costumes.SetEnabledCostume("12トップス", "0010_シャツ", "tops_shirt_a", "shirt_blue");
    k.costumes.EnableDesign("31ヘア", "0020_ロング", "hair_long_a");
    k.costumes.MarkAllSeen();
}

class FilesFixture : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& name) const { return home_.ProductFolder() / name; }

    Bytes ReadBytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    void WriteBytes(const std::string& name, const Bytes& bytes) const {
        std::filesystem::create_directories(Path(name).parent_path());
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    void Remove(const std::string& name) const { std::filesystem::remove(Path(name)); }

    TempHome home_;
};

// One kept file and the operations that write and read it.
struct KeptFile {
    const char* name;
    std::function<int(Keepers&)> write;
    std::function<int(Keepers&)> read;
    // Every shortened copy is noticed (false for "motion.dat", which has no count: a copy cut between
    // records is a shorter valid file).
    bool truncationAlwaysDetected = true;
};

inline const std::vector<KeptFile>& KeptFiles() {
    static const std::vector<KeptFile> files = {
        {"config.dat", [](Keepers& k) { return k.state.WriteConfigFile(); },
         [](Keepers& k) { return k.state.ReadConfigFile(); }},
        {"graphics.dat", [](Keepers& k) { return k.state.WriteGraphicsFile(); },
         [](Keepers& k) { return k.state.ReadGraphicsFile(); }},
        {"read.dat", [](Keepers& k) { return k.state.WriteReadFile(); },
         [](Keepers& k) { return k.state.ReadReadFile(); }},
        {"mycoordinate.dat", [](Keepers& k) { return k.state.WriteMyCoordinateFile(); },
         [](Keepers& k) { return k.state.ReadMyCoordinateFile(); }},
        {"location.dat", [](Keepers& k) { return k.state.WriteLocationFile(); },
         [](Keepers& k) { return k.state.ReadLocationFile(); }},
        {"ending.dat", [](Keepers& k) { return k.state.WriteEndingFile(); },
         [](Keepers& k) { return k.state.ReadEndingFile(); }},
        {"client.dat", [](Keepers& k) { return k.state.WriteClientFile(); },
         [](Keepers& k) { return k.state.ReadClientFile(); }},
        {"motion.dat", [](Keepers& k) { return k.state.WriteMotionFile(); },
         [](Keepers& k) { return k.state.ReadMotionFile(); }, false},
        {"saveindex.dat", [](Keepers& k) { return k.state.WriteSaveIndexFile(); },
         [](Keepers& k) { return k.state.ReadSaveIndexFile(); }},
        {"costume.dat", [](Keepers& k) { return k.costumes.Save(); },
         [](Keepers& k) {
             RegisterCostumes(k.costumes);
             return k.costumes.Load();
         }},
        // A loaded slot hands its values back to the script host, where the next save reads them.
        {"save.dat", [](Keepers& k) { return k.game.Save(); },
         [](Keepers& k) {
             const int result = k.game.Load();
             if (result == 0) k.game.ContinueGame();
             return result;
         }},
    };
    return files;
}

}  // namespace Tavimora::Testing
