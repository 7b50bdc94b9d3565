// The wildfang command line, run as a newcomer runs it: mistakes are
// answered in words with exit status 2, the help says what the defaults mean
// and where the saved game lives, and `play` says what it really plays.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// The program under test: ctest names it; run by hand, the one built next
// to this test binary.
std::string program() {
    // A variable that is set but empty counts as unset, so the program beside the test binary is
    // used instead.
    if (const char* bin = std::getenv("WILDFANG_TEST_BIN"); bin && *bin) return bin;
    // On Linux this link leads to the running test binary, so the result does not depend on the
    // working directory.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "wildfang").string();
}

// The longest run of digits in TEXT (a bound printed in full is hundreds).
std::size_t longestDigitRun(const std::string& text) {
    // `run` is the length of the digit run ending at the current character; any other character, a
    // decimal point included, resets it. "0.000001 to 1" gives 6, from the digits after the point.
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The -1 lies outside the exit codes 0 to 255, so a run that did not exit normally matches no
// status a test expects.
struct Result {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as empty text, just like an empty file.
std::string slurp(const fs::path& p) {
    std::string text;
    if (FILE* f = std::fopen(p.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Runs `wildfang ARGS` with XDG_DATA_HOME set to a folder of its own, so
// that no run touches the real saved game.
class CommandLine : public ::testing::Test {
protected:
    // ARGS goes into the shell command unquoted, so the shell splits it into words and '' in a
    // case becomes an empty argument. Each call overwrites the out and err files of the one
    // before, which is why their text is copied into the Result. Standard input is /dev/null, so
    // the program cannot wait for typing.
    Result Run(const std::string& args) {
        const fs::path out = dir.path() / "out", err = dir.path() / "err";
        const std::string command = "XDG_DATA_HOME='" + xdg().string() + "' '" + program() + "' " +
                                    args + " >'" + out.string() + "' 2>'" + err.string() +
                                    "' </dev/null";
        // This is a wait status, not an exit code: on Linux an exit with 2 arrives as 512, hence
        // the macros below.
        const int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    // The fixture never creates this folder, so finding it after a run means that the run made it.
    fs::path xdg() const { return dir.path() / "xdg"; }

    // GoogleTest builds a new fixture for each test, so tests share no files, while the runs
    // within one test do.
    testsupport::TempDir dir{"wildfang-cli"};
};

TEST_F(CommandLine, MistakesAreAnsweredInWordsWithStatus2) {
    struct Case {
        const char* args;
        // Matched as a substring right after "error: ", so an entry may stop before the message
        // ends, as the lists of commands and settings do.
        const char* says;  // on standard error
    };
    const Case cases[] = {
        {"play --seconds abc", "--seconds: expected a number of seconds ≥ 0, got 'abc'"},
        {"play --seconds -1", "--seconds: expected a number of seconds ≥ 0, got '-1'"},
        {"play --seconds inf", "--seconds: expected a number of seconds ≥ 0, got 'inf'"},
        {"play --level 21", "--level: expected a level index 0..20, got '21'"},
        {"play --level 1.5", "--level: expected a level index 0..20, got '1.5'"},
        {"play --creature -1", "--creature: expected a creature index 0..3, got '-1'"},
        {"play --creature 5", "--creature: expected a creature index 0..3, got '5'"},
        {"play --creature 99999999999",
         "--creature: expected a creature index 0..3, got '99999999999'"},
        {"window --creature 4", "--creature: expected a creature index 0..3, got '4'"},
        {"play --data-dir ''", "--data-dir: expected a folder for the saved game, got ''"},
        {"run --data-dir ''", "--data-dir: expected a folder for the saved game, got ''"},
        {"play --level", "--level: needs a value"},
        {"play --nope", "unknown option '--nope'"},
        {"run --dt 0", "--dt: expected a frame length in seconds from 0.000001 to 1, got '0'"},
        {"run --dt -0.5", "--dt: expected a frame length in seconds from 0.000001 to 1, got '-0.5'"},
        {"run --screen 1280",
         "--screen: expected a screen size WxH in pixels, e.g. 1280x720, got '1280'"},
        {"run --screen 0x720",
         "--screen: expected a screen size WxH in pixels, e.g. 1280x720, got '0x720'"},
        {"run --set novalue", "--set: expected KEY=VALUE, got 'novalue'"},
        {"paly", "'paly' is not a wildfang command (did you mean 'play'?)"},
        {"launch", "'launch' is not a wildfang command; the commands are run, play"},
        {"--level 3 play", "--level goes after the command: 'wildfang play --level ...'"},
        {"--level 30", "--level: expected a level index 0..20, got '30'"},
        {"window --frames 0", "--frames: expected a number of frames from 1 to 1000000, got '0'"},
        // No more than one runner command may play.
        {"window --frames 1000001",
         "--frames: expected a number of frames from 1 to 1000000, got '1000001'"},
        {"window --frames 1000000000",
         "--frames: expected a number of frames from 1 to 1000000, got '1000000000'"},
        {"window --size 640",
         "--size: expected a window size WxH in pixels, e.g. 1280x720, got '640'"},
        {"--seconds 5 play",
         "--seconds is an option of a command: put it after the command, e.g. 'wildfang play"},
        {"play --data-dir a --data-dir b", "--data-dir is given 2 times; give it once"},
        {"run --dt 0.1 --dt 0.2", "--dt is given 2 times; give it once"},
        {"play --levl 3", "unknown option '--levl' (did you mean '--level'?)"},
        {"play --Creature=1", "unknown option '--Creature' (did you mean '--creature'?)"},
        {"--levl 3 play", "unknown option '--levl' (did you mean '--level'?)"},
        {"window --clik btnOk", "unknown option '--clik' (did you mean '--click'?)"},
        {"run --set bogus=1", "--set: 'bogus' is not a setting; the settings are"},
        {"run --set scene_dir=tests/scenes",
         "--set: 'scene_dir' is not a setting (did you mean 'scenes_dir'?)"},
        {"play --skip-unwinnable", "--skip-unwinnable requires --autopilot"},
    };
    // The checks are EXPECTs, so one bad case does not hide the rest. The cases share one xdg()
    // folder, though: once a case creates it, the last check fails for each later case too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("error: ") + c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << "points to the help: " << r.err;
        // Leaves room for the longest number a case passes in, the 11 digits of 99999999999, which
        // the message echoes.
        EXPECT_LT(longestDigitRun(r.err), 12u) << "a bound in full: " << r.err;
        EXPECT_FALSE(fs::exists(xdg())) << "a mistake opened the saved game";
    }
}

TEST_F(CommandLine, HelpSaysWhatTheDefaultsMeanAndWhereTheSavedGameIs) {
    for (const char* args : {"--help", "play --help", "run --help"}) {
        SCOPED_TRACE(args);
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0);
        // The help must name the folder that this run's XDG_DATA_HOME leads to, not a fixed
        // default path.
        EXPECT_NE(r.out.find((xdg() / "wildfang").string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("To start fresh, delete that folder"), std::string::npos) << r.out;
    }
    const Result play = Run("play --help");
    EXPECT_NE(play.out.find("--seconds S"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("0: no limit"), std::string::npos) << play.out;
    EXPECT_NE(play.out.find("Without it the creature stays where it is"), std::string::npos) << play.out;
}

TEST_F(CommandLine, PlaySaysWhatPlaysAndKeepsThePlayersOwnCreature) {
    const std::string data = (dir.path() / "data").string();
    const fs::path script = dir.path() / "script.wfs";
    // Runs a one-line script on the shared data folder and returns its exit status, so the same
    // helper both stores the preference and checks it. The folder is what carries the value from
    // one process to the next.
    const auto storedCreature = [&](const char* check) {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fprintf(f, "%s\n", check);
        // Closing flushes the buffered line to disk before the program reads the script.
        std::fclose(f);
        return Run("run --data-dir '" + data + "' '" + script.string() + "'").status;
    };
    // 1 differs from the creatures 3, 0 and 5 asked for below, so any of them left in the store
    // would show at the end. If storing fails, the remaining checks prove nothing, hence the
    // ASSERT.
    ASSERT_EQ(storedCreature("set pref currentGun int 1"), 0);

    Result r = Run("play --creature 3 --seconds 0.1 --data-dir '" + data + "'");
    EXPECT_EQ(r.status, 1) << "the time limit came first";
    // Compares the first output line only; without a newline, find gives npos and the whole output
    // is compared. Level 0 is what plays when no --level is given.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "level 0, creature 3") << "the whole roster plays";
    r = Run("play --level 4 --creature 0 --autopilot --seconds 0.1 --data-dir '" + data + "'");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "level 4, creature 0, autopilot");
    r = Run("play --creature 5 --data-dir '" + data + "'");
    EXPECT_EQ(r.status, 2);
    // Checked once, after all three runs, so a failure does not tell which of them changed the
    // value.
    EXPECT_EQ(storedCreature("expect pref currentGun == 1"), 0)
        << "the player's own choice is stored again, and a rejected one never";
}

TEST_F(CommandLine, PlayPrintsTheGamesOwnLogLinesOnlyWhenVerbose) {
    const std::string data = (dir.path() / "data").string();
    const Result quiet = Run("play --seconds 0.1 --data-dir '" + data + "'");
    // The newline put in front lets the search also catch a log line at the very start of the
    // output.
    EXPECT_EQ(("\n" + quiet.out + quiet.err).find("\nlog: "), std::string::npos) << quiet.out << quiet.err;
    const Result verbose = Run("play --seconds 0.1 --verbose --data-dir '" + data + "'");
    // Looks at standard output alone, and the leading newline means that some other line must come
    // before this one.
    EXPECT_NE(verbose.out.find("\nlog: can move now.....\n"), std::string::npos) << verbose.out;
}

}  // namespace
