// Archive entries whose directory lies about their size, and files past the limit of their kind: refused with a
// message naming the archive and the entry, without first taking the memory the directory claims.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "files/file_system.h"
#include "files/read_limits.h"
#include "files_fixture.h"

// The address checker's allocation hook, when the tests run with it (weak: absent otherwise).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                        void (*)(const volatile void*)) __attribute__((weak));

namespace {

using ::testing::HasSubstr;

// The largest single allocation while armed.
std::size_t g_largestAllocation = 0;
bool g_watchAllocations = false;
void NoteAllocation(const volatile void*, std::size_t size) {
    if (g_watchAllocations && size > g_largestAllocation) g_largestAllocation = size;
}
void NoteFree(const volatile void*) {}

constexpr std::size_t kMiB = std::size_t(1) << 20;

class ArchiveLimitTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fileSystem_ = Korvo::Engine::CreateFileSystem();
        loader_ = Korvo::Engine::CreateFileLoader(fileSystem_);
        ASSERT_NE(loader_, nullptr);
        static const bool hooked = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                   __sanitizer_install_malloc_and_free_hooks(&NoteAllocation, &NoteFree) != 0;
        hooked_ = hooked;
    }
    void TearDown() override {
        loader_->Release();
        fileSystem_->Release();
        ScratchFolderTest::TearDown();
    }

    // The file through the loader (nothing when refused), with what it wrote on stderr and the largest single
    // allocation it made.
    struct Loaded {
        std::optional<std::size_t> size;
        std::string err;
        std::size_t largest = 0;
    };
    Loaded Load(const char* path) {
        Loaded loaded;
        ::testing::internal::CaptureStderr();
        g_largestAllocation = 0;
        g_watchAllocations = true;
        Korvo::IFileData* data = loader_->Open(path, 0);
        g_watchAllocations = false;
        loaded.largest = g_largestAllocation;
        loaded.err = ::testing::internal::GetCapturedStderr();
        if (data) {
            loaded.size = static_cast<std::size_t>(data->GetSize());
            data->Release();
        }
        return loaded;
    }

    // Writes the size fields of the entry's local header and directory record: what it claims to unpack to.
    void Claim(const std::filesystem::path& zipPath, const std::string& name, std::uint32_t size) {
        std::string bytes = ReadFile(zipPath);
        const struct {
            const char* signature;
            std::size_t nameLengthAt, nameAt, sizeAt;
        } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
        for (const auto& header : headers) {
            for (std::size_t at = bytes.find(header.signature); at != std::string::npos;
                 at = bytes.find(header.signature, at + 4)) {
                const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + header.nameLengthAt]) |
                                                             static_cast<unsigned char>(bytes[at + header.nameLengthAt + 1]) << 8);
                if (bytes.compare(at + header.nameAt, length, name) != 0) continue;
                for (int i = 0; i < 4; ++i) bytes[at + header.sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
            }
        }
        WriteFile(zipPath, bytes);
    }

    // A zip whose one entry holds `size` zero bytes, deflated (a few KB on disk).
    static void WriteZeros(const std::filesystem::path& path, const std::string& name, std::size_t size) {
        std::filesystem::create_directories(path.parent_path());
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(zip, nullptr);
        static const std::string zeros(4 * kMiB, '\0');
        ASSERT_LE(size, zeros.size());
        zip_source_t* source = zip_source_buffer(zip, zeros.data(), size, 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS), 0);
        ASSERT_EQ(zip_close(zip), 0);
    }

    Korvo::IFileSystem* fileSystem_ = nullptr;
    Korvo::IFileLoader* loader_ = nullptr;
    bool hooked_ = false;
};

