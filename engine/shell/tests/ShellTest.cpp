/*
 * Checks the two-way bridge in Shell: static methods that the game looks up and calls, natives
 * that are called back by name, and tasks posted with a delay. Calls are matched by class, name
 * and signature, and arguments by count and kind; a mismatch gives false, an empty string or no
 * call, and mostly a log line, but no crash. The tests watch three outputs: the lambdas' own
 * counters, the recorded calls and the captured log. Shell is one shared instance, so the fixture
 * resets it around each test.
 */
#include "engine/shell/Shell.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using e2d::LogCapture;
using e2d::Shell;
using e2d::ShellArgs;
using e2d::ShellValue;

const char kActivity[] = "org/example/AppActivity";

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell().reset();
        LogCapture::clear();
    }
    void TearDown() override { shell().reset(); }
    static Shell& shell() { return Shell::instance(); }
    // Ignores a failed look-up and returns the handle as it was left, so a test can pass it
    // straight to a call.
    Shell::Method find(const char* name, const char* sig) {
        Shell::Method m;
        shell().findStatic(kActivity, name, sig, m);
        return m;
    }
};

TEST_F(ShellTest, ALookUpOfAMissingMethodFailsIsLoggedAndItsCallsDoNothing) {
    shell().defineStatic(kActivity, "canPlayVideo", "()Z",
                         [](const ShellArgs&) { return ShellValue::ofBool(true); });
    struct Case {
        const char* what;
        const char* classPath;
        const char* name;
        const char* sig;
    };
    // Each row changes exactly one part of the defined key, so a look-up that ignored that part
    // would succeed and fail the test.
    const Case cases[] = {
        {"no such name", kActivity, "isNativeLoaded", "()Z"},
        {"other signature", kActivity, "canPlayVideo", "()V"},
        {"other class", "org/example/Other", "canPlayVideo", "()Z"},
        {"name differs in case", kActivity, "CanPlayVideo", "()Z"},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        Shell::Method m;
        EXPECT_FALSE(shell().findStatic(c.classPath, c.name, c.sig, m)) << c.what;
        EXPECT_FALSE(m.valid) << c.what;
        // Counted before the calls below, and after clearing the log in this pass, so the one line
        // comes from the look-up alone.
        EXPECT_EQ(LogCapture::count("not found"), 1) << c.what;
        shell().callVoid(m);
        EXPECT_FALSE(shell().callBool(m)) << c.what;
        EXPECT_EQ(shell().callString(m), "") << c.what;
    }
    // Calls through an invalid handle are not recorded either. The look-up after this shows that
    // the failures left the real definition intact.
    EXPECT_TRUE(shell().calls().empty());
    EXPECT_TRUE(shell().callBool(find("canPlayVideo", "()Z")));
}

