// A program without the windowed client (wildfang_testbed): it runs
// scripts and levels headless only.
#include <CLI/CLI.hpp>
#include <iostream>

#include "AppSetup.h"

namespace wildfang::app {

void AddWindowCommand(CLI::App&) {}

int RunWindowCommand() {
    std::cerr << "error: this program has no window; use `run` or `play`\n";
    return 2;
}

}  // namespace wildfang::app
