#pragma once
// Text between the game's UTF-8 and Java's UTF-16. The game's text comes from tables and the
// shell, so it is checked: a byte sequence that is not UTF-8 (a stray byte, an overlong form, a
// surrogate, a code point past U+10FFFF, a cut-off sequence) becomes U+FFFD and is reported.

#include <string>

namespace e2d::jni {

// The UTF-16 units of the text; `valid` says whether it was all well-formed UTF-8.
std::u16string utf16FromUtf8(const std::string& utf8, bool* valid = nullptr);
// UTF-8 of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(const std::u16string& utf16);

}  // namespace e2d::jni
