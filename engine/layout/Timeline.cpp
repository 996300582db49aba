/*
 * Loads the timeline part of a layout file into read-only data and plays it on a node's subtree.
 * create() parses the file into Data; play(), pauseAtFrame(), start() and run() then move the play
 * position and hand a frame to show(), which finds the named nodes and applies the tracks to them.
 * A process-wide list of started timelines answers runningOn(). It holds raw pointers and owns
 * nothing, so start(), stop() and the destructor must keep it in step. Once stopped, a timeline
 * refuses play() and pauseAtFrame(), because its node may be gone.
 */
#include "engine/layout/Timeline.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/layout/LayoutJson.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

namespace e2d {

struct Timeline::Data {
    enum class Property { Position, Scale, Rotation, Opacity, Color, Visible, Picture };
    // The track's property decides which fields count: v holds x and y for position and scale, one
    // number for rotation and opacity, and red, green and blue for colour; flag serves visibility,
    // and picture holds a picture path.
    struct Key {
        double frame = 0;
        float v[3] = {0, 0, 0};
        bool flag = false;
        std::string picture;
    };
    struct Track {
        int target = -1;  // index into targets; -1 is the node the timeline runs on
        Property property = Property::Position;
        std::vector<Key> keys;  // by frame
    };
    // Both ends belong to the range, and readAnimations() keeps 0 <= start <= end. Equal ends are
    // allowed and give an animation of zero seconds.
    struct Animation {
        std::string name;
        int start = 0, end = 0;
    };
    double frameRate = 60;
    std::vector<Animation> animations;
    std::vector<std::string> targets;
    std::unordered_map<std::string, int> targetIndex;  // name -> index into targets
    std::vector<Track> tracks;
};

namespace {

using Data = Timeline::Data;

std::vector<Timeline*>& startedTimelines() {
    static std::vector<Timeline*> list;
    return list;
}

void forget(Timeline* t) {
    auto& list = startedTimelines();
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

// Float frame times add up a hair off whole frames; a held value must not lag a frame for it.
double snapped(double frame) {
    // At 29.99997 the result is 30, so a key at frame 30 already applies; 29.5 is too far from a
    // whole frame and stays as it is.
    double r = std::round(frame);
    return std::fabs(frame - r) < 1e-4 ? r : frame;
}

bool readProperty(const std::string& name, Data::Property& out) {
    static const std::pair<const char*, Data::Property> names[] = {
        {"position", Data::Property::Position}, {"scale", Data::Property::Scale},
        {"rotation", Data::Property::Rotation}, {"opacity", Data::Property::Opacity},
        {"color", Data::Property::Color},       {"visible", Data::Property::Visible},
        {"picture", Data::Property::Picture},
    };
    for (const auto& n : names)
        if (name == n.first) {
            out = n.second;
            return true;
        }
    return false;
}

bool readKeyValue(const rapidjson::Value& v, Data::Property p, Data::Key& key) {
    switch (p) {
        case Data::Property::Position: {
            Vec2 xy;
            if (!LayoutJson::readVec2(v, xy)) return false;
            key.v[0] = xy.x;
            key.v[1] = xy.y;
            return true;
        }
        case Data::Property::Scale: {
            Vec2 s;
            if (!LayoutJson::readScale(v, s)) return false;
            key.v[0] = s.x;
            key.v[1] = s.y;
            return true;
        }
        case Data::Property::Rotation:
            return LayoutJson::readNumber(v, key.v[0]);
        case Data::Property::Opacity: {
            uint8_t o = 0;
            if (!LayoutJson::readByte(v, o)) return false;
            key.v[0] = o;
            return true;
        }
        case Data::Property::Color: {
            Color3B c;
            if (!LayoutJson::readColor3(v, c)) return false;
            key.v[0] = c.r;
            key.v[1] = c.g;
            key.v[2] = c.b;
            return true;
        }
        case Data::Property::Visible:
            if (!v.IsBool()) return false;
            key.flag = v.GetBool();
            return true;
        case Data::Property::Picture:
            if (!v.IsString()) return false;
            key.picture = v.GetString();
            return true;
    }
    return false;
}

void readAnimations(const rapidjson::Value& list, const std::string& path, Data& data) {
    if (!list.IsArray()) {
        logWarning("Timeline: \"%s\": \"animations\" is not a list; no animations", path.c_str());
        return;
    }
    for (const auto& a : list.GetArray()) {
        const rapidjson::Value* name = LayoutJson::member(a, "name");
        const rapidjson::Value* start = LayoutJson::member(a, "start");
        const rapidjson::Value* end = LayoutJson::member(a, "end");
        Data::Animation anim;
        if (!name || !name->IsString() || !*name->GetString() || !start || !end ||
            !LayoutJson::readInt(*start, anim.start) || !LayoutJson::readInt(*end, anim.end) ||
            anim.start < 0 || anim.end < anim.start) {
            logWarning("Timeline: \"%s\": an animation without a name or a valid frame range skipped",
                       path.c_str());
            continue;
        }
        anim.name = name->GetString();
        bool known = std::any_of(data.animations.begin(), data.animations.end(),
                                 [&](const Data::Animation& o) { return o.name == anim.name; });
        if (known) {
            logWarning("Timeline: \"%s\": animation \"%s\" given twice; the first one counts", path.c_str(),
                       anim.name.c_str());
            continue;
        }
        data.animations.push_back(std::move(anim));
    }
}

void readTracks(const rapidjson::Value& list, const std::string& path, Data& data) {
    if (!list.IsArray()) {
        logWarning("Timeline: \"%s\": \"tracks\" is not a list; no tracks", path.c_str());
        return;
    }
    for (const auto& t : list.GetArray()) {
        const rapidjson::Value* target = LayoutJson::member(t, "target");
        const rapidjson::Value* property = LayoutJson::member(t, "property");
        const rapidjson::Value* keys = LayoutJson::member(t, "keys");
        Data::Track track;
        // A missing or empty target is fine and means the node the timeline runs on; a target that
        // is not a string drops the track.
        if (!property || !property->IsString() || !readProperty(property->GetString(), track.property) ||
            (target && !target->IsString()) || !keys || !keys->IsArray()) {
            logWarning("Timeline: \"%s\": a track without a target name, a known property or keys skipped",
                       path.c_str());
            continue;
        }
        std::string name = target ? target->GetString() : "";
        if (!name.empty()) {
            // For a new name the iterator is at the end, so its distance from the start equals the
            // index push_back() is about to give it: with two names known, a third gets 2.
            auto it = std::find(data.targets.begin(), data.targets.end(), name);
            track.target = static_cast<int>(it - data.targets.begin());
            if (it == data.targets.end()) data.targets.push_back(name);
        }
        for (const auto& k : keys->GetArray()) {
            const rapidjson::Value* frame = LayoutJson::member(k, "frame");
            const rapidjson::Value* value = LayoutJson::member(k, "value");
            Data::Key key;
            int f = 0;
            if (!frame || !value || !LayoutJson::readInt(*frame, f) || f < 0 ||
                !readKeyValue(*value, track.property, key)) {
                logWarning(
                    "Timeline: \"%s\": a key frame of \"%s\" without a frame or a fitting value skipped",
                    path.c_str(), name.c_str());
                continue;
            }
            key.frame = f;
            track.keys.push_back(std::move(key));
        }
        // A stored track must have at least one key, as applyTrack() reads the front and back keys
        // unchecked.
        if (track.keys.empty()) continue;
        // Stable, so keys given for the same frame keep their file order. With keys at 0, 10, 10
        // and 20, frames before 10 head for the first key at 10 and frame 10 starts from the
        // second, which makes a jump.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const Data::Key& a, const Data::Key& b) { return a.frame < b.frame; });
        data.tracks.push_back(std::move(track));
    }
}

std::shared_ptr<const Data> readTimeline(const rapidjson::Value& tl, const std::string& path) {
    auto data = std::make_shared<Data>();
    if (const rapidjson::Value* rate = LayoutJson::member(tl, "frameRate")) {
        float fps = 0;
        if (LayoutJson::readNumber(*rate, fps) && fps > 0)
            data->frameRate = fps;
        else
            logWarning("Timeline: \"%s\": frame rate is not a positive number; 60 it is", path.c_str());
    }
    if (const rapidjson::Value* anims = LayoutJson::member(tl, "animations"))
        readAnimations(*anims, path, *data);
    if (const rapidjson::Value* tracks = LayoutJson::member(tl, "tracks")) readTracks(*tracks, path, *data);
    for (std::size_t i = 0; i < data->targets.size(); ++i)
        data->targetIndex.emplace(data->targets[i], static_cast<int>(i));
    return data;
}

// The first node of each wanted name, depth-first with the root first.
void findTargets(Node* node, const std::unordered_map<std::string, int>& wanted, std::vector<Node*>& found,
                 std::size_t& missing) {
    // Nameless nodes skip the lookup, but their children are still searched. A name already found
    // is not overwritten, so of two nodes with the same name the earlier in the walk wins.
    if (!node->name().empty()) {
        auto it = wanted.find(node->name());
        if (it != wanted.end() && !found[static_cast<std::size_t>(it->second)]) {
            found[static_cast<std::size_t>(it->second)] = node;
            if (--missing == 0) return;
        }
    }
    for (Node* c : node->children()) {
        findTargets(c, wanted, found, missing);
        if (missing == 0) return;
    }
}

uint8_t toByte(float v) {
    // Clamping comes first because a value outside 0..255 would not survive the conversion to a
    // byte. Halves round up: halfway from 0 to 255 is 127.5 and gives 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// A held picture is applied again at each frame shown, so the path is compared first and the
// setter runs only on a change. Nodes of other kinds are left alone.
void setPicture(Node* node, const std::string& path) {
    if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        if (image->picturePath() != path) image->setPicture(path);
    } else if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (button->normalPicturePath() != path) button->setNormalPicture(path);
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        if (bar->picturePath() != path) bar->setPicture(path);
    }
}

// Example: keys at frames 10 and 20 with x 100 and 200. Frame 15 gives t = 0.5 and x = 150; frame
// 5 finds both a and b at the first key and frame 25 both at the last, so t stays 0 and the end
// values hold.
void applyTrack(const Data::Track& track, Node* node, double frame) {
    const auto& keys = track.keys;
    // The last key at or before the frame, and the one after it.
    auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                  [](double f, const Data::Key& k) { return f < k.frame; });
    const Data::Key& a = after == keys.begin() ? keys.front() : *(after - 1);
    const Data::Key& b = after == keys.end() ? keys.back() : *after;
    float t = 0;
    if (&a != &b && b.frame > a.frame && frame > a.frame)
        t = static_cast<float>((frame - a.frame) / (b.frame - a.frame));
    auto lerp = [&](int i) { return a.v[i] * (1.0f - t) + b.v[i] * t; };
    switch (track.property) {
        case Data::Property::Position:
            node->setPosition(Vec2(lerp(0), lerp(1)));
            break;
        case Data::Property::Scale:
            node->setScale(lerp(0), lerp(1));
            break;
        case Data::Property::Rotation:
            node->setRotation(lerp(0));
            break;
        case Data::Property::Opacity:
            node->setOpacity(toByte(lerp(0)));
            break;
        case Data::Property::Color:
            node->setColor(Color3B(toByte(lerp(0)), toByte(lerp(1)), toByte(lerp(2))));
            break;
        case Data::Property::Visible:
            // Visibility and picture have no in-between: they take the key at or before the frame,
            // or the first key when none has been reached yet.
            node->setVisible(a.flag);
            break;
        case Data::Property::Picture:
            setPicture(node, a.picture);
            break;
    }
}

}  // namespace

