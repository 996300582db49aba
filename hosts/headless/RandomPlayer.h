#pragma once
// A monkey on the headless device: random taps, drags, rubs, back presses and pauses from a fixed
// seed, so a run is the same every time and a failure names the event that found it. Most touches
// land on something the player can see - a touchable widget, or any picture (a drag that ends on
// a picture and rubs there is how a tool is used on a car) - the rest anywhere on the screen. It
// knows nothing of the game; a test checks the game between events.
//
//   RandomPlayer monkey(host, 7);
//   for (int i = 0; i < 5000; ++i) {
//       const RandomPlayer::Event e = monkey.playOne();
//       ASSERT_TRUE(ok()) << "event " << i << ": " << RandomPlayer::describe(e);
//   }

#include <random>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace e2d {
class Node;
}

namespace e2d::host {

class HeadlessHost;

class RandomPlayer {
  public:
    struct Event {
        enum Kind { Tap, Drag, Rub, Back, Wait } kind = Wait;
        Vec2 from, to;
        int frames = 0;  // frames the event took, the pause after it included
    };

    RandomPlayer(HeadlessHost& host, unsigned seed);

    // One event played through the host, with its frames.
    Event playOne();
    static std::string describe(const Event& e);

    // Centres of what a finger may aim at in the running scene: visible touchable widgets
    // (wanted true) or visible pictures of any kind (false).
    std::vector<Vec2> targets(bool touchable) const;

  private:
    Vec2 anywhere();
    Vec2 aim(bool touchable);
    int between(int lo, int hi);
    void pause(Event& e, int lo, int hi);

    HeadlessHost& host_;
    std::mt19937 rng_;
};

}  // namespace e2d::host
