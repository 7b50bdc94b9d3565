/*
 * Brings the engine up for a command in a fixed order, settings, then saved game, then screen, and
 * closes the saved game when the command is done.
 */
#include "AppSetup.h"

#include <CLI/CLI.hpp>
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

}  // namespace wildfang::app
