// The shell bridge over a real Java runtime: a Java VM started in the test process, the game's
// shell class (AppActivity) on its class path, and the game booted on the headless host with the
// runtime as its shell. Without a JDK in the build the cases are skipped, saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/NotifyNames.h"
#include "data/ItemList.h"
#include "data/UmengEvent.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Notifications.h"
#include "engine/jni/JniShellBackend.h"
#include "engine/shell/Shell.h"
#include "hosts/headless/HeadlessHost.h"
#include "platform/KivSDK.h"

#ifdef E2D_WITH_JNI
#include <jni.h>
#endif

namespace {

using e2d::LogCapture;
using e2d::Shell;
using e2d::ShellValue;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

#ifdef E2D_WITH_JNI

// One runtime per process (a JVM cannot be made twice), with the shell bridge on it.
JNIEnv* javaEnv() {
    // The runtime and the JNIEnv are kept for the whole process. A JNIEnv belongs to one thread,
    // here the one that made the runtime, so the tests use it only from the test thread; the
    // worker thread below goes through Shell instead.
    static JavaVM* vm = nullptr;
    static JNIEnv* env = nullptr;
    if (!vm) {
        // The options hold bare pointers into these strings, so the strings must live at least
        // until JNI_CreateJavaVM returns.
        static std::string classPath = std::string("-Djava.class.path=") + E2D_JAVA_CLASSES;
        // Two characters of three UTF-8 bytes, a space and one of four bytes. The last lies beyond
        // the basic plane, so Java keeps it as a surrogate pair; the string tests read this
        // property back.
        static std::string sample = "-Dtandrel.sample=\xE6\x93\xA6\xE5\xB9\xB2 \xF0\x9F\x9A\x97";
        // With -Xrs the runtime leaves signals such as interrupt and terminate to the test
        // process.
        JavaVMOption options[] = {
            {classPath.data(), nullptr}, {sample.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // Must equal the number of entries in options.
        args.nOptions = 3;
        args.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    }
    // Runs on every call, not just the one that makes the runtime, so each test's SetUp puts the
    // bridge on again.
    e2d::jni::install(vm);
    return env;
}

// What the shell class heard since the last look (AppActivity.takeCalls).
std::vector<std::string> javaCalls(JNIEnv* env) {
    std::vector<std::string> out;
    jclass cls = env->FindClass("org/tandrel/carcare/AppActivity");
    jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, take));
    // A null array gives an empty result. The characters come in JNI's modified UTF-8, which
    // equals plain UTF-8 for the basic plane except for the null character, so the expected
    // strings can be ordinary literals.
    for (jsize i = 0; array && i < env->GetArrayLength(array); ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        const char* utf = env->GetStringUTFChars(s, nullptr);
        out.emplace_back(utf);
        env->ReleaseStringUTFChars(s, utf);
        // This thread runs native code with no Java frame under it, so no return to Java would
        // free local references; each one is dropped by hand or they would pile up over the tests.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(cls);
    return out;
}

void setVideo(JNIEnv* env, bool ready, long millis) {
    jclass cls = env->FindClass("org/tandrel/carcare/AppActivity");
    jmethodID set = env->GetStaticMethodID(cls, "setVideo", "(ZJ)V");
    // The call is variadic and J is 64 bits wide, while long has 32 bits on some platforms, hence
    // the cast to jlong.
    env->CallStaticVoidMethod(cls, set, ready ? JNI_TRUE : JNI_FALSE, static_cast<jlong>(millis));
    env->DeleteLocalRef(cls);
}

// True when some call begins with the given text; rfind from position 0 can match only at the
// start, so whatever follows the prefix is left open.
bool heard(const std::vector<std::string>& calls, const std::string& start) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.rfind(start, 0) == 0; });
}

class JavaShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env = javaEnv();
        ASSERT_NE(env, nullptr) << "the Java runtime did not start";
        // The Java class and its record of calls outlive each test, so what an earlier test left
        // there is taken and thrown away. The log is cleared for the same reason, before the test
        // boots its host.
        javaCalls(env);
        LogCapture::clear();
    }
    // The game on the headless host, its shell the Java runtime's.
    static BootOptions javaDevice(bool ads) {
        BootOptions options;
        options.deviceShell = false;
        // With this flag already set, GameApp::initGameConfig skips its first-run block, which
        // would otherwise write true over the ads switch preset below.
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
        // Signed in on the host's default date (4 March): no login reward over the hall.
        options.presetInt("Enum_SaveID_LoginMonth", 2);
        // Months count from 0 and days from 1, so 2 and 4 mean 4 March.
        options.presetInt("Enum_SaveID_LoginDate", 4);
        options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
        options.presetBool("Enum_SaveID_IsShowAd", ads);
        return options;
    }
    // The result of findStatic is not looked at: a failed search shows as valid being false in the
    // returned method.
    Shell::Method find(const char* cls, const char* name, const char* sig) {
        Shell::Method m;
        Shell::instance().findStatic(cls, name, sig, m);
        return m;
    }
    JNIEnv* env = nullptr;
};

