/*
 * Lets the player browse creatures, buy them with gold and go on to the level list. The arrows
 * step i through the camera points and pass it to SelectedGun, which sets index, shows that model
 * and chooses between the buy and select buttons. Items, ItemName, price, sprit_Detail and
 * Cameraposition are matched by position, so their entries must stay in the same order. Ownership
 * is kept by ZKV_GameData; the list fields here are working copies, read again before they are
 * relied on after a purchase or a change of creature.
 */
#include "frontend/ZKV_Store.h"

#include <algorithm>

#include "cameras/CameraFollowPoints.h"
#include "core/ZKV_GameData.h"
#include "core/ZKV_GlobalConstant.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/References.h"

using namespace engine;

// Sections: reflection; helpers; start and each frame; browsing; buying and
// the panel buttons.

WF_REFLECT(ZKV_Store) {
    using C = ZKV_Store;
    WF_FIELDS(Items, ItemName, price, sprit_Detail, Cameraposition, followcamtarget, index, i,
              BtnNext, BtnPrevious, buyButton, pricePannel, selectButton, priceText, errorPannel,
              item_name, imageDetail, totalCoins, totalGold, ammo, Xpbar, weaponMenu, MainControl,
              levelSelection, gunStor, WatchVideoPannel, purchasedItemList, purchasedItemList2,
              purcaseItemindexList, purcaseItemindexList2, soundmanager);
    WF_NEEDS(followcamtarget, buyButton, pricePannel, selectButton, errorPannel, weaponMenu,
             MainControl, levelSelection, gunStor, WatchVideoPannel);
    r.op("btnNext", &C::btnNext);
    r.op("btnPrevious", &C::btnPrevious);
    r.op("Buy", &C::Buy);
    r.op("SelectBtn", &C::SelectBtn);
    r.op("Close", &C::Close);
    r.op("BackToMM", &C::BackToMM);
    r.op("CancelBtn", &C::CancelBtn);
    r.op("WatchVideo", &C::WatchVideo);
    r.op("StorePannel", &C::StorePannel);
    r.op("SelectedGun", &C::SelectedGun);
    r.op("ResetItem", &C::ResetItem);
}

// ------------------------------------------------------------ helpers

namespace {
bool owns(const std::vector<std::int32_t>& owned, int k) {
    return std::find(owned.begin(), owned.end(), k) != owned.end();
}

// Gives null for an index outside the list, so callers test the pointer instead of the range. The
// pointer refers into the list itself and is only good while that list is not changed.
template <class T>
const T* entry(const std::vector<T>& list, int k) {
    return k >= 0 && k < static_cast<int>(list.size()) ? &list[k] : nullptr;
}
}  // namespace

void ZKV_Store::missing(const std::string& what) {
    log::Error(gameObject().Path() + " ZKV_Store: " + what + "; skipped");
}

// The escape track's lists; any other stored mode uses the chase track's, so
// that a purchase always lands in the owned list.
bool ZKV_Store::modeIsEscape() const {
    return ZKV_GameData::Instance().GetCurrentMode() == 1;
}

// Exactly one side is shown: buy button and price for a creature not yet owned, select button for
// an owned one. If the price entry is missing, the label keeps its earlier text.
void ZKV_Store::refreshButtons(int k, const std::vector<std::int32_t>& owned) {
    if (!owns(owned, k)) {
        SetActiveOrReport(*this, buyButton, true, "buyButton");
        SetActiveOrReport(*this, pricePannel, true, "pricePannel");
        if (const int* p = entry(price, k)) {
            if (Text* t = priceText.get()) t->SetText(std::to_string(*p));
        } else {
            missing("'price' has no entry " + std::to_string(k));
        }
        SetActiveOrReport(*this, selectButton, false, "selectButton");
    } else {
        SetActiveOrReport(*this, buyButton, false, "buyButton");
        SetActiveOrReport(*this, pricePannel, false, "pricePannel");
        SetActiveOrReport(*this, selectButton, true, "selectButton");
    }
}

// The shown creature if owned, otherwise creature 0.
void ZKV_Store::showOwnedOrFallBack(const std::vector<std::int32_t>& owned) {
    // With index 2 and owned creatures 0 and 1, the shop jumps to creature 0, and SelectedGun then
    // redoes the model, picture and buttons. An owned creature needs only its buttons set, so its
    // model is left alone.
    if (!owns(owned, index)) {
        SelectedGun(0);
    } else {
        SetActiveOrReport(*this, buyButton, false, "buyButton");
        SetActiveOrReport(*this, pricePannel, false, "pricePannel");
        SetActiveOrReport(*this, selectButton, true, "selectButton");
    }
}

