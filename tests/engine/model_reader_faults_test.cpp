// Model and motion files that lie about their data: every accessor, buffer view and buffer is checked before a
// byte is read, and a file that fails is refused with the first fault named, never read past its buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/model_data.h"
#include "glb_file.h"

namespace {

using namespace Korvo::Engine;

using Tavimora::Testing::Glb;

// Three positions (36 bytes), three indices (6 bytes, padded to 8) and three key times (12 bytes).
std::string Bin() {
    std::string bin;
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    bin.append(reinterpret_cast<const char*>(positions), sizeof positions);
    const std::uint16_t indices[4] = {0, 1, 2, 0};
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    const float times[3] = {0.0f, 0.5f, 1.0f};
    bin.append(reinterpret_cast<const char*>(times), sizeof times);
    return bin;
}

// A triangle with indices and a motion of node 0 made of the same positions; each `fault` below replaces one piece.
struct Pieces {
    std::string positions = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})";
    std::string indices = R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"})";
    std::string times = R"({"bufferView":2,"componentType":5126,"count":3,"type":"SCALAR"})";
    std::string views = R"([{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":8},)"
                        R"({"buffer":0,"byteOffset":44,"byteLength":12}])";
    std::string sampler = R"({"input":2,"output":0})";
    std::string Json() const {
        return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":56}],"bufferViews":)" + views +
               R"(,"accessors":[)" + positions + "," + indices + "," + times +
               R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
               R"("nodes":[{"name":"root","mesh":0}],"animations":[{"channels":[{"sampler":0,"target":{"node":0,)"
               R"("path":"translation"}}],"samplers":[)" + sampler + "]}]}";
    }
};

struct Outcome {
    bool model, motion;
    std::string modelError, motionError;
};

Outcome Read(const Pieces& pieces) {
    const std::string file = Glb(pieces.Json(), Bin());
    ModelContext context;
    LoadedFile model;
    Motion motion;
    Outcome out;
    out.model = ReadModelFile("t.mdl", file, context, "", model, out.modelError);
    out.motion = ReadMotionFile("t", file, motion, out.motionError);
    return out;
}

TEST(ModelReaderFaultTest, TheSoundFileReads) {
    const Outcome out = Read(Pieces{});
    EXPECT_TRUE(out.model) << out.modelError;
    EXPECT_TRUE(out.motion) << out.motionError;
}

TEST(ModelReaderFaultTest, EachFaultIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        void (*damage)(Pieces&);
        bool modelFails, motionFails;
        const char* reason;
    };
    const Case cases[] = {
        // (count - 1) * 12 wraps round to a small number: the bound is met before any multiplication.
        {"count that wraps the byte span", [](Pieces& p) {
             p.positions = R"({"bufferView":0,"componentType":5126,"count":1537228672809129302,"type":"VEC3"})";
         }, true, true, "too large"},
        {"count beyond the view", [](Pieces& p) {
             p.positions = R"({"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"})";
         }, true, true, "outside its buffer view"},
        {"offset beyond the view", [](Pieces& p) {
             p.times = R"({"bufferView":2,"byteOffset":8,"componentType":5126,"count":3,"type":"SCALAR"})";
         }, false, true, "outside its buffer view"},
        {"view beyond the buffer", [](Pieces& p) {
             p.views = R"([{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":8},)"
                       R"({"buffer":0,"byteOffset":48,"byteLength":12}])";
         }, false, true, "outside its buffer"},
        {"missing buffer view", [](Pieces& p) {
             p.positions = R"({"bufferView":9,"componentType":5126,"count":3,"type":"VEC3"})";
         }, true, true, "buffer view does not exist"},
        {"positions of bytes", [](Pieces& p) {
             p.positions = R"({"bufferView":0,"componentType":5121,"count":3,"type":"VEC3"})";
         }, true, true, "component type"},
        {"positions of two components", [](Pieces& p) {
             p.positions = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC2"})";
         }, true, true, "components"},
        {"index beyond the vertices", [](Pieces& p) {
             p.positions = R"({"bufferView":0,"componentType":5126,"count":2,"type":"VEC3"})";
         }, true, true, "beyond its 2 vertices"},
        {"stride shorter than the element", [](Pieces& p) {
             p.views = R"([{"buffer":0,"byteOffset":0,"byteLength":36,"byteStride":8},)"
                       R"({"buffer":0,"byteOffset":36,"byteLength":8},{"buffer":0,"byteOffset":44,"byteLength":12}])";
         }, true, true, "stride"},
        {"sampler of unequal counts", [](Pieces& p) {
             p.times = R"({"bufferView":2,"componentType":5126,"count":2,"type":"SCALAR"})";
         }, false, true, "2 key times and 3 values"},
        {"sampler whose input is no time", [](Pieces& p) { p.sampler = R"({"input":0,"output":0})"; }, false, true,
         "components"},
    };
    for (const Case& c : cases) {
        Pieces pieces;
        c.damage(pieces);
        const Outcome out = Read(pieces);
        EXPECT_EQ(!out.model, c.modelFails) << c.what << ": " << out.modelError;
        EXPECT_EQ(!out.motion, c.motionFails) << c.what << ": " << out.motionError;
        const std::string& error = c.modelFails ? out.modelError : out.motionError;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ModelReaderFaultTest, EveryDemoModelAndMotionStillReads) {
    namespace fs = std::filesystem;
    int models = 0, motions = 0;
    for (const fs::directory_entry& e :
         fs::recursive_directory_iterator(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "3d")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".mdl" && ext != ".anm") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        if (ext == ".mdl") {
            ModelContext context;
            LoadedFile model;
            EXPECT_TRUE(ReadModelFile(e.path().filename().string(), bytes, context, "", model, error))
                << e.path() << ": " << error;
            ++models;
        } else {
            Motion motion;
            EXPECT_TRUE(ReadMotionFile("m", bytes, motion, error)) << e.path() << ": " << error;
            ++motions;
        }
    }
    EXPECT_GT(models, 10);
    EXPECT_GE(motions, 3);
}

}  // namespace
