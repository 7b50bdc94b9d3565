#pragma once
// The creature store: one creature at a time on the display stand with its
// name and picture, arrows that step through them while the store camera
// glides to each one's display point, and buying with gold or selecting an
// owned creature for play. Every creature browsed to becomes the current one.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "frontend/ZKV_SoundManager.h"

class CameraFollowPoints;

class ZKV_Store final : public engine::Component {
    WF_COMPONENT(ZKV_Store, engine::Component)
public:
    std::vector<engine::ObjectRef> Items;  // one display model per creature index
    std::vector<std::string> ItemName;
    std::vector<int> price;
    std::vector<std::string> sprit_Detail;  // sprite names
    std::vector<engine::TransformRef> Cameraposition;
    engine::Handle<CameraFollowPoints> followcamtarget;
    int index = 0;
    int i = 0;
    engine::Handle<engine::Button> BtnNext, BtnPrevious;
    engine::ObjectRef buyButton, pricePannel, selectButton;
    engine::Handle<engine::Text> priceText;
    engine::ObjectRef errorPannel;
    engine::Handle<engine::Text> item_name;
    engine::Handle<engine::Image> imageDetail;
    engine::Handle<engine::Text> totalCoins, totalGold, ammo;
    engine::Handle<engine::Slider> Xpbar;
    engine::ObjectRef weaponMenu, MainControl, levelSelection;
    engine::ObjectRef gunStor, WatchVideoPannel;
    std::vector<std::int32_t> purchasedItemList, purchasedItemList2;
    std::vector<std::int32_t> purcaseItemindexList, purcaseItemindexList2;
    engine::Handle<ZKV_SoundManager> soundmanager;

    // The arrows' rest ends with the panel: shown again, they can be pressed.
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void btnNext();
    void btnPrevious();
    void Buy();
    void SelectBtn();
    void Close();
    void BackToMM();
    void CancelBtn();
    void WatchVideo();
    void StorePannel();
    void SelectedGun(int gunItem);
    void ResetItem();

private:
    engine::Routine enableArrows();
    void afterArrow();
    void refreshButtons(int k, const std::vector<std::int32_t>& owned);
    void showOwnedOrFallBack(const std::vector<std::int32_t>& owned);
    void missing(const std::string& what);
    void pointCameraAt(int point);
    bool modeIsEscape() const;
};
