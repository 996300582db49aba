// Text crossing to Java: well-formed UTF-8 goes through whole, and anything else is replaced and
// reported, so no malformed byte reaches the Java runtime.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JavaText.h"

namespace e2d::jni {
namespace {

TEST(JavaText, WellFormedTextKeepsEveryCharacterBothWays) {
    // The last sample passes an explicit length of 3 so the NUL stays inside it; built from the
    // bare literal, the string would end after "a".
    const std::string samples[] = {
        "", "photo.jpg", "擦干", "Ümlaut", "car \xF0\x9F\x9A\x97 wash", std::string("a\0b", 3)};
    for (const std::string& s : samples) {
        bool valid = false;
        const std::u16string u = utf16FromUtf8(s, &valid);
        EXPECT_TRUE(valid) << s;
        EXPECT_EQ(utf8FromUtf16(u), s) << s;
    }
    EXPECT_EQ(utf16FromUtf8("\xF0\x9F\x9A\x97").size(), 2u) << "a character past U+FFFF is a surrogate pair";
}

// The expected strings fix how much input one U+FFFD stands for: E0 80 AF and F4 90 80 80 collapse
// into a single one, while C0 AF gives two, one for each byte.
TEST(JavaText, MalformedBytesBecomeOneReplacementEach) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"cut off at the end", "ok\xE6\x93", u"ok\uFFFD"},
        {"lead byte F5", "\xF5", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        // Starts true so the check below passes only if the conversion itself writes false.
        bool valid = true;
        EXPECT_EQ(utf16FromUtf8(c.bytes, &valid), c.expected) << c.what;
        EXPECT_FALSE(valid) << c.what;
    }
}

// EF BF BD is U+FFFD in UTF-8. The first case also checks that the "y" after the lone high
// surrogate is kept.
TEST(JavaText, AnUnpairedSurrogateFromJavaBecomesAReplacement) {
    EXPECT_EQ(utf8FromUtf16(u"x\xD800y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(utf8FromUtf16(u"\xDC00"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace e2d::jni
