// The game library as a Java shell loads it: the load hook puts the engine's shell bridge on the
// runtime that loaded it, and Launcher.run hands the desktop program's command line to the game.
// The game's entry function runs when the host boots the game, as on a device after the drawing
// surface is ready; it registers the natives the shell calls back.

#include <jni.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JniShellBackend.h"
#include "hosts/desktop/DesktopMain.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    if (!e2d::jni::install(vm)) return JNI_ERR;
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT jint JNICALL Java_org_tandrel_carcare_Launcher_run(JNIEnv* env, jclass,
                                                                        jobjectArray args) {
    std::vector<std::string> words = {"tandrel"};
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto arg = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        const char* utf = arg ? env->GetStringUTFChars(arg, nullptr) : nullptr;
        words.emplace_back(utf ? utf : "");
        if (utf) env->ReleaseStringUTFChars(arg, utf);
        if (arg) env->DeleteLocalRef(arg);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return tandrelDesktopMain(static_cast<int>(words.size()), argv.data());
}
