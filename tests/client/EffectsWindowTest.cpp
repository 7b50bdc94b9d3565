// The effects of play in a window: what the game's events raise (through
// the program's GameEffects) shows in the next frame where it happened and
// is gone once it has played out; asked-for effects beyond the cap end the
// oldest, and ones at no finite point are not drawn.
#include <cmath>
#include <limits>

#include "GameEffects.h"
#include "SceneRenderer.h"
#include "WindowTestSupport.h"
#include "core/GameEvents.h"
#include "core/ZKV_GlobalConstant.h"

namespace wildfang::testing {
namespace {

class EffectsWindow : public WindowTest {
protected:
    void openLevel() {
        engine::client::WindowOptions o;
        o.scene = "Gameplay";
        o.fixedDt = 1.0 / 60.0;
        engine::client::WindowHooks hooks;
        hooks.setup = [] {
            ZKV_GlobalConstant::selectedlevel = 0;
            return std::vector<std::string>{};
        };
        hooks.effects = [this](std::vector<engine::client::EffectRequest>& out) {
            effects_.Take(out);
            out.insert(out.end(), asked_.begin(), asked_.end());
            asked_.clear();
        };
        open(o, std::move(hooks));
        frames(20);
        click(centre(widget("/UI/ObjectivePanel/btnOk", "button")));
        frames(40);
    }
    // Pixels in the middle of the frame (round the creature, clear of the HUD) that pass IS.
    template <class F>
    int middle(const std::vector<unsigned char>& rgba, F is) const {
        int n = 0;
        for (int y = 120; y < 560; y += 2)
            for (int x = 380; x < 900; x += 2) n += is(at(rgba, x, y));
        return n;
    }

    app::GameEffects effects_;
    std::vector<engine::client::EffectRequest> asked_;
};

bool bloodRed(const Pixel& p) { return p.r > 140 && p.g < 70 && p.b < 70; }
bool gold(const Pixel& p) { return p.r > 200 && p.g > 150 && p.b < 110 && p.r > p.b + 110; }

TEST_F(EffectsWindow, ACatchRaisedInPlayShowsABurstAndGoldWhereItHappenedUntilItHasPlayedOut) {
    openLevel();
    // Someone of the crowd, stood 9 m before the camera where nothing hides them.
    engine::World& world = engine::World::Current();
    engine::GameObject* person = world.FindWithTag("Human1");
    ASSERT_NE(person, nullptr);
    const engine::GameObject* camera = world.FindPath("/Cameras/MainCamera");
    ASSERT_NE(camera, nullptr);
    const engine::Transform& eye = camera->transform;
    engine::Vec3 spot = eye.Position() + eye.Forward() * 9.0f;
    spot.y = 0.5f;
    person->transform.SetPosition(spot);
    frames(1);
    const auto before = window_->Pixels();
    ASSERT_EQ(window_->Stats().effects, 0);

    // As the game raises it: a catch there that paid 50 gold.
    person->transform.SetPosition(spot);
    engine::Raise(game::Caught{Creature::Dinosaur, engine::ObjectRef(person), 50, false});
    frames(6);
    EXPECT_EQ(window_->Stats().effects, 2) << "a burst and the gold";
    const auto during = window_->Pixels();
    keep(during, "effect_catch.png");
    EXPECT_GT(middle(during, bloodRed), middle(before, bloodRed) + 150) << "no burst where the catch was";
    EXPECT_GT(middle(during, gold), middle(before, gold) + 40) << "no gold popping up";

    frames(90);
    EXPECT_EQ(window_->Stats().effects, 0) << "the effects did not end";
}

TEST_F(EffectsWindow, EffectsBeyondTheCapEndTheOldestAndOnesAtNoFinitePointAreNotDrawn) {
    openLevel();
    const engine::Vec3 p = engine::World::Current().FindWithTag("Player")->transform.Position();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    using engine::client::EffectKind;
    asked_ = {{EffectKind::Debris, nan, 0, 0, 1}, {EffectKind::Smoke, 0, inf, 0, 1}, {EffectKind::Splash, p.x, 0, p.z, nan}};
    frames(1);
    EXPECT_EQ(window_->Stats().effects, 0);
    for (int i = 0; i < 100; ++i) asked_.push_back({EffectKind::Debris, p.x, p.y, p.z, 1e9f});
    frames(1);
    EXPECT_EQ(window_->Stats().effects, static_cast<int>(engine::client::SceneRenderer::kMaxEffects));
    EXPECT_GT(window_->Stats().instances, 0);
}

}  // namespace
}  // namespace wildfang::testing
