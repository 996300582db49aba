#pragma once
// Every notification name the game posts or hears, named once. The strings are the ones the
// device shell and the screens agree on; code posts and observes by these names only.

namespace Notify {

// Screens and the navigation menu.
constexpr const char* kGoBackMenu = "ENotify_Finish_GoBackMenu";  // back key: the menu's leave dialogs
constexpr const char* kRefresh = "ENotify_Refresh";               // coins or unlocks changed
constexpr const char* kShowShop = "ENotify_ShowShop";             // open the shop
constexpr const char* kShowEgg = "ENotify_ShowEgg";               // open the egg show (sender: egg id)

// The hall and its car.
constexpr const char* kReadyForEnter = "ENotify_ReadyForEnter";    // the waiting car may be sent in
constexpr const char* kArrivedModule = "ENotify_ArrivedModule";    // the car reached its station
constexpr const char* kDenyCar = "ENotify_DenyCar";                // the car was sent away
constexpr const char* kFinishServices = "ENotify_FinishServices";  // every service of the car done
constexpr const char* kResetModule = "ENotify_ResetModule";  // a station's bill closed: the car moves on
constexpr const char* kFirstGuide = "ENotify_First_Guid";  // the first-time guide ended: the first car comes

// From the device shell.
constexpr const char* kWatchedVideo = "ENotify_Finish_WatchVideo";    // a rewarded video was watched
constexpr const char* kOfferWallReward = "ENotify_OfferWall_Reward";  // a gift was earned (sender: amount)

}  // namespace Notify
