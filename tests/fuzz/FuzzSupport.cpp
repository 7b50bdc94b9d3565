#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "engine/Settings.h"
#include "engine/devices/services/UrlOpener.h"

// The fuzz programs are linked with --wrap=dlopen: the web library, which the
// engine loads with the first request, is never there, so a request that an
// input manages to start fails at once instead of leaving the machine.
extern "C" void* __real_dlopen(const char* file, int flags);
extern "C" void* __wrap_dlopen(const char* file, int flags) {
    if (file && std::strstr(file, "libcurl")) return nullptr;
    return __real_dlopen(file, flags);
}

namespace fuzz {

namespace {
struct Scratch {
    std::string path;
    ~Scratch() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
Scratch& scratch() {
    static Scratch s;
    return s;
}
}  // namespace

const std::string& ScratchDir() {
    Scratch& s = scratch();
    if (s.path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wildfang-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        s.path = pattern;
    }
    return s.path;
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // FUZZ_VERBOSE=1 shows the log, to see what an input does.
    const char* verbose = std::getenv("FUZZ_VERBOSE");
    if (!verbose || !*verbose || *verbose == '0') engine::log::SetSink([](engine::log::Level, std::string_view) {});
    engine::services::SetOpener([](const std::string&) {});
    engine::Settings::Clear();
}

void ResetState() {
    for (const auto& [key, value] : engine::platform::SavedGameSnapshot()) engine::Prefs::DeleteKey(key);
    engine::log::Clear();
}

}  // namespace fuzz
