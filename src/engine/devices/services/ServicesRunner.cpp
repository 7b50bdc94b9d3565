// `wildfang run` roots `screen.sleep`, `quality`, `language`, `url.last`,
// `app.quit` and `net`, and the commands `net on|off` and `screen W H` (the
// screen size the game sees from now on, as a window reports a resize).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Runner.h"
#include "engine/Services.h"

namespace engine {

namespace {

// Connects the runner's roots and commands to the platform services. Each root pairs a getter with
// a setter, left empty for url.last and app.quit. Setters and commands return an empty string on
// success and a message on failure. They check input before calling a service, so a bad value
// comes back as an error and changes nothing. wholeNumber does this for screen.sleep and quality:
// it fills OUT only on success, and its message lacks a subject, which the caller puts in front,
// as in "quality takes a whole number".
std::string wholeNumber(const Value& v, int& out) {
    // 2.5 fails because its floor is 2, and NaN fails because it equals nothing, itself included.
    if (!v.isNumber() || v.asNumber() != std::floor(v.asNumber())) return "takes a whole number";
    // Infinity passes the floor test and is stopped here. The range must hold before the cast,
    // since converting an out-of-range floating-point value to int is undefined.
    if (!(v.asNumber() >= std::numeric_limits<int>::min() && v.asNumber() <= std::numeric_limits<int>::max()))
        return "takes a whole number from -2147483648 to 2147483647";
    out = static_cast<int>(v.asNumber());
    return {};
}

}  // namespace

WF_RUNNER_EXTENSION(registerServices) {
    runner::RegisterCommand("screen", [](runner::Context&, const std::vector<std::string>& a) -> std::string {
        const char* usage = "usage: screen W H (the screen size in pixels, each a whole number above 0)";
        if (a.size() != 2) return usage;
        int size[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            char* end = nullptr;
            // strtol leaves end at the first character it did not use, so "800x" stops at x and is
            // refused. A number too large for long comes back as LONG_MAX, which the upper bound
            // catches.
            const long v = std::strtol(a[static_cast<std::size_t>(i)].c_str(), &end, 10);
            if (a[static_cast<std::size_t>(i)].empty() || !end || *end != '\0' || v <= 0 || v > 65536) return usage;
            size[i] = static_cast<int>(v);
        }
        // Called once both numbers have passed, so "screen 800 0" does not change the width.
        Screen::SetResolution(size[0], size[1]);
        return {};
    });
    runner::RegisterRoot("screen.sleep", {[] { return Value::Int(Screen::sleepTimeout()); },
                                          [](const Value& v) -> std::string {
                                              int s = 0;
                                              if (auto err = wholeNumber(v, s); !err.empty())
                                                  return "screen.sleep " + err;
                                              Screen::SetSleepTimeout(s);
                                              return {};
                                          }});
    runner::RegisterRoot("quality", {[] { return Value::Int(QualitySettings::GetQualityLevel()); },
                                     [](const Value& v) -> std::string {
                                         int q = 0;
                                         if (auto err = wholeNumber(v, q); !err.empty())
                                             return "quality " + err;
                                         // Tested here as well as in SetQualityLevel, which would
                                         // only log the refusal and return nothing to the runner.
                                         if (q < 0 || q >= QualitySettings::kLevels)
                                             return "quality takes 0, 1 or 2";
                                         QualitySettings::SetQualityLevel(q);
                                         return {};
                                     }});
    runner::RegisterRoot("language", {[] { return Value::String(Localization::CurrentLanguage()); },
                                      [](const Value& v) -> std::string {
                                          if (v.kind != Value::Kind::String)
                                              return "language takes a language name";
                                          const auto& all = Localization::Languages();
                                          // SetLanguage would only log an unknown name, so it is
                                          // looked up first to return an error.
                                          if (std::find(all.begin(), all.end(), v.str) == all.end())
                                              return "there is no language named '" + v.str + "'";
                                          Localization::SetLanguage(v.str);
                                          return {};
                                      }});
    runner::RegisterRoot("url.last", {[] {
                                          auto url = Application::lastURL();
                                          // No URL yet gives an empty Value rather than an empty
                                          // string.
                                          return url ? Value::String(*url) : Value{};
                                      },
                                      {}});
    runner::RegisterRoot("app.quit",
                         {[] { return Value::Bool(Application::quitRequested()); }, {}});
    runner::RegisterRoot("net", {[] { return Value::Bool(Application::internetReachable()); },
                                 [](const Value& v) -> std::string {
                                     if (!v.isNumber()) return "net takes true or false";
                                     // 0 means off and any other number means on.
                                     Application::SetInternetReachable(v.asNumber() != 0);
                                     return {};
                                 }});
    runner::RegisterCommand("net",
                            [](runner::Context&, const std::vector<std::string>& a) -> std::string {
                                if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
                                    return "usage: net on | net off";
                                Application::SetInternetReachable(a[0] == "on");
                                return {};
                            });
}

}  // namespace engine
