// Damaged files: cut short, with counts or strings beyond the data, or plain garbage. The reader neither
// crashes nor reads past the data; it names the file, keeps its bytes as NAME.bad and keeps the defaults.
#include <random>

#include "app/system_files_format.h"
#include "files_fixture.h"
#include "heroine/costume_database_format.h"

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

// A string as long as its reader's buffer is refused, one byte less is read.
TEST_F(FilesCorrupt, StringsMustBeShorterThanTheirBuffers) {
    const struct {
        const char* name;
        std::size_t buffer;
        std::function<Bytes(const std::string&)> file;
    } strings[] = {
        {"config.dat", 4096, [](const std::string& s) { ConfigDatRecord r; r.lastName = s; return WriteConfigDat(r); }},
        {"read.dat", 512, [](const std::string& s) { return WriteReadDat({{s, {1}}}); }},
        {"mycoordinate.dat", 1024,
         [](const std::string& s) { return WriteMyCoordinateDat({{1, {{{3, {0, "", s, ""}}}, ""}}}); }},
        {"location.dat", 1024, [](const std::string& s) { return WriteLocationDat({{s, LocationRecord{}}}); }},
        {"ending.dat", 512, [](const std::string& s) { return WriteEndingDat({s}); }},
        {"motion.dat", 64, [](const std::string& s) { return WriteMotionDat({{s, {{1, {{1, 1}}}}}}); }},
        {"saveindex.dat", 1024, [](const std::string& s) { return WriteSaveIndexDat(1, {{1, {1, "", "", s}}}); }},
        {"costume.dat", 512,
         [](const std::string& s) { return WriteCostumeDat({CostumeDatRecord{"c", "n", 1, 1, "d", 1, 1, s, 1, 1}}); }},
        {"save.dat", 65536, [](const std::string& s) { SaveDatRecord r; r.scriptName = s; return WriteSaveDat(r); }},
    };
    for (const auto& [name, buffer, make] : strings) {
        SCOPED_TRACE(name);
        for (const KeptFile& file : KeptFiles()) {
            if (std::string(file.name) != name) continue;
            EXPECT_EQ(ReadDamaged(file, make(std::string(buffer - 1, 'x'))), 0);
            EXPECT_EQ(ReadDamaged(file, make(std::string(buffer, 'x'))), -2);
            EXPECT_EQ(ReadDamaged(file, make(std::string(buffer * 4, 'x'))), -2);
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

TEST_F(FilesCorrupt, AMissingFileIsAFirstStartNotDamage) {
    for (const KeptFile& file : KeptFiles()) {
        Keepers k;
        EXPECT_EQ(file.read(k), -1) << file.name;
        EXPECT_FALSE(Exists(std::string(file.name) + ".bad"));
    }
}

}  // namespace
}  // namespace Tavimora::Testing
