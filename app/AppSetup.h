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
// the screen size. False when the saved game is held by another program, so
// that nothing the run changed would be saved: the error is written to
// standard error (after the store's own error line) and the command stops
// with exit status 2. WHAT prefixes the error ("script 0: " for a run).
bool Startup(const std::string& dataDir,
             const std::vector<std::pair<std::string, std::string>>& settings, int screenWidth,
             int screenHeight, const std::string& what = "");
void Shutdown();

// Whether this build checks for leaks when the process ends (the sanitizer
// builds): then everything is freed before, so that whatever is left is a
// leak.
bool FreesAtExit();
// Ends the process with STATUS once standard output and error are written
// out, without tearing anything down (the saved game must be closed first).
// In a build that frees at exit it only returns STATUS, for main to return.
int EndProcess(int status);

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
