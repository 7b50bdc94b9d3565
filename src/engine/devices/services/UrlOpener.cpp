// Handing a URL to xdg-open: fork and exec with the URL as one argument, no
// shell in between. The opener is started from a short-lived child so that it
// is never left as a zombie of the game.
#include "UrlOpener.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/Log.h"

namespace engine::services {

namespace {
Opener& opener() {
    static Opener o;
    return o;
}
const Opener kDesktop = [](const std::string& url) { OpenWithDesktop(url); };
}  // namespace

bool OpenWithDesktop(const std::string& url) {
    // Everything the children need is made before fork().
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        log::Error("cannot start xdg-open: fork failed");
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

void SetOpener(Opener o) {
    opener() = std::move(o);
}

const Opener& CurrentOpener() {
    return opener() ? opener() : kDesktop;
}

}  // namespace engine::services
