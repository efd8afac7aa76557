// Entry point: reads the engine options, then creates, runs and shuts down the application.
// Exit status: 0 after a normal quit (and when another instance is already running), 1 when the game could not
// start or stopped on an error, 2 for a bad command line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "korvo/core.h"
#include "os/os.h"

namespace {

constexpr const char* kAppName = "タビモラ Version 1.0";
constexpr const char* kVersion = "0.1.0";

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintHelp(const char* program) {
    std::printf(
        "usage: %s [options]\n"
        "  --headless          no window and no sound device; the clock steps one frame per pass\n"
        "  --frames N          end the run after N frames (0, the default: no limit)\n"
        "  --media DIR         the folder that holds media/ (default: the program's folder, else the current one)\n"
        "  --input FILE        feed input events from FILE, one per line by frame (see docs/formats.md)\n"
        "  --screenshot FILE   save the last frame as a BMP when the run ends\n"
        "  --local-time YYYYMMDDhhmmss  the local time starts there and runs on with the engine clock\n"
        "  --help              this text\n"
        "  --version           the version\n"
        "exit status: 0 after a normal quit, 1 when the game cannot start or stops on an error, 2 for a bad\n"
        "command line\n",
        program);
}

// A bad command line: the reason on stderr, exit status 2.
struct UsageError {
    std::string text;
};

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

std::string Absolute(const std::string& option, const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) throw UsageError{option + " " + path + ": " + ec.message()};
    return absolute.string();
}

// The input script must be a file that can be read (a device such as a pipe is read up to the script's bound).
void CheckInputScript(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw UsageError{"--input " + path + " is a folder, not an input script"};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{"--input " + path + " cannot be read: " + std::strerror(errno)};
}

struct Command {
    Korvo::EngineOptions options;
    std::string media;
    bool done = false;  // --help or --version answered
};

Command ReadCommandLine(int argc, char** argv) {
    Command command;
    Korvo::EngineOptions& options = command.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) throw UsageError{std::string(name) + " needs a value"};
            const std::string text = argv[++i];
            if (text.empty()) throw UsageError{std::string(name) + " needs a value, not an empty one"};
            return text;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            const std::string text = value("--frames");
            char* end = nullptr;
            errno = 0;
            const long frames = std::strtol(text.c_str(), &end, 10);
            if (text.find_first_not_of("0123456789") != std::string::npos || *end != '\0' || errno != 0 ||
                frames > 100000000)
                throw UsageError{"--frames takes a whole number from 0 to 100000000, not " + text};
            options.frames = static_cast<int>(frames);
        } else if (arg == "--media") {
            command.media = value("--media");
        } else if (arg == "--input") {
            options.inputScript = Absolute("--input", value("--input"));
            CheckInputScript(options.inputScript);
        } else if (arg == "--screenshot") {
            options.screenshot = Absolute("--screenshot", value("--screenshot"));
        } else if (arg == "--local-time") {
            const std::string text = value("--local-time");
            if (!Korvo::IsLocalTimeValid(text))
                throw UsageError{"--local-time takes a date and time as 14 digits YYYYMMDDhhmmss, not " + text};
            options.localTime = text;
        } else if (arg == "--help") {
            PrintHelp(argv[0]);
            command.done = true;
            return command;
        } else if (arg == "--version") {
            std::printf("tavimora %s\n", kVersion);
            command.done = true;
            return command;
        } else {
            throw UsageError{"unknown option " + arg + " (see --help)"};
        }
    }
    return command;
}

int RunGame(const Command& command, const char* argv0) {
    const std::filesystem::path root = MediaRoot(command.media, argv0);
    if (chdir(root.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        // A folder named on the command line is the command line's fault.
        std::fprintf(stderr, "tavimora: cannot enter the media folder %s: %s\n", root.c_str(), reason.c_str());
        return command.media.empty() ? kExitFailed : kExitUsage;
    }
    Korvo::SetEngineOptions(command.options);
    // Before the engine starts, so that its libraries leave these signals to us.
    Os::InstallQuitSignals();

    auto* app = new Tavimora::CApp(kAppName, nullptr);
    Tavimora::SetApp(app);
    int status = kExitOk;
    const int started = app->Initialize();
    if (started == -2) {
        std::fprintf(stderr, "tavimora: the game is already running\n");
    } else if (started == Tavimora::CApp::kQuitAtLauncher) {
        // The player chose to quit before the game began.
    } else if (started < 0) {
        std::fprintf(stderr, "tavimora: the game could not start\n");
        status = kExitFailed;
    } else {
        int result = 0;
        while ((result = app->Run()) == 1) app->Reset();
        if (result < 0) {
            std::fprintf(stderr, "tavimora: the game stopped on an error\n");
            status = kExitFailed;
        }
    }
    app->Shutdown();
    Tavimora::SetApp(nullptr);
    app->Release();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Command command;
    try {
        command = ReadCommandLine(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tavimora: %s\n", error.text.c_str());
        return kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavimora: bad command line: %s\n", error.what());
        return kExitUsage;
    }
    if (command.done) return kExitOk;
    try {
        return RunGame(command, argv[0]);
    } catch (const std::exception& error) {
        // Nothing is saved: the state may be half-way through a change.
        std::fprintf(stderr, "tavimora: stopped on an unexpected error: %s\n", error.what());
        return kExitFailed;
    }
}
