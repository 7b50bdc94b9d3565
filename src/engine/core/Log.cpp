/*
 * Passes each log line to a kept list and to one output. Info, Warning and Error all go through
 * Write, which reads the shared list, keep flag and sink; the setters below change them. These
 * live in function statics, so logging works even while other statics are being built.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine::log {
namespace {

std::vector<Line>& store() {
    static std::vector<Line> lines;
    return lines;
}

bool& keeping() {
    static bool keep = true;
    return keep;
}

Sink& sink() {
    static Sink s;
    return s;
}

void defaultSink(Level level, std::string_view text) {
    const char* prefix = level == Level::Error ? "[error] " : level == Level::Warning ? "[warning] " : "[info] ";
    // The length is given explicitly because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace

void Write(Level level, std::string_view text) {
    if (keeping()) store().push_back(Line{level, std::string(text)});
    if (sink()) {
        sink()(level, text);
    } else {
        defaultSink(level, text);
    }
}

void Info(std::string_view text) { Write(Level::Info, text); }
void Warning(std::string_view text) { Write(Level::Warning, text); }
void Error(std::string_view text) { Write(Level::Error, text); }

const std::vector<Line>& Lines() { return store(); }
void Clear() { store().clear(); }
void SetKeep(bool keep) {
    keeping() = keep;
    // Turning keeping off also drops the lines kept so far.
    if (!keep) store() = {};
}
// An empty sink brings back the output to stderr.
void SetSink(Sink s) { sink() = std::move(s); }

}  // namespace engine::log
