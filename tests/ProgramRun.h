#pragma once
// Runs the real wildfang program on a script, for tests that need a whole
// run (a restart, a server of the test's own): `wildfang run` with a data
// folder of the test's own and the options given.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace programrun {

class ProgramRun {
public:
    ProgramRun() {
        char pattern[] = "/tmp/wildfang-run-XXXXXX";
        if (::mkdtemp(pattern)) dir_ = pattern;
        // ctest names the program; run by hand, it sits beside the test.
        const char* bin = std::getenv("WILDFANG_TEST_BIN");
        program_ =
            bin ? bin
                : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "wildfang")
                      .string();
    }
    ~ProgramRun() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool ready() const { return !dir_.empty() && std::filesystem::exists(program_); }
    const std::string& program() const { return program_; }

    // Runs SCRIPT with OPTIONS (each one word); returns the exit status, and
    // keeps what the run printed in output().
    int Run(const std::string& script, const std::vector<std::string>& options = {}) {
        const std::filesystem::path file = dir_ / "script.wfs";
        std::ofstream(file) << script;
        std::string cmd = "'" + program_ + "' run --data-dir '" + (dir_ / "data").string() + "'";
        for (const auto& o : options) cmd += " '" + o + "'";
        cmd += " '" + file.string() + "' 2>&1";
        FILE* pipe = ::popen(cmd.c_str(), "r");
        if (!pipe) return -1;
        output_.clear();
        char buf[512];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output_.append(buf, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& output() const { return output_; }

private:
    std::filesystem::path dir_;
    std::string program_;
    std::string output_;
};

}  // namespace programrun
