// Whole-game runs on hostile input: damaged copies of the demo media, bad command lines and input scripts, and
// quit signals. Each run must end with the exit status its case expects (0 after a normal quit, 1 after a failed
// start-up, 2 for a bad command line), name what was wrong on stderr, and leave no sanitizer report.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/glb_file.h"
#include "game_process.h"
#include "media_links.h"

namespace {

namespace fs = std::filesystem;

class HostileRunTest : public tavimora_e2e::GameProcessTest {
public:
    void SetUp() override {
        GameProcessTest::SetUp();
        media_ = root_ / "media-root";
        fs::create_directories(media_);
        fs::create_directory_symlink(Demo(""), media_ / "media");
    }

    static fs::path Demo(const std::string& path) { return fs::path(TAVIMORA_MEDIA_ROOT) / "media" / path; }

    static std::string ReadDemo(const std::string& path) {
        std::ifstream in(Demo(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Makes `path` (below media-root) a real folder whose entries link to the demo's, down from media-root.
    void Materialise(const fs::path& folder) { tavimora_test::MakeFolderReal(media_, folder); }

    // Puts `bytes` in place of the media file `path` ("media/...").
    void Replace(const std::string& path, const std::string& bytes) {
        Materialise(fs::path(path).parent_path());
        fs::remove(media_ / path);
        std::ofstream(media_ / path, std::ios::binary) << bytes;
    }

    void Remove(const std::string& path) {
        Materialise(fs::path(path).parent_path());
        fs::remove_all(media_ / path);
    }

    // Runs the game on the hostile media for a few frames.
    int RunHere(const std::string& tag, std::vector<std::string> more = {}) {
        std::vector<std::string> options = {"--media", media_.string(), "--headless", "--frames", "5"};
        options.insert(options.end(), more.begin(), more.end());
        return Run(options, tag);
    }

    fs::path media_;
};

void Big32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

// A PNG that claims 16384 x 16384 pixels in a file of a few kilobytes.
std::string PictureBomb() {
    std::string ihdr = "IHDR";
    Big32(ihdr, 16384);
    Big32(ihdr, 16384);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : ihdr) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    std::string png = "\x89PNG\r\n\x1A\n";
    Big32(png, 13);
    png += ihdr;
    Big32(png, crc ^ 0xFFFFFFFFu);
    return png + std::string(4096, '\0');
}

// A glTF binary file whose only accessor claims so many elements that (count - 1) x stride wraps round.
std::string WrappingModel() {
    std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":1537228672809129302,"type":"VEC3"}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}]})";
    while (json.size() % 4) json += ' ';
    std::string out = "glTF";
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    u32(std::uint32_t(12 + 8 + json.size() + 8 + 36));
    u32(std::uint32_t(json.size()));
    u32(0x4E4F534A);
    out += json;
    u32(36);
    u32(0x004E4942);
    return out + std::string(36, '\0');
}

// A glTF binary file of 20,000 nodes in one chain (0.8 MB), each the child of the one before (walked to the root
// from every node, such a chain took 200 million steps; ten times as long a chain, a hundred times as many).
std::string ChainModel() {
    std::string nodes;
    for (int i = 0; i < 20000; ++i) nodes += "{\"name\":\"chain_link_" + std::to_string(i) + "\",\"children\":[" + std::to_string(i + 1) + "]},";
    nodes += "{}";
    return Tavimora::Testing::Glb(R"({"asset":{"version":"2.0"},"nodes":[)" + nodes + "]}", std::string(4, '\0'));
}

// A glTF binary file of one triangle whose positions are NaN.
std::string NaNModel() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float positions[9] = {nan, nan, nan, 1, 0, 0, 0, 1, 0};
    return Tavimora::Testing::Glb(
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}]})",
        std::string(reinterpret_cast<const char*>(positions), sizeof positions));
}

// The file with `count` bytes from `at` overwritten.
std::string Garbled(const std::string& path, std::size_t at, std::size_t count, char fill = '\x5A') {
    std::string bytes = HostileRunTest::ReadDemo(path);
    if (at < bytes.size()) bytes.replace(at, std::min(count, bytes.size() - at), std::min(count, bytes.size() - at), fill);
    return bytes;
}

