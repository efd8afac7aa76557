// Damaged files: cut short, with counts or strings beyond the data, or plain garbage. The reader neither
// crashes nor reads past the data; it names the file, keeps its bytes as NAME.bad and keeps the defaults.
#include <sys/stat.h>

#include <random>

#include "app/system_files_format.h"
#include "files_fixture.h"
#include "heroine/costume_database_format.h"
#include "korvo/core.h"

namespace Tavimora::Testing {
namespace {

class FilesCorrupt : public FilesFixture {
protected:
    // The bytes of every file as a played game writes them, and as a first start writes them.
    void SetUp() override {
        Keepers played;
        Populate(played);
        Keepers fresh;
        fresh.costumes.Load();
        for (const KeptFile& file : KeptFiles()) {
            ASSERT_EQ(file.write(played), 0);
            sample_[file.name] = ReadBytes(file.name);
            ASSERT_EQ(file.write(fresh), 0);
            defaults_[file.name] = ReadBytes(file.name);
            Remove(file.name);
        }
    }

    // Reads `bytes` as the file into a fresh run: the result, after checking what a damaged file leaves.
    int ReadDamaged(const KeptFile& file, const Bytes& bytes) {
        WriteBytes(file.name, bytes);
        const std::string bad = std::string(file.name) + ".bad";
        Remove(bad);
        Keepers k;
        const int result = file.read(k);
        if (result == 0) return 0;
        EXPECT_EQ(result, -2);
        EXPECT_EQ(ReadBytes(bad), bytes) << "the damaged bytes are kept";
        EXPECT_EQ(ReadBytes(file.name), bytes) << "the damaged file itself is left alone";
        EXPECT_EQ(file.write(k), 0);
        EXPECT_EQ(ReadBytes(file.name), defaults_[file.name]) << "the defaults stay in force";
        return result;
    }

    std::map<std::string, Bytes> sample_, defaults_;
};

TEST_F(FilesCorrupt, EveryShortenedCopyIsNoticed) {
    for (const KeptFile& file : KeptFiles()) {
        SCOPED_TRACE(file.name);
        const Bytes& whole = sample_[file.name];
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const int result = ReadDamaged(file, Bytes(whole.begin(), whole.begin() + length));
            if (file.truncationAlwaysDetected) {
                EXPECT_EQ(result, -2) << "cut at " << length;
            }
        }
    }
}

TEST_F(FilesCorrupt, TrailingBytesAreNoticed) {
    for (const KeptFile& file : KeptFiles()) {
        SCOPED_TRACE(file.name);
        Bytes longer = sample_[file.name];
        longer.push_back(0x41);
        EXPECT_EQ(ReadDamaged(file, longer), -2);
    }
}

// The first count or string length of each file, set far beyond the data.
TEST_F(FilesCorrupt, HugeCountsAreRefusedWithoutAllocating) {
    const struct {
        const char* name;
        std::size_t offset;
    } counts[] = {
        {"config.dat", 80},  {"read.dat", 0},    {"mycoordinate.dat", 0}, {"location.dat", 0},
        {"ending.dat", 0},   {"client.dat", 0},  {"motion.dat", 0},       {"saveindex.dat", 4},
        {"costume.dat", 0},  {"save.dat", 0},    {"read.dat", 4},         {"read.dat", 12},
        {"mycoordinate.dat", 8},
    };
    for (const auto& [name, offset] : counts) {
        for (std::uint32_t huge : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(offset));
            Bytes bytes = sample_[name];
            ASSERT_LE(offset + 4, bytes.size());
            for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(huge >> (8 * i));
            for (const KeptFile& file : KeptFiles()) {
                if (std::string(file.name) == name) {
                    EXPECT_EQ(ReadDamaged(file, bytes), -2);
                }
            }
        }
    }
}

TEST_F(FilesCorrupt, GarbageNeverCrashesAReader) {
    std::mt19937 random(20261214);
    for (const KeptFile& file : KeptFiles()) {
        SCOPED_TRACE(file.name);
        for (int round = 0; round < 60; ++round) {
            Bytes bytes(random() % 200);
            for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
            // Half the rounds damage a valid file instead, which goes deeper into the reader.
            if (round % 2) {
                bytes = sample_[file.name];
                for (int flips = 0; flips < 3; ++flips) bytes[random() % bytes.size()] ^= 1u << (random() % 8);
            }
            const int result = ReadDamaged(file, bytes);
            EXPECT_TRUE(result == 0 || result == -2);
        }
    }
}

