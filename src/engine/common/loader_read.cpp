#include "common/loader_read.h"

namespace Korvo::Engine {

bool ReadThroughLoader(IFileLoader* loader, const std::string& path, std::string& bytes, std::string& error) {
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
    const bool ok = read == size && size >= 0 && data != nullptr;
    if (ok) bytes.assign(data, data + size);
    file->Release();
    if (!ok) error = "cannot be read";
    return ok;
}

}  // namespace Korvo::Engine
