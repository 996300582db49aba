/*
 * Checks the bridge from the game to the shell activity against a scripted shell. One table, built
 * by operations(), states for each operation which shell method it must reach, with which
 * signature and arguments, and what it returns with and without that method. The first three tests
 * walk the whole table under different conditions; the others look at log lines, text answers and
 * false answers. The store, the shell and the log capture are shared by the whole process, so the
 * fixture sets them up afresh before each test.
 */
#include "platform/KivSDK.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/shell/Shell.h"
#include "engine/storage/Store.h"

namespace {

using e2d::ShellArgs;
using e2d::ShellValue;

KivSDK* sdk() {
    return KivSDK::getInstance();
}

// One row of the table. The tests compare results as text, so void operations give "" and boolean
// ones "true" or "false", which lets a single loop handle every return type.
struct Op {
    const char* name;       // the operation, for messages
    const char* method;     // the shell's method
    const char* signature;  // its JNI signature
    bool gated;             // only while the ads switch is on
    std::function<std::string()> run;
    ShellArgs args;       // what reaches the shell
    std::string found;    // the result with the method there (answering true / a path)
    std::string missing;  // the result without it
};

// Brings a boolean result into the text form that found and missing use.
std::string yes(bool b) {
    return b ? "true" : "false";
}
ShellValue i(int v) {
    return ShellValue::ofInt(v);
}
ShellValue s(const std::string& v) {
    return ShellValue::ofString(v);
}

// A new operation in KivSDK needs a row here to be covered by the table tests. The order of the
// initialisers follows the fields of Op. Rows of void operations use the comma operator: the call
// runs first, then the empty string becomes the result.
std::vector<Op> operations() {
    return {
        {"showBannerAD",
         "showBannerAD",
         "()V",
         true,
         [] { return sdk()->showBannerAD(), std::string(); },
         {},
         "",
         ""},
        {"hideBannerAD",
         "hideBannerAD",
         "()V",
         false,
         [] { return sdk()->hideBannerAD(), std::string(); },
         {},
         "",
         ""},
        {"showPopAD", "showPopAD", "()V", true, [] { return sdk()->showPopAD(), std::string(); }, {}, "", ""},
        {"haveNativeAd",
         "isNativeLoaded",
         "()Z",
         true,
         [] { return yes(sdk()->haveNativeAd()); },
         {},
         "true",
         "false"},
        {"showNativeAdWithRect",
         "showNativeAdWithRect",
         "(IIIII)V",
         true,
         [] { return sdk()->showNativeAdWithRect(-1, 20, 300, -1, 0), std::string(); },
         {i(-1), i(20), i(300), i(-1), i(0)},
         "",
         ""},
        {"hideNativeAd",
         "hideNativeAd",
         "()V",
         false,
         [] { return sdk()->hideNativeAd(), std::string(); },
         {},
         "",
         ""},
        {"isNativeWithNgs",
         "isNativeWithPop",
         "()Z",
         false,
         [] { return yes(sdk()->isNativeWithNgs()); },
         {},
         "true",
         "false"},
        {"canShowOptAD",
         "canShowOptAD",
         "()Z",
         false,
         [] { return yes(sdk()->canShowOptAD()); },
         {},
         "true",
         "false"},
        {"showOptAD",
         "showOptAD",
         "(IIII)V",
         false,
         [] { return sdk()->showOptAD(1, 2, 3, 4), std::string(); },
         {i(1), i(2), i(3), i(4)},
         "",
         ""},
        {"hideOptAD",
         "hideOptAD",
         "()V",
         false,
         [] { return sdk()->hideOptAD(), std::string(); },
         {},
         "",
         ""},
        {"showOnLoadAd",
         "showOnLoadAds",
         "()V",
         false,
         [] { return sdk()->showOnLoadAd(), std::string(); },
         {},
         "",
         ""},
        {"exitAD", "ExitAD", "()V", false, [] { return sdk()->exitAD(), std::string(); }, {}, "", ""},
        {"canPlayVideo",
         "canPlayVideo",
         "()Z",
         false,
         [] { return yes(sdk()->canPlayVideo()); },
         {},
         "true",
         "false"},
        {"playVideo",
         "playRewardVideo",
         "()V",
         false,
         [] { return sdk()->playVideo(), std::string(); },
         {},
         "",
         ""},
        {"isNetworkAvailable",
         "isNetworkAvailable",
         "()Z",
         false,
         [] { return yes(sdk()->isNetworkAvailable()); },
         {},
         "true",
         "false"},
        {"share",
         "share",
         "()V",
         false,
         [] { return sdk()->share("look at my car"), std::string(); },
         {},
         "",
         ""},
        {"shareToEmail",
         "sendEmail",
         "(Ljava/lang/String;)V",
         false,
         [] { return sdk()->shareToEmail("/photos/car.jpg"), std::string(); },
         {s("/photos/car.jpg")},
         "",
         ""},
        {"flushCapturePicture",
         "flushCameraEnviroment",
         "(Ljava/lang/String;)V",
         false,
         [] { return sdk()->flushCapturePicture("/photos/car.jpg"), std::string(); },
         {s("/photos/car.jpg")},
         "",
         ""},
        {"getCaptureImgPath",
         "getCaptureImgPath",
         "()Ljava/lang/String;",
         false,
         [] { return sdk()->getCaptureImgPath(); },
         {},
         "/photos/näh.jpg",
         ""},
        {"showParentsMail",
         "showParentsMail",
         "()V",
         false,
         [] { return sdk()->showParentsMail(), std::string(); },
         {},
         "",
         ""},
        {"showUmEvent",
         "censusEventTimes",
         "(Ljava/lang/String;)V",
         false,
         [] { return sdk()->showUmEvent("enter_hall"), std::string(); },
         {s("enter_hall")},
         "",
         ""},
    };
}

// Answers like a shell that has the method: true, or a photo path.
ShellValue answerFor(const std::string& signature) {
    // Picks the answer by return type, so it has to agree with the found column: ()Z gives true,
    // the text signature gives the photo path, and anything else counts as void. The path holds a
    // non-ASCII letter, so the table also checks that such bytes arrive unchanged.
    if (signature == "()Z") return ShellValue::ofBool(true);
    if (signature == "()Ljava/lang/String;") return ShellValue::ofString("/photos/näh.jpg");
    return ShellValue::none();
}

// Compares the kind as well as the values, so the integer 5 and the text "5" count as different
// even though both print alike.
bool sameArgs(const ShellArgs& a, const ShellArgs& b) {
    // The sizes must agree first, because the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].kind != b[k].kind || a[k].b != b[k].b || a[k].i != b[k].i || a[k].s != b[k].s) return false;
    }
    return true;
}

