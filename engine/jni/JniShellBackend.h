#pragma once
// The shell bridge over a real Java runtime: static methods of the activity are found with
// FindClass and GetStaticMethodID (both cached) and called on the calling thread, which is attached
// to the runtime when it is not yet; the natives the game registers are registered with the
// runtime and, when Java calls them on any thread, handed to the main thread for the next frame.
//
// - Text goes to Java only as checked UTF-16 (JavaText.h): malformed UTF-8 is replaced and logged.
// - A Java exception thrown by a shell method is logged and cleared, and the call counts as one to
//   a method the shell lacks: a void call does nothing, a query answers false, a text "".
// - A method or class that is missing is logged once.
//
// Built when the JNI headers are there (E2D_WITH_JNI); install() is what the library's load hook
// calls with the runtime it was loaded into.

#include <memory>

#include "engine/shell/Shell.h"

struct JavaVM_;
typedef JavaVM_ JavaVM;

namespace e2d::jni {

// True when this build can talk to a Java runtime at all.
bool available();

// Makes the runtime the shell's backend (Shell::setBackend); false without JNI in this build or
// without a runtime.
bool install(JavaVM* vm);

}  // namespace e2d::jni
