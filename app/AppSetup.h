#pragma once
// Start-up shared by the executable's commands: settings, the saved game and
// the screen.
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace wildfang::app {

// Loads config/settings.json, applies the overrides, opens the preference
// store in DATADIR (the game's normal data directory when empty) and sets
// the screen size.
void Startup(const std::string& dataDir,
             const std::vector<std::pair<std::string, std::string>>& settings, int screenWidth,
             int screenHeight);
void Shutdown();

// `wildfang play`: adds the command and its options; RunPlayCommand runs it
// once parsed.
CLI::App* AddPlayCommand(CLI::App& app);
int RunPlayCommand();

// `wildfang run`: the same, for a scripted run.
CLI::App* AddRunCommand(CLI::App& app);
int RunRunCommand();

// `wildfang` alone and `wildfang window` (app/WindowCommand.cpp; a program
// without the windowed client has app/NoWindow.cpp instead).
void AddWindowCommand(CLI::App& app);
int RunWindowCommand();

}  // namespace wildfang::app