Timeline* Timeline::create(const std::string& layoutPath) {
    rapidjson::Document doc;
    if (!LayoutJson::parseFile(layoutPath, doc, "Timeline::create")) return nullptr;
    const rapidjson::Value* tl = LayoutJson::member(doc, "timeline");
    if (!tl || !tl->IsObject()) {
        logWarning("Timeline::create: \"%s\" has no timeline", layoutPath.c_str());
        return nullptr;
    }
    auto* t = new Timeline();
    t->data_ = readTimeline(*tl, layoutPath);
    t->path_ = layoutPath;
    t->autorelease();
    return t;
}

Timeline::~Timeline() {
    forget(this);
}

int Timeline::animationIndex(const std::string& name) const {
    for (std::size_t i = 0; i < data_->animations.size(); ++i)
        if (data_->animations[i].name == name) return static_cast<int>(i);
    return -1;
}

double Timeline::animationSeconds(int index) const {
    const Data::Animation& a = data_->animations[static_cast<std::size_t>(index)];
    return (a.end - a.start) / data_->frameRate;
}

double Timeline::framePosition() const {
    // With no current animation there is no range to count from, so the frame shown last stands.
    // Otherwise an animation starting at frame 10, 0.25 s in at 60 frames a second, is at frame
    // 25.
    if (current_ < 0) return shown_;
    return data_->animations[static_cast<std::size_t>(current_)].start + elapsed_ * data_->frameRate;
}

