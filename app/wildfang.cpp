// The wildfang executable: `wildfang run` (scripted headless runs) and
// `wildfang play` (the game's main job without a window).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "AppSetup.h"
#include "engine/Engine.h"
#include "engine/Runner.h"

namespace {

bool parseScreen(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Wildfang: a wild creature loose in town, on the beach and in the harbour."};
    app.set_version_flag("--version", std::string("wildfang ") + WILDFANG_VERSION);
    app.require_subcommand(1);

    // ---- wildfang run
    auto* run = app.add_subcommand("run", "Play the game headless, frame by frame, driven by a script");
    engine::runner::Options opt;
    std::string screen = "1280x720";
    std::vector<std::string> sets;
    std::string scriptPath = "-";
    run->add_option("--data-dir", opt.dataDir, "Folder of the saved game (created when missing)");
    run->add_option("--dt", opt.dt, "Length of every frame in seconds (default 1/60)")->check(CLI::PositiveNumber);
    run->add_option("--scene", opt.scene, "First scene, by name or build index (default: index 0)");
    run->add_option("--screen", screen, "Screen size in pixels, WxH (default 1280x720)");
    run->add_option("--set", sets, "Override one game setting, KEY=VALUE")->allow_extra_args(false);
    run->add_option("script", scriptPath, "Script file, or - for standard input");

    // ---- wildfang play (registered by the game, see app/Play.cpp)
    wildfang::app::AddPlayCommand(app);

    CLI11_PARSE(app, argc, argv);

    if (*run) {
        if (!parseScreen(screen, opt.screenWidth, opt.screenHeight)) {
            std::cerr << "error: --screen takes WxH, e.g. 1280x720\n";
            return 2;
        }
        for (const auto& kv : sets) {
            auto eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "error: --set takes KEY=VALUE, not '" << kv << "'\n";
                return 2;
            }
            opt.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        }
        wildfang::app::Startup(opt.dataDir, opt.settings, opt.screenWidth, opt.screenHeight);
        int status;
        if (scriptPath == "-") {
            status = engine::runner::Run(opt, std::cin, std::cout, std::cerr);
        } else {
            std::ifstream in(scriptPath);
            if (!in) {
                std::cerr << "error: script 0: cannot read " << scriptPath << "\n";
                return 2;
            }
            status = engine::runner::Run(opt, in, std::cout, std::cerr);
        }
        wildfang::app::Shutdown();
        return status;
    }
    return wildfang::app::RunPlayCommand();
}