void ZKV_Store::pointCameraAt(int point) {
    const TransformRef* p = entry(Cameraposition, point);
    if (!p) {
        missing("'Cameraposition' has no entry " + std::to_string(point));
        return;
    }
    if (CameraFollowPoints* cam = followcamtarget.get()) {
        // Only the target is handed over here; moving the camera is left to CameraFollowPoints.
        cam->target = *p;
    } else {
        ReportMissing(*this, "followcamtarget");
    }
}

// ------------------------------------------------------------ start and each frame

void ZKV_Store::Start() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    // The bar shows the stored unlock level, or 1 when none has been stored.
    if (Slider* xp = Xpbar.get())
        xp->SetValue(static_cast<float>(Prefs::GetInt(ZKV_GameData::Key::UnlockLevel, 1)));
    index = 0;
    if (const std::string* name = entry(ItemName, 0); name && item_name) item_name->SetText(*name);
    if (const std::string* sprite = entry(sprit_Detail, 0); sprite && imageDetail)
        imageDetail->sprite = *sprite;
    purcaseItemindexList = data.GetPurchaseItemList();
    purcaseItemindexList2 = data.GetPurchaseItem2List();
    purchasedItemList = data.GetPurchaseItemList();
    purchasedItemList2 = data.GetPurchaseItem2List();
    if (Text* t = totalCoins.get()) t->SetText(std::to_string(data.GetCoins()));
    // Both lists hold the one stored array: the same outcome twice.
    showOwnedOrFallBack(purchasedItemList);
    showOwnedOrFallBack(purchasedItemList2);
    // Looked up last, so a fall back to creature 0 above makes no click unless the field was
    // already set.
    soundmanager = ZKV_SoundManager::Find(*this);
}

void ZKV_Store::Update() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    if (Text* t = totalCoins.get()) t->SetText(std::to_string(data.GetCoins()));
    // The name follows index every frame, so browsing code only has to change index. The picture
    // is different: SelectedGun has to set it.
    if (const std::string* name = entry(ItemName, index); name && item_name)
        item_name->SetText(*name);
    if (Text* t = ammo.get()) t->SetText(std::to_string(ZKV_GlobalConstant::ammoCount));
    if (Text* t = totalGold.get()) t->SetText(std::to_string(data.GetGold()));
}

// ------------------------------------------------------------ browsing

void ZKV_Store::SelectedGun(int gunItem) {
    // The central step of browsing: the checks come first, then index is set and stored, then
    // picture, model and buttons are brought in line with it. An empty Items or a negative number
    // changes nothing but the log.
    ZKV_GameData& data = ZKV_GameData::Instance();
    const int last = static_cast<int>(Items.size()) - 1;
    if (last < 0 || gunItem < 0) {
        missing("there is no creature " + std::to_string(gunItem) + " in 'Items' (" +
                std::to_string(Items.size()) + " creatures)");
        return;
    }
    // Past the end, index is held at the last creature: with five creatures, a request for 7
    // stores 4. The display steps below are skipped.
    if (gunItem > last) {
        index = last;
        data.SetCurrentGunIndex(index);
        return;
    }
    index = gunItem;
    // Stored while browsing, whether or not the creature is owned. SelectBtn stores nothing itself
    // and relies on the index saved here.
    data.SetCurrentGunIndex(index);
    if (const std::string* sprite = entry(sprit_Detail, index)) {
        if (Image* img = imageDetail.get()) img->sprite = *sprite;
    } else {
        missing("'sprit_Detail' has no entry " + std::to_string(index));
    }
    // All models are hidden before one is shown, so the previous one need not be remembered and
    // two can't stand together.
    for (const ObjectRef& model : Items) SetActive(model, false);
    if (!SetActive(Items[index], true))
        missing("'Items' entry " + std::to_string(index) + " names no object");
    if (modeIsEscape()) {
        // Read again from storage, so the button choice below sees purchases made since the last
        // look.
        purchasedItemList2 = data.GetPurchaseItem2List();
        refreshButtons(index, purchasedItemList2);
    } else {
        purchasedItemList = data.GetPurchaseItemList();
        refreshButtons(index, purchasedItemList);
    }
    PlayClick(soundmanager);
}

void ZKV_Store::btnNext() {
    const int n = static_cast<int>(Cameraposition.size());
    if (i < n) {
        i = i + 1;
        // Wraps round: with four points i goes 0, 1, 2, 3 and back to 0.
        if (i == n) i = 0;
        pointCameraAt(i);
    }
    SelectedGun(i);
    afterArrow();
}

void ZKV_Store::btnPrevious() {
    const int n = static_cast<int>(Cameraposition.size());
    // Without the n > 0 test an empty list would turn i into -1. With four points, stepping back
    // from 0 gives 3.
    if (i >= 0 && n > 0) {
        i = i == 0 ? n - 1 : i - 1;
        pointCameraAt(i);
    }
    // Called even when the camera did not move, so the creature for the current i is shown again.
    SelectedGun(i);
    afterArrow();
}