TEST_F(ShellTest, ArgumentsAreCheckedAgainstTheSignatureKinds) {
    std::vector<ShellArgs> seen;
    // One recorder stands behind all five methods. It copies the arguments, so they can still be
    // compared after the call has returned.
    auto record = [&](const ShellArgs& a) {
        seen.push_back(a);
        return ShellValue::none();
    };
    shell().defineStatic(kActivity, "showNativeAdWithRect", "(IIIII)V", record);
    shell().defineStatic(kActivity, "showOptAD", "(IIII)V", record);
    shell().defineStatic(kActivity, "sendEmail", "(Ljava/lang/String;)V", record);
    shell().defineStatic(kActivity, "flag", "(Z)V", record);
    shell().defineStatic(kActivity, "mixed", "(ILjava/lang/String;Z)V", record);
    auto I = ShellValue::ofInt;
    auto S = ShellValue::ofString;
    auto Z = ShellValue::ofBool;
    struct Case {
        const char* what;
        const char* name;
        const char* sig;
        ShellArgs args;
        bool called;
    };
    // The first five rows fit their signatures; the others break the count, a kind or the order.
    // In "order swapped" the count and the set of kinds are right, so only a check position by
    // position refuses it: the first parameter is an int and gets a string.
    const Case cases[] = {
        {"five ints", "showNativeAdWithRect", "(IIIII)V", {I(10), I(20), I(-1), I(-1), I(0)}, true},
        {"four ints", "showOptAD", "(IIII)V", {I(1), I(2), I(3), I(4)}, true},
        {"one string", "sendEmail", "(Ljava/lang/String;)V", {S("/w/photo_1.jpg")}, true},
        {"one bool", "flag", "(Z)V", {Z(true)}, true},
        {"int string bool", "mixed", "(ILjava/lang/String;Z)V", {I(1), S("x"), Z(false)}, true},
        {"too few", "showOptAD", "(IIII)V", {I(1), I(2), I(3)}, false},
        {"too many", "sendEmail", "(Ljava/lang/String;)V", {S("a"), S("b")}, false},
        {"none given", "sendEmail", "(Ljava/lang/String;)V", {}, false},
        {"int for string", "sendEmail", "(Ljava/lang/String;)V", {I(3)}, false},
        {"bool for int", "showOptAD", "(IIII)V", {I(1), Z(true), I(3), I(4)}, false},
        {"string for bool", "flag", "(Z)V", {S("true")}, false},
        {"order swapped", "mixed", "(ILjava/lang/String;Z)V", {S("x"), I(1), Z(false)}, false},
    };
    for (const Case& c : cases) {
        // All three records are emptied for each row, so the counts below are 0 or 1 and do not
        // add up over the table.
        seen.clear();
        shell().clearCalls();
        LogCapture::clear();
        shell().callVoid(find(c.name, c.sig), c.args);
        EXPECT_EQ(seen.size(), c.called ? 1u : 0u) << c.what;
        EXPECT_EQ(shell().callCount(c.name), c.called ? 1 : 0) << c.what;
        EXPECT_EQ(LogCapture::contains("skipped"), !c.called) << c.what;
        // The count above is only an EXPECT, so the test goes on after a failure; this guard keeps
        // seen[0] from being read when nothing arrived.
        if (c.called && !seen.empty()) {
            ASSERT_EQ(seen[0].size(), c.args.size()) << c.what;
            for (std::size_t i = 0; i < c.args.size(); ++i) {
                // Every field is compared, not just the one the kind uses, so the value must
                // arrive unchanged as a whole.
                EXPECT_EQ(seen[0][i].kind, c.args[i].kind) << c.what;
                EXPECT_EQ(seen[0][i].i, c.args[i].i) << c.what;
                EXPECT_EQ(seen[0][i].s, c.args[i].s) << c.what;
                EXPECT_EQ(seen[0][i].b, c.args[i].b) << c.what;
            }
            const Shell::Call& call = shell().calls().back();
            EXPECT_EQ(call.classPath, kActivity);
            EXPECT_EQ(call.signature, c.sig);
            EXPECT_EQ(call.args.size(), c.args.size());
        }
    }
}

TEST_F(ShellTest, StringResultsGiveTheirBytesAndNullOrEmptyGiveEmpty) {
    struct Case {
        const char* what;
        ShellValue answer;
        std::string want;
    };
    // The UTF-8 row has a two-byte and a three-byte character and must come back byte for byte.
    // Null and a result of the wrong kind both read as an empty string, so a caller can't tell
    // them from a real empty answer.
    const Case cases[] = {
        {"a path", ShellValue::ofString("photo_1.jpg"), "photo_1.jpg"},
        {"UTF-8 bytes", ShellValue::ofString("caf\xc3\xa9/\xe8\xbd\xa6.jpg"), "caf\xc3\xa9/\xe8\xbd\xa6.jpg"},
        {"empty string", ShellValue::ofString(""), ""},
        {"null", ShellValue::none(), ""},
        {"not a string", ShellValue::ofInt(3), ""},
    };
    for (const Case& c : cases) {
        ShellValue answer = c.answer;
        // Defining the same key again replaces the method, otherwise later rows would still get
        // "photo_1.jpg". The lambda holds its own copy of the answer.
        shell().defineStatic(kActivity, "getCaptureImgPath", "()Ljava/lang/String;",
                             [answer](const ShellArgs&) { return answer; });
        EXPECT_EQ(shell().callString(find("getCaptureImgPath", "()Ljava/lang/String;")), c.want) << c.what;
    }
}

