// Every file the game reads is read as a regular file of a bounded size: a
// directory, a FIFO, a device or a file over its kind's limit is one error
// line naming the file (exit 2 where the runner cannot go on), never a
// crash, an endless read or a wait. Fixtures are a small scene folder of the
// test's own, with one file at a time replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "engine/Engine.h"
#include "engine/Files.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A new value needs a case in each of the three helpers below: without one, nameOf and saysOf
// return "" and replaceWith leaves nothing at the path.
enum class Replace { Directory, Fifo, Device, Oversize };

const char* nameOf(Replace r) {
    switch (r) {
        case Replace::Directory: return "a directory";
        case Replace::Fifo: return "a FIFO";
        case Replace::Device: return "a device";
        case Replace::Oversize: return "oversize";
    }
    return "";
}

// What the error line says of each replacement.
const char* saysOf(Replace r) {
    // Each text stops where the caller goes on: with the name of the file's kind, or with the
    // limit for an oversize file.
    switch (r) {
        case Replace::Directory: return "is a directory, not a ";
        case Replace::Fifo: return "is a FIFO (named pipe), not a ";
        case Replace::Device: return "is a device, not a ";
        case Replace::Oversize: return "is larger than ";
    }
    return "";
}

// Puts at PATH a thing of kind R; an oversize file is sparse, LIMIT + 1 bytes.
void replaceWith(const fs::path& path, Replace r, std::size_t limit) {
    // mkfifo and create_symlink fail on a path that exists, so what is there goes first.
    // remove_all takes a whole directory too, and removes a link itself, not what it points to.
    fs::remove_all(path);
    switch (r) {
        case Replace::Directory: fs::create_directories(path); break;
        // ASSERT_EQ returns from this helper only, which has to return void for it; the calling
        // test carries on after a failure.
        case Replace::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        // A link stands in for a device node, which an ordinary user may not create. /dev/zero has
        // no end, so a loader that simply read it to the end would never finish.
        case Replace::Device: fs::create_symlink("/dev/zero", path); break;
        case Replace::Oversize: {
            // The temporary stream closes at the end of this statement, so the one byte is on disk
            // before the file is stretched. One byte over the limit is the smallest size that must
            // be refused.
            std::ofstream(path) << "{";
            fs::resize_file(path, limit + 1);
            break;
        }
    }
}

// A file that cannot be opened reads as "", so a run that left no output shows up as a failed
// search rather than an error here.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets a folder of its own with a scene that runs as it stands. Tests spoil files in it,
// start the real program through run(), and judge it by its exit status and its two output
// streams.
class FileKinds : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test's body, so tests may rely on the
    // folder and the program path being set.
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        const char* bin = std::getenv("WILDFANG_TEST_BIN");
        ASSERT_NE(bin, nullptr) << "ctest sets WILDFANG_TEST_BIN to the wildfang program";
        program = bin;
        scenes = dir.path() / "scenes";
        // The pieces lean on each other so that one run reads them all: the build list names
        // Base.json, which copies the Box template and names the clip Beep.
        write("build.json", R"({"scenes":[{"name":"Base","file":"Base.json"}]})");
        write("Base.json",
              R"({"objects":[{"name":"Speaker","components":[{"class":"AudioSource","clip":"Beep"}]},)"
              R"({"template":"Box"}]})");
        write("templates/Box.json", R"({"name":"Box"})");
        write("clips.json", R"({"clips":{"Beep":0.5}})");
        std::ofstream(dir.path() / "settings.json") << R"({"storeWebHost":"https://example.com"})";
        // These two expect lines are the "2 passed, 0 failed" that the clip test looks for; adding
        // a line here changes that count.
        std::ofstream(dir.path() / "check.wfs")
            << "frames 2\nexpect scene.name == Base\nexpect /Speaker.active == true\n";
    }
    void write(const std::string& relative, const std::string& text) {
        // The parent folder is made first, so that a path such as templates/Box.json works on an
        // empty fixture.
        fs::create_directories((scenes / relative).parent_path());
        std::ofstream(scenes / relative) << text;
    }

    struct Outcome {
        // Stays -1 when the shell did not exit normally, which matches no status a test expects.
        int status = -1;
        std::string out, err;
    };
    // `wildfang run` on the fixture's scenes and settings, standard input
    // from STDIN_FROM, cut off after 60 s (a run that waits fails the test).
    Outcome run(const std::string& script, const std::string& stdinFrom = "/dev/null") {
        const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
        // The single quotes carry spaces in paths through the shell. A run that is cut off makes
        // timeout exit with 124, which no test expects, so a hang shows as a wrong status.
        const std::string cmd = "WILDFANG_CONFIG='" + (dir.path() / "settings.json").string() +
                                "' timeout 60 '" + program + "' run --data-dir '" +
                                (dir.path() / "data").string() + "' --set 'scenes_dir=" +
                                scenes.string() + "' '" + script + "' <'" + stdinFrom + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
        // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS takes the 2 out again.
        const int raw = std::system(cmd.c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readAll(out), readAll(err)};
    }

    testsupport::TempDir dir{"wildfang-file-kinds"};
    std::string program;
    fs::path scenes;
};

}  // namespace

