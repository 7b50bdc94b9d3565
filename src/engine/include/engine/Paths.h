#pragma once
// Where the game's data lives on disk.
#include <string>

namespace engine::paths {

// The folder of scene, template and clip files: $WILDFANG_SCENES, else the
// setting "scenes_dir", else the scenes/ folder of the source tree, else
// scenes/ beside the executable.
std::string ScenesDir();
// config/settings.json, found the same way ($WILDFANG_CONFIG for the file).
std::string SettingsFile();

}  // namespace engine::paths
