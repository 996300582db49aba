#pragma once
// The registry of live forms: one slot per window id 0..43. The slots do not own the forms; a form
// registers itself when it is built and leaves when it is destroyed. An id without a slot (-1 or
// anything outside 0..43) reads and writes nothing.

#include <array>

#include "core/Singleton.h"
#include "engine/base/Object.h"
#include "ui/WINDOW_ID.h"

class Form;

class UIManager : public kiv::Singleton<UIManager, e2d::Object> {
  public:
    // The slot of id becomes the form (a form registered earlier under that id is replaced).
    // Returns the form, or null for an id without a slot.
    Form* createForm(int id, Form* form);
    // The form in the slot of id, or null.
    Form* findForm(int id) const;
    // Empties the slot of id only while it still holds this form: when a newer form has taken the
    // slot, the older one's destruction leaves the newer one findable.
    void releaseForm(int id, const Form* form);

  private:
    friend class kiv::Singleton<UIManager, e2d::Object>;
    UIManager() = default;

    std::array<Form*, kWindowIdCount> forms_{};
};
