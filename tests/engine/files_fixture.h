// A scratch folder that becomes the working folder for one test, since game paths are relative to it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "korvo/core.h"

// Derived fixtures call this SetUp before creating engine objects and this TearDown after
// releasing them, or the live object count will not match.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedFolder_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tavimora_files_XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "work");
        // Working one level below root_ lets a test put files outside the working folder that
        // TearDown still removes.
        std::filesystem::current_path(root_ / "work");
        // A baseline rather than zero, so objects already alive before the test are not counted as
        // leaks.
        liveAtStart_ = Korvo::GetLiveObjectCount();
    }

    void TearDown() override {
        // An expectation, not an assertion, so a leak is reported and the folder is still left and
        // removed.
        EXPECT_EQ(Korvo::GetLiveObjectCount(), liveAtStart_) << "engine objects left alive";
        // Leaves the scratch folder before deleting it, so the process does not keep a removed
        // working folder.
        std::filesystem::current_path(savedFolder_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Writes a file below the working folder, creating its folders.
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        // A bare name such as "f.dat" has an empty parent path, and there is then no folder to
        // create.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened also gives an empty string, so a test cannot tell it from
        // an empty file.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Writes a zip file whose entries are stored without compression (so tests can damage their bytes).
    static void WriteZip(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        for (const auto& [name, bytes] : entries) {
            // The last argument 0 leaves the bytes with the caller; libzip reads them only in
            // zip_close, so entries must stay alive until then.
            zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
            ASSERT_NE(source, nullptr);
            const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
            ASSERT_GE(index, 0) << zip_strerror(zip);
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }

    std::filesystem::path root_;  // holds "work", the working folder

private:
    std::filesystem::path savedFolder_;
    int liveAtStart_ = 0;
};

// Sets engine faults for one scope.
class ScopedFaults {
public:
    // Replaces the whole fault list rather than adding to it; the other options keep their current
    // values.
    explicit ScopedFaults(std::vector<std::string> faults) : saved_(Korvo::GetEngineOptions()) {
        Korvo::EngineOptions options = saved_;
        options.faults = std::move(faults);
        Korvo::SetEngineOptions(options);
    }
    // Puts back the options found at construction, so nested scopes unwind correctly when they end
    // in reverse order.
    ~ScopedFaults() { Korvo::SetEngineOptions(saved_); }
    // A copy would restore the saved options a second time, possibly after they had been changed
    // again.
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;

private:
    Korvo::EngineOptions saved_;
};
