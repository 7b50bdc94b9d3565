/*
 * Shows the reward calendar and turns clicks into claims. Once the shared DailyRewards object
 * knows the date, OnInitialize builds the tiles if Start has not, shows the canvas and refreshes
 * it. UpdateUI sets the tile states and readyToClaim, which decides whether Update counts down. A
 * claim goes from the button to ClaimPrize, whose onClaimPrize event comes back to OnClaimPrize to
 * fill the message; the debug clicks change the shared object's state and refresh through UpdateUI
 * too.
 */
#include "frontend/DailyRewardsInterface.h"

#include <cstdio>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "frontend/DailyRewardUI.h"
#include "frontend/DailyRewards.h"
#include "frontend/RewardDates.h"

using namespace engine;

WF_REFLECT(DailyRewardsInterface) {
    WF_FIELDS(canvas, dailyRewardTemplate, dailyRewardsGroup, scrollRect, panelReward, textReward,
              imageReward, buttonClaim, buttonClose, buttonCloseReward, buttonClaimGo,
              buttonCloseGo, textTimeDue, panelDebug, isDebug, readyToClaim, dailyRewardsUI);
    r.op("OnClaimPrize", &DailyRewardsInterface::OnClaimPrize);
    r.op("OnResetClick", &DailyRewardsInterface::OnResetClick);
    r.op("OnAdvanceDayClick", &DailyRewardsInterface::OnAdvanceDayClick);
    r.op("OnAdvanceHourClick", &DailyRewardsInterface::OnAdvanceHourClick);
}

