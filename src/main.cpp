// Entry point: reads the engine options, then creates, runs and shuts down the application.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "korvo/core.h"

namespace {

constexpr const char* kAppName = "タビモラ Version 1.0";
constexpr const char* kVersion = "0.1.0";

void PrintHelp(const char* program) {
    std::printf(
        "usage: %s [options]\n"
        "  --headless          no window and no sound device; the clock steps one frame per pass\n"
        "  --frames N          end the run after N frames (headless runs)\n"
        "  --media DIR         the folder that holds media/ (default: the program's folder, else the current one)\n"
        "  --input FILE        feed input events from FILE, one per line by frame (see docs/formats.md)\n"
        "  --screenshot FILE   save the last frame as a BMP when the run ends\n"
        "  --help              this text\n"
        "  --version           the version\n",
        program);
}

// The folder holding media/: the given one, else the program's folder when it has media/, else ".".
std::filesystem::path MediaRoot(const std::string& given, const char* argv0) {
    namespace fs = std::filesystem;
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    if (!ec && fs::is_directory(exe.parent_path() / "media", ec)) return exe.parent_path();
    return ".";
}

}  // namespace

int main(int argc, char** argv) {
    Korvo::EngineOptions options;
    std::string media;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tavimora: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            char* end = nullptr;
            const char* text = value("--frames");
            const long frames = std::strtol(text, &end, 10);
            if (*end != '\0' || frames < 0 || frames > 100000000) {
                std::fprintf(stderr, "tavimora: --frames takes a whole number, not %s\n", text);
                return 2;
            }
            options.frames = static_cast<int>(frames);
        } else if (arg == "--media") {
            media = value("--media");
        } else if (arg == "--input") {
            options.inputScript = std::filesystem::absolute(value("--input")).string();
        } else if (arg == "--screenshot") {
            options.screenshot = std::filesystem::absolute(value("--screenshot")).string();
        } else if (arg == "--help") {
            PrintHelp(argv[0]);
            return 0;
        } else if (arg == "--version") {
            std::printf("tavimora %s\n", kVersion);
            return 0;
        } else {
            std::fprintf(stderr, "tavimora: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }

    const std::filesystem::path root = MediaRoot(media, argv[0]);
    if (chdir(root.c_str()) != 0) {
        std::fprintf(stderr, "tavimora: cannot enter the media folder %s\n", root.c_str());
        return 1;
    }
    Korvo::SetEngineOptions(options);

    auto* app = new Tavimora::CApp(kAppName, nullptr);
    Tavimora::SetApp(app);
    if (app->Initialize() >= 0) {
        while (app->Run() == 1) app->Reset();
    }
    app->Shutdown();
    Tavimora::SetApp(nullptr);
    app->Release();
    return 0;
}
