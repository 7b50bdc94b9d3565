// `wildfang run` as a newcomer meets it: the script's own header lines, what
// cannot run at all, log lines written before the first command, and the
// README's example script, run from the README's own text.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// STATUS is the exit code, or -1 when the command did not exit by itself, for example after a
// signal. No expected status is -1, so such an end fails the comparison.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, the same as an empty file. Tests that need
// content therefore have to look for it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a directory of its own for scripts, captured output and saved data. Runs within
// one test share the data directory, so what one run saves is there for the next.
class RunnerCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The test build of wildfang sits beside the shipped one.
        const char* shipped = std::getenv("WILDFANG_TEST_BIN");
        // A fatal failure in SetUp keeps the test body from running, so no test starts with an
        // empty program path.
        ASSERT_NE(shipped, nullptr) << "ctest sets WILDFANG_TEST_BIN to the wildfang program";
        shipped_ = shipped;
        bin_ = (fs::path(shipped).parent_path() / "wildfang_testbed").string();
        // The process id and the test name together keep tests apart when they run at the same
        // time in separate processes.
        dir_ = fs::temp_directory_path() / ("wildfang-runner-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a test that never reached TearDown may
        // have the same name. Its old data must not leak into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Writing the same NAME again replaces the file, which the loops over cases
    // rely on.
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    // Runs `wildfang run ARGS` from the repository root with a data directory
    // of its own, standard input from INPUT.
    Outcome run(const std::string& args, const std::string& input = "") {
        // Standard input is a file even when INPUT is empty, so a run cannot wait on the terminal
        // the tests were started from.
        const fs::path in = write("stdin.txt", input);
        // ARGS goes in unquoted so that the shell splits it into separate options; a caller quotes
        // a path itself where that matters. The cd is needed because the scripts name scenes_dir
        // relative to the repository root.
        const std::string cmd = "cd '" WILDFANG_SOURCE_DIR "' && '" + bin_ + "' run --data-dir '" +
                                (dir_ / "data").string() + "' " + args + " <'" + in.string() + "' >'" +
                                (dir_ / "out.txt").string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        Outcome o;
        // std::system returns a wait status and not the exit code: on Linux, exit 2 arrives as 512
        // and has to be unpacked.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = readFile(dir_ / "out.txt");
        o.err = readFile(dir_ / "err.txt");
        return o;
    }

    // The README test puts shipped_ into bin_ to switch the program that run() starts; the other
    // tests keep the test build.
    std::string shipped_, bin_;
    fs::path dir_;
};

const char* kOnTestScene =
    "# a test scene, by the script's own header\n"
    "# args: --set scenes_dir=tests/scenes --scene EngineTest\n"
    "\n";

}  // namespace

TEST_F(RunnerCommandLine, TheHeaderGivesTheOptionsAndTheCommandLineWinsOverIt) {
    const fs::path script = write("scene.wfs", std::string(kOnTestScene) + "expect scene.name == EngineTest\n");
    Outcome byHeader = run(script.string());
    EXPECT_EQ(byHeader.status, 0) << byHeader.out << byHeader.err;
    EXPECT_NE(byHeader.out.find("1 passed, 0 failed"), std::string::npos);

    // Only --scene is given on both sides; scenes_dir still comes from the header. The expectation
    // now fails, which is exit 1 and not 2, as the script itself could be run.
    Outcome overridden = run("--scene Second " + script.string());
    EXPECT_EQ(overridden.status, 1) << overridden.out << overridden.err;
    EXPECT_NE(overridden.out.find("FAIL 4 expect scene.name == EngineTest (was Second)"), std::string::npos)
        << overridden.out;
}

