#pragma once
// A layout file's timeline, run as an action of a node: node->runAction(Timeline::create(path)).
// It drives the node's subtree by element names (the node itself first, then depth-first), with
// key frames of position, scale, rotation, opacity, colour (interpolated linearly) and visibility
// and picture (held until the next key). The file gives a frame rate and named animations, each a
// range of frames.
//
// Playing, stated once:
// - Nothing changes until play(); a play shows its first frame at once and moves on from the next
//   engine frame. Between key frames values are interpolated at the exact (fractional) frame;
//   before a track's first key it holds the first value, after its last key the last one.
// - An animation of frames s..e lasts (e - s) / frame rate seconds; it ends in the engine frame
//   where that time is reached, showing frame e.
// - A once-play that reaches its end calls the end callbacks with its name: the one given to
//   setEndCallback(), then the one given to that play. Nothing else calls them: a new play
//   replaces the running one and drops its pending end; looped plays never end; stopping the
//   timeline (stopAllActions, removal with clean-up, destruction) calls nothing.
// - An end callback may play again (also the same name) or end the node.
// - A name the file lacks logs and changes nothing; the running play goes on.
// A timeline never ends as an action: it stays on its node until stopped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"

namespace e2d {

class Timeline : public Action {
  public:
    using EndCallback = std::function<void(const std::string& name)>;
    struct Data;

    // A new timeline of the file each call; null (with a log line) when the file is missing,
    // malformed or has no timeline.
    static Timeline* create(const std::string& layoutPath);
    ~Timeline() override;

    // Plays the animation from its first frame.
    void play(const std::string& name, bool loop);
    void play(const std::string& name, bool loop, EndCallback onEnd);
    // Shows that frame and stops there. When the frame lies inside the current animation, resume()
    // goes on from it (its end still to come); otherwise no animation is current any more. Like
    // play(), it does nothing once the timeline was stopped.
    void pauseAtFrame(int frame);
    void pause();
    void resume();
    void setEndCallback(EndCallback fn) { endCallback_ = std::move(fn); }

    bool isPlaying() const { return state_ == State::Playing; }
    // The animation last played ("" before the first play and after a pauseAtFrame outside it).
    const std::string& currentAnimation() const;
    int currentFrame() const;
    bool isLooping() const { return loop_; }
    // Seconds of the named animation; 0 when the file lacks it.
    float duration(const std::string& name) const;
    bool hasAnimation(const std::string& name) const;
    float frameRate() const;
    std::vector<std::string> animationNames() const;
    const std::string& path() const { return path_; }

    // The timeline started last on that node and not stopped since; null when none. For hosts
    // and tests that ask what a node is playing.
    static Timeline* runningOn(const Node* node);

    void start(Node* target) override;
    double run(double dt) override;
    void stop() override;
    double duration() const override { return -1; }

  private:
    enum class State { Idle, Playing, Paused, Ended };
    Timeline() = default;
    int animationIndex(const std::string& name) const;
    double animationSeconds(int index) const;
    double framePosition() const;
    void show(double frame);
    void end();

    std::shared_ptr<const Data> data_;
    std::string path_;
    State state_ = State::Idle;
    int current_ = -1;
    bool loop_ = false;
    double elapsed_ = 0;          // seconds into the current animation
    double shown_ = 0;            // the frame shown last
    unsigned long playedIn_ = 0;  // the engine frame of the last play: it moves from the next one
    EndCallback endCallback_;
    EndCallback playEnd_;
    std::vector<Node*> found_;  // the targets of the frame being shown
};

}  // namespace e2d
