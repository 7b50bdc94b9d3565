// `wildfang run`: a scripted headless run. The script's own header lines
// ("# args:", "# exit:") are read here, so that a scenario file runs the same
// by hand as under ctest: options given on the command line win over the
// header's, and a header's "# exit: N" makes a run that ends with N a success.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "AppSetup.h"
#include "CommandLine.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Runner.h"

namespace wildfang::app {

namespace {

// The runner's options as written, before they are checked.
struct RunArgs {
    std::string dataDir;
    double dt = 1.0 / 60.0;
    std::string scene;
    std::string screen = "1280x720";
    std::vector<std::string> sets;
    std::string script;  // empty: none given
};

struct RunCommand {
    CLI::App* cmd = nullptr;
    RunArgs args;
} gRun;

// The options, for the command line and for a script's '# args:' line alike.
void addRunOptions(CLI::App& app, RunArgs& a) {
    app.add_option("--data-dir", a.dataDir,
                   "Folder of the saved game (created when missing; default below)")
        ->type_name("DIR")
        ->check(DataDir());
    app.add_option("--dt", a.dt, "Length of every frame in seconds, 0.000001 to 1 (default 1/60)")
        ->type_name("SECONDS")
        ->check(RealIn("a frame length in seconds from 0.000001 to 1", engine::World::kMinFrameLength,
                       engine::World::kMaxFrameLength));
    app.add_option("--scene", a.scene, "First scene, by name or build index (default: index 0)")
        ->type_name("NAME|INDEX");
    app.add_option("--screen", a.screen, "Screen size in pixels (default 1280x720)")
        ->type_name("WxH")
        ->check(SizeInPixels("a screen size WxH in pixels, e.g. 1280x720"));
    app.add_option("--set", a.sets, "Override one game setting (repeatable)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false)
        ->check(SettingAssignment());
}

// Reads the script at PATH ("-": standard input). False, with WHY, when it
// cannot run: a directory, FIFO or device, a file that cannot be read or is
// too large, or one with no command.
bool readScript(const std::string& path, std::string& text, std::string& why) {
    namespace files = engine::files;
    // Errors about a file follow its path; those about standard input name it.
    const std::string name = path == "-" ? std::string("the script on standard input") : "the file";
    const files::Result read = path == "-" ? files::ReadStream(STDIN_FILENO, files::kRunScript, text)
                                           : files::ReadFile(path, files::kRunScript, text);
    if (read.status == files::Status::CannotOpen) {
        why = "cannot read the file (" + read.cause + ")";
        return false;
    }
    if (!read.ok()) {
        why = path == "-" ? name + " " + read.why : read.why;
        return false;
    }
    text = engine::runner::ScriptText(std::move(text));
    if (text.empty()) {
        why = name + " is empty";
        return false;
    }
    if (!engine::runner::HasCommand(text)) {
        why = name + " holds no command, only comments and blank lines";
        return false;
    }
    return true;
}

// How an error about the script as a whole starts: the file's path, or
// "script 0" for standard input.
std::string wholeScriptPrefix(const std::string& path) {
    return path == "-" ? "error: script 0: " : "error: " + path + ": ";
}

// The runner's options from the header's ARGS, then those the command line gave.
bool mergeOptions(const std::vector<std::string>& headerArgs, engine::runner::Options& opt,
                  std::string& why) {
    RunArgs header;
    CLI::App parser{"# args:"};
    addRunOptions(parser, header);
    try {
        std::vector<std::string> reversed(headerArgs.rbegin(), headerArgs.rend());
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        why = std::string("the script's '# args:' line: ") + e.what();
        return false;
    }
    const RunArgs& given = gRun.args;
    auto pick = [&](const char* name, const auto& fromCommandLine, const auto& fromHeader) {
        return gRun.cmd->count(name) ? fromCommandLine : fromHeader;
    };
    opt.dataDir = pick("--data-dir", given.dataDir, header.dataDir);
    opt.dt = pick("--dt", given.dt, header.dt);
    opt.scene = pick("--scene", given.scene, header.scene);
    const std::string screen = pick("--screen", given.screen, header.screen);
    if (!ParseSize(screen, opt.screenWidth, opt.screenHeight)) {
        why = "--screen takes WxH, e.g. 1280x720, not '" + screen + "'";
        return false;
    }
    std::vector<std::string> sets = header.sets;
    sets.insert(sets.end(), given.sets.begin(), given.sets.end());
    for (const auto& kv : sets) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            why = "--set takes KEY=VALUE, not '" + kv + "'";
            return false;
        }
        opt.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }
    return true;
}

}  // namespace

CLI::App* AddRunCommand(CLI::App& app) {
    gRun.cmd =
        app.add_subcommand("run", "Play the game headless, frame by frame, driven by a script");
    gRun.cmd->footer(
        "A script may start with '# args: OPTIONS' (the command line's own win over them)\n"
        "and '# exit: N' (the exit status it expects). Exit status: 0 when every check\n"
        "passed, 1 when one failed, 2 when the script cannot run.\n" +
        DataDirHelp());
    addRunOptions(*gRun.cmd, gRun.args);
    gRun.cmd
        ->add_option("script", gRun.args.script,
                     "Script file, or - for standard input (read too when none is given and input is piped)")
        ->type_name("SCRIPT");
    return gRun.cmd;
}

int RunRunCommand() {
    std::string path = gRun.args.script;
    if (path.empty()) {
        // Nobody types a script at a terminal by accident: say how to give one.
        if (::isatty(STDIN_FILENO)) {
            std::cerr << "usage: wildfang run [OPTIONS] SCRIPT\n"
                         "       wildfang run [OPTIONS] - < SCRIPT\n"
                         "Plays the game headless, driven by the script's commands; '-' (or input\n"
                         "piped in) reads the script from standard input.\n"
                         "Run 'wildfang run --help' for the options.\n";
            return 2;
        }
        path = "-";
    }
    std::string text, why;
    if (!readScript(path, text, why)) {
        std::cerr << wholeScriptPrefix(path) << why << "\n";
        return 2;
    }
    const engine::runner::Header header = engine::runner::ReadHeader(text);
    engine::runner::Options opt;
    if (!header.error.empty()) why = header.error;
    if (!why.empty() || !mergeOptions(header.args, opt, why)) {
        std::cerr << "error: script 0: " << why << "\n";
        return 2;
    }
    if (path != "-") opt.scriptPath = path;
    opt.keepWorldAtEnd = !FreesAtExit();
    // Everything the run logs, from the opening of the saved game on, comes
    // out in the runner's form.
    engine::runner::InstallLogSink(std::cout);
    if (!Startup(opt.dataDir, opt.settings, opt.screenWidth, opt.screenHeight, "script 0: ")) {
        engine::log::SetSink({});
        return 2;
    }
    std::istringstream script(text);
    const int status = engine::runner::Run(opt, script, std::cout, std::cerr);
    // The summary stays the last line of the output: what closing the saved
    // game has to say (changes that could not be saved) goes to standard error.
    engine::log::SetSink([](engine::log::Level level, std::string_view text) {
        if (level == engine::log::Level::Error) std::cerr << "error: " << text << "\n";
    });
    Shutdown();
    engine::log::SetSink({});
    if (header.expectedExit < 0) return EndProcess(status);
    if (status == header.expectedExit) return EndProcess(0);
    std::cerr << "error: the script expects exit status " << header.expectedExit
              << " ('# exit:'); the run ended with " << status << "\n";
    return EndProcess(1);
}

}  // namespace wildfang::app
