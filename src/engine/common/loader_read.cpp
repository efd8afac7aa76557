/*
 * Opens a file through the loader, checks that all of it was read, lends its buffer to a callback
 * and releases it; the copying overload is built on the lending one.
 */
#include "common/loader_read.h"

namespace Korvo::Engine {

bool ReadThroughLoader(IFileLoader* loader, const std::string& path, const LoaderBytesUse& use, std::string& error) {
    if (loader == nullptr) {
        error = "no file loader";
        return false;
    }
    IFileData* file = loader->Open(path.c_str(), 0);
    if (file == nullptr) {
        error = "not found";
        return false;
    }
    const int read = file->Prepare();
    const int size = file->GetSize();
    const char* data = file->GetData();
    const bool readWhole = read == size && size >= 0 && data != nullptr;
    // Must run before Release, while the file still holds the buffer; a short read skips the
    // callback.
    const bool used = readWhole && use(reinterpret_cast<const std::uint8_t*>(data), std::size_t(size));
    file->Release();
    // When the callback itself refuses, the result is false but error stays untouched.
    if (!readWhole) error = "cannot be read";
    return used;
}

bool ReadThroughLoader(IFileLoader* loader, const std::string& path, std::string& bytes, std::string& error) {
    return ReadThroughLoader(
        loader, path,
        [&bytes](const std::uint8_t* data, std::size_t size) {
            bytes.assign(reinterpret_cast<const char*>(data), size);
            return true;
        },
        error);
}

}  // namespace Korvo::Engine
