#include "AppSetup.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/Engine.h"
#include "engine/Paths.h"

namespace wildfang::app {

void Startup(const std::string& dataDir,
             const std::vector<std::pair<std::string, std::string>>& settings, int screenWidth,
             int screenHeight) {
    engine::Settings::LoadFile(engine::paths::SettingsFile());
    for (const auto& [k, v] : settings) engine::Settings::Set(k, v);
    engine::Prefs::Open(dataDir.empty() ? engine::Prefs::DefaultDataDir() : dataDir);
    engine::Screen::SetResolution(screenWidth, screenHeight);
}

void Shutdown() {
    engine::Prefs::Close();
}

}  // namespace wildfang::app
