// The wildfang executable: the game in a window (`wildfang` alone, or
// `wildfang window`), `wildfang run` (scripted headless runs) and `wildfang
// play` (the game's main job without a window). The headless commands never
// touch the display or OpenGL.
#include <CLI/CLI.hpp>

#include "AppSetup.h"

int main(int argc, char** argv) {
    CLI::App app{"Wildfang: a wild creature loose in town, on the beach and in the harbour."};
    app.set_version_flag("--version", std::string("wildfang ") + WILDFANG_VERSION);
    app.require_subcommand(0, 1);
    wildfang::app::AddRunCommand(app);

    // ---- wildfang play (registered by the game, see app/Play.cpp)
    wildfang::app::AddPlayCommand(app);

    // ---- wildfang [window] (app/WindowCommand.cpp)
    wildfang::app::AddWindowCommand(app);

    CLI11_PARSE(app, argc, argv);

    if (wildfang::app::RunCommandChosen()) return wildfang::app::RunRunCommand();
    for (const auto* sub : app.get_subcommands())
        if (sub->get_name() == "play") return wildfang::app::RunPlayCommand();
    return wildfang::app::RunWindowCommand();
}
