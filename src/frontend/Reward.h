#pragma once
// One day of the daily-reward calendar (scene data).
#include <string>

#include "engine/Reflect.h"

struct Reward {
    WF_RECORD(Reward)
    // Gold paid; 0 or less: the reward is shown by its unit text alone.
    int reward = 0;
    // The reward's unit or name text.
    std::string unit;
    // A creature index the reward unlocks; 0 or less for none.
    int ItemIndex = 0;
    // The picture shown for the reward.
    std::string sprite;

    // "250 Gold", or the unit alone when there is no amount.
    std::string ToString() const { return reward > 0 ? std::to_string(reward) + " " + unit : unit; }
};
