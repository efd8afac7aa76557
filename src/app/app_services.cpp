// What every object of the game reaches through the application: input, cursor, sounds, textures, files,
// the key-repeat gate, the save folder and the main window procedure.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "app/null_input.h"
#include "app/task.h"
#include "gamelib/sound.h"

namespace Tavimora {

namespace {
// Joined to the data folder with "/", the system's separator, so that the system's part of the path is known.
constexpr const char* kProductFolder = "/Quendrath\\TAVIMORA\\product\\";
}  // namespace

// Shutdown sets core_ to null, so this and the two getters after it answer null or 0 when there is
// no engine core.
Korvo::IWindow* CApp::GetWindowHandle() const { return core_ ? core_->GetWindowHandle() : nullptr; }

unsigned CApp::GetTime() const { return core_ ? core_->GetTime() : 0; }

int CApp::IsScreenWidthSupported(int width) const { return core_ ? core_->IsWidthSupported(width) : 0; }

// While a dialog is open, callers get nullMouse_ in place of the real device, unless force is
// nonzero. The pointer is borrowed, since ReleaseAll releases both mice, and it can be null, so
// callers test it.
Korvo::IMouse* CApp::GetMouse(int force) {
    if (!dialog_ || !dialog_->IsOpen() || force) return mouse_;
    return nullMouse_;
}

// Makes the same choice as GetMouse; KeyGate passes its own force on to it.
Korvo::IKeyboard* CApp::GetKeyboard(int force) {
    if (!dialog_ || !dialog_->IsOpen() || force) return keyboard_;
    return nullKeyboard_;
}

static int LeftButton(Korvo::IMouse* mouse) { return mouse ? mouse->GetLeftButton() : 0; }
static int RightButton(Korvo::IMouse* mouse) { return mouse ? mouse->GetRightButton() : 0; }

// This and the button queries below call GetMouse(0), so none of them reads the real mouse behind
// an open dialog.
int CApp::IsLeftButtonReleased() { return LeftButton(GetMouse(0)) == Korvo::kButtonReleased; }
int CApp::IsRightButtonReleased() { return RightButton(GetMouse(0)) == Korvo::kButtonReleased; }
int CApp::IsLeftButtonPushed() { return LeftButton(GetMouse(0)) == Korvo::kButtonPushed; }
int CApp::IsRightButtonPushed() { return RightButton(GetMouse(0)) == Korvo::kButtonPushed; }

// Counts kButtonPushed as well as kButtonHeld, so a press is already "down" when first reported,
// while IsLeftButtonPushed matches the push alone.
int CApp::IsLeftButtonDown() {
    const int state = LeftButton(GetMouse(0));
    return state == Korvo::kButtonPushed || state == Korvo::kButtonHeld;
}

void CApp::SetMousePosition(const Point2D<int>& p) {
    if (Korvo::IMouse* mouse = GetMouse(0)) mouse->SetPosition(p);
}

void CApp::RequestCursor(int kind, int force) {
    if (dialog_ && dialog_->IsOpen() && !force) return;
    // The highest kind wins whatever the order of the callers: starting from 0, requests for 1, 3
    // and 2 leave 3.
    if (kind > cursorKind_) cursorKind_ = kind;
}

void CApp::SetCursorVisible(int show, int force) {
    if (dialog_ && dialog_->IsOpen() && !force) return;
    Korvo::IWindow* window = GetWindowHandle();
    if (!window) return;
    if (show) {
        // ShowCursor moves a counter by one and returns the new value, as in Win32. Undoing a step
        // that goes too far keeps repeated calls from piling up: showing at 0 gives 1 and returns
        // to 0, and hiding at -1 gives -2 and returns to -1.
        if (window->ShowCursor(1) > 0) window->ShowCursor(0);
    } else {
        if (window->ShowCursor(0) < -1) window->ShowCursor(1);
    }
}

int CApp::AllocSoundId() { return sound_ ? sound_->CreateSoundId(-4096, -1) : 0; }

int CApp::GetVoiceLevel() {
    if (!sound_ || !appState_ || !appState_->IsVoiceEnabled()) return 0;
    return sound_->IsPlaying(1, -1) ? sound_->GetLevel(1, 0) : 0;
}

int CApp::PlaySystemSe(const std::string& name) {
    Gamelib::CSound* sound = FindSystemSe(name);
    if (!sound) return 0;
    sound->Play();
    return 0;
}

// The pointer is borrowed: LoadSystemSounds fills the map and ReleaseAll releases the sounds.
// Using find rather than operator[] keeps an unknown name from adding a null entry.
Gamelib::CSound* CApp::FindSystemSe(const std::string& name) {
    auto it = systemSounds_.find(name);
    return it == systemSounds_.end() ? nullptr : it->second;
}

void CApp::DrawText(const Point2D<int>& p, const Color& colour, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 bytes plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The caller's alpha is ignored; the text is drawn with 255.
    if (graphics_) graphics_->DrawText(kSystemFontKey, p, Color(colour.r, colour.g, colour.b, 255), text);
}

// Fills out with the whole file plus one zero byte, so text can be read as a C string; a file of 5
// bytes gives a size of 6. On failure out holds a single zero byte and the result is -1.
int CApp::LoadFile(const std::string& path, std::vector<char>& out) {
    Korvo::IFileLoader* loader = core_ ? core_->GetFileLoader() : nullptr;
    Korvo::IFileData* data = loader ? loader->Open(path.c_str(), 0) : nullptr;
    if (!data) {
        // A missing file is reported instead of handing back nothing as if it were read.
        std::fprintf(stderr, "tavimora: cannot read %s\n", Os::ConsoleText(path).c_str());
        out.assign(1, '\0');
        return -1;
    }
    data->Prepare();
    const int size = data->GetSize();
    out.assign(static_cast<size_t>(size) + 1, '\0');
    std::copy(data->GetData(), data->GetData() + size, out.begin());
    data->Release();
    return 0;
}

// The given motion is sought inside each listed name, not the reverse: "walk" matches a listed
// "walk_01", but "walk_01" does not match a listed "walk". An empty motion matches as soon as the
// list has an entry.
int CApp::IsPhysxOffMotion(const std::string& motion) const {
    for (const std::string& name : physxOffMotions_) {
        if (name.find(motion) != std::string::npos) return 1;
    }
    return 0;
}

int CApp::CaptureBackground() {
    if (!graphics_ || !appState_) return -1;
    const std::string path = appState_->GetSaveFolder() + "temp\\back.bmp";
    // The size equals the virtual screen size set in InitializeSteps.
    if (graphics_->SaveScreenshot(path.c_str(), Point2D<int>(1024, 576), 0, nullptr) < 0) return -1;
    // The old picture stays until the new one has loaded, so a failed load never leaves the sheet without one.
    Korvo::ITexture* captured = graphics_->LoadTexture(path.c_str(), 1, 0);
    if (!captured) return -1;
    SafeRelease(backgroundTexture_);
    backgroundTexture_ = captured;
    return 0;
}

// Returns 1 if the key already holds this path, 0 after a new load and -1 on failure, so success
// is tested with >= 0. A different path releases the old texture first, so a failed load leaves
// the key empty.
int CApp::LoadTexture(const std::string& key, const std::string& path) {
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        if (it->second.path == path) return 1;
        ReleaseTexture(key);
    }
    std::string working = path;
    // The search restarts after each replacement, so longer runs shrink too: "a///b" becomes
    // "a//b", then "a/b". The map keeps the caller's spelling, which the comparison above relies
    // on.
    for (size_t at; (at = working.find("//")) != std::string::npos;) working.replace(at, 2, "/");
    Korvo::ITexture* texture = graphics_ ? graphics_->LoadTexture(working.c_str(), 0, 1) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "tavimora: cannot load the texture %s\n", Os::ConsoleText(path).c_str());
        return -1;
    }
    textures_[key] = TextureEntry{path, texture};
    return 0;
}