void Timeline::play(const std::string& name, bool loop) {
    play(name, loop, nullptr);
}

void Timeline::play(const std::string& name, bool loop, EndCallback onEnd) {
    int index = animationIndex(name);
    if (index < 0) {
        logWarning("Timeline::play: \"%s\" has no animation \"%s\"", path_.c_str(), name.c_str());
        return;
    }
    if (isStopped()) {
        logWarning("Timeline::play: the timeline of \"%s\" was stopped; \"%s\" not played", path_.c_str(),
                   name.c_str());
        return;
    }
    current_ = index;
    loop_ = loop;
    elapsed_ = 0;
    state_ = State::Playing;
    playedIn_ = Engine::instance().frames();
    playEnd_ = std::move(onEnd);
    // If the timeline is not on a node yet, this only records the frame, and start() shows it
    // later.
    show(data_->animations[static_cast<std::size_t>(index)].start);
}

void Timeline::pauseAtFrame(int frame) {
    // A stopped timeline may have outlived its node: it shows nothing any more.
    if (isStopped()) {
        logWarning("Timeline::pauseAtFrame: the timeline of \"%s\" was stopped; frame %d not shown",
                   path_.c_str(), frame);
        return;
    }
    frame = std::max(frame, 0);
    const Data::Animation* a =
        current_ >= 0 ? &data_->animations[static_cast<std::size_t>(current_)] : nullptr;
    // Current is the animation last played, even when it has ended, so a frame in its range makes
    // it resumable again. In a range of 10 to 40 at 60 frames a second, frame 25 sets 0.25 s.
    if (a && frame >= a->start && frame <= a->end) {
        elapsed_ = (frame - a->start) / data_->frameRate;
        state_ = State::Paused;
    } else {
        current_ = -1;
        loop_ = false;
        elapsed_ = 0;
        playEnd_ = nullptr;
        state_ = State::Idle;
    }
    show(frame);
}

