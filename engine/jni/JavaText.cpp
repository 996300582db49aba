/*
 * Converts text between UTF-8 and UTF-16 by going through single code points: each direction
 * decodes one character, checks it and passes it to the append helper of the other encoding.
 * Malformed input never stops a conversion; it becomes U+FFFD and reading goes on behind it. Only
 * the UTF-8 reader reports whether that happened.
 */
#include "engine/jni/JavaText.h"

#include <cstdint>

namespace e2d::jni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from 0x10000 up need a surrogate pair. For U+1F600 the rest is 0xF600: its upper ten
// bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Writes one to four bytes by the size of the code point: U+20AC takes the third branch and
// becomes E2 82 AC. Callers must not pass a surrogate, as it is not checked here.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string utf16FromUtf8(const std::string& utf8, bool* valid) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    bool ok = true;
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<std::uint8_t>(utf8[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        // C0, C1, F5 and above, and stray continuation bytes match no branch, so length stays 0
        // and the byte is bad.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2, cp = b0 & 0x1F, least = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3, cp = b0 & 0x0F, least = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4, cp = b0 & 0x07, least = 0x10000;
        }
        int taken = 1;
        bool good = length > 0;
        for (int k = 1; good && k < length; ++k) {
            // In E2 82 41 the third byte is no continuation: E2 82 becomes one U+FFFD, and 41 is
            // then read as "A".
            if (i + k >= n || (static_cast<std::uint8_t>(utf8[i + k]) & 0xC0) != 0x80) {
                good = false;
                break;
            }
            cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
            taken = k + 1;
        }
        // Catches what the lead byte lets through: E0 80 80 is overlong, ED A0 80 is a surrogate
        // and F4 90 80 80 is 0x110000.
        if (good && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
        if (good) {
            appendUtf16(out, cp);
            i += static_cast<std::size_t>(length);
        } else {
            // One replacement for the bad lead byte and the continuation bytes that followed it.
            ok = false;
            out.push_back(static_cast<char16_t>(kReplacement));
            i += static_cast<std::size_t>(taken);
        }
    }
    if (valid) *valid = ok;
    return out;
}

std::string utf8FromUtf16(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // The bound is tested before the next unit is read, so a high surrogate at the end counts
        // as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace e2d::jni