TEST_F(ArchiveLimitTest, ALyingDirectoryCostsNoMemoryOfItsOwn) {
    WriteZip("media/pack.qar", {{"data.dat", std::string(16, 'd')}, {"tail.ogg", "tail"}});
    Claim("media/pack.qar", "data.dat", 0x7FFFFFF0u);
    Claim("media/pack.qar", "tail.ogg", 256 * kMiB);
    ASSERT_EQ(fileSystem_->AddArchive("media/pack.qar"), 0);
    for (const char* path : {"media/pack/data.dat", "media/pack/tail.ogg"}) {
        SCOPED_TRACE(path);
        const Loaded loaded = Load(path);
        EXPECT_EQ(loaded.size, std::nullopt);
        EXPECT_THAT(loaded.err, HasSubstr("from archive \"media/pack.qar\""));
        EXPECT_THAT(loaded.err, HasSubstr(" bytes read"));
        // Far below the hundreds of MiB the directory claims.
        if (hooked_) {
            EXPECT_LT(loaded.largest, 32 * kMiB);
        }
    }
}

TEST_F(ArchiveLimitTest, EachKindOfFileHasItsLimit) {
    // A pack's script that claims 2 GiB, one that claims 1 KiB but unpacks to 1 MiB, a picture that claims 100 MiB.
    WriteZeros("media/extension/bomb.qar", "script/init_coordinate.nut", 1 * kMiB);
    Claim("media/extension/bomb.qar", "script/init_coordinate.nut", 0x80000000u);
    WriteZeros("media/extension/big.qar", "script/init_coordinate.nut", 1 * kMiB);
    Claim("media/extension/big.qar", "script/init_coordinate.nut", 1024);
    WriteZeros("media/cg.qar", "sheet.png", 1 * kMiB);
    Claim("media/cg.qar", "sheet.png", 100 * kMiB);
    WriteFile("media/script/long.nut", "");
    std::filesystem::resize_file("media/script/long.nut", 17 * kMiB);
    for (const char* archive : {"./media/extension/big.qar", "./media/extension/bomb.qar", "media/cg.qar", "media/script.qar"})
        ASSERT_EQ(fileSystem_->AddArchive(archive), 0) << archive;
    const struct {
        const char* path;
        const char* refusal;
    } cases[] = {
        {"./media/extension/bomb.qar/script/init_coordinate.nut",
         "\"script/init_coordinate.nut\" from archive \"media/extension/bomb.qar\": the entry says it holds 2147483648 bytes, "
         "more than the 16 MiB a script may hold"},
        {"./media/extension/big.qar/script/init_coordinate.nut",
         "from archive \"media/extension/big.qar\": the entry is longer than its recorded size"},
        {"media/cg/sheet.png", "more than the 64 MiB a picture may hold"},
        {"media/script/long.nut", "is too large (17825792 bytes, more than the 16 MiB a script may hold)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Loaded loaded = Load(c.path);
        EXPECT_EQ(loaded.size, std::nullopt);
        EXPECT_THAT(loaded.err, HasSubstr(c.refusal));
        if (hooked_) {
            EXPECT_LT(loaded.largest, 4 * kMiB);
        }
    }
    // Within its limit a file is read whole; a head read looks at the start of any file.
    WriteZeros("media/extension/fine.qar", "script/init_coordinate.nut", 2 * kMiB);
    ASSERT_EQ(fileSystem_->AddArchive("./media/extension/fine.qar"), 0);
    const Loaded fine = Load("./media/extension/fine.qar/script/init_coordinate.nut");
    EXPECT_EQ(fine.size, 2 * kMiB);
    if (hooked_) {
        EXPECT_GE(fine.largest, 2 * kMiB) << "the allocation hook sees the reads";
    }
    Korvo::IFileData* head = loader_->Open("media/script/long.nut", Korvo::IFileLoader::kOpenHead);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->GetSize(), Korvo::IFileLoader::kOpenHeadSize);
    head->Release();
    EXPECT_STREQ(Korvo::Engine::ReadLimitFor("movie/op.OGV").kind, "file");
    EXPECT_STREQ(Korvo::Engine::ReadLimitFor("SCRIPT/MAIN.NUT").kind, "script");
}

}  // namespace