TEST_F(JavaShellTest, EveryShellMethodIsFoundAndCalledWithItsSignature) {
    HeadlessHost host([] { tandrelEntry(nullptr); }, javaDevice(true));
    KivSDK* sdk = KivSDK::getInstance();
    // Drops the calls made while the game booted, so the list compared at the end starts with
    // showBannerAD.
    javaCalls(env);
    sdk->showBannerAD();
    sdk->hideBannerAD();
    sdk->showPopAD();
    EXPECT_TRUE(sdk->haveNativeAd());
    sdk->showNativeAdWithRect(1, 2, 3, 4, 0);
    sdk->hideNativeAd();
    EXPECT_FALSE(sdk->isNativeWithNgs());
    EXPECT_TRUE(sdk->canShowOptAD());
    sdk->showOptAD(5, 6, 7, 8);
    sdk->hideOptAD();
    sdk->showOnLoadAd();
    sdk->exitAD();
    EXPECT_TRUE(sdk->canPlayVideo());
    EXPECT_TRUE(sdk->isNetworkAvailable());
    // The text does not travel to Java: the expected entry is a bare share, while sendEmail
    // carries its path.
    sdk->share("ignored");
    sdk->shareToEmail("/photos/a.jpg");
    sdk->flushCapturePicture("/photos/a.jpg");
    EXPECT_NE(sdk->getCaptureImgPath().find("tandrel_photo_"), std::string::npos);
    sdk->showParentsMail();
    sdk->showUmEvent("event_7");
    // The Java names differ from the SDK's in places: isNativeWithNgs arrives as isNativeWithPop,
    // and showUmEvent as censusEventTimes. Arguments follow the name, separated by spaces.
    const std::vector<std::string> expected = {"showBannerAD",
                                               "hideBannerAD",
                                               "showPopAD",
                                               "isNativeLoaded",
                                               "showNativeAdWithRect 1 2 3 4 0",
                                               "hideNativeAd",
                                               "isNativeWithPop",
                                               "canShowOptAD",
                                               "showOptAD 5 6 7 8",
                                               "hideOptAD",
                                               "showOnLoadAds",
                                               "ExitAD",
                                               "canPlayVideo",
                                               "isNetworkAvailable",
                                               "share",
                                               "sendEmail /photos/a.jpg",
                                               "flushCameraEnviroment /photos/a.jpg",
                                               "getCaptureImgPath",
                                               "showParentsMail",
                                               "censusEventTimes event_7"};
    // Compares the whole list, so an extra, missing or reordered call fails as well as a wrong
    // argument.
    EXPECT_EQ(javaCalls(env), expected);
    // The log was cleared before the boot, so this also covers methods looked up while the game
    // started.
    EXPECT_FALSE(LogCapture::contains("not found"));
}

TEST_F(JavaShellTest, WithTheAdsSwitchOffNoAdCallReachesJava) {
    HeadlessHost host([] { tandrelEntry(nullptr); }, javaDevice(false));
    javaCalls(env);
    KivSDK* sdk = KivSDK::getInstance();
    sdk->showBannerAD();
    sdk->showPopAD();
    EXPECT_FALSE(sdk->haveNativeAd());
    sdk->showNativeAdWithRect(1, 2, 3, 4, 0);
    // Hiding is not held back by the switch, so this is the one call that gets through.
    sdk->hideBannerAD();
    EXPECT_EQ(javaCalls(env), std::vector<std::string>{"hideBannerAD"});
}

