// The demo media as the story tests expect them: linked file by file below a folder of the test's own, with a
// main.nut that skips the title and starts the first episode at once.
#pragma once

#include <filesystem>
#include <fstream>

namespace Tavimora::Testing {

// A main.nut that goes on with a loaded slot or starts the first episode, without the title.
inline constexpr const char* kStoryFirstMain =
    "dofile(\"media/script/setup.nut\");\n"
    "if (IsContinueGame()) {\n    ContinueGame();\n    return;\n}\n"
    "BeginGame();\nsys.SetNextScript(\"ep01.nut\");\n";

// Below `root`, the demo media linked file by file, but with a main.nut that skips the title and starts
// ep01.nut at once; answers the folder that holds its `media/`.
inline std::filesystem::path MakeStoryFirstMedia(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(TAVIMORA_MEDIA_ROOT) / "media";
    const fs::path media = root / "story-first";
    // A fixture set up again in one test finds its media already made.
    if (fs::exists(media / "media" / "script" / "main.nut")) return media;
    fs::create_directories(media / "media" / "script");
    for (const fs::directory_entry& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "script")
            fs::create_directory_symlink(entry.path(), media / "media" / entry.path().filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "script"))
        if (entry.path().filename() != "main.nut")
            fs::create_symlink(entry.path(), media / "media" / "script" / entry.path().filename());
    std::ofstream(media / "media" / "script" / "main.nut") << kStoryFirstMain;
    return media;
}

}  // namespace Tavimora::Testing