TEST_F(FileKinds, EachLoaderRefusesADirectoryFifoDeviceOrOversizeFileWithOneLine) {
    struct Loader {
        const char* what;
        fs::path file;  // relative to the fixture's folder
        files::Kind kind;
        int status;  // of the run
        const char* after;  // what the error line goes on to say, or ""
    };
    // The statuses fall into two groups: without its scene, template or build list the run ends
    // with 2, while a missing clip list or settings file has a fallback and the script still
    // passes with 0.
    const Loader loaders[] = {
        {"the scene", "scenes/Base.json", files::kScene, 2, ""},
        {"a template the scene copies", "scenes/templates/Box.json", files::kTemplate, 2, ""},
        {"the build list", "scenes/build.json", files::kBuildList, 2, ""},
        // Without clips the scene still loads; its clip plays nothing.
        {"the clip list", "scenes/clips.json", files::kClipList, 0, "; no clip plays"},
        {"the settings file", "settings.json", files::kSettings, 0, "; using built-in defaults"},
    };
    const Replace kinds[] = {Replace::Directory, Replace::Fifo, Replace::Device, Replace::Oversize};
    const fs::path script = dir.path() / "check.wfs";
    // If the untouched fixture did not run, each status below would mean nothing, so this one
    // stops the test.
    ASSERT_EQ(run(script).status, 0) << "the fixture runs as it is";
    for (const Loader& l : loaders) {
        const fs::path path = dir.path() / l.file;
        // Taken before the first replacement, since the file is put back from this copy after each
        // kind.
        const std::string original = readAll(path);
        for (Replace r : kinds) {
            SCOPED_TRACE(std::string(l.what) + " as " + nameOf(r));
            replaceWith(path, r, l.kind.limit);
            const Outcome o = run(script);
            EXPECT_EQ(o.status, l.status) << o.out << o.err;
            // The whole message is built here, from the path to the fallback text. An oversize
            // file names its limit in MiB, bytes shifted right by 20: 67108864 becomes 64. The
            // other kinds end with the name of the file's kind.
            const std::string line =
                path.string() + " " + saysOf(r) +
                (r == Replace::Oversize ? std::to_string(l.kind.limit >> 20) + " MiB, the most a " +
                                              l.kind.name + " may hold"
                                        : std::string(l.kind.name)) +
                l.after;
            EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out << o.err;
            // An oversize file has to be turned away by its limit, not by memory running out while
            // it is read.
            EXPECT_EQ(o.out.find("bad_alloc"), std::string::npos);
            // The replacement must go before the file is written back: opening a FIFO for writing
            // would wait for a reader, the link would send the text to /dev/zero, and a directory
            // cannot be opened for writing.
            fs::remove_all(path);
            std::ofstream(path) << original;
        }
    }
}

