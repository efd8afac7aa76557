/*
 * Resolves picture and sound names to loaded objects and takes the input snapshot. A picture is
 * sought as an atlas row, then in the application's registry, then among the files; the keys
 * loaded here are listed so that ReleaseTextures can give them back. Keys that failed are
 * remembered, which keeps repeated requests from searching the files again. Set app and the
 * folders before the first lookup; app is used again by the destructor, so it must still be valid
 * or null then.
 */
#include "ui/ui_resource.h"
#include "korvo/input.h"

#include <cstdio>
#include <set>

#include "app/app.h"
#include "app/task.h"
#include "korvo/core.h"
#include "korvo/files.h"
#include "gamelib/sound.h"

namespace Tavimora {

namespace {

constexpr int kSoundIdOffset = 1000;
constexpr int kPlayVoices = 10;

// Sound ids held by the cached sounds of every live resource. Two resources alive at once (the dress-up
// screen has two) would otherwise both count from 1000 and load over each other's sounds.
std::set<int>& IdsInUse() {
    static std::set<int> ids;
    return ids;
}

// A path on disk ("/..."; the save folder's pictures) rather than one of the media's.
bool IsOnDisk(const std::string& path) { return !path.empty() && (path.front() == '/' || path.front() == '\\'); }

bool IsEnterKey(int key) { return key == Korvo::Key::Return || key == Korvo::Key::NumpadEnter; }

}  // namespace

CUiResource::~CUiResource() {
    ReleaseTextures();
    ReleaseSounds();
}

void CUiResource::SetFolder(int index, const std::string& path) {
    if (index < 0 || index >= kFolderCount) return;
    folders_[index] = path;
    // This bounds the search loops and only grows: with folders 0 and 3 set, slots 0 to 3 are
    // visited.
    if (highestFolder_ < index) highestFolder_ = index;
    absent_.clear();
}

void CUiResource::RegisterAtlas(const AtlasRow* table, int count) {
    for (int i = 0; table && i < count; ++i) atlas_.emplace(table[i].name, &table[i]);
}

bool CUiResource::TryLoad(const std::string& key, const std::string& path) {
    return app && app->LoadTexture(key, path) >= 0;
}

void CUiResource::NoteLoaded(const std::string& key) {
    if (app && app->FindTexture(key)) loadedTextures_.push_back(key);
}

bool CUiResource::Exists(const std::string& path) const {
    // A path on disk is not the loader's: its load says what is wrong.
    if (IsOnDisk(path)) return true;
    Korvo::ICore* core = app ? app->GetCore() : nullptr;
    Korvo::IFileLoader* loader = core ? core->GetFileLoader() : nullptr;
    Korvo::IFileData* head = loader ? loader->Open(path.c_str(), Korvo::IFileLoader::kOpenHead) : nullptr;
    if (!head) return false;
    head->Release();
    return true;
}

bool CUiResource::LoadFirst(const std::string& key, const std::vector<std::string>& paths) {
    // The first path that exists decides. If its file fails to load, the later paths are not
    // tried.
    for (const std::string& path : paths) {
        if (!Exists(path)) continue;
        if (TryLoad(key, path)) return true;
        // The loader said what is wrong with the file. A file on disk outside the media (a saved picture) may
        // be written later in the visit, so only the media's own are remembered.
        if (!IsOnDisk(path)) absent_.insert(key);
        return false;
    }
    absent_.insert(key);
    // SetFolder clears absent_ but not missing_, so a new search that fails again prints no second
    // message.
    if (missing_.insert(key).second) {
        std::string tried;
        for (const std::string& path : paths) tried += (tried.empty() ? "" : ", ") + path;
        std::fprintf(stderr, "tavimora: the picture %s is missing (looked for %s)\n", Os::ConsoleText(key).c_str(),
                     Os::ConsoleText(tried).c_str());
    }
    return false;
}

std::vector<std::string> CUiResource::FileCandidates(const std::string& name) const {
    // For the name btn and one folder media/cg/ the order is btn, btn.png, media/cg/btn,
    // media/cg/btn.png.
    std::vector<std::string> paths = {name, name + ".png"};
    for (int i = 0; i <= highestFolder_; ++i) {
        if (folders_[i].empty()) continue;
        paths.push_back(folders_[i] + name);
        paths.push_back(folders_[i] + name + ".png");
    }
    return paths;
}

Korvo::ITexture* CUiResource::FindTexture(const std::string& name, Rect<float>* rect) {
    Korvo::ITexture* texture = nullptr;
    auto row = atlas_.find(name);
    if (row != atlas_.end()) {
        const AtlasRow& r = *row->second;
        const std::string& key = r.file;
        texture = app ? app->FindTexture(key) : nullptr;
        // The registry is asked before absent_, so a key marked absent is still found once
        // something else has loaded it.
        if (!texture && !absent_.count(key)) {
            std::vector<std::string> paths;
            // An unset folder is an empty string here and gives the bare file name as a path.
            for (int i = 0; i <= highestFolder_; ++i) paths.push_back(folders_[i] + key);
            LoadFirst(key, paths);
            texture = app ? app->FindTexture(key) : nullptr;
            if (texture) loadedTextures_.push_back(key);
        }
        // The rect comes from the row, so it is filled in even when the texture is null.
        if (rect) *rect = Rect<float>(float(r.x), float(r.y), float(r.w), float(r.h));
        return texture;
    }
    texture = app ? app->FindTexture(name) : nullptr;
    if (!texture && !absent_.count(name)) {
        LoadFirst(name, FileCandidates(name));
        texture = app ? app->FindTexture(name) : nullptr;
        if (texture) loadedTextures_.push_back(name);
    }
    if (rect) {
        if (texture) {
            const Korvo::Point2D<int> size = texture->GetSize();
            *rect = Rect<float>(0, 0, float(size.x), float(size.y));
        } else {
            *rect = Rect<float>(0, 0, 0, 0);
        }
    }
    return texture;
}

void CUiResource::PreloadTexture(const std::string& name) {
    // The atlas is not consulted: name itself is the registry key.
    if (!app || app->FindTexture(name) || absent_.count(name)) return;
    LoadFirst(name, FileCandidates(name));
    NoteLoaded(name);
}

void CUiResource::ReleaseTextures() {
    for (const std::string& key : loadedTextures_) {
        if (app) app->ReleaseTexture(key);
    }
    loadedTextures_.clear();
    // With both sets cleared, later lookups search and report afresh.
    missing_.clear();
    absent_.clear();
}

Gamelib::CSound* CUiResource::LoadSound(const std::string& name, int voices, int type) {
    auto cached = sounds_.find(name);
    // voices and type matter only at the first load; a cached sound is returned as it is.
    if (cached != sounds_.end()) return cached->second;
    // With base 0 and two cached sounds the search starts at 1002 and moves up past ids already in
    // use.
    int id = soundIdBase + kSoundIdOffset + static_cast<int>(sounds_.size());
    while (IdsInUse().count(id)) ++id;
    auto* sound = new Gamelib::CSound(app, name, id);
    if (sound->Load(id, 1.0f, name, static_cast<unsigned>(voices)) < 0) {
        // A failed sound is not cached and its id stays free, so the next request tries again.
        sound->Release();
        return nullptr;
    }
    sound->SetType(type);
    sound->Update();
    sounds_[name] = sound;
    IdsInUse().insert(id);
    return sound;
}

void CUiResource::PlaySound(const std::string& name) {
    if (Gamelib::CSound* sound = LoadSound(name, kPlayVoices, Gamelib::kSoundEffect)) sound->Play();
}

void CUiResource::UpdateSounds() {
    for (auto& [name, sound] : sounds_) sound->Update();
}

void CUiResource::ReleaseSounds() {
    for (auto& [name, sound] : sounds_) {
        // The id is read before Release, which may destroy the sound.
        IdsInUse().erase(sound->GetSoundId());
        sound->Release();
    }
    sounds_.clear();
}

void CUiResource::ReadInput(UiInput* input) {
    if (!input) return;
    Korvo::IMouse* mouse = task ? task->GetMouse(0) : (app ? app->GetMouse(0) : nullptr);
    input->pointerX = mouse ? mouse->GetX() : -1;
    input->pointerY = mouse ? mouse->GetY() : -1;
    input->leftButton = mouse ? mouse->GetLeftButton() : 0;
    input->rightButton = mouse && input->leftButton == 0 ? mouse->GetRightButton() : 0;
    input->wheel = mouse ? mouse->GetWheel() : 4;
    input->keyPressed = 0;
    input->keyReleased = 0;
    Korvo::IKeyboard* keyboard = app ? app->GetKeyboard(0) : nullptr;
    const int k = keyboard ? keyboard->GetPressedKey() : 0;
    input->keyPressed = k;
    if (k != 0) input->keyHeld = k;
    input->enter = IsEnterKey(k) ? 1 : 0;
    // keyHeld carries over between calls, so the same UiInput must be passed in each frame. Only
    // the last pushed key is polled: with A down and then B pushed, it is the release of B that is
    // reported.
    if (k == 0 && input->keyHeld != 0 && keyboard && keyboard->GetKeyState(input->keyHeld, 0) == 0) {
        input->keyReleased = input->keyHeld;
        input->enter = IsEnterKey(input->keyReleased) ? 1 : 0;
    }
    // Cleared after the report, so a release shows up in one frame only.
    if (input->keyReleased != 0) input->keyHeld = 0;
}

}  // namespace Tavimora
