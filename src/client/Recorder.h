#pragma once
// Writes a windowed session as a `wildfang run` script: a header, the set-up
// lines (the saved game as `set pref` lines, what the program set before the
// first frame, the scene load), then frame by frame every input change in the
// order it happened and the frames between them, with `dt S` whenever the
// frame time changes, and last the checks of the end state. Replayed
// headless, the script runs the same frames on the same input, so it ends in
// the same state and its checks pass.
#include <cstdio>
#include <string>
#include <vector>

namespace engine::client {

class Recorder {
public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Starts writing PATH (replacing it). False, with ERROR, when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool open() const { return file_ != nullptr; }

    // One script line, written after the frames run so far.
    void Line(const std::string& line);
    // A comment line.
    void Comment(const std::string& text);
    // One frame of DT seconds has run.
    void Frame(double dt);
    // Writes the remaining frames and the end-state lines, and closes the file.
    void Close(const std::vector<std::string>& endLines);

    // The frame time as the script writes it, read back: the window runs
    // each frame with exactly the time its replay will use.
    static double Representable(double dt);
    // A word of a script line: quoted when it holds spaces, quotes or '#'.
    static std::string Word(const std::string& text);
    // Numbers as scripts write them: exact for a float, short for the rest.
    static std::string Number(double v);

    // The `set pref` lines of the saved game as it is now.
    static std::vector<std::string> PreferenceLines();

private:
    void flushFrames();
    std::FILE* file_ = nullptr;
    long pendingFrames_ = 0;
    double writtenDt_ = -1.0;
    double pendingDt_ = -1.0;
    bool failed_ = false;
};

}  // namespace engine::client
