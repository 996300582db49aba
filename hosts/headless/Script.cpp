/*
 * Turns a text of timed input lines into events sorted by time, then plays them on the host
 * against a frame count. A line that cannot be read is logged, counted and left out, so one
 * mistake does not stop the rest. Playback compares each event's time with frames passed times the
 * frame time, and an event that starts late because a drag was running is still played.
 */
#include "hosts/headless/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "hosts/headless/HeadlessHost.h"

namespace e2d::host {

namespace {

// The whole word must be a number: "12x" fails because a character is left after the 12. On
// failure out keeps its old value.
bool finiteNumber(const std::string& word, double& out) {
    std::istringstream in(word);
    double v;
    char rest;
    if (!(in >> v) || (in >> rest) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool number(const std::string& word, float& out) {
    double v;
    if (!finiteNumber(word, v)) return false;
    out = static_cast<float>(v);
    return true;
}

// On false the event may be half filled, so the caller must drop it.
bool parseLine(const std::vector<std::string>& w, Script::Event& e) {
    if (w.size() < 2 || !finiteNumber(w[0], e.at) || e.at < 0) return false;
    const std::string& verb = w[1];
    if (verb == "back") {
        e.kind = Script::Event::Back;
        return w.size() == 2;
    }
    if (verb == "tap") {
        // The word count picks the form: "1.5 tap ok" taps by name, "1.5 tap 100 200" taps a
        // point. A name therefore cannot contain spaces.
        if (w.size() == 3) {
            e.kind = Script::Event::TapName;
            e.name = w[2];
            return true;
        }
        e.kind = Script::Event::TapPoint;
        return w.size() == 4 && number(w[2], e.from.x) && number(w[3], e.from.y);
    }
    if (verb == "drag") {
        e.kind = Script::Event::Drag;
        if (w.size() != 6 && w.size() != 7) return false;
        if (!number(w[2], e.from.x) || !number(w[3], e.from.y) || !number(w[4], e.to.x) ||
            !number(w[5], e.to.y))
            return false;
        if (w.size() == 7) {
            double steps;
            // The range is checked before the cast to int; a fraction such as 2.5 is refused, not
            // rounded.
            if (!finiteNumber(w[6], steps) || steps < 1 || steps > 10000 || steps != std::floor(steps))
                return false;
            e.steps = static_cast<int>(steps);
        }
        return true;
    }
    return false;
}

}  // namespace

Script Script::parse(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so logged numbers match the text.
        ++number;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        Event e;
        e.line = number;
        if (!parseLine(w, e)) {
            log("Script: line %d not understood, skipped: %s", number, line.c_str());
            ++script.skipped_;
            continue;
        }
        script.events_.push_back(e);
    }
    // Stable, so events with the same time keep their order in the text.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    return script;
}

Script Script::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("Script: cannot read \"%s\"; no input", path.c_str());
        return Script();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

void Script::run(HeadlessHost& host, double seconds) const {
    const double dt = host.frameTime();
    const long total = dt > 0 && seconds > 0 ? std::lround(seconds / dt) : 0;
    long frame = 0;
    std::size_t next = 0;
    // An event plays at the first frame not before its time: with 0.02 s frames, one at 0.05 s
    // waits for frame 3. The small margin absorbs rounding in the product.
    auto due = [&](const Event& e) { return dt > 0 && static_cast<double>(frame) * dt + 1e-9 >= e.at; };
    for (;;) {
        while (next < events_.size() && due(events_[next])) {
            const Event& e = events_[next++];
            log("Script: line %d at frame %ld", e.line, frame);
            switch (e.kind) {
                case Event::TapPoint:
                    host.tap(e.from);
                    break;
                case Event::TapName:
                    host.tap(e.name);
                    break;
                case Event::Drag:
                    // A drag takes its own frames; the clock below catches up on them.
                    host.drag(e.from, e.to, e.steps);
                    // A 30-step drag begun at frame 10 leaves the count at 40, and events that
                    // came due meanwhile follow at once, before another step.
                    frame += e.steps;
                    break;
                case Event::Back:
                    host.pressBack();
                    break;
            }
        }
        // Tested after the due events, so those falling on the last frame still play. A drag can
        // carry frame beyond total, hence >=.
        if (frame >= total) break;
        host.step(1);
        ++frame;
    }
    for (; next < events_.size(); ++next)
        log("Script: line %d (at %.3f s) is past the end of the run, not run", events_[next].line,
            events_[next].at);
}

}  // namespace e2d::host
