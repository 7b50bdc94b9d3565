#pragma once
// The windowed client as a module loaded at run time: the shipped program
// opens it only to open a window, so that headless runs never load SDL and
// what stands behind it. The module lies next to the program.
#include <string>

#include "client/Window.h"

namespace engine::client {

// The file name of the module, next to the program.
inline constexpr const char* kWindowModuleFile = "wildfang_window.so";
// The name of its entry point: int (const WindowOptions*, WindowHooks*).
inline constexpr const char* kWindowModuleEntry = "wildfang_run_window";
using WindowModuleEntry = int (*)(const WindowOptions*, WindowHooks*);

}  // namespace engine::client
