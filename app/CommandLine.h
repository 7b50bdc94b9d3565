#pragma once
// Option checks and error handling for the executable's command line, so
// that every mistake is answered in words:
//
//   error: --seconds: expected a number of seconds ≥ 0, got 'abc'
//   error: 'paly' is not a wildfang command (did you mean 'play'?)
//
// CLI11's own range checks print their bounds in full (a 300-digit number
// for "non-negative"); these say what is expected instead.
#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

namespace wildfang::app {

// A finite number ≥ MIN (> MIN when not INCLUSIVE). EXPECTED names it in the
// error, e.g. "a number of seconds ≥ 0".
CLI::Validator RealAtLeast(const std::string& expected, double min, bool inclusive);

// A finite number in MIN..MAX.
CLI::Validator RealIn(const std::string& expected, double min, double max);

// A whole number in MIN..MAX.
CLI::Validator IntegerIn(const std::string& expected, long min, long max);

// Any text OK accepts.
CLI::Validator TextMatching(const std::string& expected,
                            std::function<bool(const std::string&)> ok);

// A --set KEY=VALUE: KEY one of the game's settings (a typo is answered
// with the nearest one).
CLI::Validator SettingAssignment();

// The creatures of the level scene's roster (GameManager's MainPlayers, as
// tools/make_level_scene.py writes it): 0 the dinosaur, 1 the crocodile, 2
// the snake, 3 the second dinosaur.
inline constexpr int kCreatureCount = 4;

// A creature index of the roster. Checked with the command line, before the
// choice is stored as the player's creature.
CLI::Validator CreatureIndex();

// A data directory: any path but the empty one, which would otherwise mean
// the game's normal saved game (an unset variable in `--data-dir "$DIR"`).
CLI::Validator DataDir();

// "1280x720" into W and H: both whole numbers of pixels, 1 to 16384.
bool ParseSize(const std::string& text, int& w, int& h);

// A WxH size in pixels; EXPECTED names it in the error.
CLI::Validator SizeInPixels(const std::string& expected);

// The help lines on the saved game: where it is and how to start fresh.
std::string DataDirHelp();

// Parses the command line. Returns an exit status when the program should
// stop here (0 after --help or --version, 2 after a mistake, which is
// written to standard error), or nothing to go on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace wildfang::app
