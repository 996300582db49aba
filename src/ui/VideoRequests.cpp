/*
 * Holds one offered and one started video request in two slots that live as long as the process.
 * offer() fills the first; the answer to its box moves the request to the second and starts the
 * video, while start() fills the second directly. The slots are handed out by reference, so
 * assigning an empty Request clears them in place.
 */
#include "ui/VideoRequests.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "platform/KivSDK.h"
#include "ui/AlertDialog.h"

namespace videoRequests {

namespace {

constexpr int kNoVideoMessage = 5;

Request& slot(bool started) {
    static Request offeredOne;
    static Request pendingOne;
    static bool registered = false;
    if (!registered) {
        // Clean-up is registered on first use; it also resets this flag, so a later use registers
        // again.
        registered = true;
        e2d::Lifetime::atProcessEnd([] {
            offeredOne = Request();
            pendingOne = Request();
            registered = false;
        });
    }
    return started ? pendingOne : offeredOne;
}

}  // namespace

Request& offered() {
    return slot(false);
}

Request& pending() {
    return slot(true);
}

void forget(const Form* form) {
    // Compares raw pointers, so a form has to call this before its memory can be reused.
    if (offered().form == form) offered() = Request();
    if (pending().form == form) pending() = Request();
}

void start(Form* form, const std::string& key) {
    pending() = Request{form, key, 0};
    KivSDK::getInstance()->playVideo();
}

void offer(Form* form, const std::string& key) {
    static unsigned serials = 0;
    // Tells apart two offers of the same form: if they get 1 and 2, an answer from the first box
    // finds serial 2 and starts nothing.
    const unsigned serial = ++serials;
    offered() = Request{form, key, serial};
    // The box may outlive the form; the offer is looked up, not captured.
    AlertDialog* box = AlertDialog::createWatchVideoDialog([serial](AlertDialogButtonEnum) {
        Request request = offered();
        if (!request.form || request.serial != serial) {
            e2d::log("Form::playVideo: the form that offered the video is gone; nothing started");
            return;
        }
        // Emptied before acting, so a second answer from the same box finds no form; request is a
        // copy and stays valid.
        offered() = Request();
        KivSDK* sdk = KivSDK::getInstance();
        if (sdk->canPlayVideo()) {
            // Filled before playVideo(), so that an answer arriving during that call already finds
            // it.
            pending() = request;
            sdk->playVideo();
        } else if (AlertDialog* notice = AlertDialog::createDialog(kNoVideoMessage, false, nullptr)) {
            notice->show();
        }
    });
    if (box) box->show();
}

}  // namespace videoRequests
