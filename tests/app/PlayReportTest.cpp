// `wildfang play`'s report comes from the level's events: a line per catch,
// whichever creature makes it, and a summary that counts them all (the
// second dinosaur's bites pay no gold, and are counted all the same).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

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

int countLines(const std::string& text, const std::regex& line) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string l; std::getline(lines, l);) n += std::regex_search(l, line) ? 1 : 0;
    return n;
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
        const int catchLines = countLines(r.out, std::regex(std::string("\\] catch: .* by ") + c.name + "$"));
        std::smatch summary;
        ASSERT_TRUE(std::regex_search(r.out, summary, std::regex("summary: level 0 complete at [0-9.]+ s; ([0-9]+) caught")))
            << r.out;
        // Level 0 asks for two catches; every catch is on its line and counted.
        EXPECT_GE(catchLines, 2) << r.out;
        EXPECT_EQ(std::stoi(summary[1]), catchLines) << r.out;
        EXPECT_EQ(countLines(r.out, std::regex("\\] kill target: 0 left$")), 1) << r.out;
    }
}
