/*
 * Turns a line number into one line of text about the machine, with a small builder for each line.
 * System, processor and memory come from the operating system; display, video, renderer and audio
 * depend on the facts the caller passes in, and SDL fills in the driver names. Nothing is cached,
 * so a call reports the state of that moment and a driver line changes once its driver is open. An
 * index outside 0..7 gives an empty string.
 */
#include "core/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace Korvo::Engine {

namespace {

std::string SystemLine() {
    utsname name{};
    if (uname(&name) != 0) return "System: Linux";
    return std::string("System: ") + name.sysname + " " + name.release + " " + name.machine;
}

std::string ProcessorLine() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        // Skips the spaces after the colon. A blank name gives npos, which substr would throw on,
        // so it becomes an empty string.
        const std::size_t start = line.find_first_not_of(' ', colon + 1);
        return "Processor: " + (start == std::string::npos ? std::string() : line.substr(start)) + " x " +
               std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
    }
    // Also reached when the file cannot be opened: the first getline then fails at once.
    return "Processor: " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores";
}

std::string MemoryLine() {
    // sysconf returns -1 for a value it cannot tell, hence the check before multiplying.
    const long long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return "Memory: unknown";
    return "Memory: " + std::to_string(pages * pageSize / (1024 * 1024)) + " MB";
}

std::string DisplayLine(const DeviceFacts& f) {
    const std::string size = std::to_string(f.displayWidth) + " x " + std::to_string(f.displayHeight);
    if (f.headless) return "Display: none (headless, " + size + " assumed)";
    return f.displayWidth > 0 ? "Display: " + size : "Display: not found";
}

std::string VideoLine(const DeviceFacts& f) {
    if (f.headless) return "Video driver: none (headless)";
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("Video driver: ") + (driver ? driver : "not opened");
}

std::string RendererLine(const DeviceFacts& f) {
    if (f.headless) return "Renderer: software (headless)";
    SDL_RendererInfo info{};
    // Without a renderer the test stops early, so SDL is never asked about null.
    if (!f.renderer || SDL_GetRendererInfo(f.renderer, &info) != 0) return "Renderer: not opened yet";
    const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    return std::string("Renderer: ") + info.name + (accelerated ? " (accelerated)" : " (software)");
}

std::string AudioLine(const DeviceFacts& f) {
    if (f.headless) return "Audio driver: none (headless)";
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("Audio driver: ") + (driver ? driver : "not opened");
}

std::string EngineLine() {
    SDL_version v{};
    SDL_GetVersion(&v);
    return "Engine: Korvo for Linux, SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
           std::to_string(v.patch);
}

}  // namespace

std::string DescribeDevice(int index, const DeviceFacts& facts) {
    switch (index) {
        case 0: return SystemLine();
        case 1: return ProcessorLine();
        case 2: return MemoryLine();
        case 3: return DisplayLine(facts);
        case 4: return VideoLine(facts);
        case 5: return RendererLine(facts);
        case 6: return AudioLine(facts);
        case 7: return EngineLine();
        default: return {};
    }
}

}  // namespace Korvo::Engine
