// Opens a file, folder or web address with the desktop's default program. The target goes to xdg-open as
// one argument of its own, never through a shell, so no character in it can run a command.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "korvo/core.h"
#include "os/os.h"

namespace Os {

int ShellOpen(const std::string& target) {
    if (target.empty()) return -1;
    // Web addresses go as they are; the game's folder paths use "\\".
    const std::string argument = target.find("://") != std::string::npos ? target : ToNativePath(target);
    if (Korvo::GetEngineOptions().headless) {
        // No desktop to open it on: the run says what it would open.
        std::printf("open %s\n", argument.c_str());
        std::fflush(stdout);
        return 0;
    }
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(argument.c_str()), nullptr};

    // The opener runs as a grandchild so it is never left as a zombie of the game; a close-on-exec pipe
    // carries an exec failure back.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        close(report[0]);
        const pid_t opener = fork();
        if (opener == 0) {
            execvp(program, argv);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        if (opener < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got > 0) {
        std::fprintf(stderr, "cannot open \"%s\": xdg-open: %s\n", argument.c_str(), std::strerror(error));
        return -1;
    }
    return 0;
}

}  // namespace Os
