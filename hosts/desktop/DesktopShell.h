#pragma once
// What the desktop answers in place of a device's shell where the player must see it: the exit
// prompt, which the title's and the splash's back key ask for. The window asks with a message box
// and ends the run on yes; the asking and the quitting are handed in, so the headless host and the
// tests use the same answer without a window.

#include <functional>
#include <string>

namespace e2d::host {

class DesktopShell {
  public:
    // True when the player chose to leave.
    using Ask = std::function<bool()>;

    // The shell's exit prompt under that class path: ask, and on yes quit. Replaces the device
    // stand-in's prompt, which only logs.
    static void installExitPrompt(const std::string& classPath, Ask ask, std::function<void()> quit);
};

}  // namespace e2d::host
