// Form::playMiniGame: the host's side of the mini games' hooks and of their result.

#include "core/GTools.h"
#include "core/NotifyNames.h"
#include "core/SaveManage.h"
#include "core/SaveMapping.h"
#include "core/SoundManage.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/scene/Engine.h"
#include "minigames/MiniGTools.h"
#include "minigames/MiniGame.h"
#include "platform/KivSDK.h"
#include "ui/BuySuccessForm.h"
#include "ui/Form.h"

namespace {

constexpr int kWinCoins = 50;
constexpr float kAfterReturn = 0.1f;
constexpr const char* kPrizePicture = "imgs/common/ui_common_2.png";

// Refilled at each launch. The hooks capture nothing and fetch the singletons when called, so they
// depend on no form's lifetime. Loading ads are a no-op and the reject test always answers false.
void fillHooks(MiniGTools* tools) {
    tools->isSoundEnabled = [] { return SoundManage::getInstance()->isSoundOn(); };
    tools->isNativeAdLoaded = [] { return KivSDK::getInstance()->haveNativeAd(); };
    tools->showNativeAd = [](float x, float y, float width, float height) {
        GTools::getInstance()->showNativeWithRect(e2d::Rect(x, y, width, height), true);
    };
    tools->hideNativeAd = [] { KivSDK::getInstance()->hideNativeAd(); };
    tools->showLoadingNativeAd = [] {};
    tools->isRejectPopAndNative = [] { return false; };
    tools->isShowRandomPopAvailable = [] { return GTools::getInstance()->canShowRandomPopAd(); };
}

}  // namespace

void Form::playMiniGame(bool /*flag*/, Handler done) {
    e2d::log("Form: the mini games open over window %d", getWindowId());
    KivSDK* sdk = KivSDK::getInstance();
    sdk->hideOptAD();
    sdk->hideBannerAD();
    MiniGTools* tools = MiniGTools::getInstance();
    // Filled before the mini-game scene is created, so the hooks are ready for its first call.
    fillHooks(tools);
    SoundManage* sound = SoundManage::getInstance();
    sound->stopMusic();
    sound->stopSound();
    e2d::Engine::instance().pushScene(MiniGame::loadMiniGame(true));

    // The form is held until the result comes, so its delays count from its return to the stage.
    e2d::Ref<Form> self(this);
    // Capturing self keeps the form alive while it is off the stage, which is why the callback can
    // use it without a null test.
    tools->SetResultCallback([self, done = std::move(done)](int result) {
        // The games can show a native ad through the hook, so it is taken down on any result.
        KivSDK::getInstance()->hideNativeAd();
        Form* form = self.get();
        if (result == MINI_GAME_RESULT_WON) {
            SaveManage* save = SaveManage::getInstance();
            // Saved at once rather than in the delay, so the win counts even if the delayed pop-up
            // never runs. A balance of 120 becomes 170; with nothing saved it becomes 50.
            save->setIntSave(SAVE_ID_INT_COIN, save->getIntSave(SAVE_ID_INT_COIN, 0) + kWinCoins);
            form->delayExecute(form, kAfterReturn, [] {
                // Closing over no form, this may yield null, in which case the coins stay and only
                // the pop-up is skipped.
                BuySuccessForm* prize = BuySuccessForm::create(
                    kPrizePicture, 0, 1.0f, 0,
                    [](BuySuccessForm*) { e2d::Notifications::instance().post(Notify::kRefresh); },
                    kWinCoins);
                if (prize) prize->show();
            });
        }
        // Outside the win test, so a loss also continues the caller's flow; an empty handler is
        // skipped.
        if (done) form->delayExecute(form, kAfterReturn, done);
    });
}
