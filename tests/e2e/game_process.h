// Runs the built game as a separate process with a private data and runtime folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/story_first_media.h"

namespace tavimora_e2e {

namespace fs = std::filesystem;

using Tavimora::Testing::MakeStoryFirstMedia;

// The input scripts and expected outputs the whole-game runs read.
inline const fs::path kInputData = fs::path(TAVIMORA_SOURCE_DIR) / "tests" / "e2e" / "data";

class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavimora-e2e-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "runtime");
        media_ = MakeStoryFirstMedia(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Starts the game on the demo media with the given options; its output goes to <tag>.out and <tag>.err.
    // The player's files go to the folder `data` under the test's root.
    pid_t Spawn(const std::vector<std::string>& options, const std::string& tag, const std::string& data = "data") {
        fs::create_directories(root_ / data);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (root_ / data).c_str(), 1);
            // Each data folder has its own runtime folder, so that runs on two folders may run side by side.
            const fs::path runtime = root_ / (data == "data" ? std::string("runtime") : data + "-runtime");
            fs::create_directories(runtime);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            std::freopen((root_ / (tag + ".out")).c_str(), "w", stdout);
            std::freopen((root_ / (tag + ".err")).c_str(), "w", stderr);
            std::vector<std::string> args = {TAVIMORA_EXE, "--media", media_.string()};
            args.insert(args.end(), options.begin(), options.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(TAVIMORA_EXE, argv.data());
            _exit(127);
        }
        return pid;
    }

    // The exit status, or -1 when the process did not exit normally.
    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int Run(const std::vector<std::string>& options, const std::string& tag) { return Wait(Spawn(options, tag)); }

    // A headless run of `frames` frames fed by the input script, its last frame kept as <tag>.bmp.
    int Play(const std::string& tag, const std::string& script, int frames) {
        const fs::path input = root_ / (tag + ".input");
        std::ofstream(input) << script;
        return Run({"--headless", "--frames", std::to_string(frames), "--input", input.string(), "--screenshot",
                    (root_ / (tag + ".bmp")).string()},
                   tag);
    }

    // What the run wrote on stderr, and on stdout.
    std::string Err(const std::string& tag) const { return ReadText(root_ / (tag + ".err")); }
    std::string Out(const std::string& tag) const { return ReadText(root_ / (tag + ".out")); }

    // A run's stderr holds no report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer.
    static void ExpectNoSanitizerReport(const std::string& err, const std::string& what) {
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
            EXPECT_EQ(err.find(report), std::string::npos) << what << ":\n" << err;
    }

    fs::path Product() const { return root_ / "data" / "Quendrath" / "TAVIMORA" / "product"; }

    // The demo media as they are: the game opens on the title menu.
    void UseGameMedia() { media_ = TAVIMORA_MEDIA_ROOT; }

    fs::path root_;
    // The folder that holds `media/` for the runs: by default the demo media with a main.nut that starts the
    // first episode at once, as the story runs expect; UseGameMedia() switches to the demo media themselves.
    fs::path media_;

    // A text file's contents ("" when it cannot be read).
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace tavimora_e2e
