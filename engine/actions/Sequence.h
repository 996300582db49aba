#pragma once
// Runs its actions one after the other. Each starts (records where it starts from) when the
// sequence reaches it; the time an ended action did not use goes on to the next one in the same
// frame, so instant actions after an interval run in the frame the interval ends.

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace e2d {

class Sequence : public Action {
  public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void start(Node* target) override;
    double run(double dt) override;
    void stop() override;
    double duration() const override;
    std::size_t size() const { return children_.size(); }

  protected:
    Sequence() = default;

  private:
    std::vector<Ref<Action>> children_;
    std::size_t index_ = 0;
    bool childStarted_ = false;
};

}  // namespace e2d
