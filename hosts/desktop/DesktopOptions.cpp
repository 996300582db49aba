/*
 * Turns the desktop program's command line into run settings and answers what a host needs from
 * them. parse checks each option strictly and rewrites the input options as lines of script text,
 * so typed taps and a script file end up in one format. takeScript then merges a file's text into
 * that, moving its shot lines into the shots list. It has to run before placedShots and
 * runSeconds, since both read that list. bootOptions passes on the settings the engine starts
 * with.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/scene/App.h"

namespace e2d::host {

namespace {

// Accepts text only when strtod uses all of it and the result is finite: "12" passes, while
// "12px", "inf" and empty or null text are refused. On refusal out keeps its old value.
bool number(const char* text, double& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Seconds from 0 up to one day, 86400. The number is stored before its range is checked, so "-1"
// returns false yet leaves -1 in out; callers must not use out after a refusal.
bool parseTime(const char* text, double& out) {
    return number(text, out) && out >= 0 && out <= 24 * 3600;
}

bool parseSize(const std::string& text, Size& out) {
    // Splits at the first x of either case, so "960x640" gives 960 and 640. A second x would land
    // in the height text.
    std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    double w = 0, h = 0;
    if (!number(text.substr(0, x).c_str(), w) || !number(text.substr(x + 1).c_str(), h)) return false;
    // Comparing with floor refuses fractions such as "960.5x640", so the floats stored below hold
    // whole pixels from 1 to 16384.
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != std::floor(w) || h != std::floor(h)) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

bool parseLanguage(const std::string& text, int& out) {
    std::string t = text;
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Words are matched in lower case, so "EN" and "English" both work; other text must be a whole
    // number from 0 to 8, which is stored unchanged.
    if (t == "en" || t == "english") {
        out = static_cast<int>(Language::English);
        return true;
    }
    if (t == "zh" || t == "cn" || t == "chinese") {
        out = static_cast<int>(Language::Chinese);
        return true;
    }
    double v = 0;
    if (number(t.c_str(), v) && v >= 0 && v <= 8 && v == std::floor(v)) {
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// "KEY=true", "KEY=12", "KEY=0.5".
bool parsePreset(const std::string& text, StorePreset& out) {
    std::size_t eq = text.find('=');
    // An empty key is refused. Only the first equals sign splits, so a further one would belong to
    // the value.
    if (eq == 0 || eq == std::string::npos) return false;
    out.key = text.substr(0, eq);
    std::string v = text.substr(eq + 1);
    if (v == "true" || v == "false") {
        out.value.kind = Store::Value::Bool;
        out.value.b = v == "true";
        return true;
    }
    double d = 0;
    if (!number(v.c_str(), d)) return false;
    // The spelling picks the kind, not the size of the number: "12" is stored as Int, while "12.0"
    // and "1e3" become Float.
    if (v.find_first_of(".eE") == std::string::npos) {
        // Checked while still a double, because casting a value outside the range of int is
        // undefined.
        if (d < INT_MIN || d > INT_MAX) return false;
        out.value.kind = Store::Value::Int;
        out.value.i = static_cast<int>(d);
    } else {
        out.value.kind = Store::Value::Float;
        out.value.f = static_cast<float>(d);
    }
    return true;
}

}  // namespace

std::string DesktopOptions::usage(const char* program) {
    std::string p = program ? program : "tandrel_desktop";
    return "usage: " + p +
           " [--size WxH] [--language en|zh|N] [--preset KEY=VALUE]... [--fps]\n"
           "       " +
           p +
           " --headless [--realtime] [--size WxH] [--language en|zh|N] [--preset KEY=VALUE]... [--seconds "
           "S]\n"
           "              [--script FILE] [--tap T X Y] [--tap-name T NAME] [--drag T X1 Y1 X2 Y2]\n"
           "              [--back T] [--shot T FILE]... [--shots-dir DIR]\n";
}

// Starts from default options and stops at the first bad argument with a message in error. On
// false, out may already hold the options read before the bad one.
bool DesktopOptions::parse(int argc, const char* const* argv, DesktopOptions& out, std::string& error) {
    out = DesktopOptions();
    std::ostringstream inputs;
    auto need = [&](int i, int n, const std::string& what) {
        // True when n values follow position i. With "--size" as the last of two arguments, i is 1
        // and 1 + 1 < 2 fails, so argv is not read past its end.
        if (i + n < argc) return true;
        error = what + " needs " + std::to_string(n) + " value(s)";
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        double t = 0, a = 0, b = 0, c = 0, d = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--realtime") {
            out.realTime = true;
        } else if (arg == "--fps") {
            out.frameRate = true;
        } else if (arg == "--size") {
            if (!need(i, 1, arg)) return false;
            if (!parseSize(argv[++i], out.frameSize)) {
                error = std::string("--size wants WxH in whole pixels, not ") + argv[i];
                return false;
            }
        } else if (arg == "--language") {
            if (!need(i, 1, arg)) return false;
            if (!parseLanguage(argv[++i], out.language)) {
                error = std::string("--language wants en, zh or a number 0..8, not ") + argv[i];
                return false;
            }
        } else if (arg == "--preset") {
            if (!need(i, 1, arg)) return false;
            StorePreset preset;
            if (!parsePreset(argv[++i], preset)) {
                error = std::string("--preset wants KEY=true|false|number, not ") + argv[i];
                return false;
            }
            out.presets.push_back(preset);
        } else if (arg == "--seconds") {
            if (!need(i, 1, arg)) return false;
            if (!parseTime(argv[++i], out.seconds)) {
                error = std::string("--seconds wants a time, not ") + argv[i];
                return false;
            }
        } else if (arg == "--script") {
            if (!need(i, 1, arg)) return false;
            out.scriptPath = argv[++i];
        } else if (arg == "--tap") {
            if (!need(i, 3, arg)) return false;
            if (!parseTime(argv[i + 1], t) || !number(argv[i + 2], a) || !number(argv[i + 3], b)) {
                error = "--tap wants a time and a design point";
                return false;
            }
            // Becomes a script line: "--tap 1.5 480 320" gives "1.5 tap 480 320". The index then
            // skips the three values, and the loop's own step moves to the next option.
            inputs << t << " tap " << a << ' ' << b << '\n';
            i += 3;
        } else if (arg == "--tap-name") {
            if (!need(i, 2, arg)) return false;
            std::string name = argv[i + 2];
            // The name becomes one word of a script line, so a blank would split it and a # would
            // start a comment.
            if (!parseTime(argv[i + 1], t) || name.empty() ||
                name.find_first_of(" \t\n#") != std::string::npos) {
                error = "--tap-name wants a time and a node name";
                return false;
            }
            inputs << t << " tap " << name << '\n';
            i += 2;
        } else if (arg == "--drag") {
            if (!need(i, 5, arg)) return false;
            if (!parseTime(argv[i + 1], t) || !number(argv[i + 2], a) || !number(argv[i + 3], b) ||
                !number(argv[i + 4], c) || !number(argv[i + 5], d)) {
                error = "--drag wants a time and two design points";
                return false;
            }
            inputs << t << " drag " << a << ' ' << b << ' ' << c << ' ' << d << '\n';
            i += 5;
        } else if (arg == "--back") {
            if (!need(i, 1, arg)) return false;
            if (!parseTime(argv[++i], t)) {
                error = "--back wants a time";
                return false;
            }
            inputs << t << " back\n";
        } else if (arg == "--shot") {
            if (!need(i, 2, arg)) return false;
            if (!parseTime(argv[i + 1], t) || std::string(argv[i + 2]).empty()) {
                error = "--shot wants a time and a file name";
                return false;
            }
            out.shots.push_back({t, argv[i + 2]});
            i += 2;
        } else if (arg == "--shots-dir") {
            if (!need(i, 1, arg)) return false;
            out.shotsDir = argv[++i];
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    out.scriptText = inputs.str();
    // Tested after the loop so that --headless may stand anywhere on the command line. A negative
    // seconds counts as not given, the same reading runSeconds relies on.
    bool asksHeadless =
        !out.scriptText.empty() || !out.shots.empty() || !out.scriptPath.empty() || out.seconds >= 0;
    if (asksHeadless && !out.headless) {
        error = "inputs, shots, --script and --seconds are for --headless runs";
        return false;
    }
    return true;
}

void DesktopOptions::takeScript(const std::string& text) {
    std::istringstream in(text);
    std::string line, rest;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Without a # find returns npos and substr keeps the whole line. The stripped copy only
        // serves to recognise shot lines; other lines are passed on with their comments.
        std::string bare = line.substr(0, line.find('#'));
        std::istringstream words(bare);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.size() >= 2 && w[1] == "shot") {
            double t = 0;
            // A shot needs exactly three words, so "2 shot menu.png # note" is taken and a file
            // name with a blank is not. A malformed one is logged and dropped rather than failing
            // the run.
            if (w.size() == 3 && parseTime(w[0].c_str(), t))
                shots.push_back({t, w[2]});
            else
                log("DesktopOptions: script line %d is not \"<seconds> shot <file>\"; skipped", lineNo);
            rest += '\n';  // keeps the line numbers of the other lines
            continue;
        }
        rest += line + '\n';
    }
    // The file's lines first, so its line numbers stay those of the file.
    scriptText = rest + scriptText;
}

std::vector<DesktopOptions::Shot> DesktopOptions::placedShots() const {
    std::vector<Shot> placed = shots;
    if (shotsDir.empty()) return placed;
    // Keeps only the part after the last slash: with shotsDir "shots", "out/menu.png" becomes
    // "shots/menu.png". With no slash, npos + 1 wraps to 0 and the whole name stays.
    for (Shot& s : placed) s.path = shotsDir + "/" + s.path.substr(s.path.find_last_of('/') + 1);
    return placed;
}

double DesktopOptions::runSeconds(const Script& script) const {
    // A given length wins, even 0 or one shorter than the script.
    if (seconds >= 0) return seconds;
    double end = 3;
    // Otherwise at least 3 seconds, stretched to cover each event's steps at 60 a second plus a
    // 0.1 second margin: an event at 4 with 30 steps asks for 4 + 0.5 + 0.1 = 4.6.
    for (const Script::Event& e : script.events()) end = std::max(end, e.at + e.steps * (1.0 / 60) + 0.1);
    // A shot is taken in the first frame at or after its time, which may lie a frame past it.
    for (const Shot& s : shots) end = std::max(end, s.at + 1.0 / 60);
    return end;
}

// Only frame size, language and presets come from the command line here; script text, shots and
// run length stay in DesktopOptions for the caller to use.
BootOptions DesktopOptions::bootOptions() const {
    BootOptions boot;
    boot.frameSize = frameSize;
    boot.language = language;
    boot.store = presets;
    boot.presetsOverFirstRun = true;
    boot.wallClockStart.reset();  // a real run reads the machine's clock
    return boot;
}

}  // namespace e2d::host
