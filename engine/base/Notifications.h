#pragma once
// The notification centre: parts that do not hold each other talk by name. Handlers run at once on
// the posting thread; observers may come and go, and post again, while a post is running.

#include "engine/base/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

using NotificationHandler = std::function<void(Object* payload)>;

class Notifications {
  public:
    static Notifications& instance();

    // Adding the same (observer, name) again keeps the first registration and its handler.
    void addObserver(const void* observer, const std::string& name, NotificationHandler handler);
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    // Calls the observers of name registered when the post starts, in the order they registered;
    // one removed meanwhile is skipped. The payload is retained until the post returns.
    void post(const std::string& name, Object* payload = nullptr);
    std::size_t observerCount(const std::string& name) const;

    struct Post {
        std::string name;
        bool hasInt = false;
        int intValue = 0;
    };
    // Every post, in order (IntValue payloads recorded). Very long runs keep the newest posts only.
    const std::vector<Post>& posts() const;
    void clearPosts();
    // Drops every observer and the log (process end).
    void reset();

  private:
    Notifications() = default;
    struct Entry {
        const void* observer;
        std::string name;
        NotificationHandler handler;
        bool removed = false;
    };
    void drop(const std::function<bool(const Entry&)>& match);

    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<Post> posts_;
    bool registered_ = false;
};

}  // namespace e2d
