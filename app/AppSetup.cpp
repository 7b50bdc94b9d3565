#include "AppSetup.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/Engine.h"
#include "engine/Paths.h"

namespace wildfang::app {

bool Startup(const std::string& dataDir,
             const std::vector<std::pair<std::string, std::string>>& settings, int screenWidth,
             int screenHeight, const std::string& what) {
    engine::Settings::LoadFile(engine::paths::SettingsFile());
    for (const auto& [k, v] : settings) engine::Settings::Set(k, v);
    const std::string dir = dataDir.empty() ? engine::Prefs::DefaultDataDir() : dataDir;
    if (engine::Prefs::Open(dir) == engine::Prefs::Opened::InUse) {
        // Closed here because callers of a failed start return at once, without calling Shutdown.
        engine::Prefs::Close();
        std::cerr << "error: " << what << "the saved game in " << dir
                  << " is in use by another program; close it and start again\n";
        return false;
    }
    engine::Screen::SetResolution(screenWidth, screenHeight);
    return true;
}

void Shutdown() {
    engine::Prefs::Close();
}

bool FreesAtExit() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

int EndProcess(int status) {
    if (FreesAtExit()) return status;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Freeing a level's worth of objects one by one at the end would cost
    // as much as a frame of play; the system takes the memory back at once.
    std::_Exit(status);
}

}  // namespace wildfang::app
