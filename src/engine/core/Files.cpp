#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine::files {

namespace {

std::string limitText(const Kind& kind) {
    return kind.limit % kMiB == 0 ? std::to_string(kind.limit / kMiB) + " MiB"
                                  : std::to_string(kind.limit) + " bytes";
}

Result failure(Status s, std::string why) {
    return Result{s, std::move(why), {}};
}

// Could not open or read, for the system's reason of errno E.
Result systemFailure(Status s, int e) {
    return Result{s, std::string("cannot be read (") + std::strerror(e) + ")", std::strerror(e)};
}

Result tooLarge(const Kind& kind) {
    return failure(Status::TooLarge, std::string("is larger than ") + limitText(kind) +
                                         ", the most a " + kind.name + " may hold");
}

// What a file of mode MODE is, when it is not a regular file.
const char* notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Reads FD to its end into TEXT, at most LIMIT bytes: one byte past it is
// asked for, so a larger input is seen without reading it all.
Result readAll(int fd, const Kind& kind, std::size_t expected, std::string& text) {
    text.clear();
    std::size_t have = 0;
    text.resize(std::min(expected, kind.limit) + 1);
    for (;;) {
        if (have == text.size()) {
            if (have > kind.limit) break;
            text.resize(std::min(std::max<std::size_t>(have * 2, 64 * 1024), kind.limit + 1));
        }
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            text.clear();
            return systemFailure(Status::ReadFailed, e);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    if (have > kind.limit) {
        text.clear();
        text.shrink_to_fit();
        return tooLarge(kind);
    }
    text.resize(have);
    return {};
}

}  // namespace

Result ReadFile(const std::string& path, const Kind& kind, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return systemFailure(Status::CannotOpen, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return systemFailure(Status::ReadFailed, errno);
    if (!S_ISREG(st.st_mode)) {
        return failure(Status::NotAFile,
                       std::string("is ") + notRegular(st.st_mode) + ", not a " + kind.name);
    }
    if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > kind.limit) return tooLarge(kind);
    // A regular file never blocks; reading waits as it should on a slow disk.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return readAll(fd, kind, st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0, text);
}

Result ReadStream(int fd, const Kind& kind, std::string& text) {
    return readAll(fd, kind, 0, text);
}

}  // namespace engine::files
