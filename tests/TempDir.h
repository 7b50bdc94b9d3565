#pragma once
// A fresh folder under $TMPDIR (or /tmp) for one test, removed with
// everything in it. path() is empty when none could be made.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "wildfang-test") {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base && *base ? base : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
