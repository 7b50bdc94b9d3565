// The wildfang executable: the game in a window (`wildfang` alone, or
// `wildfang window`), `wildfang run` (scripted headless runs) and `wildfang
// play` (the game's main job without a window). The headless commands never
// touch the display or OpenGL.
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <optional>

#include "AppSetup.h"
#include "CommandLine.h"

int main(int argc, char** argv) {
    // A level load makes and frees blocks of hundreds of kilobytes (lists
    // that grow, parsed files): kept in the heap and reused rather than
    // mapped and unmapped each time, they cost no fresh pages.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    CLI::App app{"Wildfang: a wild creature loose in town, on the beach and in the harbour.",
                 "wildfang"};
    app.set_version_flag("--version", std::string("wildfang ") + WILDFANG_VERSION);
    app.require_subcommand(0, 1);
    app.footer(wildfang::app::DataDirHelp());
    const CLI::App* run = wildfang::app::AddRunCommand(app);

    // ---- wildfang play (registered by the game, see app/Play.cpp)
    const CLI::App* play = wildfang::app::AddPlayCommand(app);

    // ---- wildfang [window] (app/WindowCommand.cpp)
    wildfang::app::AddWindowCommand(app);

    if (std::optional<int> status = wildfang::app::ParseCommandLine(app, argc, argv))
        return *status;

    if (run->parsed()) return wildfang::app::RunRunCommand();
    if (play->parsed()) return wildfang::app::RunPlayCommand();
    return wildfang::app::RunWindowCommand();
}
