/*
 * Turns the compiled-in threshold and speed steps into one script function that issues a clear
 * call, then one set call per step in array order.
 */
#include "turning_table_script.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "fps/demo/fps_turning_table.h"

namespace DemoMedia {

int WriteTurningTableScript(const std::filesystem::path& media) {
    const std::filesystem::path file = media / Tavimora::kTurningTableScript;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << "// Written by the demo media generator from src/fps/demo/fps_turning_table.h, which tells how it turns.\n"
           "// TurningTable(): the shoots' turning table, for the mouse looking round.\n"
           "function TurningTable() {\n"
           "    sys.ClearFpsMouseRotateSpeed();\n";
    for (const Tavimora::TurningStep& step : Tavimora::kDemoTurningTable) {
        // The speed a float in the script too (0.0, not 0), as the call takes it.
        char speed[32];
        // Nine significant digits bring a float back exactly; 2 prints as "2" and gains ".0"
        // below, while 0.5 and 1e+10 stay as they are.
        std::snprintf(speed, sizeof speed, "%.9g", double(step.speed));
        out << "    sys.SetFpsMouseRotateSpeed(" << step.threshold << ", " << speed
            << (std::string(speed).find_first_of(".e") == std::string::npos ? ".0" : "") << ");\n";
    }
    out << "}\n";
    // Closing flushes first, so a late write failure, like a failed open, shows in the test below.
    out.close();
    if (out) return 0;
    std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
    return 1;
}

}  // namespace DemoMedia
