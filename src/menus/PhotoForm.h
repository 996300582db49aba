#pragma once
// The photo pop-up (window 31) of the menu's camera: the screen under the menu (the hall or a
// station) photographed once as the pop-up opens, the game's logo in its lower right corner, shown
// shrunk into a frame. Share, E-mail and Photos save that picture as a JPEG in the writable folder
// under the name the shell gives and hand it on; Close and the back key shrink the pop-up away.
//
// - One save runs at a time. A press while one runs waits its turn and is then served by a save of
//   its own, in the order pressed: no press is lost, and none is served by another's save.
// - The shell's name is used only when it is a plain file name. An empty name, one with a folder
//   part, "." or ".." saves nothing: the press is logged and answered with a message box.
// - Photos after a plain save has completed only says that the photo is saved already.

#include <deque>
#include <string>

#include "engine/render/RenderTarget.h"
#include "engine/sprites/Sprite.h"
#include "ui/Form.h"

class PhotoForm : public Form {
  public:
    enum class Wish { Share, Email, Photos };

    static constexpr int kSavedMessage = 22;
    static constexpr int kNotSavedMessage = 38;
    static constexpr const char* kLogoPicture = "imgs/common/ui_common_logo.png";
    static constexpr float kLogoScale = 1.3f;
    static constexpr float kFrameY = 0.55f;  // of the window's height

    // A built pop-up that will photograph the window's form, or null.
    static PhotoForm* create(int captureWindowId);

    void onEnter() override;
    // Over the running scene at the pop-up z-order.
    void show();
    void closeForm(e2d::Object* sender) override;
    // One press of Share, E-mail or Photos: served now, or after the saves asked before it.
    void press(Wish wish);

    // A name the shell may give: one plain file name, so the file stays in the writable folder.
    static bool isPlainFileName(const std::string& name);

    int getCaptureWindowId() const { return captureWindowId_; }
    e2d::RenderTarget* capture() const { return capture_; }
    e2d::Sprite* logo() const { return logo_.get(); }
    const std::string& savedPath() const { return savedPath_; }
    bool photoSaved() const { return photoSaved_; }
    std::size_t waitingPresses() const { return waiting_.size(); }
    e2d::Node* root() const { return root_; }

  protected:
    PhotoForm();

  private:
    void createUI();
    void takePicture();
    void onButton(e2d::Node* button, Wish wish);
    void saveCapturePicture(Wish wish);
    void onSaved(Wish wish, const std::string& fullPath);
    void serveNext();
    void notSaved();

    int captureWindowId_ = WINDOW_ID_NONE;
    e2d::Node* root_ = nullptr;
    e2d::RenderTarget* capture_ = nullptr;
    e2d::Ref<e2d::Sprite> logo_;  // drawn into the photo only
    std::string savedPath_;       // not empty exactly while a save runs
    bool photoSaved_ = false;
    bool closing_ = false;
    std::deque<Wish> waiting_;
};
