// What a screen's controls draw from and read: search folders, atlas rows by image name, the textures the
// screen loaded into the application's registry, a cache of sounds by name, and the per-frame input snapshot.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamelib/atlas_row.h"
#include "value_types.h"

namespace Korvo {
class ITexture;
}

namespace Tavimora {

class CApp;
class CTask;

namespace Gamelib {
class CSound;
}

// The input snapshot the root control reads every frame.
struct UiInput {
    int pointerX = -1;    // virtual screen; -1 while the mouse is withheld
    int pointerY = -1;
    int leftButton = 0;   // 0 none, 1 released, 2 pushed, 3 held
    int rightButton = 0;  // the same, but 0 whenever the left button is not 0
    int wheel = 4;        // 4 none, 5 and 6 the two directions
    int keyPressed = 0;   // code of the key pushed this frame; controls that handle it set it to 0
    int keyReleased = 0;  // code of the tracked key when it was released this frame
    int keyHeld = 0;      // the last key pushed, until it is released
    int enter = 0;        // 1 when the key pressed or released this frame is Return or keypad Enter
};

class CUiResource {
public:
    static constexpr int kFolderCount = 8;

    CUiResource() = default;
    virtual ~CUiResource();
    CUiResource(const CUiResource&) = delete;
    CUiResource& operator=(const CUiResource&) = delete;

    // index 0..7; a folder is a prefix joined directly to a file name ("media/cg/sys/save/"). Pictures found
    // nowhere are looked for again after a folder is set.
    void SetFolder(int index, const std::string& path);
    // The rows stay in the caller's table, which outlives the resource; a name registered before keeps its row.
    void RegisterAtlas(const AtlasRow* table, int count);
    // The texture of an atlas name or a file name (not add-ref'd), or null; rect is always written.
    Korvo::ITexture* FindTexture(const std::string& name, Rect<float>* rect);
    void PreloadTexture(const std::string& name);
    void ReleaseTextures();
    // The cached sound of that name, or a newly loaded one; null when it cannot be loaded.
    Gamelib::CSound* LoadSound(const std::string& name, int voices, int type);
    void PlaySound(const std::string& name);
    void UpdateSounds();
    void ReleaseSounds();
    void ReadInput(UiInput* input);

    // Set by the owning screen right after construction.
    CApp* app = nullptr;
    CTask* task = nullptr;
    int soundIdBase = 0;

private:
    // Loads key from path into the registry; true on success.
    bool TryLoad(const std::string& key, const std::string& path);
    // Whether a file of that path exists, asked without a report (only its head is read).
    bool Exists(const std::string& path) const;
    // Loads key from the first of the paths that names a file; when none does, says so once a visit and
    // remembers the key as absent.
    bool LoadFirst(const std::string& key, const std::vector<std::string>& paths);
    // Where a picture that is no atlas row may be: the name, the name + ".png", and both below each folder.
    std::vector<std::string> FileCandidates(const std::string& name) const;
    void NoteLoaded(const std::string& key);

    int highestFolder_ = 0;
    std::string folders_[kFolderCount];
    std::map<std::string, const AtlasRow*> atlas_;
    std::map<std::string, Gamelib::CSound*> sounds_;
    std::list<std::string> loadedTextures_;
    // Pictures reported missing since the textures were last released.
    std::set<std::string> missing_;
    // Keys found nowhere (or whose file would not load) since a folder was last set or the textures were
    // released: not looked for on disk again at every request.
    std::set<std::string> absent_;
};

}  // namespace Tavimora