void Timeline::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void Timeline::resume() {
    if (state_ == State::Paused && current_ >= 0) state_ = State::Playing;
}

const std::string& Timeline::currentAnimation() const {
    static const std::string none;
    return current_ >= 0 ? data_->animations[static_cast<std::size_t>(current_)].name : none;
}

int Timeline::currentFrame() const {
    return static_cast<int>(std::floor(snapped(shown_)));
}

float Timeline::duration(const std::string& name) const {
    int index = animationIndex(name);
    return index < 0 ? 0.0f : static_cast<float>(animationSeconds(index));
}

bool Timeline::hasAnimation(const std::string& name) const {
    return animationIndex(name) >= 0;
}

float Timeline::frameRate() const {
    return static_cast<float>(data_->frameRate);
}

std::vector<std::string> Timeline::animationNames() const {
    std::vector<std::string> names;
    for (const auto& a : data_->animations) names.push_back(a.name);
    return names;
}

Timeline* Timeline::runningOn(const Node* node) {
    if (!node) return nullptr;
    auto& list = startedTimelines();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->target() == node && !(*it)->isStopped()) return *it;
    return nullptr;
}

void Timeline::start(Node* target) {
    Action::start(target);
    forget(this);
    startedTimelines().push_back(this);
    // A play() made before the timeline had a node could show nothing; its present frame is shown
    // now.
    if (state_ == State::Playing || state_ == State::Paused) show(framePosition());
}