// Gives each test its own settings store in a new temporary directory and a shell with no methods
// defined, so a test has to define what it wants found.
class KivSDKTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kivsdk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        e2d::Store::open(dir_ + "/settings.store");
        // The shell is one shared instance; without the reset, methods and recorded calls of an
        // earlier test would still be there.
        e2d::Shell::instance().reset();
        e2d::LogCapture::clear();
    }
    void TearDown() override {
        // The store goes before its directory is deleted, and the directory goes last.
        e2d::Store::kill();
        e2d::Lifetime::endProcess();
        // With an error code passed in, a failed removal is reported there instead of thrown, so a
        // leftover directory does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes the saved switch directly under its key, the same value the gated operations read
    // through Permission.
    void setAds(bool on) { e2d::Store::instance().setBool("Enum_SaveID_IsShowAd", on); }
    void defineAll() {
        for (const Op& op : operations()) {
            // The closure gets its own copy, because the shell runs it after this loop and its
            // temporary table are gone.
            const std::string signature = op.signature;
            e2d::Shell::instance().defineStatic(
                KivSDK::kActivityClass, op.method, op.signature,
                [signature](const ShellArgs&) { return answerFor(signature); });
        }
    }
    std::string dir_;
};

// The ads switch has to be on here, or the gated rows would stop before the shell and record no
// call.
TEST_F(KivSDKTest, EachOperationCallsItsMethodWithItsArguments) {
    setAds(true);
    defineAll();
    e2d::Shell& shell = e2d::Shell::instance();
    for (const Op& op : operations()) {
        // Clearing before each row makes the recorded calls belong to that row alone.
        shell.clearCalls();
        EXPECT_EQ(op.run(), op.found) << op.name;
        // This must be an ASSERT: front() on an empty list is undefined, so the test stops here if
        // nothing was called. A count of 2 would fail as well.
        ASSERT_EQ(shell.calls().size(), 1u) << op.name;
        const e2d::Shell::Call& call = shell.calls().front();
        EXPECT_EQ(call.classPath, KivSDK::kActivityClass) << op.name;
        EXPECT_EQ(call.name, op.method) << op.name;
        EXPECT_EQ(call.signature, op.signature) << op.name;
        EXPECT_TRUE(sameArgs(call.args, op.args)) << op.name;
    }
}

// No methods are defined, so each look-up fails. The operation must then give its missing value,
// for example "false" for canPlayVideo and "" for getCaptureImgPath.
TEST_F(KivSDKTest, AShellWithoutTheMethodGivesTheEmptyAnswer) {
    setAds(true);
    for (const Op& op : operations()) {
        e2d::LogCapture::clear();
        EXPECT_EQ(op.run(), op.missing) << op.name;
        EXPECT_TRUE(e2d::LogCapture::contains(op.method)) << op.name << ": the failed look-up is logged";
    }
    // A failed look-up must not count as a call, so the list is still empty after the whole table.
    EXPECT_TRUE(e2d::Shell::instance().calls().empty());
}

