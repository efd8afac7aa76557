// Model and motion files that lie about their data: every accessor, buffer view and buffer is checked before a
// byte is read, and a file that fails is refused with the first fault named, never read past its buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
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

// A triangle with indices and a motion of node 0 made of the same positions; each `fault` below replaces one piece.
// The binary chunk holds three positions (36 bytes), three indices (6 bytes, padded to 8), three key times
// (12 bytes) and, when a fault adds them, further values in a fourth buffer view (accessors 3 and on, `more`).
struct Pieces {
    std::vector<float> positionValues = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<float> values;
    std::string positions = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})";
    std::string indices = R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"})";
    std::string times = R"({"bufferView":2,"componentType":5126,"count":3,"type":"SCALAR"})";
    std::string more;
    std::string views = R"([{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":8},)"
                        R"({"buffer":0,"byteOffset":44,"byteLength":12}])";
    std::string sampler = R"({"input":2,"output":0})";
    std::string attributes = R"("POSITION":0)";
    std::string primitive;  // further members of the primitive
    std::string node = R"("name":"root","mesh":0)";
    std::string rest;  // further members of the file
    std::string Json() const {
        const std::string valuesView = R"(,{"buffer":0,"byteOffset":56,"byteLength":)" +
                                       std::to_string(values.size() * 4) + "}]";
        return R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(56 + values.size() * 4) +
               R"(}],"bufferViews":)" + (values.empty() ? views : views.substr(0, views.size() - 1) + valuesView) +
               R"(,"accessors":[)" + positions + "," + indices + "," + times + more +
               R"(],"meshes":[{"primitives":[{"attributes":{)" + attributes + R"(},"indices":1)" + primitive +
               R"(}]}],"nodes":[{)" + node + R"(}],"animations":[{"channels":[{"sampler":0,"target":{"node":0,)"
               R"("path":"translation"}}],"samplers":[)" + sampler + "]}]" + rest + "}";
    }
    std::string Bin() const {
        std::string bin(reinterpret_cast<const char*>(positionValues.data()), positionValues.size() * 4);
        const std::uint16_t indexValues[4] = {0, 1, 2, 0};
        bin.append(reinterpret_cast<const char*>(indexValues), sizeof indexValues);
        const float timeValues[3] = {0.0f, 0.5f, 1.0f};
        bin.append(reinterpret_cast<const char*>(timeValues), sizeof timeValues);
        bin.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
        return bin;
    }
};

struct Outcome {
    bool model, motion;
    std::string modelError, motionError;
};

Outcome Read(const Pieces& pieces) {
    const std::string file = Glb(pieces.Json(), pieces.Bin());
    ModelContext context;
    LoadedFile model;
    Motion motion;
    Outcome out;
    out.model = ReadModelFile("t.mdl", file, context, "", model, out.modelError);
    out.motion = ReadMotionFile("t", file, motion, out.motionError);
    return out;
}

struct Case {
    const char* what;
    void (*damage)(Pieces&);
    bool modelFails, motionFails;
    const char* reason;
};

