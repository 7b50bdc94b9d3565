// A library the tests preload (LD_PRELOAD) to watch the write-ahead log of
// the preference store reach the disk: it wraps write/pwrite and
// fsync/fdatasync and keeps, per file whose name ends in "-wal", whether it
// was written since it was last synced. The test reads the state through the
// two functions at the end, found with dlsym.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct File {
    dev_t dev = 0;
    ino_t ino = 0;
    bool dirty = false;
};

constexpr int kFiles = 256;
File gFiles[kFiles];
int gCount = 0;
long gSyncs = 0;
std::mutex gMutex;

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool isLog(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    return n >= 4 && std::memcmp(path + n - 4, "-wal", 4) == 0;
}

// The entry of FD's file when it is a log, added on first sight. The name
// is looked at on every call: the number of a file removed (a rollback
// journal) comes back for the next one created.
File* lookup(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !isLog(fd)) return nullptr;
    for (int i = 0; i < gCount; ++i) {
        if (gFiles[i].dev == st.st_dev && gFiles[i].ino == st.st_ino) return &gFiles[i];
    }
    if (gCount == kFiles) return nullptr;
    File& f = gFiles[gCount++];
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    return &f;
}

void wrote(int fd, ssize_t n) {
    if (n <= 0) return;
    const int saved = errno;
    const std::lock_guard<std::mutex> lock(gMutex);
    if (File* f = lookup(fd)) f->dirty = true;
    errno = saved;
}

void synced(int fd, int rc) {
    if (rc != 0) return;
    const int saved = errno;
    const std::lock_guard<std::mutex> lock(gMutex);
    if (File* f = lookup(fd)) {
        f->dirty = false;
        ++gSyncs;
    }
    errno = saved;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t n = real(fd, buf, count);
    wrote(fd, n);
    return n;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t n = real(fd, buf, count, offset);
    wrote(fd, n);
    return n;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t n = real(fd, buf, count, offset);
    wrote(fd, n);
    return n;
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static const auto real = next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    const ssize_t n = real(fd, iov, count);
    wrote(fd, n);
    return n;
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    const int rc = real(fd);
    synced(fd, rc);
    return rc;
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    const int rc = real(fd);
    synced(fd, rc);
    return rc;
}

// Syncs of a log so far.
long wildfang_sync_count() {
    const std::lock_guard<std::mutex> lock(gMutex);
    return gSyncs;
}

// Logs written since they were last synced.
int wildfang_unsynced_logs() {
    const std::lock_guard<std::mutex> lock(gMutex);
    int n = 0;
    for (int i = 0; i < gCount; ++i) n += gFiles[i].dirty;
    return n;
}

}  // extern "C"
