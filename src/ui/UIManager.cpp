/*
 * Keeps a table of form pointers indexed by window id and checks each id before touching the
 * table.
 */
#include "ui/UIManager.h"

#include "engine/base/Log.h"

Form* UIManager::createForm(int id, Form* form) {
    // The "no window" id is turned away silently; other ids without a slot are logged.
    if (id == WINDOW_ID_NONE) return nullptr;
    if (!isWindowSlot(id)) {
        e2d::log("UIManager::createForm: window id %d has no slot; not registered", id);
        return nullptr;
    }
    forms_[id] = form;
    return form;
}

Form* UIManager::findForm(int id) const {
    return isWindowSlot(id) ? forms_[id] : nullptr;
}

void UIManager::releaseForm(int id, const Form* form) {
    if (!isWindowSlot(id)) return;
    if (forms_[id] == form) forms_[id] = nullptr;
}