TEST_F(FileKinds, ARunScriptThatIsNoFileOrTooLongCannotRunAndSaysWhy) {
    const fs::path script = dir.path() / "script.wfs";
    for (Replace r : {Replace::Directory, Replace::Fifo, Replace::Device, Replace::Oversize}) {
        SCOPED_TRACE(nameOf(r));
        replaceWith(script, r, files::kRunScript.limit);
        const Outcome o = run(script);
        EXPECT_EQ(o.status, 2) << o.out << o.err;
        // Script errors are looked for on standard error, with a colon after the path; the
        // loaders' lines above are looked for on standard output, with a space there.
        EXPECT_NE(o.err.find("error: " + script.string() + ": " + saysOf(r)), std::string::npos)
            << o.err;
    }
    // Standard input that never ends is read up to the limit, then refused.
    const Outcome endless = run("-", "/dev/zero");
    // A status of 2 also shows that the program stopped reading by itself, since the time limit
    // would have given 124.
    EXPECT_EQ(endless.status, 2) << endless.out << endless.err;
    EXPECT_NE(endless.err.find("error: script 0: the script on standard input is larger than 64 MiB"),
              std::string::npos)
        << endless.err;
}

TEST(ReadFile, ReadsRegularFilesWithinTheLimitWhateverSizeTheyReport) {
    testsupport::TempDir dir{"wildfang-read-file"};
    // With a limit of 16 the files on either side of it are cheap to make: 16 bytes are accepted,
    // 17 are refused.
    const files::Kind tiny{"tiny file", 16};
    std::ofstream(dir.path() / "exact") << std::string(16, 'x');
    std::ofstream(dir.path() / "over") << std::string(17, 'x');
    // Opening the stream and letting it go is enough to create an empty file.
    std::ofstream(dir.path() / "empty");
    struct Case {
        std::string path;
        files::Status status;
        std::size_t bytes;
    };
    // A path that exists but is no regular file is NotAFile, even /dev/null, which would read as
    // empty. Only a path that is not there gives CannotOpen here.
    const Case cases[] = {
        {(dir.path() / "exact").string(), files::Status::Ok, 16},
        {(dir.path() / "empty").string(), files::Status::Ok, 0},
        {(dir.path() / "over").string(), files::Status::TooLarge, 0},
        {(dir.path() / "missing").string(), files::Status::CannotOpen, 0},
        {dir.path().string(), files::Status::NotAFile, 0},
        {"/dev/null", files::Status::NotAFile, 0},
        // Reports a size of 0, holds more than 16 bytes.
        {"/proc/self/status", files::Status::TooLarge, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts out filled, so a size of 0 afterwards proves that a refused or empty read clears
        // the caller's text.
        std::string text = "left over";
        const files::Result r = files::ReadFile(c.path, tiny, text);
        EXPECT_EQ(r.status, c.status) << r.why;
        EXPECT_EQ(text.size(), c.bytes);
        // The reason is empty exactly when the read succeeded, so callers can print it for any
        // other status.
        EXPECT_EQ(r.why.empty(), c.status == files::Status::Ok) << r.why;
    }
    // A FIFO with a writer waiting is still refused at once.
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string text;
    // Nothing in this test opens the other end, so a plain blocking open for reading would hang
    // here instead of returning.
    EXPECT_EQ(files::ReadFile(fifo.string(), tiny, text).status, files::Status::NotAFile);
}

TEST(ReadFile, AStreamThatNeverEndsIsReadUpToTheLimitOnly) {
    // By default this signal would kill the whole test program once the read end is closed.
    std::signal(SIGPIPE, SIG_IGN);  // the writer learns the reader has gone by EPIPE
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The thread has its own copy of the descriptor and closes it. Its loop ends when write
    // returns -1, which happens once the reader has closed its end.
    std::thread writer([w = fds[1]] {
        const std::string block(4096, 'a');
        while (::write(w, block.data(), block.size()) > 0) {
        }
        ::close(w);
    });
    std::string text;
    const files::Result r = files::ReadStream(fds[0], files::Kind{"stream", 1 << 20}, text);
    ::close(fds[0]);
    // The read end has to be closed before this join: the writer may be blocked on a full pipe,
    // and would otherwise never finish.
    writer.join();
    EXPECT_EQ(r.status, files::Status::TooLarge);
    EXPECT_EQ(r.why, "is larger than 1 MiB, the most a stream may hold");
    // What was read before the limit was passed is not handed back as if it were the whole.
    EXPECT_TRUE(text.empty());
}

TEST_F(FileKinds, AStringTableThatIsNoFileOrTooLargeFallsBackToEnglishWithOneLine) {
    World world;
    const fs::path strings = dir.path() / "strings";
    fs::create_directories(strings);
    std::ofstream(strings / "English.json") << R"({"terms": {"Play": "Play"}})";
    // These tables say "P" where English says "Play", so the translation checked below can only
    // have come from the English one.
    for (const char* l : {"Chinese", "Japanese", "Korean", "Spanish"})
        std::ofstream(strings / (std::string(l) + ".json")) << R"({"terms": {"Play": "P"}})";
    for (Replace r : {Replace::Directory, Replace::Fifo, Replace::Device, Replace::Oversize}) {
        SCOPED_TRACE(nameOf(r));
        const fs::path french = strings / "French.json";
        // This also clears away what the round before left at the path.
        replaceWith(french, r, files::kStringTable.limit);
        // Cleared just before loading, so the count of one covers this load alone: one line for
        // French, none for the four good tables.
        log::Clear();
        // One bad table does not make the whole load fail.
        EXPECT_TRUE(Localization::LoadTables(strings.string()));
        ASSERT_EQ(log::Lines().size(), 1u);
        EXPECT_NE(log::Lines()[0].text.find("string table " + french.string() + " " + saysOf(r)),
                  std::string::npos)
            << log::Lines()[0].text;
        EXPECT_NE(log::Lines()[0].text.find("French texts fall back to English"), std::string::npos);
        // French can still be chosen without its table; its texts then come from English.
        Localization::SetLanguage("French");
        EXPECT_EQ(Localization::Translate("Play"), "Play");
        Localization::SetLanguage("English");
    }
    // Loads the project's own tables again, so that later tests in this program do not work with
    // the small ones written above.
    Localization::LoadTables(WILDFANG_SOURCE_DIR "/scenes/strings");
}

TEST_F(FileKinds, ABadClipEntryIsLeftOutWithOneLineAndItsSceneStillLoads) {
    struct Case {
        const char* clips;  // clips.json
        int status;
        // Null where the scene is expected to fail to load; the test then looks for the scene's
        // own error instead.
        const char* line;  // the error line, after "file PATH"
    };
    // The table below keeps pointers into this string, so it has to live as long as the table
    // does.
    const std::string leftOut =
        ": clip 'Beep' needs a length in seconds (a finite number, 0 or more); it is left out";
    // Each bad length breaks the rule in its own way: wrong type, negative, null, a list. 1e39 is
    // a finite double but lies beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {R"({"clips":{"Beep":"short"}})", 0, leftOut.c_str()},
        {R"({"clips":{"Beep":-1}})", 0, leftOut.c_str()},
        {R"({"clips":{"Beep":null}})", 0, leftOut.c_str()},
        {R"({"clips":{"Beep":[0.5]}})", 0, leftOut.c_str()},
        {R"({"clips":{"Beep":1e39}})", 0, leftOut.c_str()},
        {R"({"clips":["Beep"]})", 0, R"(: expected {"clips": {NAME: LENGTH, ...}}; no clip plays)"},
        {R"({"clips":{"Beep":0.5)", 0, " does not parse"},
        // A clip the list never named is the scene's own fault: its load fails.
        {R"({"clips":{"Boop":0.5}})", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        write("clips.json", c.clips);
        const Outcome o = run(dir.path() / "check.wfs");
        EXPECT_EQ(o.status, c.status) << o.out << o.err;
        if (c.line) {
            const std::string line = "error: file " + (scenes / "clips.json").string() + c.line;
            EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out;
            // A clip left out for its bad length still counts as known, so the scene that names it
            // loads and both of the script's checks pass.
            EXPECT_NE(o.out.find("2 passed, 0 failed"), std::string::npos) << o.out;
        } else {
            EXPECT_NE(o.out.find("names clip 'Beep', which is not in clips.json"), std::string::npos)
                << o.out;
        }
    }
}
