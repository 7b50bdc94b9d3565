#pragma once
// The reward dispatch: pays a finished rewarded video by the reward code
// `watchVideo` of ZKV_GlobalConstant. Sits in the launch scene and survives
// every scene load.
//
//   1 to 7   one video towards that offer of the coin shop (Watch1Success..Watch7Success)
//   0        50 gold, shown on the coin shop's gold label
//   other    nothing (8 is the level's continue button)
//
// The code is not cleared after a payment: the next finished video pays by
// the same code unless a button sets a new one.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Reflect.h"

class Data final : public engine::Component {
    WF_COMPONENT(Data, engine::Component)
public:
    static constexpr int kSingleVideoGold = 50;

    void Awake() override;
    void Start() override;
    static void RewardedAdWatched();

private:
    static engine::Handle<Data> running_;
    bool duplicate_ = false;
};
