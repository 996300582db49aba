#pragma once
// Runs its actions together, all started at once; it ends when the last of them has.

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace e2d {

class Spawn : public Action {
  public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    void start(Node* target) override;
    double run(double dt) override;
    void stop() override;
    double duration() const override;
    std::size_t size() const { return children_.size(); }

  protected:
    Spawn() = default;

  private:
    std::vector<Ref<Action>> children_;
    bool started_ = false;
};

}  // namespace e2d