TEST_F(JavaShellTest, AVideoWatchedOnTheJavaTimerThreadPaysOnTheMainThreadInTheNextFrame) {
    HeadlessHost host([] { tandrelEntry(nullptr); }, javaDevice(true));
    setVideo(env, true, 30);
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> seenOn;
    // Only the address of owner matters: it is the key under which the observer is added and later
    // removed.
    int owner = 0;
    e2d::Notifications::instance().addObserver(
        &owner, Notify::kWatchedVideo, [&](e2d::Object*) { seenOn.push_back(std::this_thread::get_id()); });
    KivSDK::getInstance()->playVideo();
    // Real time passes for the Java timer; the game's clock does not move meanwhile.
    for (int i = 0; i < 200 && e2d::MainThreadQueue::pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop waits at most 200 times 10 ms, that is 2 s, for a video of 30 ms. One pending entry
    // means the Java thread has called back and left its work in the queue.
    ASSERT_EQ(e2d::MainThreadQueue::pending(), 1u) << "the native was called on the timer thread";
    EXPECT_TRUE(seenOn.empty()) << "nothing of the game ran on the Java thread";
    // One frame runs the queued work on this thread, which is where the observer must see the
    // notification.
    host.step();
    ASSERT_EQ(seenOn.size(), 1u) << "posted in the next frame";
    EXPECT_EQ(seenOn[0], main);
    EXPECT_TRUE(heard(javaCalls(env), "finishWatchView from rewarded-video"));
    // The observer refers to locals of this test, so it has to go before they do.
    e2d::Notifications::instance().removeObserver(&owner, Notify::kWatchedVideo);
    // The setting stays in the Java class after the test, so the 30 ms video is not left for later
    // ones.
    setVideo(env, true, 1500);
}

TEST_F(JavaShellTest, TextFromATableThatIsNotUtf8IsReplacedBeforeItReachesJava) {
    HeadlessHost host([] { tandrelEntry(nullptr); }, javaDevice(true));
    javaCalls(env);
    // Neither FF nor C0 can occur in valid UTF-8. Each bad byte becomes its own replacement
    // character, EF BF BD, so two bytes turn into six and the text around them stays.
    KivSDK::getInstance()->showUmEvent("shop\xFF\xC0_open");
    const std::vector<std::string> calls = javaCalls(env);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "censusEventTimes shop\xEF\xBF\xBD\xEF\xBF\xBD_open");
    EXPECT_TRUE(LogCapture::contains("not UTF-8"));
}

// The bridge itself, on classes every Java runtime has.
TEST_F(JavaShellTest, StringsCrossBothWaysWithCharactersBeyondTheBasicPlane) {
    Shell::Method get = find("java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(get.valid);
    // JNI's own UTF form would write the last character as two surrogates of three bytes each, six
    // in place of four, so equality here shows that the bridge converts to real UTF-8.
    EXPECT_EQ(Shell::instance().callString(get, {ShellValue::ofString("tandrel.sample")}),
              "\xE6\x93\xA6\xE5\xB9\xB2 \xF0\x9F\x9A\x97");
    EXPECT_EQ(Shell::instance().callString(get, {ShellValue::ofString("tandrel.none")}), "") << "a Java null";
}

TEST_F(JavaShellTest, AJavaExceptionIsLoggedClearedAndCountsAsAMissingMethod) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    Shell::Method get = find("java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    // An empty key throws IllegalArgumentException inside Java.
    EXPECT_EQ(Shell::instance().callString(get, {ShellValue::ofString("")}), "");
    EXPECT_TRUE(LogCapture::contains("IllegalArgumentException"));
    // Most JNI calls are not allowed while an exception is pending, so one left behind would break
    // whatever calls Java next.
    EXPECT_FALSE(env->ExceptionCheck()) << "nothing left pending for the next call";
    // The same method handle still works after the exception.
    EXPECT_EQ(Shell::instance().callString(get, {ShellValue::ofString("tandrel.sample")}).empty(), false);
}

TEST_F(JavaShellTest, AMissingMethodOrClassIsLoggedOnceAndItsCallsDoNothing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    for (int i = 0; i < 3; ++i) {
        Shell::Method m = find("java/lang/System", "noSuchMethod", "()Z");
        EXPECT_FALSE(m.valid);
        // Calling a method that was not found gives false instead of reaching Java.
        EXPECT_FALSE(Shell::instance().callBool(m));
        EXPECT_FALSE(find("org/tandrel/carcare/NoSuchActivity", "canPlayVideo", "()Z").valid);
    }
    // Three rounds of lookups leave one line for each missing name, so a repeated failed lookup
    // does not fill the log.
    EXPECT_EQ(LogCapture::count("noSuchMethod ()Z not found"), 1);
    EXPECT_EQ(LogCapture::count("NoSuchActivity.canPlayVideo ()Z not found"), 1);
    // A failed class or method lookup in JNI raises a Java error, which the bridge has to clear.
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JavaShellTest, AThreadJavaNeverSawIsAttachedForItsCall) {
    // Found on the test thread but called on the worker, so the handle must hold nothing tied to
    // the thread that looked it up.
    Shell::Method get = find("java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    std::string answer;
    std::thread worker(
        [&] { answer = Shell::instance().callString(get, {ShellValue::ofString("tandrel.sample")}); });
    // The join comes before answer is read, so the two threads never touch it at once.
    worker.join();
    EXPECT_FALSE(answer.empty());
}

#else

// Keeps the suite's name in the results of a build without Java, as a skip with its reason.
TEST(JavaShellTest, SkippedWithoutAJavaRuntime) {
    GTEST_SKIP()
        << "this build has no JDK (JNI headers and javac); scripts/deps.sh installs default-jdk-headless";
}

#endif

}  // namespace
