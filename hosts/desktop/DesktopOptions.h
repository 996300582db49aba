#pragma once
// The desktop program's command line:
//
//   tandrel_desktop [--size WxH] [--language en|zh|N] [--preset KEY=VALUE]... [--fps]   a window
//   tandrel_desktop --headless [--realtime] [--size WxH] [--language ...] [--preset ...] [--seconds S]
//                   [--script FILE] [--tap T X Y] [--tap-name T NAME] [--drag T X1 Y1 X2 Y2]
//                   [--back T] [--shot T FILE]...                      no window
//
// Times are seconds from launch on the stepped clock, points design points. A script file holds
// the input lines of the headless host's scripts (hosts/headless/Script.h) and "<seconds> shot
// <file>" lines; the command line's inputs join them. Without --seconds a headless run lasts until
// the last event or shot (at least 3 s). A preset is a value written to the settings store before
// the game starts, as the tests preset theirs, and written again right after the game's launch, so
// a fresh install's first-run settings do not replace it: true or false is a bool, a whole number
// an int, any other number a float. --fps prints, every 5 s of a window's run, the frames shown a
// second and the time a frame's drawing takes.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/Script.h"

namespace e2d::host {

class DesktopOptions {
  public:
    struct Shot {
        double at = 0;
        std::string path;
    };

    Size frameSize{1136, 640};
    int language = 0;  // an e2d::Language value
    bool headless = false;
    bool frameRate = false;  // the window prints the frames it shows each second (--fps)
    bool realTime = false;   // a headless run keeps pace with the wall clock (shells answer in real time)
    double seconds = -1;     // -1: as long as the events and shots need
    std::string scriptPath;
    std::string scriptText;  // the script file's lines after the command line's, without shot lines
    std::vector<Shot> shots;
    // When set, every shot is written into this folder (created when missing) under its file
    // name, wherever its path pointed: the screens script names docs/screens, and a run that only
    // wants to look at them sends them elsewhere.
    std::string shotsDir;
    // The shots as they are written: in shotsDir when it is set.
    std::vector<Shot> placedShots() const;
    std::vector<StorePreset> presets;
    bool help = false;

    // False with the reason in error for a command line that does not parse.
    static bool parse(int argc, const char* const* argv, DesktopOptions& out, std::string& error);
    static std::string usage(const char* program);
    // The script file's text split into its shot lines and the rest; a shot line that does not
    // parse is logged and skipped.
    void takeScript(const std::string& text);
    // How long a headless run goes.
    double runSeconds(const Script& script) const;
    // The device the program boots: these options' screen, language and presets, the machine's
    // clock. The window adds its settings folder.
    BootOptions bootOptions() const;
};

}  // namespace e2d::host
