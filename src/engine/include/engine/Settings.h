#pragma once
// Per-install settings: config/settings.json, each key overridable with
// --set KEY=VALUE. Secrets among them are never logged.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Settings {

// Loads FILE (a flat JSON object of strings, numbers and booleans). A file
// that is missing or does not parse logs one error line and leaves the
// built-in defaults.
void LoadFile(const std::string& file);
void Set(std::string_view key, std::string_view value);
std::string Get(std::string_view key, std::string_view fallback = "");
bool Has(std::string_view key);
const std::map<std::string, std::string, std::less<>>& All();
// The keys the game reads, which --set KEY=VALUE may override: those of the
// shipped settings file, scenes_dir (the folder of scene files) and
// open_urls ("true": URLs the game opens go to the desktop's opener).
const std::vector<std::string>& KnownKeys();
bool IsKnown(std::string_view key);
// True for keys whose values must never be logged or shown.
bool IsSecret(std::string_view key);
void Clear();

}  // namespace engine::Settings
