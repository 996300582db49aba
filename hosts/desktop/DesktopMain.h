#pragma once
// The desktop program's whole run from its command line (DesktopOptions.h): the window, or a
// headless run. The program's main calls it, and so does the game library when a Java shell
// starts it (hosts/jni).

int tandrelDesktopMain(int argc, char** argv);
