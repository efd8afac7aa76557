#include "app/web_pages.h"

#include <unistd.h>

#include "os/os.h"

namespace Tavimora {

std::string WebPageAddress(const char* page) {
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    // /opt/game/run gives /opt/game; a failed readlink leaves no slash, hence ".".
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return "file://" + folder + "/" + page;
}

int OpenWebPage(const char* page) {
    return Os::ShellOpen(WebPageAddress(page));
}

}  // namespace Tavimora