// Packs the demo folder `folder` ("cg") into media-root/media/<folder>.qar with the file `damaged` garbled inside
// the archive, and removes the folder, so that the archive is the only source.
bool PackWithDamagedEntry(const fs::path& media, const std::string& folder, const std::string& damaged) {
    const fs::path packer = fs::path(TAVIMORA_MEDIA_ROOT) / "tools" / "qar_packer" / "qar_packer";
    if (!fs::exists(packer)) return false;
    const fs::path archive = media / "media" / (folder + ".qar");
    const std::string command = packer.string() + " " + (fs::path(TAVIMORA_MEDIA_ROOT) / "media" / folder).string() +
                                " " + archive.string() + " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    std::string zip;
    {
        std::ifstream in(archive, std::ios::binary);
        zip.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The entry's local header names it; its data follows within a few dozen bytes.
    const std::size_t at = zip.find(damaged);
    if (at == std::string::npos) return false;
    for (std::size_t i = at + damaged.size() + 40; i < at + damaged.size() + 72 && i < zip.size(); ++i) zip[i] ^= 0x5A;
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << zip;
    fs::remove_all(media / "media" / folder);
    return true;
}

struct MediaCase {
    const char* kind;
    const char* file;  // the file the message must name
    int status;
    std::function<bool(HostileRunTest&, const fs::path&)> damage;  // false: the case cannot be set up here
};

TEST_F(HostileRunTest, DamagedMediaEndsWithTheRightStatusAndNamesTheFile) {
    auto replace = [](const char* path, std::function<std::string()> bytes) {
        return [path, bytes](HostileRunTest& t, const fs::path&) {
            t.Replace(path, bytes());
            return true;
        };
    };
    const MediaCase cases[] = {
        // Start-up needs no model (the shooting targets are optional) and no motion; its only optional pictures
        // are the font pages.
        {"model", "effect_01.mdl", 0, replace("media/3d/fps/target/effect_01.mdl", WrappingModel)},
        {"model of one long chain", "effect_01.mdl", 0, replace("media/3d/fps/target/effect_01.mdl", ChainModel)},
        {"model of NaN positions", "effect_01.mdl", 0, replace("media/3d/fps/target/effect_01.mdl", NaNModel)},
        {"picture", "advparts00.png", 1,
         replace("media/cg/sys/adv/advparts00.png", [] { return Garbled("cg/sys/adv/advparts00.png", 0, 64); })},
        {"picture bomb", "advparts00.png", 1, replace("media/cg/sys/adv/advparts00.png", PictureBomb)},
        {"picture bomb (font page)", "savefont0.png", 0, replace("media/font/savefont0.png", PictureBomb)},
        {"sound", "se_sys_cos_finish.ogg", 1,
         replace("media/sound/se/se_sys_cos_finish.ogg",
                 [] { return Garbled("sound/se/se_sys_cos_finish.ogg", 100, 600, '\xFF'); })},
        {"sound (optional)", "se_sys_dialog_click_no.ogg", 0,
         replace("media/sound/se/se_sys_dialog_click_no.ogg",
                 [] { return Garbled("sound/se/se_sys_dialog_click_no.ogg", 100, 600, '\xFF'); })},
        {"font page", "pink281.png", 0,
         replace("media/font/pink281.png", [] { return Garbled("font/pink281.png", 16, 4); })},
        {"glyph table", "black28.bin", 0,
         replace("media/font/black28.bin", [] {
             // Bytes of no pattern, as a broken download leaves them.
             std::string bytes = HostileRunTest::ReadDemo("font/black28.bin");
             for (std::size_t i = 0; i < 4096 && i < bytes.size(); ++i) bytes[i] = char((i * 73 + 41) & 0xFF);
             return bytes;
         })},
        {"archive", "font.qar", 0, replace("media/font.qar", [] { return std::string(4096, 'Q'); })},
        {"archive (required)", "cg.qar", 1,
         [](HostileRunTest& t, const fs::path&) {
             t.Remove("media/cg");
             t.Replace("media/cg.qar", std::string(4096, 'Q'));
             return true;
         }},
        {"archive entry", "advparts00.png", 1,
         [](HostileRunTest& t, const fs::path& media) {
             t.Materialise("media");
             return PackWithDamagedEntry(media, "cg", "sys/adv/advparts00.png");
         }},
    };
    for (const MediaCase& c : cases) {
        SCOPED_TRACE(c.kind);
        fs::remove_all(media_);
        fs::create_directories(media_);
        fs::create_directory_symlink(Demo(""), media_ / "media");
        fs::remove_all(root_ / "data");
        fs::create_directories(root_ / "data");
        if (!c.damage(*this, media_)) {
            ADD_FAILURE() << "cannot set up the case";
            continue;
        }
        const std::string tag = std::string("media-") + std::to_string(&c - cases);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunHere(tag), c.status) << Err(tag);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_NE(Err(tag).find(c.file), std::string::npos) << Err(tag);
        ExpectNoSanitizerReport(Err(tag), c.kind);
    }
}

