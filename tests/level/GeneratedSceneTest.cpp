// The committed level scene is what tools/make_level_scene.py writes, and the
// generator reads the same per-level table the game plays by.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "level/LevelRules.h"

namespace fs = std::filesystem;

namespace {

// Set by the build, so the tests find the source tree from any working directory.
const fs::path kSource = WILDFANG_SOURCE_DIR;

// A status of -1 means that the command could not be started or did not exit by itself.
struct Output {
    int status = -1;
    std::string text;  // standard output and error together
};

// Reads to the end of the output before pclose waits for the command, so output larger than the
// buffer arrives whole.
Output runShell(const std::string& command) {
    Output out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.text.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and is reported as -1.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Keeps a path with spaces as one shell word. The path must not contain a single quote itself.
std::string quoted(const fs::path& p) {
    std::string q = "'";
    q += p.string();
    q += '\'';
    return q;
}

// Binary mode keeps the comparison byte for byte. A file that cannot be opened reads as empty
// text, so the caller tests for a missing file first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(GeneratedScene, CommittedLevelSceneAndTemplatesEqualTheGeneratorsOutput) {
    testsupport::TempDir out{"wildfang-scene"};
    ASSERT_FALSE(out.path().empty());
    const Output run = runShell("python3 " + quoted(kSource / "tools" / "make_level_scene.py") +
                                " --out " + quoted(out.path()));
    ASSERT_EQ(run.status, 0)
        << "tools/make_level_scene.py failed (is python3 installed? scripts/setup.sh "
           "installs it):\n"
        << run.text;

    std::vector<std::string> differ;
    int compared = 0;
    // Walks the generator's output and looks up the same relative path under scenes/. Differences
    // are collected rather than asserted one by one, so a single run names them all.
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), out.path());
        const fs::path committed = kSource / "scenes" / rel;
        ++compared;
        if (!fs::exists(committed)) {
            differ.push_back("scenes/" + rel.string() + " (missing)");
        } else if (readFile(committed) != readFile(entry.path())) {
            differ.push_back("scenes/" + rel.string());
        }
    }
    // With no files written there would be no differences either, and the test would pass without
    // comparing anything.
    EXPECT_GE(compared, 2) << "the generator wrote no scene and templates";
    std::string list;
    for (const auto& d : differ) list += "\n  " + d;
    EXPECT_TRUE(differ.empty())
        << "the committed files differ from what tools/make_level_scene.py writes:" << list
        << "\nrun `python3 tools/make_level_scene.py` and commit the result "
           "(never edit these files by hand)";
}

TEST(GeneratedScene, GeneratorReadsTheLevelTableTheGamePlaysBy) {
    // The command sits in double quotes, so the single quotes from quoted() reach Python and make
    // the path a string literal there. Bytecode writing is turned off before the import, which
    // keeps cache files out of the source tree.
    const Output run =
        runShell("python3 -c \"import sys; sys.dont_write_bytecode = True; sys.path.insert(0, " +
                 quoted(kSource / "tools") +
                 "); from level_rules import read_level_rules; "
                 "[print(r['killTarget'], r['healthPerSecond'], r['mission']) for r in "
                 "read_level_rules()]\"");
    ASSERT_EQ(run.status, 0) << run.text;
    std::istringstream rows(run.text);
    const char* const kMissionNames[] = {"None", "Rescue", "Escape",
                                         "Chase"};  // MissionKind's order
    int level = 0;
    int target = 0;
    float drain = 0;
    std::string mission;
    // Stops at the end of the text or at the first row that does not parse, such as a stray
    // message from Python.
    while (rows >> target >> drain >> mission) {
        // Must come before the lookups, as `level` indexes the game's table.
        ASSERT_LT(level, kLevelCount)
            << "tools/level_rules.py reads more rows than src/level/LevelRules.h holds";
        EXPECT_EQ(target, kLevelRules[level].killTarget) << "level " << level;
        EXPECT_FLOAT_EQ(drain, kLevelRules[level].healthPerSecond) << "level " << level;
        EXPECT_EQ(mission, kMissionNames[static_cast<int>(kLevelRules[level].mission)])
            << "level " << level;
        ++level;
    }
    // Catches a loop that stopped early, whether rows were missing or unreadable.
    EXPECT_EQ(level, kLevelCount) << run.text;
}