TEST_F(ShellTest, ResultKindsMustMatchTheCall) {
    shell().defineStatic(kActivity, "isNetworkAvailable", "()Z",
                         [](const ShellArgs&) { return ShellValue::ofBool(true); });
    shell().defineStatic(kActivity, "share", "()V", [](const ShellArgs&) { return ShellValue::none(); });
    shell().defineStatic(kActivity, "answersNothing", "()Z",
                         [](const ShellArgs&) { return ShellValue::none(); });
    EXPECT_TRUE(shell().callBool(find("isNetworkAvailable", "()Z")));
    EXPECT_FALSE(shell().callBool(find("share", "()V"))) << "a void method has no boolean";
    EXPECT_EQ(shell().callString(find("isNetworkAvailable", "()Z")), "");
    // Here the signature does promise a boolean, so the method is called, but it returns nothing
    // and that reads as false.
    EXPECT_FALSE(shell().callBool(find("answersNothing", "()Z")));
    shell().callVoid(find("isNetworkAvailable", "()Z"));  // the answer is dropped
    // callBool and callVoid count, making 2. The callString between them was refused because of
    // the return type, so it neither ran nor was recorded; the same holds for callBool on share.
    EXPECT_EQ(shell().callCount("isNetworkAvailable"), 2);
    EXPECT_EQ(shell().callCount("share"), 0);
}

TEST_F(ShellTest, UnsupportedSignaturesAreRefused) {
    // In order: empty, no parameter list, no return type, a long parameter, an unclosed list, text
    // after the return type, an array result, and an object that is not a String.
    const char* bad[] = {"", "V", "()", "(J)V", "(I", "(I)VV", "()[B", "(Ljava/lang/Object;)V"};
    for (const char* sig : bad) {
        LogCapture::clear();
        shell().defineStatic(kActivity, "m", sig, [](const ShellArgs&) { return ShellValue::none(); });
        EXPECT_TRUE(LogCapture::contains("not defined")) << sig;
        // The refusal happens at definition, so nothing is stored and even the identical bad
        // signature finds no method.
        Shell::Method m;
        EXPECT_FALSE(shell().findStatic(kActivity, "m", sig, m)) << sig;
    }
}

TEST_F(ShellTest, AMethodRemovedAfterItsLookUpIsSkipped) {
    int calls = 0;
    shell().defineStatic(kActivity, "hideBannerAD", "()V", [&](const ShellArgs&) {
        ++calls;
        return ShellValue::none();
    });
    // The order matters: the handle is valid when taken and goes stale with the removal. A call
    // must therefore check that the method still exists rather than trust the handle.
    Shell::Method m = find("hideBannerAD", "()V");
    shell().removeStatic(kActivity, "hideBannerAD", "()V");
    shell().callVoid(m);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(LogCapture::contains("gone"));
}

