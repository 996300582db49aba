#pragma once
// Every file the mini games load by name, said once. The pictures that carry words have a "_cn"
// copy beside them that the screens load when the device language is Chinese.

namespace MiniFile {

// Layouts.
constexpr const char* kLoading = "Minigames/Mini_UI_Loading.json";
constexpr const char* kList = "Minigames/Mini_UI_List.json";
constexpr const char* kSelect = "Minigames/Mini_UI_Select.json";
constexpr const char* kPause = "Minigames/Mini_Game_Pause.json";
constexpr const char* kGameOver = "Minigames/Mini_Game_GameOver.json";
constexpr const char* kHitMouse = "Minigames/Mini_Game_HitMouse.json";
constexpr const char* kFindCat = "Minigames/Mini_Game_FindCat.json";
constexpr const char* kFishing = "Minigames/Mini_Game_Fishing.json";

// Animation data, unloaded when the mini games are left.
constexpr const char* kFindCatFrames = "Minigames/FindCat/FindCatAni.plist";
constexpr const char* kFindCatArmature = "Minigames/FindCat/FindCatAni.json";
constexpr const char* kFishingFrames = "Minigames/Fishing/Fishing.plist";
constexpr const char* kHitMouseFrames = "Minigames/HitMouse/hitmouse.plist";
constexpr const char* kHitMouseArmature = "Minigames/HitMouse/HitMouseAni.json";

// Effects.
constexpr const char* kHitBurst = "Minigames/HitMouse/effect_dalaoshu_bao_add.plist";
constexpr const char* kHitStar = "Minigames/HitMouse/effect_dalaoshu_star.plist";
constexpr const char* kFishingBubbles = "Minigames/Fishing/effect_diaoyu_paopao.plist";

}  // namespace MiniFile

namespace MiniPicture {

// Chinese copies the screens load in place of the layout's picture.
constexpr const char* kLoadingTitleCn = "Minigames/Loading/mini_ui_loading_title_cn.png";
constexpr const char* kLoadingSpotCn = "Minigames/Loading/mini_ui_loading_spot_cn.png";
constexpr const char* kListTitleCn = "Minigames/Common/minigame_title_cn.png";
constexpr const char* kPreviewCn = "Minigames/Common/mini_ui_preview_cn.png";
constexpr const char* kPauseTitleCn = "Minigames/Common/mini_ui_pause_title_cn.png";
constexpr const char* kPauseRestartCn = "Minigames/Common/ui_minigame_pause_restart_cn.png";
constexpr const char* kPauseQuitCn = "Minigames/Common/ui_minigame_pause_quit_cn.png";
constexpr const char* kBonusCn = "Minigames/Common/mini_ui_bonus_cn.png";
constexpr const char* kFailTitleCn = "Minigames/Common/ui_minigame_result_fail_cn.png";
constexpr const char* kSuccessTitleCn = "Minigames/Common/ui_minigame_result_success_cn.png";
constexpr const char* kTargetCn = "Minigames/Common/mini_ui_targetbonus_cn.png";
constexpr const char* kRetryCn = "Minigames/Common/mini_ui_btn_restart_cn.png";
constexpr const char* kQuitCn = "Minigames/Common/mini_ui_btn_quit_cn.png";
constexpr const char* kBarMaskCn = "Minigames/Common/ui_minigame_floor_02_cn.png";
constexpr const char* kRoundIconCn = "Minigames/Common/mini_ui_info_round_cn.png";

// The countdown, one picture a step.
constexpr const char* kCountdown[4] = {
    "Minigames/Common/countdown_03.png",
    "Minigames/Common/countdown_02.png",
    "Minigames/Common/countdown_01.png",
    "Minigames/Common/countdown_go.png",
};
constexpr const char* kCountdownGoCn = "Minigames/Common/countdown_go_cn.png";

// Flying pieces of the games.
constexpr const char* kTicket = "Minigames/Common/ui_minigame_floor_stars.png";
constexpr const char* kClock = "Minigames/Common/mini_ui_info_time.png";

// Fishing: the line's picture, and frames of the fishing atlas.
constexpr const char* kFishRope = "Minigames/Fishing/fishrope.png";
constexpr const char* kHookFrame = "fishing_ani_hook.png";
constexpr const char* kFishAdd5 = "fish_add_5s.png";
constexpr const char* kFishAdd10 = "fish_add_10s.png";
constexpr const char* kFishSub5 = "fish_sub_5s.png";
constexpr const char* kFishSub10 = "fish_sub_10s.png";
constexpr const char* kFishAttack = "fish_attack_effect.png";

// Every picture the code names (besides the layouts and the game table), for the pack's check.
constexpr const char* kNamedInCode[] = {
    kLoadingTitleCn, kLoadingSpotCn, kListTitleCn,  kPreviewCn,      kPauseTitleCn, kPauseRestartCn,
    kPauseQuitCn,    kBonusCn,       kFailTitleCn,  kSuccessTitleCn, kTargetCn,     kRetryCn,
    kQuitCn,         kBarMaskCn,     kCountdown[0], kCountdown[1],   kCountdown[2], kCountdown[3],
    kCountdownGoCn,  kTicket,        kClock,        kRoundIconCn,    kFishRope,
};

}  // namespace MiniPicture
