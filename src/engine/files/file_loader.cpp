#include <cstdio>
#include <vector>

#include "os/os.h"
#include "common/faults.h"
#include "common/ref_counted.h"
#include "engine_parts.h"
#include "files/file_system.h"

namespace Korvo::Engine {

namespace {

// A whole file, read when it was opened. The buffer holds one zero byte past the end of the file, so that
// callers that take the bytes as text stop there.
class FileData final : public RefCounted<IFileData> {
public:
    explicit FileData(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

    int Prepare() override { return GetSize(); }
    int GetSize() override { return static_cast<int>(bytes_.size() - 1); }
    int GetReadSize() override { return GetSize(); }
    const char* GetData() override { return bytes_.data(); }

private:
    std::vector<char> bytes_;
};

class FileLoader final : public RefCounted<IFileLoader> {
public:
    explicit FileLoader(FileSystem* fileSystem) : fileSystem_(fileSystem) { fileSystem_->AddRef(); }
    ~FileLoader() override { fileSystem_->Release(); }

    // Every file is read whole at once, or only its head with kOpenHead.
    IFileData* Open(const char* path, int mode) override {
        if (ShouldFail("OpenFile", path ? path : "")) {
            std::fprintf(stderr, "files: opening \"%s\" failed (injected)\n", Os::ConsoleText(path).c_str());
            return nullptr;
        }
        std::vector<char> bytes;
        const std::size_t limit = mode == kOpenHead ? std::size_t(kOpenHeadSize) : kWholeFile;
        if (fileSystem_->ReadFile(path, &bytes, limit) != FileSystem::Lookup::kFound) return nullptr;
        return new FileData(std::move(bytes));
    }

private:
    FileSystem* fileSystem_;
};

}  // namespace

IFileLoader* CreateFileLoader(IFileSystem* fileSystem) {
    auto* ours = dynamic_cast<FileSystem*>(fileSystem);
    if (!ours) {
        std::fprintf(stderr, "files: CreateFileLoader needs the engine's own file system\n");
        return nullptr;
    }
    return new FileLoader(ours);
}

}  // namespace Korvo::Engine
