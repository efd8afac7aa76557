// Start-up and shutdown of the application.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "korvo/model.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "app/font.h"
#include "app/game_state.h"
#include "app/launcher.h"
#include "app/null_input.h"
#include "app/record_io.h"
#include "app/script_host.h"
#include "app/tavimora_mode.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"
#include "heroine/costume_database.h"
#include "heroine/parameter_tables.h"
#include "os/os.h"

namespace Tavimora {

namespace {

CApp* g_app = nullptr;

constexpr int kScreenWidths[9] = {640, 800, 848, 1024, 1280, 1360, 1600, 1680, 1920};
constexpr int kScreenHeights[9] = {360, 450, 480, 576, 720, 765, 900, 945, 1080};
constexpr int kVirtualWidth = 1024;
constexpr int kVirtualHeight = 576;
constexpr int kBigIcon = 107;
constexpr int kSmallIcon = 108;
constexpr const char* kSystemFontFace = "ＭＳ Ｐゴシック";
constexpr int kSystemFontSize = 16;
constexpr const char* kBaseArchives[] = {"3d.qar", "cg.qar", "font.qar", "script.qar",
                                         "sound.qar", "voice.qar", "update.qar"};
constexpr const char* kExtensionFolders[] = {"./media/extension/", "./media/3d/"};
constexpr const char* kAdvsysKey = "advsys";
constexpr const char* kAdvsysPath = "media/cg/sys/adv/advparts00.png";
constexpr const char* kTargetModels[4] = {
    "media/3d/fps/target/if_target_1.mdl", "media/3d/fps/target/if_target_2.mdl",
    "media/3d/fps/target/if_target_3.mdl", "media/3d/fps/target/if_sub_target.mdl"};
constexpr const char* kEffectModels[4] = {
    "media/3d/fps/target/effect_01.mdl", "media/3d/fps/target/effect_02.mdl",
    "media/3d/fps/target/effect_03.mdl", "media/3d/fps/target/effect_04.mdl"};
constexpr const char* kStartupErrorFormat = "アプリケーションの初期化に失敗しました\nエラーコード：%d";
// Said when the file that keeps a second game from starting cannot be used; its path and the fault follow.
constexpr const char* kLockUnusableText =
    "二重起動を確かめるためのファイルが使えないため、起動できません。次のものを取り除いてから起動してください。";
// Said when a folder of the player's files cannot be made: what is saved there in this run would be lost.
constexpr const char* kFoldersNotMadeText =
    "次のフォルダを作成できませんでした。このままではセーブや写真が保存されません。";

struct SystemSoundEffect {
    const char* name;
    int errorCode;
};
constexpr SystemSoundEffect kSystemSoundEffects[] = {
    {"se_sys_cos_finish", 248},     {"se_sys_config_exit", 250},      {"se_sys_short_click", 252},
    {"se_sys_dialog_click_yes", 254}, {"se_sys_order_click", 256},    {"se_sys_title_click", 258},
    {"se_sys_title_decision", 260}, {"se_sys_target_miss", 262},      {"se_sys_cos_req_click", 264},
};

// The archive key table; zip archives do not need it, but it is handed over as the format expects.
constexpr std::uint8_t MakeKeyByte(int i) { return static_cast<std::uint8_t>((i * 167 + 13) & 0xFF); }
struct ArchiveKey {
    std::uint8_t bytes[256];
    constexpr ArchiveKey() : bytes() {
        for (int i = 0; i < 256; ++i) bytes[i] = MakeKeyByte(i);
    }
};
constexpr ArchiveKey kArchiveKey;

// Thrown nowhere: a step of start-up that fails ends it with the step's code.
struct StepFailure {
    int code;
};

}  // namespace

CApp* GetApp() { return g_app; }
void SetApp(CApp* app) { g_app = app; }
unsigned GetAppTime() { return g_app ? g_app->GetTime() : 0; }

CApp::CApp(const std::string& name, void* instance) : CObject(name), instance_(instance) {}

CApp::~CApp() {
    if (g_app == this) g_app = nullptr;
}

int CApp::CheckSingleInstance() {
    // The lock file keeps a second game of the user out; the lock on the data folder itself keeps one out of
    // this folder even when the lock file has been removed.
    switch (instanceLock_.TryAcquire(GetName(), Os::ToNativePath(GetSaveFolder(-1)))) {
        case Os::SingleInstanceLock::Result::kAcquired: return 1;
        case Os::SingleInstanceLock::Result::kHeldElsewhere: return 0;
        case Os::SingleInstanceLock::Result::kUnusable: break;
    }
    // Not a second game: something stands where the lock file belongs, and only the player can clear it.
    Os::ShowMessageBoxUtf8(Os::SjisToUtf8(GetName()),
                           Os::SjisToUtf8(kLockUnusableText) + "\n" + instanceLock_.GetPath() + ": " +
                               instanceLock_.GetProblem(),
                           true);
    return -1;
}

void CApp::ShowErrorBox(const char* format, ...) {
    std::vector<char> text(64 * 1024);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    Os::ShowMessageBox(GetName(), text.data(), core_ != nullptr);
}

int CApp::CreateSaveFolders() {
    // Every folder is tried, so one failure does not leave the others missing.
    const std::string save = appState_->GetSaveFolder();
    const std::string folders[] = {save, appState_->GetImageFolder(), save + "temp\\"};
    std::string missing;
    for (const std::string& folder : folders) {
        if (fileSystem_->CreateDirectory(folder.c_str()) < 0) missing += "\n" + Os::ToNativePath(folder);
    }
    // What a crash left half-written is of no use and would stay for ever.
    RemoveLeftoverTemporaries(save, appState_->GetImageFolder());
    if (missing.empty()) return 0;
    // Nothing would be kept there: the player is told before playing, in a box over the window.
    Os::ShowMessageBoxUtf8(Os::SjisToUtf8(GetName()), Os::SjisToUtf8(kFoldersNotMadeText) + missing, core_ != nullptr);
    return -1;
}

void CApp::RegisterArchives() {
    using ExtensionPack = CAppState::ExtensionPack;
    constexpr std::size_t kNamedLeftOut = 16;
    fileSystem_->SetArchiveKey(kArchiveKey.bytes);
    for (const char* archive : kBaseArchives) {
        const std::string path = std::string("media/") + archive;
        if (fileSystem_->AddArchive(path.c_str()) < 0) {
            std::fprintf(stderr, "tavimora: archive %s not found\n", Os::ConsoleText(path).c_str());
        }
    }
    extensionFolders_.clear();
    Korvo::IFileLoader* loader = core_->GetFileLoader();
    // Every pack's scripts are put into every script that names a marker for them, and compiled with it: the packs'
    // scripts together are bounded before they are put in. A pack whose script cannot be taken is left out whole.
    std::size_t scriptBytes = 0;
    for (const char* prefix : kExtensionFolders) {
        const std::vector<std::string> packs = Os::FindFiles(std::string(prefix) + "*.qar");
        for (std::size_t n = 0; n < packs.size(); ++n) {
            const std::string path = prefix + packs[n];
            if (n >= kExtensionPackLimit) {
                if (n - kExtensionPackLimit < kNamedLeftOut)
                    std::fprintf(stderr, "tavimora: the extension pack %s is left out: %s holds more than %zu packs\n",
                                 Os::ConsoleText(path).c_str(), prefix, kExtensionPackLimit);
                continue;
            }
            // Mounted by the very name the listing gave, whatever its bytes.
            fileSystem_->AddListedArchive(prefix, packs[n].c_str());
            extensionFolders_.push_back(path + "/");
            const std::string folder = path + "/";
            if (!loader || folder.find("3d") != std::string::npos) continue;
            // The pack's scripts, each read whole (a script is at most the file loader's limit for scripts).
            ExtensionPack pack;
            pack.path = path;
            std::size_t packBytes = 0;
            bool whole = true;
            for (int i = 0; i < ExtensionPack::kKinds && whole; ++i) {
                std::string& text = pack.texts[i];
                Korvo::IFileData* data = loader->Open((folder + ExtensionPack::kEntries[i]).c_str(), 0);
                if (!data) continue;
                // The text is taken with its size: a script may hold zero bytes or lack a terminator.
                text.assign(data->GetData(), static_cast<size_t>(data->GetSize()));
                data->Release();
                if (const size_t zero = text.find('\0'); zero != std::string::npos) {
                    // Compiled, it would end at the zero byte, cutting every script it is added to.
                    std::fprintf(stderr, "tavimora: the extension pack %s: %s holds a zero byte (at byte %zu); it is left out\n",
                                 Os::ConsoleText(path).c_str(), ExtensionPack::kEntries[i], zero);
                    whole = false;
                }
                packBytes += text.size();
            }
            // Its archive stays mounted, but no script of it runs: no table names its costumes.
            if (!whole) continue;
            if (packBytes > kExtensionScriptLimit - scriptBytes) {
                std::fprintf(stderr, "tavimora: the extension pack %s is left out: its scripts (%zu bytes) would take the "
                                     "packs' scripts past %zu MiB together\n",
                             Os::ConsoleText(path).c_str(), packBytes, kExtensionScriptLimit >> 20);
                continue;
            }
            scriptBytes += packBytes;
            if (packBytes == 0) continue;
            appState_->AppendExtensionCoordinateScript(pack.texts[ExtensionPack::kCoordinate]);
            appState_->AppendExtensionTextureScript(pack.texts[ExtensionPack::kTexture]);
            appState_->AppendExtensionExtraCoordinateScript(pack.texts[ExtensionPack::kExtraCoordinate]);
            appState_->AddExtensionPack(std::move(pack));
        }
        if (packs.size() > kExtensionPackLimit + kNamedLeftOut)
            std::fprintf(stderr, "tavimora: and %zu more extension packs of %s are left out\n",
                         packs.size() - kExtensionPackLimit - kNamedLeftOut, prefix);
    }
}

int CApp::Initialize() {
    if (const int single = CheckSingleInstance(); single <= 0) return single == 0 ? -2 : -1;
    core_ = Korvo::CreateKorvo();
    if (!core_) return -1;
    try {
        return InitializeSteps();
    } catch (const StepFailure& failure) {
        ShowErrorBox(kStartupErrorFormat, failure.code);
        return -1;
    }
}

int CApp::InitializeSteps() {
    auto require = [](bool ok, int code) {
        if (!ok) throw StepFailure{code};
    };

    // The stored settings pre-fill the launcher.
    {
        CAppState stored(this);
        stored.Load();
        LauncherSettings& launcher = GetLauncherSettings();
        launcher = LauncherSettings{};
        const int storedWidth = stored.GetScreenSize().x;
        for (int i = 0; i < 9; ++i) {
            if (!core_->IsWidthSupported(kScreenWidths[i])) {
                launcher.sizes[i] = 0;
            } else {
                launcher.sizes[i] = kScreenWidths[i] == storedWidth ? 2 : 1;
            }
        }
        launcher.saveFolder = stored.GetSaveFolder().substr(0, 4095);
        launcher.imageFolder = stored.GetImageFolder().substr(0, 4095);
        launcher.fullScreen = stored.IsFullScreen();
        Korvo::CFile config;
        launcher.configurationExists = OpenSaveFile(config, "config.dat", 0, -1) == 0 ? 1 : 0;
    }
    const int launched = RunLauncher(instance_, core_);
    if (launched == 0) return kQuitAtLauncher;
    if (launched != 1) return -1;

    // The state kept for the whole run; its play time counts from now.
    const LauncherSettings& choice = GetLauncherSettings();
    appState_ = new CAppState(this);
    appState_->ApplyGraphicsPreset(choice.keepPrevious ? 4 : choice.quality);
    appState_->SetFullScreen(choice.fullScreen);
    appState_->SetImageFolder(choice.imageFolder);
    for (int i = 0; i < 9; ++i) {
        if (choice.sizes[i] != 0) appState_->SetScreenSize(kScreenWidths[i], kScreenHeights[i]);
    }

    core_->SetWindowTitle(GetName().c_str());
    core_->SetIcons(kBigIcon, kSmallIcon);
    core_->SetVirtualScreenSize(kVirtualWidth, kVirtualHeight);
    const Korvo::Point2D<int> size = appState_->GetScreenSize();
    core_->SetDisplayMode(size.x, size.y, appState_->IsFullScreen(), appState_->GetDisplayOption());
    core_->SetMultiSample(appState_->GetMultiSample());
    require(core_->Initialize() >= 0, kErrorEngineInitialize);
    core_->SetWindowProc(&MainWindowProc);

    graphics_ = core_->GetGraphics();
    require(graphics_ != nullptr, kErrorGraphics);
    sound_ = core_->GetSoundManager();
    require(sound_ != nullptr, kErrorSound);
    input_ = core_->GetInput();
    require(input_ != nullptr, kErrorInput);
    mouse_ = input_->GetMouse();
    require(mouse_ != nullptr, kErrorMouse);
    keyboard_ = input_->GetKeyboard();
    require(keyboard_ != nullptr, kErrorKeyboard);
    fileSystem_ = core_->GetFileSystem();
    require(fileSystem_ != nullptr, kErrorFileSystem);

    CreateSaveFolders();
    RegisterArchives();

    CreateScriptHost();
    font_ = new CFont(this);
    font_->LoadFonts();

    nullKeyboard_ = new INullKeyboard();
    nullMouse_ = new INullMouse();
    taskRegistry_.clear();
    taskStack_.clear();

    graphics_->CreateFont(kSystemFontFace, kSystemFontSize, kSystemFontKey);
    core_->SetOption(1);

    scene_ = graphics_->GetScene();
    require(scene_ != nullptr, kErrorScene);
    require(appState_->ApplySceneState(0) >= 0, kErrorSceneState);

    CreateTasks();

    coordinateParameter_ = new CAppCoordianteParameter(this);
    modelParameter_ = new CAppModelParameter();
    textureParameter_ = new CAppTextureParameter();
    gameState_ = new CAppGameState(this);
    model_ = new CAppModel(this, "LUMIRA");
    tavimoraMode_ = new CAppTavimoraMode();
    dialog_ = new CAppDialog(this);
    require(dialog_->Init() >= 0, kErrorDialog);

    require(LoadTexture(kAdvsysKey, kAdvsysPath) >= 0, kErrorAdvsysTexture);

    fadeTarget_ = graphics_->CreateRenderTarget(-1, -1);
    require(fadeTarget_ != nullptr, kErrorFadeTarget);
    const Korvo::Point2D<int> fadeSize = fadeTarget_->GetSize();
    fadeSprite_ = new Gamelib::CSprite(this, fadeTarget_, {0, 0},
                                       Rect<float>(0, 0, float(fadeSize.x), float(fadeSize.y)), 0, 0);
    fadeSprite_->Create();
    fadeSprite_->Fade(0, 0, 0, 0, 0);

    require(LoadSystemSounds() >= 0, 0);

    for (int key = 1; key <= 220; ++key) keyTimes_[key] = 0;

    backgroundTexture_ = graphics_->CreateRenderTarget(-1, -1);
    require(backgroundTexture_ != nullptr, kErrorBackgroundTarget);

    physxOffMotions_.clear();
    appState_->PreloadNameGlyphs();

    // The shooting targets are shared by every shoot; a missing one only leaves its targets unseen.
    for (int i = 0; i < 4; ++i) {
        SafeRelease(targetModels_[i]);
        targetModels_[i] = graphics_->LoadModel(kTargetModels[i]);
    }
    for (Korvo::IModel*& model : effectModels_) SafeRelease(model);
    effectModels_.clear();
    for (const char* path : kEffectModels) effectModels_.push_back(graphics_->LoadModel(path));

    initialized_ = 1;
    return 0;
}

Gamelib::IHeroine* CApp::GetHeroine() const { return model_; }

Gamelib::ITextureParameterTable* CApp::GetTextureParameterTable() const { return textureParameter_; }

int CApp::LoadSystemSounds() {
    systemSounds_.clear();
    for (const SystemSoundEffect& effect : kSystemSoundEffects) {
        auto* sound = new Gamelib::CSound(this, 0);
        systemSounds_[effect.name] = sound;
        const std::string path = std::string("media/sound/se/") + effect.name + ".ogg";
        if (sound->Load(AllocSoundId(), 1.0f, path, 1) < 0) throw StepFailure{effect.errorCode};
    }
    for (auto& [name, sound] : systemSounds_) sound->SetType(Gamelib::kSoundEffect);
    return 0;
}

int CApp::Shutdown() {
    Korvo::CAutoLock lock(lock_);
    if (!core_) return 0;
    if (initialized_) SaveSystemData();
    delete scriptHost_;
    scriptHost_ = nullptr;
    squirrel_ = nullptr;
    // No frame follows: a task that fades out as it ends has nothing to fade (and no screen to copy for it).
    SafeRelease(fadeSprite_);
    SafeRelease(fadeTarget_);
    DestroyTasks();
    ReleaseAll();
    core_->Release();
    core_ = nullptr;
    instanceLock_.Release();
    return 0;
}

void CApp::ReleaseAll() {
    for (auto& [key, entry] : textures_) SafeRelease(entry.texture);
    textures_.clear();
    for (const std::string& path : textureCache_) {
        if (graphics_) graphics_->RemoveTextureCache(path.c_str());
    }
    textureCache_.clear();
    for (auto& [name, sound] : systemSounds_) SafeRelease(sound);
    systemSounds_.clear();
    for (Korvo::IModel*& model : targetModels_) SafeRelease(model);
    for (Korvo::IModel*& model : effectModels_) SafeRelease(model);
    effectModels_.clear();

    SafeRelease(coordinateParameter_);
    SafeRelease(modelParameter_);
    SafeRelease(gameState_);
    SafeRelease(dialog_);
    SafeRelease(appState_);
    SafeRelease(model_);
    SafeRelease(textureParameter_);
    SafeRelease(tavimoraMode_);
    SafeRelease(backgroundTexture_);
    SafeRelease(fadeSprite_);
    SafeRelease(fadeTarget_);
    scene_ = nullptr;  // the graphics device's own
    SafeRelease(font_);
    SafeRelease(nullKeyboard_);
    SafeRelease(nullMouse_);
    SafeRelease(keyboard_);
    SafeRelease(mouse_);
    SafeRelease(input_);
    SafeRelease(sound_);
    SafeRelease(graphics_);
    SafeRelease(fileSystem_);
}

}  // namespace Tavimora
