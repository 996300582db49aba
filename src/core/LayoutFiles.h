#pragma once
// Every layout file the game loads, named once (docs/layout-format.md; the files live under res/ui).
// Screens, pop-ups and nodes load their layout by these names only; docs/game.md maps each window
// to its layout and files. A tool's own layout comes from its table row, not from here.

namespace LayoutFile {

// Start-up and the title.
constexpr const char* kLoading = "ui/UI_Loading.csb";
constexpr const char* kHome = "ui/UI_Home.csb";

// The hall, its car and the menu over every screen.
constexpr const char* kHall = "ui/UI_Hall.csb";
constexpr const char* kLockShine = "ui/Node_suozi_saoguang.csb";
constexpr const char* kStationOpen4 = "ui/Ani_Guanqi4.csb";
constexpr const char* kStationOpen5 = "ui/Ani_Guanqi5.csb";
constexpr const char* kStationOpen6 = "ui/Ani_Guanqi6.csb";
constexpr const char* kCar = "ui/Node_Car.csb";
constexpr const char* kCarRender = "ui/Node_CarRender.csb";
constexpr const char* kWater = "ui/Node_water.csb";
constexpr const char* kNavMenu = "ui/UI_NavMenu.csb";

// Shared pop-ups and list parts.
constexpr const char* kMessageBox = "ui/UI_MessageBox.csb";
constexpr const char* kGuide = "ui/UI_Guide.csb";
constexpr const char* kBuySuccess = "ui/UI_BuySuccess.csb";
constexpr const char* kUnlockItem = "ui/UI_UnlockItem.csb";
constexpr const char* kItemLock = "ui/Node_ItemLock.csb";
constexpr const char* kProp = "ui/Node_Prop.csb";

// The stations, their dialogs and the bill.
constexpr const char* kModuleShow = "ui/UI_ModuleShowDialog.csb";
constexpr const char* kSpray = "ui/UI_Spray.csb";
constexpr const char* kSprayNozzle = "ui/Node_penqi.csb";
constexpr const char* kInsideClean = "ui/UI_InsideClean.csb";
constexpr const char* kOutsideMaintain = "ui/UI_OutsideMaintain.csb";
constexpr const char* kTyreSelect = "ui/UI_TyreSelect.csb";
constexpr const char* kTyrePump = "ui/UI_TyrePumpDialog.csb";
constexpr const char* kLightSelect = "ui/UI_LightSelect.csb";
constexpr const char* kLightLine = "ui/UI_LightLineDialog.csb";
constexpr const char* kColorSelect = "ui/UI_ColorSelect.csb";
constexpr const char* kCheckOut = "ui/UI_CheckOut.csb";

// The menu's screens: photo, falling faces, login reward, shop, egg show, video offer, gift boxes.
constexpr const char* kCapture = "ui/UI_Capture.csb";
constexpr const char* kBulletFace = "ui/UI_BulletFace.csb";
constexpr const char* kLoginReward = "ui/UI_LoginReward.csb";
constexpr const char* kDueRowEffect = "ui/Effect_RectangleSingleParticle.csb";
constexpr const char* kShop = "ui/UI_Shop.csb";
constexpr const char* kEggButtonShine = "ui/Node_anniu_saoguang.csb";
constexpr const char* kShowEgg = "ui/UI_ShowEgg.csb";
constexpr const char* kEgg = "ui/Ani_Caidan.csb";
constexpr const char* kEggLight = "ui/Ani_Caidan_Light.csb";
constexpr const char* kVideoReward = "ui/UI_Reward_Video.csb";
constexpr const char* kVideoGetGift = "ui/UI_Reward_Video_GetGift.csb";

}  // namespace LayoutFile
