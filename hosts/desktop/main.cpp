// The desktop program: the game in a window, or with --headless on the stepped clock writing
// screenshots (DesktopOptions.h has the command line). Both boot the game as a device would: the
// library's entry function, the delegate's launch handler, the device-like shell.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "app/TandrelEntry.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/FontSet.h"
#include "engine/render/TextRasterizer.h"
#include "engine/shell/Shell.h"
#include "engine/ui/Text.h"
#include "hosts/desktop/DesktopMain.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/DesktopShell.h"
#include "hosts/desktop/DesktopWindow.h"
#include "hosts/desktop/HeadlessRun.h"
#include "hosts/desktop/SdlAudio.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/Script.h"

namespace {

// Settings and photos outlive a run of the window.
std::string userFolder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    if (base.empty()) return std::string();
    std::string dir = base + "/tandrel/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return ec ? std::string() : dir;
}

e2d::host::Entry gameEntry() {
    // What the library's load hook does on a device; there is no Java environment here.
    return [] { tandrelEntry(nullptr); };
}

int runHeadless(const e2d::host::DesktopOptions& given, e2d::host::BootOptions boot) {
    e2d::host::DesktopOptions options = given;
    if (!options.scriptPath.empty()) {
        std::ifstream in(options.scriptPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read the script %s\n", options.scriptPath.c_str());
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        options.takeScript(text.str());
    }
    if (!options.shotsDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.shotsDir, error);
        if (error) {
            std::fprintf(stderr, "cannot make the shots folder %s: %s\n", options.shotsDir.c_str(),
                         error.message().c_str());
            return 2;
        }
    }
    e2d::host::Script script = e2d::host::Script::parse(options.scriptText);
    e2d::host::HeadlessHost host(gameEntry(), boot);
    std::vector<std::string> written = e2d::host::HeadlessRun::run(
        host, script, options.placedShots(), options.runSeconds(script), options.realTime);
    for (const std::string& path : written) std::printf("screenshot: %s\n", path.c_str());
    if (written.size() != options.shots.size()) {
        std::fprintf(stderr, "%zu of %zu screenshot(s) written\n", written.size(), options.shots.size());
        return 1;
    }
    return host.launched() ? 0 : 1;
}

int runWindow(const e2d::host::DesktopOptions& options, e2d::host::BootOptions boot) {
    e2d::host::DesktopWindow window;
    window.reportFrameRate(options.frameRate);
    if (!window.open("Tandrel Car Care", options.frameSize)) {
        std::fprintf(stderr, "No display to open the game's window on; try --headless.\n");
        return 3;
    }
    boot.writablePath = userFolder();
    // The stand-in's exit prompt only logs; a Java shell has a prompt of its own.
    if (boot.deviceShell) {
        boot.shellSetup = [&window] {
            e2d::host::DesktopShell::installExitPrompt(
                e2d::host::BootOptions::kShellClassPath, [&window] { return window.askToLeave(); },
                [&window] { window.quit(); });
        };
    }
    if (std::unique_ptr<e2d::host::SdlAudio> audio = e2d::host::SdlAudio::open())
        e2d::Audio::instance().setBackend(std::move(audio));
    int code = 1;
    {
        e2d::host::HeadlessHost host(gameEntry(), boot);
        code = window.run(host);
    }
    e2d::Audio::instance().setBackend(nullptr);
    return code;
}

}  // namespace

int tandrelDesktopMain(int argc, char** argv) {
    e2d::host::DesktopOptions options;
    std::string error;
    if (!e2d::host::DesktopOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), e2d::host::DesktopOptions::usage(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", e2d::host::DesktopOptions::usage(argv[0]).c_str());
        return 0;
    }
    // Texts are laid out with the fonts they are drawn in.
    e2d::ui::Text::setMeasure([](const std::string& utf8, float size) {
        float w = 0, h = 0;
        e2d::TextRasterizer::measure(e2d::FontSet::shared(), utf8, size, w, h);
        return e2d::Size(w, h);
    });

    e2d::host::BootOptions boot = options.bootOptions();
    // Loaded by a Java shell, the shell's own methods answer (hosts/jni); otherwise the stand-in does.
    boot.deviceShell = e2d::Shell::instance().backend() == nullptr;
    int code = options.headless ? runHeadless(options, boot) : runWindow(options, boot);
    e2d::ui::Text::setMeasure(nullptr);
    return code;
}

#ifndef TANDREL_DESKTOP_NO_MAIN
int main(int argc, char** argv) {
    return tandrelDesktopMain(argc, argv);
}
#endif
