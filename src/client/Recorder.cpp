/*
 * Turns a live session into script text, batching equal frames. Frame only counts; the count goes
 * out as one "frames N" line when the frame time changes, when another line is due, or at Close,
 * so an input line lands right after the frames that ran before it. Before Open succeeds and after
 * Close, calls to Line, Frame and Close do nothing.
 */
#include "Recorder.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Platform.h"

namespace engine::client {

Recorder::~Recorder() {
    if (file_) std::fclose(file_);
}

bool Recorder::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Recorder::flushFrames() {
    if (!file_ || pendingFrames_ == 0) return;
    // The dt line goes out only when it differs from the last one written. Three frames of 0.016
    // and one of 0.02 give "dt 0.016", "frames 3", "dt 0.02", "frames 1".
    if (pendingDt_ != writtenDt_) {
        std::fprintf(file_, "dt %s\n", Number(pendingDt_).c_str());
        writtenDt_ = pendingDt_;
    }
    std::fprintf(file_, "frames %ld\n", pendingFrames_);
    pendingFrames_ = 0;
}

void Recorder::Line(const std::string& line) {
    if (!file_) return;
    flushFrames();
    std::fprintf(file_, "%s\n", line.c_str());
}

void Recorder::Comment(const std::string& text) {
    Line("# " + text);
}

void Recorder::Frame(double dt) {
    if (!file_) return;
    // Must come before pendingDt_ is overwritten: the frames counted so far belong to the old
    // time.
    if (pendingFrames_ > 0 && dt != pendingDt_) flushFrames();
    pendingDt_ = dt;
    ++pendingFrames_;
}

void Recorder::Close(const std::vector<std::string>& endLines) {
    if (!file_) return;
    flushFrames();
    if (!endLines.empty()) std::fprintf(file_, "# the state the session ended in\n");
    for (const auto& l : endLines) std::fprintf(file_, "%s\n", l.c_str());
    // A write refused on the way (a full disk, a file-size limit) shows in
    // the stream's error flag; fclose reports only the last one.
    const bool failed = std::ferror(file_) != 0;
    // fclose stands first in the test so that the file is closed even when an earlier write has
    // failed.
    if (std::fclose(file_) != 0 || failed) {
        log::Error("the recording could not be written to the end");
    }
    file_ = nullptr;
}

double Recorder::Representable(double dt) {
    return std::strtod(Number(dt).c_str(), nullptr);
}

std::string Recorder::Number(double v) {
    char buf[40];
    // Nine significant digits carry a float exactly; a frame time is run
    // as the number written here (see Representable).
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string Recorder::Word(const std::string& text) {
    // Empty text is quoted too, as "", or the word would vanish from its line and the next one
    // would take its place.
    if (!text.empty() && text.find_first_of(" \t\"#\\") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c == '\n' || c == '\r' ? ' ' : c;
    }
    return q + "\"";
}

std::vector<std::string> Recorder::PreferenceLines() {
    std::vector<std::string> lines;
    for (const auto& [key, value] : platform::SavedGameSnapshot()) {
        std::string line = "set pref " + Word(key) + " ";
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            line += "int " + std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            line += "float " + NumberText(*f);
        } else {
            const auto& s = std::get<std::string>(value);
            if (s.find_first_of("\n\r") != std::string::npos)
                log::Warning("recording: the saved value of '" + key + "' holds a line break, written as a space");
            line += "string " + Word(s);
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace engine::client
