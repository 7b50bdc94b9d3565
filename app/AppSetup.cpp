#include "app/AppSetup.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/Engine.h"
#include "engine/Paths.h"

namespace wildfang::app {

void Startup(const std::string& dataDir, const std::vector<std::pair<std::string, std::string>>& settings,
             int screenWidth, int screenHeight) {
    engine::Settings::LoadFile(engine::paths::SettingsFile());
    for (const auto& [k, v] : settings) engine::Settings::Set(k, v);
    engine::Prefs::Open(dataDir.empty() ? engine::Prefs::DefaultDataDir() : dataDir);
    (void)screenWidth;
    (void)screenHeight;
}

void Shutdown() { engine::Prefs::Close(); }

namespace {
struct PlayOptions {
    CLI::App* cmd = nullptr;
} gPlay;
}  // namespace

void AddPlayCommand(CLI::App& app) {
    gPlay.cmd = app.add_subcommand("play", "Play a level without a window");
}

int RunPlayCommand() {
    std::cerr << "wildfang play: not available yet\n";
    return 2;
}

}  // namespace wildfang::app
