// The wildfang executable: `wildfang run` (scripted headless runs) and
// `wildfang play` (the game's main job without a window).
#include <CLI/CLI.hpp>

#include "AppSetup.h"

int main(int argc, char** argv) {
    CLI::App app{"Wildfang: a wild creature loose in town, on the beach and in the harbour."};
    app.set_version_flag("--version", std::string("wildfang ") + WILDFANG_VERSION);
    app.require_subcommand(1);
    wildfang::app::AddRunCommand(app);
    wildfang::app::AddPlayCommand(app);

    CLI11_PARSE(app, argc, argv);

    if (wildfang::app::RunCommandChosen()) return wildfang::app::RunRunCommand();
    return wildfang::app::RunPlayCommand();
}
