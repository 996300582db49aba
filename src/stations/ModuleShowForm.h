#pragma once
// The station picture pop-up (window 38) the hall shows when the car has reached a station: the
// picture drops in from above the window with a bounce (1 s), stays 1 s, flies back up (0.5 s);
// then the callback runs (the hall's switch to the station) and the pop-up closes (0.3 s) and
// removes itself. It lies at the pop-up z-order, over the loading screen its callback brings up.

#include <functional>
#include <string>

#include "ui/Form.h"

class ModuleShowForm : public Form {
  public:
    using Callback = std::function<void()>;

    static constexpr float kDropSeconds = 1.0f;
    static constexpr float kStaySeconds = 1.0f;
    static constexpr float kRiseSeconds = 0.5f;

    // A built pop-up showing the picture file, or null.
    static ModuleShowForm* create(const std::string& picturePath);

    bool init() override;

    virtual const Callback& getCallback() const { return callback_; }
    virtual void setCallback(Callback fn) { callback_ = std::move(fn); }

    // Over the running scene at the pop-up z-order.
    void show();
    void closeForm(e2d::Object* sender) override;

    const std::string& picturePath() const { return picturePath_; }
    e2d::Node* root() const { return root_; }

  protected:
    ModuleShowForm();

  private:
    void createUI();
    void finishShow();

    Callback callback_;
    std::string picturePath_;
    e2d::Node* root_ = nullptr;
    e2d::Node* picture_ = nullptr;
    bool closing_ = false;
};
