#pragma once
// The rewarded-video requests of the forms, process-wide: at most one offered in the watch-video
// box and one started and waiting for the shell's answer. A form's requests go with it. The box
// and its "no video ready" notice are message boxes; they are built here, so the form base never
// builds its own subclass.

#include <string>

class Form;

namespace videoRequests {

struct Request {
    Form* form = nullptr;
    std::string key;
    unsigned serial = 0;
};

Request& offered();
Request& pending();
// Drops the form's offered and started requests.
void forget(const Form* form);
// The watch-video box for the form's key: its Video button starts the video for that form when
// one is ready, else says so (message 5). A newer offer replaces this one; the box may outlive
// the form, which it then leaves alone.
void offer(Form* form, const std::string& key);
// The video for the form's key at once.
void start(Form* form, const std::string& key);

}  // namespace videoRequests
