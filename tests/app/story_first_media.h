// The demo media as the story tests expect them: linked file by file below a folder of the test's own, with a
// main.nut that skips the title and starts the first episode at once.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>

namespace Tavimora::Testing {

// A main.nut that goes on with a loaded slot or starts the first episode, without the title.
inline constexpr const char* kStoryFirstMain =
    "dofile(\"media/script/setup.nut\");\n"
    "if (IsContinueGame()) {\n    ContinueGame();\n    return;\n}\n"
    "BeginGame();\nsys.SetNextScript(\"ep01.nut\");\n";

// Below `root`/`folder`, the demo media linked file by file, but for the scripts written here (file name and
// text); answers the folder that holds its `media/`.
inline std::filesystem::path MakeDemoMediaWithScripts(
    const std::filesystem::path& root, const char* folder,
    std::initializer_list<std::pair<const char*, const char*>> scripts) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(TAVIMORA_MEDIA_ROOT) / "media";
    const fs::path media = root / folder;
    fs::create_directories(media / "media" / "script");
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "script")
            fs::create_directory_symlink(entry.path(), media / "media" / entry.path().filename());
    const auto written = [&](const fs::path& name) {
        for (const auto& [file, text] : scripts)
            if (name == file) return true;
        return false;
    };
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "script"))
        if (!written(entry.path().filename()))
            fs::create_symlink(entry.path(), media / "media" / "script" / entry.path().filename());
    for (const auto& [file, text] : scripts) std::ofstream(media / "media" / "script" / file) << text;
    return media;
}

// Below `root`, the demo media linked file by file, but with a main.nut that skips the title and starts
// ep01.nut at once; answers the folder that holds its `media/`. A fixture set up again in one test finds its
// media already made.
inline std::filesystem::path MakeStoryFirstMedia(const std::filesystem::path& root) {
    const std::filesystem::path media = root / "story-first";
    if (std::filesystem::exists(media / "media" / "script" / "main.nut")) return media;
    return MakeDemoMediaWithScripts(root, "story-first", {{"main.nut", kStoryFirstMain}});
}

}  // namespace Tavimora::Testing
