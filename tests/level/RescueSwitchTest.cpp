// A rescue switch whose arrays have no entry for the level being picked up:
// one error line, nothing shown or hidden, and the rest of the pickup runs.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "level/TriggerSwitch.h"

using namespace engine;

namespace {

int errorsContaining(std::string_view text) {
    int n = 0;
    for (const auto& l : log::Lines())
        if (l.level == log::Level::Error && l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(RescueSwitch, APickupWithoutArrayEntriesSaysSoOnceAndStillRuns) {
    log::Clear();
    reflect::ResetStatics();
    World world;
    GameObject* shown = world.CreateObject("Shown");
    shown->SetActive(false);
    GameObject* label = world.CreateObject("Instruction");
    label->AddComponent<Text>();
    GameObject* o = world.CreateObject("Switch");
    auto* sw = o->AddComponent<TriggerSwitch>();
    sw->LevelTriggerObject = {shown};  // an entry for level 0 only
    sw->LevelHideObject = {};
    sw->instructionText = label;
    world.Frame(1.0 / 60);
    ASSERT_EQ(TriggerSwitch::runningTask, 1);

    TriggerSwitch::caseNumber = 4;  // the pickup of level 2
    TriggerSwitch::haveToCheck = true;
    world.Frame(1.0 / 60);
    EXPECT_FALSE(TriggerSwitch::haveToCheck);
    EXPECT_EQ(TriggerSwitch::runningTask, 2);
    EXPECT_EQ(errorsContaining("no LevelTriggerObject and LevelHideObject entry 2"), 1);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(label->GetComponent<Text>()->text, "W");
    reflect::ResetStatics();
}
