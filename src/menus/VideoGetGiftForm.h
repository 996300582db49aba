#pragma once
// The gift boxes (window 37) after a watched gift video: four boxes wait; the child picks one.
// The picked box opens at once and, 1 s later, shows and pays its coins (20 to 70); the other
// boxes open at 2 s and show at 3 s what they held, paying nothing. At 5 s the form tells its
// opener and leaves. There is no close button: the boxes end only through a pick.
//
// - Each box draws its own amount when it opens; only the picked box's amount is added.
// - The timings are actions of the boxes' skeletons (of the box itself when its skeleton is
//   missing), so they die with the form.

#include <vector>

#include "engine/ui/Widget.h"
#include "ui/Form.h"

namespace e2d {
class SkeletonNode;
}

class VideoGetGiftForm : public Form {
  public:
    static constexpr int kBoxCount = 4;
    static constexpr const char* kSkeleton = "skeleton/giftbox/baohe.json";
    static constexpr const char* kAtlas = "skeleton/giftbox/baohe.atlas";
    static constexpr float kSkeletonScale = 0.8f;
    static constexpr const char* kWaiting = "baohe01";
    static constexpr const char* kPickedOpens = "baohe03";
    static constexpr const char* kOtherOpens = "baohe04";
    static constexpr const char* kCoinPicture = "imgs/common/ui_common_2.png";
    static constexpr int kLeastCoins = 20;
    static constexpr int kCoinChoices = 51;  // 20 to 70
    static constexpr float kPickedReveal = 1.0f;
    static constexpr float kOthersOpen = 2.0f;
    static constexpr float kOthersReveal = 3.0f;
    static constexpr float kFinish = 5.0f;
    static constexpr float kBoxShowDelay = 0.6f;
    static constexpr int kRewardZOrder = 10;

    static VideoGetGiftForm* create();

    // Over the running scene at z 10.
    void show();

    // -1 until a box is picked.
    int picked() const { return picked_; }
    const std::vector<e2d::ui::Widget*>& blocks() const { return blocks_; }
    const std::vector<e2d::SkeletonNode*>& boxSkeletons() const { return boxSkeletons_; }
    e2d::Node* root() const { return root_; }

  protected:
    VideoGetGiftForm();
    bool init() override;

  private:
    bool createUI();
    void pick(int tag);
    void reveal(int tag);
    void finish();

    e2d::Node* root_ = nullptr;
    std::vector<e2d::ui::Widget*> blocks_;
    std::vector<e2d::SkeletonNode*> boxSkeletons_;
    int picked_ = -1;
};
