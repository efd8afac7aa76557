// Names the scripts give that the game keeps in the player's files: the longest one a file keeps is taken,
// a longer one is a script error that names the function and the file's limit, and nothing is stored.
#include <gtest/gtest.h>

#include <string>

#include "app/record_io_limits.h"
#include "heroine/costume_database.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

class StoredNamesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
    }

    // Runs `call` with NAME standing for a text of `length` bytes: "ok", or the error the script caught.
    std::string Call(std::string call, std::size_t length) {
        call.replace(call.find("NAME"), 4, "name");
        const std::string script = "local name = \"x\"; while (name.len() < " + std::to_string(length) +
                                   ") name += name; name = name.slice(0, " + std::to_string(length) +
                                   "); result <- \"ok\"; try { " + call + "; } catch (e) { result = e; }";
        EXPECT_GE(RunScript(script), 0);
        std::string result;
        EXPECT_EQ(Host()->GetStringValue("result", result), 0);
        return result;
    }
};

TEST_F(StoredNamesTest, ANameTooLongForItsFileIsAScriptError) {
    // `stored` is how much longer than the name the stored text is (a path built around it).
    const struct {
        const char* call;
        const RecordLimit& limit;
        std::size_t stored;
        const char* what;
    } rows[] = {
        {"AddClearEnding(NAME)", kEndingDatLimit, 0, "name"},
        {"SetEpisodeName(NAME)", kSaveIndexDatLimit, 0, "name"},
        {"SetSavePointName(NAME)", kSaveIndexDatLimit, 0, "name"},
        {"SetLumiraPositionName(NAME)", kSaveIndexDatLimit, 0, "name"},
        {"AddScriptIntegerValue(NAME)", kSaveDatLimit, 0, "name"},
        {"AddScriptStringValue(NAME)", kSaveDatLimit, 0, "name"},
        {"sys.SetNextScript(NAME)", kReadDatLimit, 0, "name"},
        {"sys.AddCostumeParameter(NAME, \"0010_a\", \"in_a\")", kCostumeDatLimit, 0, "name"},
        {"sys.AddCostumeParameterDesign(\"12tops\", NAME, \"d\")", kCostumeDatLimit, 0, "name"},
        {"sys.AddExCostumeParameterColor(\"12tops\", \"0010_a\", NAME, \"pack\", \"t\")", kCostumeDatLimit, 0, "name"},
        // "media/3d/st/lumira/coordinate/" + key + "/" + key + ".mdl"
        {"sys.AddCostumeParameter(\"12tops\", \"0010_a\", NAME)", kMyCoordinateDatLimit, 35, "model path"},
        // "media/3d/st/lumira/coordinate/" + "in_a" + "/" + file
        {"sys.AddCostumeParameterColor(\"12tops\", \"0010_a\", \"d\", \"in_a\", NAME)", kCostumeDatLimit, 35,
         "texture path"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        const std::size_t longest = row.limit.LongestText();
        // A path built from a key grows twice as fast as the key.
        const std::size_t per = std::string(row.what) == "model path" ? 2 : 1;
        const std::size_t fits = (longest - row.stored) / per;
        EXPECT_EQ(Call(row.call, fits), "ok");
        const std::size_t tooLong = fits + 1;
        std::string function = std::string(row.call).substr(0, std::string(row.call).find('('));
        if (function.rfind("sys.", 0) == 0) function.erase(0, 4);
        const std::string expected = function + ": a " + row.what + " of " + std::to_string(tooLong * per + row.stored) +
                                     " bytes is longer than the " + std::to_string(longest) + " bytes " +
                                     row.limit.file + " keeps";
        const std::string said = Call(row.call, tooLong);
        EXPECT_NE(said.find(expected), std::string::npos) << said;
    }
}

TEST_F(StoredNamesTest, ARefusedEndingIsNotStored) {
    EXPECT_NE(Call("AddClearEnding(NAME)", kEndingDatLimit.stringBuffer), "ok");
    EXPECT_EQ(app_->GetAppState()->GetClearEndingCount(), 0);
    EXPECT_EQ(Call("AddClearEnding(NAME)", kEndingDatLimit.LongestText()), "ok");
    EXPECT_EQ(app_->GetAppState()->GetClearEndingCount(), 1);
}

}  // namespace
}  // namespace Tavimora::Testing
