#pragma once
// The engine log: info, warning and error lines. Every line goes to the
// active sinks (standard error by default; the scripted runner installs its
// own) and is kept so the runner can count lines by text (see SetKeep).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(Level level, std::string_view text);

// Lines written since the start or the last Clear(), while kept.
const std::vector<Line>& Lines();
void Clear();
// Whether lines are kept for Lines() (they are by default: scripted runs and
// tests count them). A long interactive session turns keeping off, since
// some components log every frame.
void SetKeep(bool keep);

// Replaces the output sink. The default sink writes "[info] TEXT" etc. to
// standard error. Passing an empty function restores the default.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

}  // namespace engine::log
