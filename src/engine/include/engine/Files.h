#pragma once
// Reading the game's own files (scenes, templates, string tables, settings,
// build and clip lists, run scripts): every one through ReadFile, as a
// regular file of a bounded size.
#include <cstddef>
#include <string>

namespace engine::files {

// A kind of file: what its error lines call it, and the most bytes it may hold.
struct Kind {
    const char* name;
    std::size_t limit;
};

inline constexpr std::size_t kMiB = 1024 * 1024;
inline constexpr Kind kScene{"scene file", 64 * kMiB};
inline constexpr Kind kTemplate{"template file", 8 * kMiB};
inline constexpr Kind kStringTable{"string table", 8 * kMiB};
inline constexpr Kind kSettings{"settings file", 1 * kMiB};
inline constexpr Kind kBuildList{"build list", 1 * kMiB};
inline constexpr Kind kClipList{"clip list", 1 * kMiB};
inline constexpr Kind kRunScript{"run script", 64 * kMiB};

enum class Status {
    Ok,
    CannotOpen,  // missing, or no permission
    NotAFile,    // a directory, FIFO, device or socket
    TooLarge,    // more than the kind's limit, whatever size the file reports
    ReadFailed,  // an error while reading
};

struct Result {
    Status status = Status::Ok;
    // What is wrong, to follow the file's name: "is a directory, not a scene
    // file", "cannot be read (No such file or directory)", "is larger than
    // 64 MiB, the most a scene file may hold". Empty when Ok.
    std::string why;
    // The system's reason ("No such file or directory") when it could not
    // be opened or read.
    std::string cause;
    bool ok() const { return status == Status::Ok; }
};

// Reads the file at PATH into TEXT. It is opened without blocking (a FIFO
// with no writer does not wait), checked to be a regular file, and read to
// its end but never beyond KIND.limit bytes, whatever size it reports (a
// file in /proc reports 0, one being written grows). TEXT is empty unless Ok.
Result ReadFile(const std::string& path, const Kind& kind, std::string& text);

// Reads what the open descriptor FD (a pipe, a terminal, a file: standard
// input) gives until its end, never beyond KIND.limit bytes. It waits for
// data as the descriptor does.
Result ReadStream(int fd, const Kind& kind, std::string& text);

}  // namespace engine::files
