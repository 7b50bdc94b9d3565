// The world's moved list, which physics reads each step: a watched object is
// on it once however often it moved (or a parent moved it), again after the
// list is cleared and it moves again, and an entry whose object is unwatched
// or destroyed meanwhile reads as gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

using namespace engine;

// The names of the listed objects, "-" for an entry that is gone.
std::string Listed(const World& world) {
    std::string out;
    for (const World::MovedTransform& m : world.MovedTransforms()) {
        if (!out.empty()) out += ' ';
        out += m.transform ? m.transform->gameObject().name : "-";
    }
    return out;
}

TEST(MovedTransforms, WatchedObjectsAreListedOncePerListingAndGoneOnesReadAsGone) {
    World world;
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    GameObject* child = world.CreateObject("Child", &a->transform);
    GameObject* quiet = world.CreateObject("Quiet");
    world.WatchMoves(*a, 1);
    world.WatchMoves(*b, 2);
    world.WatchMoves(*child, 3);
    world.ClearMovedTransforms();

    a->transform.SetPosition(Vec3(1, 0, 0));  // moves its child too
    b->transform.SetPosition(Vec3(2, 0, 0));
    a->transform.SetPosition(Vec3(3, 0, 0));
    quiet->transform.SetPosition(Vec3(4, 0, 0));
    EXPECT_EQ(Listed(world), "A Child B");
    EXPECT_EQ(world.MovedTransforms()[2].watch, 2u);

    world.ClearMovedTransforms();
    EXPECT_EQ(Listed(world), "");
    b->transform.SetPosition(Vec3(5, 0, 0));
    child->transform.SetLocalPosition(Vec3(0, 1, 0));
    EXPECT_EQ(Listed(world), "B Child");

    // Unwatched, and watched again, while listed: the entry is gone, and the
    // next move lists it anew.
    world.UnwatchMoves(*b);
    EXPECT_EQ(world.MoveWatch(*b), 0u);
    EXPECT_EQ(Listed(world), "- Child");
    world.WatchMoves(*b, 7);
    b->transform.SetPosition(Vec3(6, 0, 0));
    EXPECT_EQ(Listed(world), "- Child B");
    EXPECT_EQ(world.MovedTransforms()[2].watch, 7u);

    // Destroyed while listed: gone too.
    Destroy(child);
    world.Frame(0.001);
    EXPECT_EQ(Listed(world), "- - B");
    world.ClearMovedTransforms();
    a->transform.SetPosition(Vec3(0, 0, 0));
    EXPECT_EQ(Listed(world), "A");
}

}  // namespace
