#pragma once
// `wildfang run`: plays the game without a window, frame by frame, driven by a
// script. See README.md for the commands and references.
//
// Parts of the engine that add devices register their own script commands,
// reference roots and component members here, next to the device.
#include <functional>
#include <iosfwd>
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

struct Options {
    std::string dataDir;  // empty: the game's normal data directory
    double dt = 1.0 / 60.0;
    std::string scene;  // empty: build index 0
    int screenWidth = 1280;
    int screenHeight = 720;
    std::vector<std::pair<std::string, std::string>> settings;
};

// A readable (and maybe writable) value a reference names.
struct Place {
    std::function<Value()> get;
    std::function<std::string(const Value&)> set;  // empty when read-only; returns what is wrong
};

class Script;

// What a command sees: the world, the frame length, and a way to run frames.
struct Context {
    World& world;
    double dt;
    std::function<void(long frames)> runFrames;
    std::function<std::string(const std::string& ref, Place& out)> resolve;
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

// Runs SCRIPT; returns the exit status (0 passed, 1 an expectation failed,
// 2 the script cannot run).
int Run(const Options& options, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace engine::runner

// Registers runner extensions from a static initialiser.
#define WF_RUNNER_EXTENSION(name) \
    static void name();           \
    static const int name##_registered = (name(), 0); \
    static void name()