namespace {

std::string twoDigits(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

void DailyRewardsInterface::Awake() {
    // Hidden until the date is known.
    SetActive(canvas, false);
}

void DailyRewardsInterface::OnEnable() {
    // The events are static and can outlast this panel, so the listeners hold a handle and check
    // it before they call.
    Handle<DailyRewardsInterface> self(this);
    claimListener_ = DailyRewards::onClaimPrize.AddListener([self](int day) {
        if (self) self->OnClaimPrize(day);
    });
    initListener_ = DailyRewards::onInitialize.AddListener([self](bool error, std::string message) {
        if (self) self->OnInitialize(error, message);
    });
}

// Without the removal, each disable and enable would add another pair of listeners, and one claim
// would be handled several times.
void DailyRewardsInterface::OnDisable() {
    DailyRewards::onClaimPrize.RemoveListener(claimListener_);
    DailyRewards::onInitialize.RemoveListener(initListener_);
    claimListener_ = initListener_ = 0;
}

void DailyRewardsInterface::Start() {
    InitializeDailyRewardsUI();
    SetActive(panelDebug, isDebug);
    SetActive(buttonCloseGo, false);
    Handle<DailyRewardsInterface> self(this);
    if (Button* b = buttonClaim.get())
        b->onClick.AddListener([self] {
            if (self) self->OnButtonClaim();
        });
    if (Button* b = buttonCloseReward.get())
        b->onClick.AddListener([self] {
            if (self) self->OnButtonCloseReward();
        });
    if (Button* b = buttonClose.get())
        b->onClick.AddListener([self] {
            if (self) self->OnButtonClose();
        });
    // The date was known before this panel started (the menu loaded again
    // in a run): its tiles show the calendar as it stands, for when a
    // control shows the panel.
    DailyRewards* rewards = DailyRewards::instance();
    if (rewards->isInitialized && !rewards->isErrorConnect) UpdateUI();
}

// The tiles, one per day. Built at start, or at once when the date is known
// before this panel has started.
void DailyRewardsInterface::InitializeDailyRewardsUI() {
    // Start and OnInitialize both call this, in either order; the flag keeps the second call from
    // adding another set of tiles.
    if (tilesBuilt_) return;
    tilesBuilt_ = true;
    DailyRewards* rewards = DailyRewards::instance();
    Transform* group = dailyRewardsGroup.get();
    if (!group)
        log::Error(
            "DailyRewardsInterface: dailyRewardsGroup is not set; the tiles go to the scene root");
    for (std::size_t i = 0; i < rewards->rewards.size(); ++i) {
        GameObject* copy = Instantiate(dailyRewardTemplate, Vec3(0.0f), Quat(1, 0, 0, 0), group);
        if (!copy) continue;  // the engine has said why
        DailyRewardUI* tile = copy->GetComponentInChildren<DailyRewardUI>(true);
        if (!tile) {
            log::Error("DailyRewardsInterface: template '" + dailyRewardTemplate.name +
                       "' has no DailyRewardUI");
            Destroy(copy);
            continue;
        }
        copy->transform.SetLocalScale(Vec3(1.0f, 1.0f, 0.0f));
        tile->day = static_cast<int>(i) + 1;
        tile->reward = rewards->rewards[i];
        tile->Initialize();
        dailyRewardsUI.emplace_back(tile);
    }
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
    if (error) return;  // the panel stays hidden
    InitializeDailyRewardsUI();
    DailyRewards* rewards = DailyRewards::instance();
    // With keepOpen false the canvas is opened here only when a day is on offer.
    if (rewards->keepOpen || rewards->availableReward > 0) SetActive(canvas, true);
    UpdateUI();
    SnapToReward();
}

// CheckRewards comes first because the states are read from its results. With lastReward 2 and
// availableReward 3, tiles 1 and 2 become CLAIMED, 3 UNCLAIMED_AVAILABLE and 4 onwards
// UNCLAIMED_UNAVAILABLE; an availableReward of 0 matches no tile, as days start at 1.
void DailyRewardsInterface::UpdateUI() {
    DailyRewards* rewards = DailyRewards::instance();
    rewards->CheckRewards();
    bool claimable = false;
    for (const auto& h : dailyRewardsUI) {
        DailyRewardUI* tile = h.get();
        if (!tile) continue;
        if (tile->day == rewards->availableReward) {
            tile->state = DailyRewardUI::DailyRewardState::UNCLAIMED_AVAILABLE;
            claimable = true;
        } else if (tile->day > rewards->lastReward) {
            tile->state = DailyRewardUI::DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            tile->state = DailyRewardUI::DailyRewardState::CLAIMED;
        }
        tile->Refresh();
    }
    SetActive(buttonClaimGo, claimable);
    SetActive(buttonCloseGo, !claimable);
    if (claimable) {
        SnapToReward();
        if (Text* t = textTimeDue.get()) t->SetText("You can claim your reward!");
    }
    // While this is false, Update keeps writing the countdown into textTimeDue; while it is true,
    // the text set above stays.
    readyToClaim = claimable;
}

// Scrolls to the tile of the next day (index lastReward), when there is one.
void DailyRewardsInterface::SnapToReward() {
    int index = DailyRewards::instance()->lastReward;
    // Days start at 1 and indexes at 0, so with a tile for each day lastReward 2 picks the tile of
    // day 3. After the last day there is no such index and the scroll stays where it is.
    if (index < 0 || index >= static_cast<int>(dailyRewardsUI.size())) return;
    DailyRewardUI* tile = dailyRewardsUI[static_cast<std::size_t>(index)].get();
    ScrollRect* scroll = scrollRect.get();
    Transform* content = dailyRewardsGroup.get();
    if (!tile || !scroll || !content || content->ChildCount() == 0) return;
    Transform& mine = tile->transform();
    Transform* parent = mine.Parent();
    if (!parent) return;
    std::size_t sibling = 0;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        if (parent->GetChild(i) == &mine) sibling = i;
    }
    scroll->SetVerticalNormalizedPosition(static_cast<float>(sibling) /
                                          static_cast<float>(content->ChildCount()));
}

void DailyRewardsInterface::Update() {
    if (readyToClaim) return;
    DailyRewards* rewards = DailyRewards::instance();
    rewards->Advance();  // the shared object's own update may come later in the frame
    // What is left of the 24 hours since the last claim: five hours after it, due is 19 hours.
    DateTime::Ticks due = (rewards->lastRewardTime - rewards->now) + std::chrono::hours(24);
    if (due <= DateTime::Ticks{0}) {
        readyToClaim = true;
        // This sets readyToClaim anew from what CheckRewards offers, so if no tile is on offer the
        // test above runs again next frame.
        UpdateUI();
        SnapToReward();
        return;
    }
    // Rounded down to whole seconds: 68405 splits into 19, 0 and 5, shown as 19:00:05, and the
    // last part of a second reads 00:00:00.
    auto total = std::chrono::floor<std::chrono::seconds>(due).count();
    if (Text* t = textTimeDue.get()) {
        t->SetText("Come back in " + twoDigits(total / 3600) + ":" + twoDigits(total / 60 % 60) +
                   ":" + twoDigits(total % 60) + " for your next reward");
    }
}

// A claim changes the calendar, so the tiles are refreshed after it; with no further day on offer,
// readyToClaim ends up false and the countdown starts.
void DailyRewardsInterface::OnButtonClaim() {
    DailyRewards::instance()->ClaimPrize();
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
    SetActive(panelReward, true);
    const Reward* r = DailyRewards::instance()->GetReward(day);
    if (!r) return;
    if (Image* i = imageReward.get()) i->sprite = r->sprite;
    if (Text* t = textReward.get()) {
        // An amount of 0 or less shows the unit alone: 50 with the unit "gold" reads "You got 50
        // gold!", 0 reads "You got gold!".
        t->SetText(r->reward > 0 ? "You got " + std::to_string(r->reward) + " " + r->unit + "!"
                                 : "You got " + r->unit + "!");
    }
}

void DailyRewardsInterface::OnButtonCloseReward() {
    SetActive(panelReward, false);
    SetActive(canvas, DailyRewards::instance()->keepOpen);
}

void DailyRewardsInterface::OnButtonClose() {
    SetActive(canvas, false);
}

void DailyRewardsInterface::OnResetClick() {
    DailyRewards* rewards = DailyRewards::instance();
    rewards->Reset();
    // Update measures the wait from this member, so the old claim time must not stay in it.
    rewards->lastRewardTime = rewarddates::MinValue();
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceDayClick() {
    DailyRewards* rewards = DailyRewards::instance();
    // Advance sees that now differs from what it last set and runs on from the new value, so the
    // jump lasts. One click covers the full wait that Update counts.
    rewards->now = rewards->now + std::chrono::hours(24);
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHourClick() {
    DailyRewards* rewards = DailyRewards::instance();
    rewards->now = rewards->now + std::chrono::hours(1);
    UpdateUI();
}
