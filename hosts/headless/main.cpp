// The headless program: boots the game on the stepped clock, feeds it an optional input script,
// runs it for a while and leaves the engine's log on standard error.
//
//   tandrel_headless [--seconds S] [--script FILE]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/Script.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--seconds S] [--script FILE]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 3;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end != '\0' || !std::isfinite(seconds) || seconds < 0) return usage(argv[0]);
        } else if (arg == "--script" && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            return 0;
        } else {
            return usage(argv[0]);
        }
    }

    e2d::host::BootOptions options;
    options.wallClockStart.reset();  // a real run reads the machine's clock
    // What the library's load hook does on a device; there is no Java environment here.
    e2d::host::HeadlessHost host([] { tandrelEntry(nullptr); }, options);
    e2d::host::Script script;
    if (!scriptPath.empty()) script = e2d::host::Script::load(scriptPath);
    script.run(host, seconds);

    e2d::log("headless run: %lu frames (%.2f s), %zu scene(s) on the stack, launched %s", host.frames(),
             static_cast<double>(host.frames()) * host.frameTime(), host.sceneCount(),
             host.launched() ? "yes" : "no");
    return 0;
}
