#pragma once
// The game in a browser page: a full-page canvas drawn with WebGL 2 by the
// client's renderer and widget layer (src/client), played with touches (two
// fingers), the mouse and the keyboard through html5.h, heard through Web
// Audio, and driven frame by frame by the browser's animation frames.
//
// The page follows the canvas's size, the device pixel ratio and the
// orientation; a hidden tab stops game time and sound until it shows again;
// touches on the canvas never scroll, zoom or select the page. While the
// saved game is being written out to the browser's storage the game holds
// its frames (see src/web/page/pre.js).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/Effects.h"

namespace engine {
class World;
}

namespace engine::web {

struct WebOptions {
    // The first scene after the launch scene; empty: stay on the launch scene.
    std::string scene;
    // The canvas, as a CSS selector.
    std::string canvas = "#canvas";
};

struct WebHooks {
    // Runs once the launch scene is loaded, before OPTIONS.scene is.
    std::function<void()> setup;
    // Runs before each game frame; FRAME counts the frames played before it.
    std::function<void(World& world, long frame)> beforeFrame;
    // Before each drawing: the effects to start where something happened
    // (as the window's hook of the same name).
    std::function<void(std::vector<client::EffectRequest>&)> effects;
};

// A widget as drawn last, in CSS pixels of the canvas (origin top left).
struct CssRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class WebClient {
public:
    // Makes the WebGL 2 context, loads the scenes and starts the frames
    // (the browser calls them from then on). Null, with ERROR, when the
    // browser has no WebGL 2 or a scene cannot be loaded.
    static WebClient* Start(const WebOptions& options, WebHooks hooks, std::string& error);

    World& world();
    long frames() const;
    // Frames a second over the last second or so.
    double fps() const;
    // The rect of the first active widget named NAME (an object's name or
    // its path) as drawn in the last frame.
    bool WidgetRect(const std::string& name, CssRect& out) const;
    // Runs one `wildfang run` command line on the running world.
    std::string RunLine(const std::string& line);

    class Impl;

private:
    explicit WebClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::web