TEST_F(ShellTest, NativesAreCalledWithTheirArguments) {
    std::vector<int> gifts;
    int watched = 0;
    shell().registerNative(kActivity, "finishgift", "(I)V",
                           [&](const ShellArgs& a) { gifts.push_back(a[0].i); });
    shell().registerNative(kActivity, "finishWatchView", "()V", [&](const ShellArgs&) { ++watched; });
    EXPECT_TRUE(shell().callNative("finishgift", {ShellValue::ofInt(5)}));
    EXPECT_TRUE(shell().callNative("finishWatchView"));
    EXPECT_EQ(gifts, std::vector<int>{5});
    EXPECT_EQ(watched, 1);

    // A missing argument, a wrong kind and an unknown name all return false before any function
    // runs, so gifts still holds just the 5.
    EXPECT_FALSE(shell().callNative("finishgift")) << "missing int";
    EXPECT_FALSE(shell().callNative("finishgift", {ShellValue::ofString("5")}));
    EXPECT_FALSE(shell().callNative("unknown"));
    EXPECT_EQ(gifts, std::vector<int>{5});
    EXPECT_TRUE(LogCapture::contains("native unknown not registered"));

    // Registering again replaces the function.
    shell().registerNative(kActivity, "finishWatchView", "()V", [&](const ShellArgs&) { watched += 10; });
    shell().callNative("finishWatchView");
    // 1 from before plus 10 from the new function. Had the old one run too, the result would be
    // 12.
    EXPECT_EQ(watched, 11);
}

TEST_F(ShellTest, AShellMethodMayCallANativeBack) {
    int watched = 0;
    shell().registerNative(kActivity, "finishWatchView", "()V", [&](const ShellArgs&) { ++watched; });
    shell().defineStatic(kActivity, "playRewardVideo", "()V", [&](const ShellArgs&) {
        // The definition goes away while its own function is still running, so the shell must not
        // rely on the stored entry until the call returns.
        shell().removeStatic(kActivity, "playRewardVideo", "()V");  // even removing itself
        shell().callNative("finishWatchView");
        return ShellValue::none();
    });
    shell().callVoid(find("playRewardVideo", "()V"));
    EXPECT_EQ(watched, 1);
}

TEST_F(ShellTest, PostedTasksGoThroughThePosterAndDieWithTheProcess) {
    int runs = 0;
    shell().post(0.5, [&] { ++runs; });
    EXPECT_EQ(shell().heldPosts(), 1u) << "held until a poster is wired";
    EXPECT_EQ(runs, 0);

    std::vector<std::pair<double, std::function<void()>>> queue;
    shell().setPoster([&](double d, std::function<void()> t) { queue.emplace_back(d, std::move(t)); });
    // Wiring the poster hands over the held task at once with its original delay, which is why 0.5
    // comes before 1.5 in the queue.
    EXPECT_EQ(shell().heldPosts(), 0u);
    shell().post(1.5, [&] { runs += 10; });
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].first, 0.5);
    EXPECT_EQ(queue[1].first, 1.5);
    queue[0].second();
    EXPECT_EQ(runs, 1);

    // The queue belongs to the test and still holds the second task, so the task itself must
    // notice that its process has ended. If it ran, runs would become 11.
    e2d::Lifetime::endProcess();
    queue[1].second();  // the scheduler kept it past the restart
    EXPECT_EQ(runs, 1) << "a task of an ended process does nothing";
    shell().post(1, [&] { ++runs; });
    EXPECT_EQ(queue.size(), 2u) << "the poster went with the process";
    EXPECT_EQ(shell().heldPosts(), 1u);
}

TEST_F(ShellTest, ProcessEndDropsStaticsNativesAndCalls) {
    shell().defineStatic(kActivity, "share", "()V", [](const ShellArgs&) { return ShellValue::none(); });
    shell().registerNative(kActivity, "finishWatchView", "()V", [](const ShellArgs&) {});
    shell().callVoid(find("share", "()V"));
    ASSERT_EQ(shell().calls().size(), 1u);
    // No reset() is called here: the end of the process alone must clear the recorded calls, the
    // defined methods and the natives.
    e2d::Lifetime::endProcess();
    EXPECT_TRUE(shell().calls().empty());
    Shell::Method m;
    EXPECT_FALSE(shell().findStatic(kActivity, "share", "()V", m));
    EXPECT_FALSE(shell().callNative("finishWatchView"));
}

}  // namespace