// Each case's file, refused by the model reader, the motion reader or both, with its reason named.
template <std::size_t N>
void ExpectRefusals(const Case (&cases)[N]) {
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

TEST(ModelReaderFaultTest, TheSoundFileReads) {
    const Outcome out = Read(Pieces{});
    EXPECT_TRUE(out.model) << out.modelError;
    EXPECT_TRUE(out.motion) << out.motionError;
}

TEST(ModelReaderFaultTest, EachFaultIsRefusedWithItsReason) {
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
    ExpectRefusals(cases);
}

// A number no model or motion holds (NaN, infinity, a magnitude far beyond any model's) spreads through every
// pose it touches: wherever it stands, the file is refused with the fault named.
TEST(ModelReaderFaultTest, NumbersNoModelHoldsAreRefused) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Accessor 3: three values of the kind `type` read from the fourth buffer view.
    static const auto values3 = [](Pieces& p, const char* type, std::vector<float> values) {
        p.values = std::move(values);
        p.more = std::string(R"(,{"bufferView":3,"componentType":5126,"count":3,"type":")") + type + "\"}";
    };
    const Case cases[] = {
        {"NaN position", [](Pieces& p) { p.positionValues[4] = kNaN; }, true, true, "holds NaN"},
        {"infinite normal", [](Pieces& p) {
             values3(p, "VEC3", {0, 0, 1, 0, kInfinity, 1, 0, 0, 1});
             p.attributes += R"(,"NORMAL":3)";
         }, true, false, "holds inf"},
        {"NaN weight", [](Pieces& p) {
             // Weights, then twelve 16-bit joints of 0 in the zeros after them.
             p.values = {1, 0, 0, 0, kNaN, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             p.more = R"(,{"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"},)"
                      R"({"bufferView":3,"byteOffset":48,"componentType":5123,"count":3,"type":"VEC4"})";
             p.attributes += R"(,"WEIGHTS_0":3,"JOINTS_0":4)";
         }, true, false, "holds NaN"},
        {"NaN inverse bind matrix", [](Pieces& p) {
             p.values = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, kNaN, 0, 0, 0, 0, 1};
             p.more = R"(,{"bufferView":3,"componentType":5126,"count":1,"type":"MAT4"})";
             p.rest = R"(,"skins":[{"joints":[0],"inverseBindMatrices":3}])";
             p.node += R"(,"skin":0)";
         }, true, false, "inverse bind matrices): element 0 holds NaN"},
        {"NaN motion key", [](Pieces& p) {
             values3(p, "VEC3", {0, 0, 0, kNaN, 0, 0, 0, 0, 0});
             p.sampler = R"({"input":2,"output":3})";
         }, false, true, "holds NaN"},
        {"motion key of 1e30", [](Pieces& p) {
             values3(p, "VEC3", {0, 0, 0, 1e30f, 0, 0, 0, 0, 0});
             p.sampler = R"({"input":2,"output":3})";
         }, false, true, "holds 1e+30"},
        {"spring stiffness of 1e300", [](Pieces& p) { p.node += R"(,"extras":{"spring":{"stiffness":1e300}})"; },
         true, false, "extras.spring"},
        {"collider radius of 1e300", [](Pieces& p) { p.node += R"(,"extras":{"colliders":[{"radius":1e300}]})"; },
         true, false, "collider"},
        {"node matrix of 1e300", [](Pieces& p) {
             p.node += R"(,"matrix":[1e300,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1])";
         }, true, false, "transform holds 1e+300"},
        {"node translation of 1e300", [](Pieces& p) { p.node += R"(,"translation":[0,1e300,0])"; }, true, false,
         "transform holds 1e+300"},
        {"colour of 1e300", [](Pieces& p) {
             p.rest = R"(,"materials":[{"name":"skin","pbrMetallicRoughness":{"baseColorFactor":[1,1e300,1,1]}}])";
             p.primitive = R"(,"material":0)";
         }, true, false, "material \"skin\": its colour holds 1e+300"},
        {"material that does not exist", [](Pieces& p) { p.primitive = R"(,"material":5)"; }, true, false,
         "the material 5, which does not exist"},
    };
    ExpectRefusals(cases);
}

// Parents that never end, or a chain far deeper than any skeleton, are refused at once: the file is read in
// one pass whatever its tree, however many nodes it has.
TEST(ModelReaderFaultTest, ANodeTreeTooDeepOrWithACycleIsRefusedAtOnce) {
    // `count` nodes, each the child of the one before; with `cycle` the first is the last one's child.
    const auto chain = [](int count, bool cycle) {
        std::string nodes;
        for (int i = 0; i < count; ++i) {
            nodes += i == 0 ? "" : ",";
            nodes += i + 1 < count ? "{\"children\":[" + std::to_string(i + 1) + "]}"
                                   : cycle ? std::string("{\"children\":[0]}") : std::string("{}");
        }
        return Glb(R"({"asset":{"version":"2.0"},"nodes":[)" + nodes + "]}", std::string(4, '\0'));
    };
    const struct {
        const char* what;
        int count;
        bool cycle;
        const char* reason;  // null: read
    } cases[] = {
        {"a chain 256 nodes deep", 257, false, nullptr},
        {"a chain 257 nodes deep", 258, false, "more than 256 nodes deep"},
        {"a cycle", 40, true, "cycle"},
        // Walked node by node up to the root, the chain took 200 million steps.
        {"a chain of 20,000 nodes", 20000, false, "more than 256 nodes deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = chain(c.count, c.cycle);
        ModelContext context;
        LoadedFile model;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        const bool read = ReadModelFile("chain.mdl", file, context, "", model, error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(read, c.reason == nullptr) << error;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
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
