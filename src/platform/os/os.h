// The thin OS layer standing in for the Windows facilities the game uses.
#pragma once

#include <string>
#include <vector>

namespace Os {

// The user's application-data folder: $XDG_DATA_HOME, else ~/.local/share. No trailing separator.
std::string GetAppDataFolder();

// A game path ("\" separators, "./" segments, doubled separators) as a POSIX path. A path that is not valid
// UTF-8 is taken as Shift-JIS (the game's own names) and converted, so its 0x5C trail bytes stay in their
// characters and the name on disk is the system's UTF-8 one.
std::string ToNativePath(const std::string& gamePath);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(const std::string& text);

// Single-instance lock: a lock file named after the application in $XDG_RUNTIME_DIR (else /tmp).
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    // True when this process is the only instance (the lock is now held). `name` is Shift-JIS.
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Error box: always on stderr, plus a desktop message box when `gameStarted` (the engine's core is up), the run
// is not headless (engine options) and a display is there. Caption and text are Shift-JIS.
void ShowMessageBox(const std::string& caption, const std::string& text, bool gameStarted);

// Files matching a pattern such as "./media/extension/*.qar", directories skipped, sorted by name.
// Returns the file names without their folder.
std::vector<std::string> FindFiles(const std::string& pattern);

// Opens a file, folder or web address with the desktop's default program (xdg-open, no shell). A headless run
// (engine options) opens nothing and prints "open TARGET" on stdout instead.
int ShellOpen(const std::string& target);

// SIGINT, SIGTERM and SIGHUP become a quit request: installed before the engine starts (so that SDL leaves
// them alone), read by the message pump. QuitSignalReceived is the signal's number, 0 while none came.
void InstallQuitSignals();
int QuitSignalReceived();

// CP932 <-> UTF-8 at the OS edges. Bytes that cannot be converted become '?'.
std::string SjisToUtf8(const std::string& sjis);
std::string Utf8ToSjis(const std::string& utf8);

// Game text (Shift-JIS: a file, key, name or line of the game) as a message on stderr shows it, in UTF-8.
// Every message that names such a text passes it through here. A text that already is UTF-8 (plain ASCII, a
// folder the system named) stays as it is; a null pointer reads "(null)".
std::string ConsoleText(const std::string& gameText);
std::string ConsoleText(const char* gameText);

}  // namespace Os