TEST_F(FilesCorrupt, AFileFarTooLargeIsSetAsideWhole) {
    for (const char* name : {"config.dat", "save.dat", "costume.dat"}) {
        SCOPED_TRACE(name);
        const KeptFile* file = nullptr;
        for (const KeptFile& f : KeptFiles()) {
            if (std::string(f.name) == name) file = &f;
        }
        WriteBytes(name, {});
        std::filesystem::resize_file(Path(name), 65u << 20);
        Keepers k;
        EXPECT_EQ(file->read(k), -2);
        EXPECT_FALSE(Exists(name));
        EXPECT_EQ(std::filesystem::file_size(Path(std::string(name) + ".bad")), 65u << 20);
        EXPECT_EQ(file->write(k), 0);
        EXPECT_EQ(ReadBytes(name), defaults_[name]);
        Remove(std::string(name) + ".bad");
    }
}

// A file that is there but cannot be read, a folder or a pipe in its place or one that will not open (as
// without permission), is named and set aside like a damaged one, so that the next write finds its name free.
TEST_F(FilesCorrupt, AFileThatCannotBeReadIsSetAside) {
    for (const KeptFile& file : KeptFiles()) {
        SCOPED_TRACE(file.name);
        const std::string bad = std::string(file.name) + ".bad";
        std::filesystem::create_directories(Path(file.name));
        WriteBytes(std::string(file.name) + "/inside", {1, 2, 3});
        Keepers k;
        testing::internal::CaptureStderr();
        EXPECT_EQ(file.read(k), -2);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(file.name) + " is not a file; it is kept as " + bad), std::string::npos) << said;
        EXPECT_EQ(ReadBytes(bad + "/inside"), (Bytes{1, 2, 3})) << "the folder is kept as it was";
        EXPECT_EQ(file.write(k), 0);
        EXPECT_EQ(ReadBytes(file.name), defaults_[file.name]);
        std::filesystem::remove_all(Path(bad));

        // A pipe in its place is no file either: nothing waits for a writer at its other end.
        Remove(file.name);
        ASSERT_EQ(mkfifo(Path(file.name).c_str(), 0600), 0);
        Keepers piped;
        testing::internal::CaptureStderr();
        EXPECT_EQ(file.read(piped), -2);
        const std::string pipeSaid = testing::internal::GetCapturedStderr();
        EXPECT_NE(pipeSaid.find(std::string(file.name) + " is not a file; it is kept as " + bad), std::string::npos)
            << pipeSaid;
        EXPECT_EQ(std::filesystem::status(Path(bad)).type(), std::filesystem::file_type::fifo);
        EXPECT_EQ(file.write(piped), 0);
        EXPECT_EQ(ReadBytes(file.name), defaults_[file.name]);
        Remove(bad);

        // Opening it fails (the engine's file layer is told to fail, as it would without permission).
        Korvo::EngineOptions options;
        options.headless = true;
        options.faults = {std::string("CFileOpen:") + file.name};
        Korvo::SetEngineOptions(options);
        WriteBytes(file.name, sample_[file.name]);
        Keepers locked;
        testing::internal::CaptureStderr();
        EXPECT_EQ(file.read(locked), -2);
        const std::string told = testing::internal::GetCapturedStderr();
        Korvo::SetEngineOptions({});
        EXPECT_NE(told.find(std::string(file.name) + " cannot be opened; it is kept as " + bad), std::string::npos)
            << told;
        EXPECT_EQ(ReadBytes(bad), sample_[file.name]);
        EXPECT_FALSE(Exists(file.name));
        EXPECT_EQ(file.write(locked), 0);
        EXPECT_EQ(ReadBytes(file.name), defaults_[file.name]);
        Remove(bad);
        Remove(file.name);
    }
}

TEST_F(FilesCorrupt, AMissingFileIsAFirstStartNotDamage) {
    for (const KeptFile& file : KeptFiles()) {
        Keepers k;
        EXPECT_EQ(file.read(k), -1) << file.name;
        EXPECT_FALSE(Exists(std::string(file.name) + ".bad"));
    }
}

}  // namespace
}  // namespace Tavimora::Testing