// The arrows rest for 0.7 s after each press, so presses cannot pile up.
void ZKV_Store::afterArrow() {
    if (Button* b = BtnNext.get()) b->interactable = false;
    if (Button* b = BtnPrevious.get()) b->interactable = false;
    StartRoutine(enableArrows());
}

// A rest cut short by hiding the panel (which ends the routine) would leave
// the arrows disabled for good.
void ZKV_Store::OnEnable() {
    if (Button* b = BtnNext.get()) b->interactable = true;
    if (Button* b = BtnPrevious.get()) b->interactable = true;
}

Routine ZKV_Store::enableArrows() {
    // The wait suspends this routine alone; the menu goes on running while the arrows rest.
    co_await Wait(0.7);
    if (Button* b = BtnNext.get()) b->interactable = true;
    if (Button* b = BtnPrevious.get()) b->interactable = true;
}

// The main menu calls this when its play button opens the weapon panel, to settle which creature
// is shown before the player sees buttons for it.
void ZKV_Store::ResetItem() {
    purchasedItemList = ZKV_GameData::Instance().GetPurchaseItemList();
    showOwnedOrFallBack(purchasedItemList);
}

void ZKV_Store::BackToMM() {
    pointCameraAt(0);
}

// ------------------------------------------------------------ buying and the panel buttons

void ZKV_Store::Buy() {
    ZKV_GameData& data = ZKV_GameData::Instance();
    const int* p = entry(price, index);
    if (!p) {
        missing("'price' has no entry " + std::to_string(index) + ", so creature " +
                std::to_string(index) + " cannot be bought");
    } else if (data.GetGold() < *p) {
        // Gold equal to the price is enough; only a smaller balance gets here, and then nothing is
        // spent or stored.
        SetActiveOrReport(*this, errorPannel, true, "errorPannel");
    } else {
        // The price and the creature are saved as one.
        const engine::Prefs::Transaction purchase;
        // The transaction object above lives to the end of this branch, so the gold, SetGuns and
        // the owned list all fall within it. Leaving 500 gold and a price of 300, the balance
        // becomes 200. Moving one of these writes out of the branch would split the purchase.
        data.SetGold(data.GetGold() - *p);
        SetActiveOrReport(*this, buyButton, false, "buyButton");
        SetActiveOrReport(*this, pricePannel, false, "pricePannel");
        data.SetGuns(index);
        SetActiveOrReport(*this, selectButton, true, "selectButton");
        if (modeIsEscape()) {
            // The stored list is fetched fresh before the new index is added, so saving it can't
            // overwrite entries with an outdated copy. Reading it back afterwards makes the list
            // used for the buttons match what was stored.
            purcaseItemindexList2 = data.GetPurchaseItem2List();
            purcaseItemindexList2.push_back(index);
            data.SetPurchasedItem2List(purcaseItemindexList2);
            purchasedItemList2 = data.GetPurchaseItem2List();
        } else {
            purcaseItemindexList = data.GetPurchaseItemList();
            purcaseItemindexList.push_back(index);
            data.SetPurchasedItemList(purcaseItemindexList);
            purchasedItemList = data.GetPurchaseItemList();
        }
    }
    // The click plays whether the purchase went through, was refused or had no price.
    PlayClick(soundmanager);
}

// Leads on to the level list, whereas Close returns to MainControl; neither changes the chosen
// creature.
void ZKV_Store::SelectBtn() {
    SetActiveOrReport(*this, weaponMenu, false, "weaponMenu");
    SetActiveOrReport(*this, levelSelection, true, "levelSelection");
    PlayClick(soundmanager);
}

void ZKV_Store::Close() {
    SetActiveOrReport(*this, weaponMenu, false, "weaponMenu");
    SetActiveOrReport(*this, MainControl, true, "MainControl");
    PlayClick(soundmanager);
}

void ZKV_Store::CancelBtn() {
    SetActiveOrReport(*this, errorPannel, false, "errorPannel");
    PlayClick(soundmanager);
}

void ZKV_Store::WatchVideo() {
    // Marks that the video panel was opened from the shop. ZKV_MainMenu::Start clears this flag.
    ZKV_GlobalConstant::isGunStor = true;
    SetActiveOrReport(*this, errorPannel, false, "errorPannel");
    SetActiveOrReport(*this, gunStor, false, "gunStor");
    SetActiveOrReport(*this, WatchVideoPannel, true, "WatchVideoPannel");
    PlayClick(soundmanager);
}

// Takes the same path as WatchVideo but leaves errorPannel alone.
void ZKV_Store::StorePannel() {
    ZKV_GlobalConstant::isGunStor = true;
    SetActiveOrReport(*this, gunStor, false, "gunStor");
    SetActiveOrReport(*this, WatchVideoPannel, true, "WatchVideoPannel");
    PlayClick(soundmanager);
}