// Packs `scripts` ({entry, text}) into media-root/media/extension/<pack> with the packer.
bool WritePack(const fs::path& media, const std::string& pack, const std::vector<std::pair<std::string, std::string>>& scripts) {
    const fs::path packer = fs::path(TAVIMORA_MEDIA_ROOT) / "tools" / "qar_packer" / "qar_packer";
    if (!fs::exists(packer)) return false;
    const fs::path folder = media / "pack-sources" / pack;
    fs::remove_all(folder);
    for (const auto& [entry, text] : scripts) {
        fs::create_directories((folder / entry).parent_path());
        std::ofstream(folder / entry, std::ios::binary) << text;
    }
    const std::string command =
        packer.string() + " " + folder.string() + " " + (media / "media" / "extension" / pack).string() + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// One faulty extension pack between good ones (and the demo's own pack after them): the game starts, names the faulty
// pack, runs the others' scripts and reaches the title.
TEST_F(HostileRunTest, AFaultyExtensionPackIsLeftOutAndTheStoryStarts) {
    const struct {
        const char* what;
        const char* text;  // the faulty pack's script/init_coordinate.nut
        const char* fault;
    } cases[] = {
        {"a run-time error", "throw \"x\";\n", "stopped at an error (x)"},
        {"a block left open", "if (true) {\n", "does not compile at its line 2"},
        {"a syntax error", "local broken = ;\n", "does not compile at its line 1"},
        {"braces closed that were never opened", "}}}\n{\n", "does not compile at its line 1"},
        // setup.nut assigns `scene` after the packs' texts.
        {"a constant the story assigns", "const scene = 1;\n",
         "declares the constant or enum scene, which would stand for a name the game's scripts use"},
    };
    Materialise("media/extension");
    const std::string rule = "script/init_extracoordinate.nut";
    ASSERT_TRUE(WritePack(media_, "ex_a.qar", {{"script/init_coordinate.nut", "print(\"ex_a: costumes \" + (costumes != null));\n"},
                                               {rule, "print(\"ex_a: rules\");\n"}}));
    ASSERT_TRUE(WritePack(media_, "ex_c.qar", {{"script/init_coordinate.nut", "print(\"ex_c: costumes\");\n"},
                                               {rule, "print(\"ex_c: rules\");\n"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WritePack(media_, "ex_b.qar", {{"script/init_coordinate.nut", c.text}, {rule, "print(\"ex_b: rules\");\n"}}));
        fs::remove_all(root_ / "data");
        fs::create_directories(root_ / "data");
        const std::string tag = std::string("pack-") + std::to_string(&c - cases);
        EXPECT_EQ(RunHere(tag), 0) << Err(tag);
        const std::string err = Err(tag), out = Out(tag);
        EXPECT_NE(err.find(std::string("the extension pack ./media/extension/ex_b.qar is left out: its "
                                       "script/init_coordinate.nut ") + c.fault),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("the story waits"), std::string::npos) << err;
        EXPECT_EQ(err.find("script error"), std::string::npos) << err;
        EXPECT_EQ(err.find("ex_stage"), std::string::npos) << err;
        // The good packs' texts ran in order at both markers; the faulty one's rules did not.
        const std::size_t a = out.find("ex_a: costumes true"), cc = out.find("ex_c: costumes"), ar = out.find("ex_a: rules"),
                          cr = out.find("ex_c: rules");
        EXPECT_TRUE(a != std::string::npos && a < cc && cc < ar && ar < cr && cr != std::string::npos) << out;
        EXPECT_EQ(out.find("ex_b: rules"), std::string::npos) << out;
        ExpectNoSanitizerReport(err, c.what);
    }
}

// A pack named ".qar" alone is a pack of its own: its texts run as its own, and what it holds under another pack's
// name never stands for that pack's texts.
TEST_F(HostileRunTest, APackNamedQarAloneSpeaksOnlyForItself) {
    Materialise("media/extension");
    ASSERT_TRUE(WritePack(media_, ".qar", {{"script/init_coordinate.nut", "print(\"bare: its own\");\n"},
                                           {"ex_a.qar/script/init_extracoordinate.nut", "print(\"bare: taken over\");\n"}}));
    ASSERT_TRUE(WritePack(media_, "ex_a.qar", {{"script/init_coordinate.nut", "print(\"ex_a: costumes\");\n"}}));
    EXPECT_EQ(RunHere("bare"), 0) << Err("bare");
    const std::string out = Out("bare");
    EXPECT_NE(out.find("bare: its own"), std::string::npos) << out;
    EXPECT_NE(out.find("ex_a: costumes"), std::string::npos) << out;
    EXPECT_EQ(out.find("taken over"), std::string::npos) << out;
    ExpectNoSanitizerReport(Err("bare"), "bare pack");
}

// A script's picture that is no picture file of the media (a device, a pipe, a folder, a path climbing out of the
// media) is refused at once, named, and the story goes on.
TEST_F(HostileRunTest, AScriptsPictureFromOutsideTheMediaIsRefusedAndTheStoryGoesOn) {
    const fs::path pipe = root_ / "pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string paths[] = {"/dev/zero", pipe.string(), root_.string(), "media/../../dev/zero"};
    std::string main;
    for (const std::string& path : paths) main += "Sprite(\"s\").Create(0, 0, @\"" + path + "\");\n";
    Replace("media/script/main.nut", main + "print(\"after the pictures\");\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunHere("outside"), 0) << Err("outside");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_NE(Out("outside").find("after the pictures"), std::string::npos) << Out("outside");
    const std::string err = Err("outside");
    for (const std::string& path : paths) EXPECT_NE(err.find("cannot load the texture " + path), std::string::npos) << err;
    ExpectNoSanitizerReport(err, "outside pictures");
}

TEST_F(HostileRunTest, BadCommandLinesAndInputScripts) {
    const fs::path folder = root_ / "a-folder";
    fs::create_directories(folder);
    const fs::path bom = root_ / "bom.txt";
    std::ofstream(bom) << "\xEF\xBB\xBF" "3 close\n";
    const fs::path huge = root_ / "huge.txt";
    std::ofstream(huge) << "4294967296 close\n2 move 1 2\n";
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* message;  // on stderr; "" for none
    };
    const Case cases[] = {
        {{"--frames", ""}, 2, "--frames needs a value"},
        {{"--frames", "ten"}, 2, "--frames takes a whole number"},
        {{"--frames", "-1"}, 2, "--frames takes a whole number"},
        {{"--frames", "100000001"}, 2, "--frames takes a whole number"},
        {{"--media", ""}, 2, "--media needs a value"},
        {{"--media", (root_ / "nowhere").string()}, 2, "cannot enter the media folder"},
        {{"--input", ""}, 2, "--input needs a value"},
        {{"--screenshot", ""}, 2, "--screenshot needs a value"},
        {{"--frames"}, 2, "--frames needs a value"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"--local-time", "2012030509040"}, 2, "--local-time takes a date and time"},
        {{"--local-time", "20120230090407"}, 2, "--local-time takes a date and time"},
        {{"--input", folder.string()}, 2, "is a folder"},
        {{"--input", (root_ / "missing.txt").string()}, 2, "cannot be read"},
        {{"--headless", "--frames", "20", "--input", bom.string()}, 0, ""},
        {{"--headless", "--frames", "5", "--input", huge.string()}, 0, "at most 4294967295"},
        {{"--headless", "--frames", "5", "--input", "/dev/zero"}, 0, "only the first 16 MB are read"},
        {{"--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        const std::string tag = "cli-" + std::to_string(&c - cases);
        std::string shown;
        for (const std::string& o : c.options) shown += "[" + o + "] ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(Run(c.options, tag), c.status) << Err(tag);
        const std::string err = Err(tag);
        if (*c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find("tavimora:"), std::string::npos) << err;
            EXPECT_EQ(err.find(".txt:1: "), std::string::npos) << "line 1 of a script with a byte-order mark:\n" << err;
        }
        ExpectNoSanitizerReport(err, shown);
    }
    std::ifstream help(root_ / ("cli-" + std::to_string(std::size(cases) - 1) + ".out"));
    const std::string text(std::istreambuf_iterator<char>(help), {});
    EXPECT_NE(text.find("0, the default: no limit"), std::string::npos) << text;
}

TEST_F(HostileRunTest, AFailedStartUpExitsWithOne) {
    // No media folder at all below the given root.
    fs::remove(media_ / "media");
    EXPECT_EQ(RunHere("no-media"), 1) << Err("no-media");
    EXPECT_NE(Err("no-media").find("could not start"), std::string::npos) << Err("no-media");
}

TEST_F(HostileRunTest, AQuitSignalEndsAHeadlessRunThroughTheNormalShutdown) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove_all(root_ / "data");
        fs::create_directories(root_ / "data");
        const std::string tag = "signal-" + std::to_string(signal);
        const pid_t pid = Spawn({"--headless", "--frames", "0"}, tag);
        for (int i = 0; i < 1500 && !fs::exists(Product() / "temp"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(Product() / "temp")) << Err(tag);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Whatever start-up wrote goes: what is there after the run was written by its shutdown.
        std::error_code ec;
        fs::remove(Product() / "config.dat", ec);
        kill(pid, signal);
        EXPECT_EQ(Wait(pid), 0) << Err(tag);
        EXPECT_TRUE(fs::exists(Product() / "config.dat")) << "the system files are written at shutdown";
        ExpectNoSanitizerReport(Err(tag), tag);
    }
}

// A reader of the game's output that has gone (a pipe into "head -c 20" that ended) ends nothing: the writes to
// it fail, and the run goes on to its normal quit, which saves. Standard output and standard error alike; the
// other stream still says what it should.
TEST_F(HostileRunTest, AClosedOutputPipeEndsNothing) {
    Replace("media/script/main.nut", "print(\"for a reader that has gone\");\nnothing();\n");
    for (const int closed : {STDOUT_FILENO, STDERR_FILENO}) {
        const std::string tag = closed == STDOUT_FILENO ? "stdout-closed" : "stderr-closed";
        SCOPED_TRACE(tag);
        fs::remove_all(root_ / "data");
        fs::create_directories(root_ / "data");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]);  // no one reads: every write to the pipe fails
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
            std::freopen((root_ / (tag + ".out")).c_str(), "w", stdout);
            std::freopen((root_ / (tag + ".err")).c_str(), "w", stderr);
            dup2(ends[1], closed);
            close(ends[1]);
            execl(TAVIMORA_EXE, TAVIMORA_EXE, "--media", media_.c_str(), "--headless", "--frames", "60",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(Product() / "config.dat")) << "the quit saves";
        if (closed == STDOUT_FILENO) {
            EXPECT_NE(Err(tag).find("script error in main.nut line 2"), std::string::npos) << Err(tag);
            ExpectNoSanitizerReport(Err(tag), tag);
        } else {
            EXPECT_NE(Out(tag).find("for a reader that has gone"), std::string::npos) << Out(tag);
        }
    }
}

}  // namespace
