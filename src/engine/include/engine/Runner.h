#pragma once
// `wildfang run`: plays the game without a window, frame by frame, driven by a
// script. See README.md for the commands and references.
//
// Every command is in one table: the runner's own (frames, expect, set, ...)
// and those of the devices, which register their commands, reference roots
// and component members here, next to the device.
#include <functional>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Value.h"

namespace engine {
class World;
class Component;
struct ClassInfo;
}  // namespace engine

namespace engine::runner {

// The bounds of a script's numbers, as its error lines state them: the
// frames one command (`frames`, `seconds`, `until ... within`) may run, and
// the largest index a reference may take.
inline constexpr long kMaxFramesPerCommand = 1000000;
inline constexpr long kMaxIndex = 2147483647;

struct Options {
    std::string dataDir;  // empty: the game's normal data directory
    double dt = 1.0 / 60.0;
    std::string scene;  // empty: build index 0
    int screenWidth = 1280;
    int screenHeight = 720;
    std::vector<std::pair<std::string, std::string>> settings;
    // The most frames the whole run may play (0: no limit); a command that
    // would play more ends the run as a script error (exit 2).
    long maxFrames = 0;
    // The script's file (empty: standard input). A line at fault is then
    // also shown as "PATH:LINE: the line", the form editors jump to.
    std::string scriptPath;
    // For a caller that ends the process right after the run: the world is
    // left as it is at the end, not torn down object by object (its
    // shutdown callbacks are skipped with it; they log nothing, and none
    // writes to the saved game). The caller ends the process without
    // freeing anything either.
    bool keepWorldAtEnd = false;
};

// A readable (and maybe writable) value a reference names.
struct Place {
    std::function<Value()> get;
    std::function<std::string(const Value&)> set;  // empty when read-only; returns what is wrong
};

class Script;

// What a command sees: the world, the frame length, and a way to run frames
// and to resolve references.
struct Context {
    World& world;
    double dt;  // the length of the frames that follow
    std::function<void(long frames)> runFrames;
    std::function<std::string(const std::string& ref, Place& out)> resolve;
    // Sets the length of the frames that follow (seconds, > 0).
    std::function<void(double seconds)> setFrameTime;
    int line = 0;      // the script's line number
    std::string text;  // the line as written, comment and spaces trimmed
    Script* script = nullptr;  // the runner's own commands work on it
};

// A command handler returns an empty string, or what is wrong (exit 2).
using CommandFn = std::function<std::string(Context&, const std::vector<std::string>& args)>;
void RegisterCommand(const std::string& name, CommandFn fn);

// A root reference without members of its own ("audio.volume").
void RegisterRoot(const std::string& name, Place place);

// Extra members of a component class ("param:NAME" of an animator). Returns
// false when MEMBER is not one of them.
using MemberFn = std::function<bool(Component&, const std::string& member, Place& out)>;
void RegisterMember(const ClassInfo& cls, MemberFn fn);

// Formats a value as the runner prints it.
std::string Format(const Value& v);

// What a script says about its own run in the comment lines before its first
// command: "# args: OPTIONS" (runner options, as on the command line; each
// such line adds to them) and "# exit: N" (the exit status the script expects:
// a run that ends with N reports success, any other status failure).
struct Header {
    std::vector<std::string> args;
    int expectedExit = -1;  // -1: none given
    std::string error;      // a header line that does not parse
};
Header ReadHeader(const std::string& script);

// A script as read from its file, as the runner reads it: without a UTF-8
// byte-order mark at its start, and with CR LF and lone CR line ends made
// LF, so a script saved by any editor reads as the same script.
std::string ScriptText(std::string raw);

// Whether TEXT holds a command (a line other than blanks and comments).
bool HasCommand(const std::string& text);

// Runs SCRIPT; returns the exit status (0 passed, 1 an expectation failed,
// 2 the script cannot run).
int Run(const Options& options, std::istream& script, std::ostream& out, std::ostream& err);

// Commands one line at a time on a world that a program runs itself (the
// browser page's hook for tests and tools), through the same command table
// as Run. Commands that play frames play them on that world at the
// session's frame length, inside the call.
class Session {
public:
    Session(World& world, double dt = 1.0 / 60.0);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Runs LINE as the next line of a script and returns what it printed:
    // its output lines, the log lines written meanwhile ("log: ...",
    // "error: ..."), and "error: script N: ..." when it cannot run. A blank
    // or comment line prints nothing. Restores the log sink afterwards
    // (to the default one).
    std::string RunLine(const std::string& line);

private:
    std::unique_ptr<Script> script_;
    std::unique_ptr<std::ostringstream> out_;
    int lineNo_ = 0;
};

// The log sink of a run: each line as "log: TEXT" or "error: TEXT" on OUT.
// Install it before anything that may log (opening the saved game), so that
// every line of the run comes out in that form.
void InstallLogSink(std::ostream& out);

}  // namespace engine::runner

// Registers runner extensions from a static initialiser.
#define WF_RUNNER_EXTENSION(name) \
    static void name();           \
    static const int name##_registered = (name(), 0); \
    static void name()
