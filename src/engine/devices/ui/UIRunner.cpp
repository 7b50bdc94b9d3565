// `wildfang run` command `click NAME`. The widgets' members (`text`, `fill`,
// `alpha`, `value`, `isOn`, `vertical`, ...) are their reflected fields.
#include "engine/Runner.h"
#include "engine/Widgets.h"
#include "engine/World.h"

namespace engine {

namespace {

// The first active, interactable button (hierarchy order) on an object
// named NAME.
Button* findButton(World& world, const std::string& name) {
    Button* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        if (o.name != name || !o.activeInHierarchy() || o.destroyPending()) return true;
        for (const auto& c : o.Components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (b && b->IsInteractable()) {
                found = b;
                return false;
            }
        }
        return true;
    });
    return found;
}

}  // namespace

WF_RUNNER_EXTENSION(registerUiCommands) {
    runner::RegisterCommand(
        "click", [](runner::Context& ctx, const std::vector<std::string>& args) -> std::string {
            if (args.size() != 1) return "usage: click NAME";
            Button* b = findButton(ctx.world, args[0]);
            if (!b) return "click: there is no active, interactable button named '" + args[0] + "'";
            b->Click();
            return {};
        });
}

}  // namespace engine
