/*
 * Registers the exit prompt with the shell as a static method: its handler asks, logs the answer
 * and calls quit only on yes, and an empty ask counts as no.
 */
#include "hosts/desktop/DesktopShell.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/shell/Shell.h"

namespace e2d::host {

void DesktopShell::installExitPrompt(const std::string& classPath, Ask ask, std::function<void()> quit) {
    Shell::instance().defineStatic(
        classPath, "ExitAD", "()V", [ask = std::move(ask), quit = std::move(quit)](const ShellArgs&) {
            const bool leave = ask && ask();
            platformLog("DesktopShell", "exit prompt answered %s", leave ? "yes" : "no");
            if (leave && quit) quit();
            return ShellValue::none();
        });
}

}  // namespace e2d::host
