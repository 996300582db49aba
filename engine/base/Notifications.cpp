/*
 * Delivers named notifications synchronously to registered handlers and logs each post. post()
 * works from a snapshot of shared entries, so handlers may add or remove observers without
 * disturbing its loop. Removal both erases an entry from the list and sets its removed flag, which
 * a running post checks before each call.
 */
#include "engine/base/Notifications.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace e2d {

namespace {
// The post log is for tests; a long run must not grow it without end.
constexpr std::size_t kMaxPosts = 20000;
}  // namespace

Notifications& Notifications::instance() {
    static Notifications centre;
    // True on first use and again after a process end, since the step clears the flag; a simulated
    // restart thus registers its own cleanup.
    if (!centre.registered_) {
        centre.registered_ = true;
        Lifetime::atProcessEnd([] {
            centre.reset();
            centre.registered_ = false;
        });
    }
    return centre;
}

void Notifications::addObserver(const void* observer, const std::string& name, NotificationHandler handler) {
    if (!handler) {
        log("Notifications: observer of \"%s\" without a handler skipped", name.c_str());
        return;
    }
    // The pair is the identity: one observer may listen to several names, and one name may have
    // several observers.
    for (auto& e : entries_)
        if (e->observer == observer && e->name == name) return;
    auto e = std::make_shared<Entry>();
    e->observer = observer;
    e->name = name;
    e->handler = std::move(handler);
    entries_.push_back(std::move(e));
}

void Notifications::drop(const std::function<bool(const Entry&)>& match) {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& e) {
        if (!match(*e)) return false;
        e->removed = true;  // a post that already took its snapshot skips it
        return true;
    });
    entries_.erase(it, entries_.end());
}

void Notifications::removeObserver(const void* observer, const std::string& name) {
    drop([&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void Notifications::removeAllObservers(const void* observer) {
    drop([&](const Entry& e) { return e.observer == observer; });
}

void Notifications::post(const std::string& name, Object* payload) {
    Ref<Object> hold(payload);
    Post record{name, false, 0};
    // A null payload makes the cast yield null, so the post is recorded without an integer, like
    // one carrying another type.
    if (auto* iv = dynamic_cast<IntValue*>(payload)) {
        record.hasInt = true;
        record.intValue = iv->value();
    }
    // Logged before any handler runs, so posts made by handlers come after the one that caused
    // them.
    posts_.push_back(std::move(record));
    // At 20001 records the oldest 10001 go and 10000 stay, which keeps the shifting erase rare.
    if (posts_.size() > kMaxPosts)
        posts_.erase(posts_.begin(), posts_.begin() + static_cast<long>(posts_.size() - kMaxPosts / 2));

    // An observer added by a handler is not in this list, so it first hears the next post of the
    // name.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (auto& e : entries_)
        if (e->name == name) snapshot.push_back(e);
    for (auto& e : snapshot) {
        if (e->removed) continue;
        // The entry (and so its handler) stays alive even if the handler removes its own observer.
        e->handler(payload);
    }
}

std::size_t Notifications::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->name == name; }));
}

const std::vector<Notifications::Post>& Notifications::posts() const {
    return posts_;
}

void Notifications::clearPosts() {
    posts_.clear();
}

void Notifications::reset() {
    // Flagging comes before clearing: a post still running holds its own pointers and would
    // otherwise call the dropped handlers.
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
    posts_.clear();
}

}  // namespace e2d
