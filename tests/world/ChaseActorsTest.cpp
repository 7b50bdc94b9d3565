// The thief's health bar worn down ram by ram in single precision, and the
// tag test that lets a collider on a creature's child be the one rammed.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "world/ChaseSupport.h"
#include "world/TheifCarScript.h"

using namespace engine;

TEST(TheifHealth, FiveRamsLeaveTheBarJustAboveZeroAndTheSixthEmptiesIt) {
    log::Clear();
    World world;
    GameObject* car = world.CreateObject("Thief");
    auto* bar = car->AddComponent<Image>();
    auto* thief = car->AddComponent<TheifCarScript>();
    thief->TheifHealthBar = bar;
    bar->SetFillAmount(1.0f);
    for (int ram = 0; ram < 5; ++ram) thief->DemageTheifHealth(0.2f);
    EXPECT_GT(thief->health(), 0.0f);
    EXPECT_LT(thief->health(), 1e-6f);
    thief->DemageTheifHealth(0.2f);
    EXPECT_EQ(thief->health(), 0.0f);  // held at 0 by the image
    int lines = 0;
    for (const auto& l : log::Lines()) lines += l.text == "Police Car Hit Theif Car";
    EXPECT_EQ(lines, 6);
}

TEST(ChaseTags, TheRammedColliderOrItsBodyCarriesTheTag) {
    World world;
    GameObject* creature = world.CreateObject("Creature");
    creature->tag = "Player";
    GameObject* kit = world.CreateObject("EscapeKit", &creature->transform);
    kit->tag = "EscPlayer";
    auto* own = creature->AddComponent<BoxCollider>();
    auto* kitCollider = kit->AddComponent<BoxCollider>();

    Collision onKit;
    onKit.gameObject = creature;  // a contact names the body's object
    onKit.collider = kitCollider;
    EXPECT_TRUE(chase::HitCarries(onKit, "EscPlayer"));

    Collision onCreature;
    onCreature.gameObject = creature;
    onCreature.collider = own;
    EXPECT_FALSE(chase::HitCarries(onCreature, "EscPlayer"));
    EXPECT_TRUE(chase::HitCarries(onCreature, "Player"));
}
