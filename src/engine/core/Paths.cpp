/*
 * Finds the scenes folder and the settings file. A non-empty environment variable wins; for the
 * scenes a setting comes next. After that the source tree, the program's folder and its parent
 * folder are tried in this order.
 */
#include "engine/Paths.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Settings.h"

namespace engine::paths {

namespace fs = std::filesystem;

namespace {
std::string exeDir() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    // Falls back to the working directory when the link cannot be read.
    return ec ? std::string(".") : p.parent_path().string();
}

std::string firstExisting(std::initializer_list<std::string> candidates) {
    std::error_code ec;
    for (const auto& c : candidates)
        if (!c.empty() && fs::exists(c, ec)) return c;
    // With no match the first candidate is returned, so the result may name a path that does not
    // exist.
    return *candidates.begin();
}
}  // namespace

std::string ScenesDir() {
    if (const char* env = std::getenv("WILDFANG_SCENES"); env && *env) return env;
    // Asked afresh on each call; only the search below is remembered.
    std::string s = Settings::Get("scenes_dir");
    if (!s.empty()) return s;
    // Looked for once: every template copy asks.
    static const std::string found =
        firstExisting({std::string(WILDFANG_SOURCE_DIR) + "/scenes", exeDir() + "/scenes", exeDir() + "/../scenes"});
    return found;
}

std::string SettingsFile() {
    if (const char* env = std::getenv("WILDFANG_CONFIG"); env && *env) return env;
    return firstExisting({std::string(WILDFANG_SOURCE_DIR) + "/config/settings.json", exeDir() + "/config/settings.json",
                          exeDir() + "/../config/settings.json"});
}

}  // namespace engine::paths