TEST_F(RunnerCommandLine, AnExpectedExitStatusMakesThatOutcomeASuccessAndAnyOtherAFailure) {
    struct Case {
        const char* body;
        int exitLine;
        int status;
        const char* note;
    };
    // exitLine is what the script announces and status is what the program must then return. The
    // second case passes its check and would end with 0, but announces 1, so the result is 1 with
    // a message on standard error. The third ends in script error 2 as announced, so the result is
    // 0.
    const Case cases[] = {
        {"expect scene.name == Nowhere\n", 1, 0, "an expected failure"},
        {"expect scene.name == EngineTest\n", 1, 1, "a pass where a failure was expected"},
        {"load NoSuchScene\n", 2, 0, "an expected script error"},
        {"expect scene.name == EngineTest\n", 0, 0, "exit 0 stated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The exit line comes after the header's blank line, so this also shows that a blank line
        // does not end the header.
        const std::string text =
            std::string(kOnTestScene) + "# exit: " + std::to_string(c.exitLine) + "\n" + c.body;
        Outcome o = run(write("exit.wfs", text).string());
        EXPECT_EQ(o.status, c.status) << o.out << o.err;
        if (c.status != 0) {
            EXPECT_NE(o.err.find("expects exit status"), std::string::npos) << o.err;
        }
    }
}

TEST_F(RunnerCommandLine, ADirectoryAnEmptyFileAndAFileWithoutCommandsCannotRun) {
    struct Case {
        std::string args, input, says;  // SAYS: the start of the first error line
    };
    fs::create_directories(dir_ / "folder");
    // This path is deliberately never written, so that opening it fails.
    const std::string missing = (dir_ / "missing.wfs").string();
    const std::string badExit = write("badexit.wfs", "# exit: many\nframes 1\n").string();
    // "-" and no script argument at all must behave alike here, because run() supplies standard
    // input from an empty file and not from a terminal.
    const Case cases[] = {
        {(dir_ / "folder").string(), "", "error: " + (dir_ / "folder").string() + ": is a directory"},
        {write("empty.wfs", "").string(), "", "error: " + (dir_ / "empty.wfs").string() + ": the file is empty"},
        {write("comments.wfs", "# only a comment\n\n   # and another\n").string(), "",
         "error: " + (dir_ / "comments.wfs").string() + ": the file holds no command"},
        {"-", "", "error: script 0: the script on standard input is empty"},
        {"", "", "error: script 0: the script on standard input is empty"},
        {missing, "", "error: " + missing + ": cannot read the file (No such file or directory)"},
        {badExit, "", "error: script 0: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome o = run(c.args, c.input);
        EXPECT_EQ(o.status, 2);
        // rfind with position 0 can match only at the start, so this tests that the error output
        // begins with SAYS.
        EXPECT_EQ(o.err.rfind(c.says, 0), 0u) << o.err;
    }
}

TEST_F(RunnerCommandLine, ALineAtFaultIsNamedByNumberAndByFileAndLine) {
    const std::string script = write("bad.wfs", std::string(kOnTestScene) + "frames 1\nframes many\n").string();
    Outcome o = run("'" + script + "'");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("error: script 5: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("\n" + script + ":5: frames many\n"), std::string::npos) << o.err;
    // From standard input there is no file to name.
    o = run("-", std::string(kOnTestScene) + "frames many\n");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind("error: script 4: ", 0), 0u) << o.err;
    // The message does contain "script 4: ", but with a space before the 4, so ":4: " would match
    // only a file-and-line reference.
    EXPECT_EQ(o.err.find(":4: "), std::string::npos) << o.err;
}

// Builds its own command because run() redirects standard input from a file, and the usage text
// depends on a terminal being there. A pseudo-terminal stands in for one, so the test also works
// without a real terminal.
TEST_F(RunnerCommandLine, NoScriptAtATerminalPrintsTheUsageInsteadOfWaiting) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The other end of the pair can be opened only after grantpt and unlockpt, and the shell opens
    // it by name in the command below.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);
    const std::string cmd = "'" + bin_ + "' run --data-dir '" + (dir_ / "data").string() + "' <'" + terminal +
                            "' >/dev/null 2>'" + (dir_ / "err.txt").string() + "'";
    // The master end stays open until the command is done, since closing it would hang up the
    // terminal. Nothing is ever written to it, so a program that waited for input would block
    // here.
    const int raw = std::system(cmd.c_str());
    ::close(master);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_EQ(readFile(dir_ / "err.txt").rfind("usage: wildfang run", 0), 0u) << readFile(dir_ / "err.txt");
}

TEST_F(RunnerCommandLine, LinesLoggedBeforeTheFirstCommandComeOutInTheRunnersForm) {
    // A damaged saved game is set aside when the store opens, before the
    // script's first command.
    std::ofstream(dir_ / "data" / "prefs.sqlite") << "this is not a database";
    Outcome o = run("-", std::string(kOnTestScene) + "frames 1\n");
    // The damaged store is reported as an error, yet the run still succeeds, because no command of
    // the script failed.
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    const auto line = o.out.find("error: prefs: ");
    EXPECT_NE(line, std::string::npos) << o.out;
    EXPECT_LT(line, o.out.find("0 passed, 0 failed"));
    EXPECT_EQ(o.err.find("prefs:"), std::string::npos) << "nothing of the run goes around the runner's output";
}

TEST_F(RunnerCommandLine, TheReadmeExampleScriptRunsAsWritten) {
    // The example is the first fenced block after the sentence that
    // introduces it.
    const std::string readme = readFile(fs::path(WILDFANG_SOURCE_DIR) / "README.md");
    const auto intro = readme.find("A script is one command a line, for example:");
    ASSERT_NE(intro, std::string::npos) << "the README no longer introduces its example script";
    const auto open = readme.find("```\n", intro);
    // The search starts after the opening fence, three backticks and a newline, or it would find
    // that same fence again. Both positions are asserted before substr uses them.
    const auto close = readme.find("```", open + 4);
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    const std::string example = readme.substr(open + 4, close - open - 4);
    ASSERT_NE(example.find("expect"), std::string::npos) << "the example checks something";

    bin_ = shipped_;  // the example runs on the game as shipped
    Outcome o = run("-", example);
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(o.out.find("FAIL"), std::string::npos) << o.out;
}

TEST_F(RunnerCommandLine, AByteOrderMarkAndCrOrCrLfLineEndsReadAsTheSameScript) {
    const std::string lines[] = {
        "# a test scene, by the script's own header",
        "# args: --set scenes_dir=tests/scenes --scene EngineTest",
        "frames 2",
        "expect scene.name == EngineTest  # a comment",
        "print \"/Root\".position",
        "expect time.frame == 2",
    };
    // Joins the lines with END after each one, the last included, and puts START in front, so the
    // variants differ only in those bytes.
    auto script = [&](const std::string& start, const std::string& end) {
        std::string text = start;
        for (const auto& l : lines) text += l + end;
        return text;
    };
    // The reference for all the cases. Their output must equal it exactly, so it may not contain
    // anything that depends on the script's file name or on reading from standard input.
    const Outcome plain = run(write("plain.wfs", script("", "\n")).string());
    ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
    ASSERT_NE(plain.out.find("2 passed, 0 failed"), std::string::npos) << plain.out;
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string text;
    };
    // If a lone CR did not end a line, the # that opens the script would turn all of it into one
    // comment. The last case drops the final CR, so the closing expect has to be read without a
    // line end.
    const Case cases[] = {
        {"CR LF", script("", "\r\n")},
        {"CR", script("", "\r")},
        {"a byte-order mark", script(bom, "\n")},
        {"a byte-order mark and CR LF", script(bom, "\r\n")},
        {"a byte-order mark and CR", script(bom, "\r")},
        {"CR without a last line end", script("", "\r").substr(0, script("", "\r").size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome file = run(write("other.wfs", c.text).string());
        EXPECT_EQ(file.status, 0) << file.out << file.err;
        EXPECT_EQ(file.out, plain.out);
        const Outcome piped = run("-", c.text);
        EXPECT_EQ(piped.status, 0) << piped.out << piped.err;
        EXPECT_EQ(piped.out, plain.out);
    }
}

TEST_F(RunnerCommandLine, PlaceKeepsToTheRangeOfPositionsOfSceneFiles) {
    struct Case {
        const char* lines;
        int status;
        const char* says;  // on standard error, or in the output when the run passes
    };
    const Case cases[] = {
        {"place /Placed at /Root offset 0 0 2\nexpect /Placed.position == 1 2 5\n", 0, "1 passed"},
        {"place /Placed at /Root offset 3.4e38 0 0\n", 0, "0 passed, 0 failed"},
        {"place /Placed at /Root offset 3.5e38 0 0\n", 2,
         "error: script 4: place: the offset 3.5e38 is beyond 3.402823e+38, the range of positions"},
        {"place /Placed at /Root offset 0 -1e39 0\n", 2, "the offset -1e39 is beyond"},
        {"place /Placed at /Root offset 0 0 -3.41e38\n", 2, "the offset -3.41e38 is beyond"},
        // Within the range each, beyond it together.
        {"place /Root at /Root offset 3e38 0 0\nplace /Root at /Root offset 3e38 0 0\n", 2,
         "error: script 5: place: /Root would be beyond 3.402823e+38, the range of positions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const Outcome o = run("-", std::string(kOnTestScene) + c.lines);
        EXPECT_EQ(o.status, c.status) << o.out << o.err;
        EXPECT_NE((c.status == 0 ? o.out : o.err).find(c.says), std::string::npos) << o.out << o.err;
        // Positions that overflow to infinity can turn into nan in later arithmetic, so none may
        // show up in the output.
        EXPECT_EQ(o.out.find("nan"), std::string::npos) << o.out;
    }
}