int CApp::ReleaseTexture(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return -1;
    SafeRelease(it->second.texture);
    textures_.erase(it);
    return 0;
}

// The pointer is borrowed and must be dropped once the key is released or loaded with another
// path.
Korvo::ITexture* CApp::FindTexture(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.texture;
}

int CApp::SetTextureCache(const std::string& path) {
    if (textureCache_.count(path)) return 0;
    if (!graphics_ || graphics_->AddTextureCache(path.c_str(), 0, 0) < 0) return -1;
    // Recorded only after the graphics side accepts it, so ReleaseAll removes just what was added.
    textureCache_.insert(path);
    return 0;
}

int CApp::EraseTextureCache(const std::string& path) {
    if (!textureCache_.count(path)) return -1;
    if (!graphics_ || graphics_->RemoveTextureCache(path.c_str()) < 0) return -1;
    textureCache_.erase(path);
    return 0;
}

// Lets a pressed key through at most once per interval: accepted at 1000 with interval 200, it is
// refused at 1199 and can pass at 1200. Callers share one time per key.
int CApp::KeyGate(int key, int mode, unsigned interval, int force) {
    const unsigned now = GetTime();
    if (now - keyTimes_[key] < interval) return 0;
    Korvo::IKeyboard* keyboard = GetKeyboard(force);
    if (!keyboard || keyboard->GetKeyState(key, mode) == 0) return 0;
    // Only an accepted press restarts the wait.
    keyTimes_[key] = now;
    return 1;
}

