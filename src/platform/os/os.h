// The thin OS layer standing in for the Windows facilities the game uses.
#pragma once

#include <string>
#include <vector>

namespace Os {

// The user's application-data folder: $XDG_DATA_HOME, else ~/.local/share. No trailing separator.
std::string GetAppDataFolder();

// A game path ("\" separators, "./" segments, doubled separators) as a POSIX path: the one conversion of every
// path that reaches the disk. A folder this system gives (the data folder, a folder the player chose, a path of
// the command line) leads an absolute path and is joined to the game's names after it with "/": everything up to
// the last "/" is the system's and kept byte for byte, whatever it holds ("\", bytes that are not UTF-8). The
// game's own names are Shift-JIS and converted, so that their 0x5C trail bytes stay in their characters and the
// name on disk is the system's UTF-8 one; names that are valid UTF-8 already are kept.
std::string ToNativePath(const std::string& gamePath);
// The same path with the game's names kept as their bytes, not read as Shift-JIS: how a name that this system gave
// (a file found in a folder's listing) is found on disk when it is not UTF-8 ("ex_\xe9.qar" in Latin-1).
std::string ToNativePathAsBytes(const std::string& gamePath);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(const std::string& text);

// Single-instance lock: a lock file named after the application in $XDG_RUNTIME_DIR (else /tmp), one game for
// the user; and a lock on the folder of the player's files itself, which no removed file can lose: while a game
// runs on that folder, no other starts on it, even once the lock file is gone.
class SingleInstanceLock {
public:
    // Held now; held by another process (the game runs already); or the lock file cannot be used at all (a
    // folder, a link or another user's file at its name), which says nothing about another game.
    enum class Result { kAcquired, kHeldElsewhere, kUnusable };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    // `name` is Shift-JIS. `dataFolder`, a path of this system, is made when missing and locked too (empty: no
    // folder); a folder that cannot be made, opened or locked is left unlocked (the start-up says what it
    // cannot make), and the lock file alone keeps a second game out.
    Result TryAcquire(const std::string& name, const std::string& dataFolder = {});
    // True when this process is the only instance (the lock is now held).
    bool Acquire(const std::string& name, const std::string& dataFolder = {}) {
        return TryAcquire(name, dataFolder) == Result::kAcquired;
    }
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    // After kUnusable: the lock file's path and what is wrong with it (UTF-8).
    const std::string& GetPath() const { return path_; }
    const std::string& GetProblem() const { return problem_; }

private:
    int fd_ = -1;
    int folderFd_ = -1;
    std::string path_;
    std::string problem_;
};

// Error box: always on stderr, plus a desktop message box when `gameStarted` (the engine's core is up), the run
// is not headless (engine options) and a display is there. Caption and text are Shift-JIS.
void ShowMessageBox(const std::string& caption, const std::string& text, bool gameStarted);
// The same with caption and text in UTF-8 (a message that names a path of this system).
void ShowMessageBoxUtf8(const std::string& caption, const std::string& text, bool gameStarted);

// Files matching a pattern such as "./media/extension/*.qar", directories skipped, sorted by name.
// Returns the file names without their folder.
std::vector<std::string> FindFiles(const std::string& pattern);

// Opens a file, folder or web address with the desktop's default program (xdg-open, no shell). A headless run
// (engine options) opens nothing and prints "open TARGET" on stdout instead. 0 when the target was handed
// to the desktop (the opener ended well, or still runs after a short wait); otherwise, with the reason on
// stderr: kShellOpenNoOpener (there is no xdg-open), kShellOpenFailed (it ended with a nonzero status, given
// in `exitStatus`), or -1 (an empty target, or the opener could not be started).
inline constexpr int kShellOpenNoOpener = -2;
inline constexpr int kShellOpenFailed = -3;
int ShellOpen(const std::string& target, int* exitStatus = nullptr);

// SIGINT, SIGTERM and SIGHUP become a quit request: installed before the engine starts (so that SDL leaves
// them alone), read by the message pump. QuitSignalReceived is the signal's number, 0 while none came.
// Whoever takes up the request (the pump, a dialog) calls QuitSignalAnswered; a request that no one has
// answered within `watchdogSeconds` (the game is held up somewhere; start-up, which reads no messages, takes
// a few seconds at most) ends the process as the signal would by default. SIGPIPE is ignored here too: a write
// to a pipe whose reader has gone (standard output read by a program that has ended) fails and changes nothing
// else.
inline constexpr unsigned kQuitSignalWatchdogSeconds = 10;
void InstallQuitSignals(unsigned watchdogSeconds = kQuitSignalWatchdogSeconds);
int QuitSignalReceived();
void QuitSignalAnswered();

// CP932 <-> UTF-8 at the OS edges. Bytes that cannot be converted become '?'.
std::string SjisToUtf8(const std::string& sjis);
std::string Utf8ToSjis(const std::string& utf8);

// Game text (Shift-JIS: a file, key, name or line of the game) as a message on stderr shows it, in UTF-8.
// Every message that names such a text passes it through here. A text that already is UTF-8 (plain ASCII, a
// folder the system named) stays as it is; a null pointer reads "(null)".
std::string ConsoleText(const std::string& gameText);
std::string ConsoleText(const char* gameText);

}  // namespace Os
