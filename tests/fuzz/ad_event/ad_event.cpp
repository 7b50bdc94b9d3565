// Ad network B's event texts, as its SDK hands them to the game's glue: any
// text is a known event, a reward with its amount, or ignored, with the menu
// scene and its coin shop loaded.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/Lovin.h"
#include "engine/Engine.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The menu scene holds the glue, which starts with the scene.
struct Game {
    engine::World world;
    engine::Handle<Lovin> glue;
    Game() {
        if (!world.LoadNow("ZKV_Menu1")) std::abort();
        world.Frame(1.0 / 60.0);
        glue = engine::Handle<Lovin>(engine::FindObjectOfType<Lovin>());
        if (!glue) std::abort();
        engine::Application::SetInternetReachable(true);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static Game game;
    fuzz::ResetState();
    if (!game.glue) std::abort();
    game.glue->onAppLovinEventReceived(std::string(fuzz::Text(data, size)));
    return 0;
}