// Starts the key's wait without a press, so KeyGate holds it back for the interval.
void CApp::TouchKey(int key) { keyTimes_[key] = GetTime(); }

// Unlike KeyGate, this reads no keyboard and leaves the stored time alone.
int CApp::IsKeyIntervalElapsed(int key, unsigned interval) { return GetTime() - keyTimes_[key] >= interval ? 1 : 0; }

std::string GetSaveFolder(int slot) {
    // The data folder stays as this system gives it (any bytes); only the game's own part follows.
    const std::string base = Os::GetAppDataFolder() + kProductFolder;
    // A negative slot means the common folder; slot 7 adds "0007\". Either result ends in a
    // separator, so a name can follow directly.
    if (slot < 0) return base;
    char number[16];
    std::snprintf(number, sizeof number, "%04d\\", slot);
    return base + number;
}

int OpenSaveFile(Korvo::CFile& file, const std::string& name, int mode, int slot) {
    // The folder is set first because name is opened relative to it.
    if (file.SetCurrentPath(GetSaveFolder(slot).c_str(), 1) < 0) return -1;
    return file.Open(name.c_str(), mode) < 0 ? -1 : 0;
}

int CApp::IsTextInputOpen() const {
    Korvo::IInput* input = core_ ? core_->GetInput() : nullptr;
    if (!input) return 0;
    Korvo::IInputMethod* method = input->GetInputMethod();
    const int open = method ? method->GetOpenStatus() : 0;
    // GetInput hands out a reference, so it is given back even when there is no input method.
    input->Release();
    return open;
}

Korvo::LRESULT MainWindowProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam,
                              Korvo::LPARAM lparam) {
    CApp* app = GetApp();
    switch (message) {
        case Korvo::WM_KILLFOCUS:
            if (app) app->SetActive(0);
            return 0;
        case Korvo::WM_CLOSE:
            // Closing only opens the quit dialog; returning 0 keeps the message from
            // DefWindowProc, which would destroy the window.
            if (app && app->GetDialog()) app->GetDialog()->Open(kDialogQuit);
            return 0;
        case Korvo::WM_KEYDOWN:
            // While the input method takes the typing (as on Windows, where its keys arrive as "processed"), T
            // and Escape are text and composition keys, not the hot keys.
            if (app && app->GetDialog() && !app->IsTextInputOpen()) {
                if (wparam == Korvo::VK_ESCAPE) app->GetDialog()->Open(kDialogQuit);
                if (wparam == Korvo::VK_T) app->GetDialog()->Open(kDialogBackToTitle);
            }
            return 0;
        case Korvo::WM_SETCURSOR:
            // Here wparam carries a cursor kind; other values are ignored.
            if (window && (wparam == Korvo::kCursorHand || wparam == Korvo::kCursorArrow)) {
                window->SetCursor(static_cast<int>(wparam));
            }
            return 0;
        // These end here, so neither the top task nor DefWindowProc sees them.
        case Korvo::WM_KEYUP:
        case Korvo::WM_SYSKEYDOWN:
        case Korvo::WM_MOUSEMOVE:
        case Korvo::WM_LBUTTONDOWN:
        case Korvo::WM_LBUTTONUP:
        case Korvo::WM_RBUTTONDOWN:
        case Korvo::WM_RBUTTONUP:
            return 0;
        case Korvo::WM_DESTROY:
            if (window) window->PostQuitMessage(0);
            [[fallthrough]];
        default:
            // A top task's answer is final; DefWindowProc runs here only when there is no task.
            if (app && app->GetTopTask()) return app->GetTopTask()->WindowProc(window, message, wparam, lparam);
            return window ? window->DefWindowProc(message, wparam, lparam) : 0;
    }
}

}  // namespace Tavimora
