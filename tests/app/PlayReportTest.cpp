// `wildfang play`'s report comes from the level's events: a line per catch,
// whichever creature makes it, and a summary that counts them all (the
// second dinosaur's bites pay no gold, and are counted all the same).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string program() {
    if (const char* bin = std::getenv("WILDFANG_TEST_BIN"); bin && *bin) return bin;
    return (fs::read_symlink("/proc/self/exe").parent_path() / "wildfang").string();
}

struct Result {
    int status = -1;
    std::string out;
};

Result play(const fs::path& dir, const std::string& args) {
    const fs::path out = dir / "out";
    const std::string command = "'" + program() + "' play --data-dir '" + (dir / "data").string() + "' " + args +
                                " >'" + out.string() + "' 2>/dev/null </dev/null";
    const int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) r.out.append(buffer, n);
        std::fclose(f);
    }
    return r;
}

// The lines of TEXT that contain PART and end with END.
int countLines(const std::string& text, std::string_view part, std::string_view end) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string l; std::getline(lines, l);) {
        n += l.find(part) != std::string::npos && std::string_view(l).ends_with(end) ? 1 : 0;
    }
    return n;
}

// The number before " caught" in the summary line, or -1.
int summaryCaught(const std::string& text, std::string_view head) {
    const std::size_t at = text.find(head);
    if (at == std::string::npos) return -1;
    const std::size_t semi = text.find("; ", at), caught = text.find(" caught", at);
    if (semi == std::string::npos || caught == std::string::npos || caught < semi) return -1;
    return std::stoi(text.substr(semi + 2, caught - semi - 2));
}

}  // namespace

TEST(PlayReport, TheSummaryCountsEveryCreaturesCatches) {
    struct Case {
        const char* creature;
        const char* name;  // as the catch lines name it
    };
    const Case cases[] = {
        {"0", "the dinosaur"},
        {"1", "the crocodile"},
        {"3", "the second dinosaur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir{"wildfang-play"};
        const Result r = play(dir.path(), std::string("--level 0 --autopilot --creature ") + c.creature);
        ASSERT_EQ(r.status, 0) << r.out;
        const int catchLines = countLines(r.out, "] catch: ", std::string(" by ") + c.name);
        const int summary = summaryCaught(r.out, "summary: level 0 complete at ");
        ASSERT_GE(summary, 0) << r.out;
        // Level 0 asks for two catches; every catch is on its line and counted.
        EXPECT_GE(catchLines, 2) << r.out;
        EXPECT_EQ(summary, catchLines) << r.out;
        EXPECT_EQ(countLines(r.out, "] kill target: 0 left", "left"), 1) << r.out;
    }
}