double Timeline::run(double dt) {
    if (isStopped() || state_ != State::Playing) return 0;
    // The actions may run after a play() in the same engine frame; without this test the play
    // would move off its first frame before that was drawn.
    if (playedIn_ == Engine::instance().frames()) return 0;  // played earlier in this frame
    const double total = animationSeconds(current_);
    elapsed_ += std::max(0.0, dt);
    // The allowance lets frame times that add up a hair short of the total still end the animation
    // in the proper engine frame, not one later.
    if (elapsed_ + kTimeEpsilon < total) {
        show(framePosition());
        return 0;
    }
    if (loop_) {
        // The overshoot carries into the next round: 0.51 s into an animation of 0.5 s leaves 0.01
        // s, frame 0.6 past the start at 60 frames a second. A zero-length animation skips fmod(),
        // which has no result for a zero divisor, and stays on its start.
        elapsed_ = total > 0 ? std::fmod(elapsed_, total) : 0;
        // A remainder a hair under the total is really the start of a round; without this the end
        // frame would be shown instead.
        if (elapsed_ + kTimeEpsilon >= total) elapsed_ = 0;
        show(framePosition());
        return 0;
    }
    elapsed_ = total;
    show(framePosition());
    end();
    return 0;
}

void Timeline::end() {
    state_ = State::Ended;
    const std::string name = currentAnimation();
    // Moved out beforehand: a play() from the first callback sets playEnd_ for the new play, and
    // that one must be neither called nor lost here.
    EndCallback once = std::move(playEnd_);
    playEnd_ = nullptr;
    // A callback may end the node and with it the last reference to this timeline; the hold keeps
    // the members valid until end() returns.
    Ref<Timeline> hold(this);
    if (endCallback_) {
        EndCallback every = endCallback_;  // the callback may replace itself
        every(name);
        // Stopping the timeline in the first callback silences the second as well; starting a new
        // play there does not.
        if (isStopped()) return;
    }
    if (once) once(name);
}

void Timeline::stop() {
    Action::stop();
    state_ = State::Idle;
    playEnd_ = nullptr;
    forget(this);
}

void Timeline::show(double frame) {
    shown_ = frame;
    Node* root = target();
    if (!root || data_->tracks.empty()) return;
    frame = snapped(frame);
    // One walk of the subtree finds every named target; nodes may come and go between frames.
    found_.assign(data_->targets.size(), nullptr);  // kept between frames: no allocation a frame
    // Counts the names still to be found, so the walk can end early. The pointers in found_ are
    // good for this call only.
    std::size_t missing = found_.size();
    if (missing) findTargets(root, data_->targetIndex, found_, missing);
    for (const Data::Track& track : data_->tracks) {
        // A track whose node was not found is passed over. The search is repeated for the next
        // frame shown, so a node added later is picked up then.
        Node* node = track.target < 0 ? root : found_[static_cast<std::size_t>(track.target)];
        if (node) applyTrack(track, node, frame);
    }
}

}  // namespace e2d
