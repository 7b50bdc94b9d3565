// The saved game as the real program meets it: two copies started together
// on one new data folder, a file-size limit (ulimit -f), another program
// holding the file. Each run either saves what it acknowledges or says in an
// error line what it could not save; none dies without a word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string program() {
    if (const char* bin = std::getenv("WILDFANG_TEST_BIN"); bin && *bin) return bin;
    return (fs::read_symlink("/proc/self/exe").parent_path() / "wildfang").string();
}

// `wildfang ARGS` in a child process, standard output and error on one
// pipe. It waits for Go() before it starts, so that several start at the
// same moment. FILE_SIZE_LIMIT, when given, is its RLIMIT_FSIZE in bytes
// (ulimit -f), with SIGXFSZ at its default action, as a shell leaves it.
class Program {
public:
    explicit Program(const std::vector<std::string>& args,
                     std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        // Close-on-exec: a copy started later must not hold this one's pipes.
        int out[2], go[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            ::close(out[0]);
            ::close(go[1]);
            char byte;
            while (::read(go[0], &byte, 1) > 0) {
            }
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::signal(SIGXFSZ, SIG_DFL);
            if (fileSizeLimit) {
                rlimit limit{*fileSizeLimit, *fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<std::string> words = {program()};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(go[0]);
        output_ = out[0];
        go_ = go[1];
    }
    ~Program() { Wait(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Go() {
        if (go_ >= 0) ::close(go_);
        go_ = -1;
    }
    // Reads the output to its end; the exit status, or 128 + the signal.
    int Wait() {
        Go();
        if (pid_ <= 0) return status_;
        char buffer[4096];
        for (ssize_t n; (n = ::read(output_, buffer, sizeof buffer)) > 0;) text_.append(buffer, n);
        ::close(output_);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        pid_ = 0;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status_;
    }
    const std::string& output() const { return text_; }

private:
    pid_t pid_ = 0;
    int output_ = -1, go_ = -1;
    int status_ = -1;
    std::string text_;
};

fs::path writeScript(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SavedGame : public ::testing::Test {
protected:
    // Runs SCRIPT on DATA to its end: its exit status and output.
    int Run(const fs::path& data, const std::string& script, std::string* output = nullptr,
            std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        Program run({"run", "--data-dir", data.string(),
                     writeScript(dir.path() / "script.wfs", script).string()},
                    fileSizeLimit);
        const int status = run.Wait();
        if (output) *output = run.output();
        return status;
    }

    testsupport::TempDir dir{"wildfang-saved-game"};
};

// Copy C writes its keys from its first line on, while the other opens or
// creates the store, and checks each one after.
std::string copyScript(int copy, int keys) {
    std::string script;
    for (int k = 0; k < keys; ++k) {
        script += "set pref Copy" + std::to_string(copy) + "_" + std::to_string(k) + " int " +
                  std::to_string(k) + "\nframes 2\n";
    }
    for (int k = 0; k < keys; ++k) {
        script += "expect pref Copy" + std::to_string(copy) + "_" + std::to_string(k) +
                  " == " + std::to_string(k) + "\n";
    }
    return script;
}

TEST_F(SavedGame, TwoCopiesStartedTogetherOnANewDataFolderBothSave) {
    constexpr int kRounds = 20, kKeys = 8;
    const fs::path scripts[] = {writeScript(dir.path() / "copy0.wfs", copyScript(0, kKeys)),
                                writeScript(dir.path() / "copy1.wfs", copyScript(1, kKeys))};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path data = dir.path() / ("data" + std::to_string(round));
        Program first({"run", "--data-dir", data.string(), scripts[0].string()});
        Program second({"run", "--data-dir", data.string(), scripts[1].string()});
        first.Go();
        second.Go();
        std::string check;
        for (int copy = 0; copy < 2; ++copy) {
            Program& run = copy == 0 ? first : second;
            const int status = run.Wait();
            // A copy that cannot save says so and stops before it runs;
            // one that runs saves everything it acknowledges.
            if (status == 2 && has(run.output(), "is in use by another program")) continue;
            EXPECT_EQ(status, 0) << run.output();
            EXPECT_FALSE(has(run.output(), "error:")) << run.output();
            for (int k = 0; k < kKeys; ++k) {
                check += "expect pref Copy" + std::to_string(copy) + "_" + std::to_string(k) +
                         " == " + std::to_string(k) + "\n";
            }
        }
        ASSERT_FALSE(check.empty()) << "neither copy ran";
        std::string output;
        EXPECT_EQ(Run(data, check, &output), 0) << "the store afterwards:\n" << output;
    }
}

TEST_F(SavedGame, AFileSizeLimitIsAFullDiskNotADeath) {
    // A saved game of 300 entries (about 20 KB) to start from.
    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += "set pref key" + std::to_string(i) + " int " + std::to_string(i) + "\n";
    }
    const std::string big(70'000, 'x');  // more than the 64 KiB the file may grow by
    struct Case {
        const char* what;
        bool savedBefore;  // start from that saved game, else from a new folder
        rlim_t limit;      // bytes
        std::string script;
        const char* whenWriting;  // the error line while the run writes
        const char* atExit;       // the error line as it ends
    };
    const Case cases[] = {
        {"no file may be written, on a new folder", false, 0,
         "set pref Gold int 5\nset pref coins int 2\nexpect pref Gold == 5\n",
         "changes this run are kept in memory only", "2 changes of this run were not saved to "},
        {"the saved game opens, but a large value does not fit", true, 64 * 1024,
         "set pref Big string " + big + "\nset pref Gold int 9\nexpect pref Gold == 9\n",
         "error: prefs: cannot save 'Big'", "2 changes of this run were not saved to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir.path() / c.what;
        if (c.savedBefore) {
            ASSERT_EQ(Run(data, many), 0);
        }

        std::string output;
        EXPECT_EQ(Run(data, c.script, &output, c.limit), 0)
            << "the run ends as its checks say, not by SIGXFSZ:\n"
            << output;
        EXPECT_TRUE(has(output, c.whenWriting)) << output;
        EXPECT_TRUE(has(output, "error: prefs: ") && has(output, c.atExit)) << output;
        EXPECT_TRUE(has(output, "1 passed, 0 failed")) << output;

        // Without the limit: what was saved before is all there, and the
        // changes the run could not save are not.
        std::string after = "expect pref Gold == absent\nexpect pref Big == absent\n";
        if (c.savedBefore) after += "expect pref key0 == 0\nexpect pref key299 == 299\n";
        EXPECT_EQ(Run(data, after, &output), 0) << output;
    }
}

TEST_F(SavedGame, ACopyRefusesToStartOnASavedGameAnotherProgramHolds) {
    const fs::path data = dir.path() / "data";
    ASSERT_EQ(Run(data, "set pref Gold int 7\n"), 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &holder), SQLITE_OK);
    // Held as a tool could hold it: an exclusive lock kept after a write.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "INSERT INTO prefs VALUES('other', 0, 1); COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(holder);

    std::string output;
    EXPECT_EQ(Run(data, "set pref Gold int 8\nexpect pref Gold == 8\n", &output), 2) << output;
    EXPECT_TRUE(has(output, "error: script 0: the saved game in " + data.string() +
                                " is in use by another program; close it and start again"))
        << output;
    EXPECT_FALSE(has(output, "passed")) << "the script did not run:\n" << output;

    sqlite3_close(holder);
    EXPECT_EQ(Run(data, "expect pref Gold == 7\nexpect pref other == 1\n", &output), 0) << output;
}

}  // namespace
