// A query to the shell that answers a bool, through the in-process stand-in and through a real
// Java runtime (goal: 2 µs or less through JNI). Both go through Shell::findStatic and callBool,
// as every KivSDK operation does.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/jni/JniShellBackend.h"
#include "engine/shell/DeviceShell.h"
#include "engine/shell/Shell.h"

#ifdef E2D_WITH_JNI
#include <jni.h>
#endif

namespace {

using e2d::Shell;

void BM_ShellQueryStandIn(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    Shell& shell = Shell::instance();
    shell.setBackend(nullptr);
    e2d::installDeviceShell(shell, "org/tandrel/carcare/AppActivity");
    for (auto _ : state) {
        Shell::Method m;
        shell.findStatic("org/tandrel/carcare/AppActivity", "canPlayVideo", "()Z", m);
        benchmark::DoNotOptimize(shell.callBool(m));
        if (shell.calls().size() > 1000) shell.clearCalls();
    }
}
BENCHMARK(BM_ShellQueryStandIn);

#ifdef E2D_WITH_JNI
void BM_ShellQueryJni(benchmark::State& state) {
    e2d::LogCapture::setEcho(false);
    static JavaVM* vm = nullptr;
    if (!vm) {
        JNIEnv* env = nullptr;
        static std::string classPath = std::string("-Djava.class.path=") + E2D_JAVA_CLASSES;
        JavaVMOption options[] = {{classPath.data(), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 1;
        args.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            state.SkipWithError("no Java runtime");
            return;
        }
    }
    e2d::jni::install(vm);
    Shell& shell = Shell::instance();
    // A static bool query every runtime has and that does no work of its own.
    for (auto _ : state) {
        Shell::Method m;
        shell.findStatic("java/lang/Thread", "interrupted", "()Z", m);
        benchmark::DoNotOptimize(shell.callBool(m));
        if (shell.calls().size() > 1000) shell.clearCalls();
    }
    shell.setBackend(nullptr);
}
BENCHMARK(BM_ShellQueryJni);
#endif

}  // namespace

BENCHMARK_MAIN();