// Runs the table twice, first with the switch never written and then with it written as false.
// Each pass checks the gate from two sides: with the methods defined no gated call arrives, and
// with them removed no failed look-up is logged.
TEST_F(KivSDKTest, WithTheAdsSwitchOffAdsNeitherReachNorLookUpTheShell) {
    const bool switches[] = {false, true};
    for (bool stored : switches) {
        // Never written (a store without the key) reads as off, like one written false.
        if (stored) setAds(false);
        // Needed in both passes, because the first one ends by clearing the definitions.
        defineAll();
        e2d::Shell& shell = e2d::Shell::instance();
        for (const Op& op : operations()) {
            shell.clearCalls();
            const std::string result = op.run();
            // The methods would answer true here, so a gated query that returns "false" got it
            // from the switch and not from the shell.
            if (op.gated) {
                EXPECT_EQ(result, op.missing) << op.name;
                EXPECT_EQ(shell.callCount(op.method), 0) << op.name;
            } else {
                // Operations outside the gate still have to arrive exactly once, which catches a
                // switch check added to one of them by mistake.
                EXPECT_EQ(shell.callCount(op.method), 1) << op.name << " does not ask the switch";
            }
        }
        // Without the methods: the gated operations do not even look them up.
        shell.clearStatics();
        for (const Op& op : operations()) {
            if (!op.gated) continue;
            e2d::LogCapture::clear();
            op.run();
            // A failed look-up leaves the method's name in the log, as the test above shows, so a
            // log without the name means the look-up was not tried.
            EXPECT_FALSE(e2d::LogCapture::contains(op.method)) << op.name;
        }
    }
}

// Covers six combinations: three operations, each with the method missing and present. The format
// strings are spelled out again here, so changing the log text in KivSDK fails this test.
TEST_F(KivSDKTest, VideoAndNetworkLogWhetherTheMethodIsThere) {
    struct Case {
        const char* method;
        const char* signature;
        std::function<void()> run;
        const char* line;
    };
    const Case cases[] = {
        {"isNetworkAvailable", "()Z", [] { sdk()->isNetworkAvailable(); }, "isNetworkAvailable isHaved = %s"},
        {"playRewardVideo", "()V", [] { sdk()->playVideo(); }, "playRewardVideo isHaved = %s"},
        {"canPlayVideo", "()Z", [] { sdk()->canPlayVideo(); }, "canPlayVideo isHaved = %s"},
    };
    for (const Case& c : cases) {
        for (bool there : {false, true}) {
            // Each pass starts from a shell without methods, so the flag alone decides whether the
            // look-up succeeds.
            e2d::Shell::instance().clearStatics();
            if (there) {
                const std::string signature = c.signature;
                e2d::Shell::instance().defineStatic(
                    KivSDK::kActivityClass, c.method, c.signature,
                    [signature](const ShellArgs&) { return answerFor(signature); });
            }
            e2d::LogCapture::clear();
            c.run();
            // The longest expected line, "isNetworkAvailable isHaved = false", has 34 characters,
            // so 128 leaves ample room.
            char want[128];
            std::snprintf(want, sizeof want, c.line, there ? "true" : "false");
            // Exactly one line is expected; zero would mean the look-up result went unlogged, two
            // that it was logged twice.
            EXPECT_EQ(e2d::LogCapture::count(want), 1) << want;
        }
    }
}

// The method exists in all three cases and only its answer differs, unlike the missing-method
// test, where "" comes from the failed look-up.
TEST_F(KivSDKTest, CapturePathIsEmptyForAnEmptyOrNullAnswer) {
    struct Case {
        const char* name;
        ShellValue answer;
        std::string want;
    };
    const Case cases[] = {
        {"empty string", ShellValue::ofString(""), ""},
        {"null", ShellValue::none(), ""},
        {"a path", ShellValue::ofString("/sdcard/Pictures/car_1.jpg"), "/sdcard/Pictures/car_1.jpg"},
    };
    for (const Case& c : cases) {
        const ShellValue answer = c.answer;
        // The same method is defined again for each case without clearing, so the test counts on
        // the newest definition being the one that answers.
        e2d::Shell::instance().defineStatic(KivSDK::kActivityClass, "getCaptureImgPath",
                                            "()Ljava/lang/String;",
                                            [answer](const ShellArgs&) { return answer; });
        EXPECT_EQ(sdk()->getCaptureImgPath(), c.want) << c.name;
    }
}

// The table test has its queries answer true; this one makes sure a false is passed on too. The
// switch must be on, or haveNativeAd would return false without asking the shell.
TEST_F(KivSDKTest, QueriesPassOnTheShellsFalse) {
    setAds(true);
    const char* const queries[] = {"isNativeLoaded", "isNativeWithPop", "canShowOptAD", "canPlayVideo",
                                   "isNetworkAvailable"};
    for (const char* q : queries) {
        e2d::Shell::instance().defineStatic(KivSDK::kActivityClass, q, "()Z",
                                            [](const ShellArgs&) { return ShellValue::ofBool(false); });
    }
    EXPECT_FALSE(sdk()->haveNativeAd());
    EXPECT_FALSE(sdk()->isNativeWithNgs());
    EXPECT_FALSE(sdk()->canShowOptAD());
    EXPECT_FALSE(sdk()->canPlayVideo());
    EXPECT_FALSE(sdk()->isNetworkAvailable());
}

}  // namespace
