// The ad glue runs once a run: the launch scene's copies survive every load,
// and the copies of the menu scenes (there for a run that starts in the
// menu) remove themselves when one runs already.
#include <gtest/gtest.h>

#include "ads/Data.h"
#include "ads/Lovin.h"
#include "ads/VungleScript.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// How many of each glue component the loaded scenes hold, inactive included.
std::vector<std::size_t> Glue(World& w) {
    return {w.FindComponents(Lovin::StaticClass(), true).size(),
            w.FindComponents(VungleScript::StaticClass(), true).size(),
            w.FindComponents(Data::StaticClass(), true).size()};
}

const std::vector<std::size_t> kOneEach{1, 1, 1};

}  // namespace

TEST(AdGlue, OneCopyRunsWhereverTheRunStarts) {
    for (const char* first : {"ZKV_Launch", "ZKV_Menu1"}) {
        log::Clear();
        World world;
        ASSERT_TRUE(world.LoadNow(first)) << first;
        world.Frame(kFrame);
        Lovin* running = static_cast<Lovin*>(world.FindComponent(Lovin::StaticClass(), true));
        ASSERT_NE(running, nullptr) << first;
        Handle<Lovin> keep(running);
        for (const char* next : {"ZKV_Menu1", "ZKV_Menu", "ZKV_Menu1", "Gameplay"}) {
            ASSERT_TRUE(world.LoadNow(next)) << next;
            world.Frame(kFrame);
            EXPECT_EQ(Glue(world), kOneEach) << first << " then " << next;
            EXPECT_TRUE(keep) << first << " then " << next;
        }
        // Network C started once: one initialised event.
        int initialised = 0;
        for (const auto& l : log::Lines()) initialised += l.text == "onInitializeEvent";
        EXPECT_EQ(initialised, 1) << first;
    }
}
