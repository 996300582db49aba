/*
 * Reads a text atlas line by line into pages and the regions packed on them. A line without a
 * colon is a name, which opens a page at the start or after a blank line and otherwise a region; a
 * "key: values" line belongs to whatever was opened last. A region is collected in a local
 * variable and stored only when it closes and passes the checks, so one bad region is dropped with
 * a warning while the rest load. Both factories end in parse(), and they return null when no
 * usable region remains.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/storage/Files.h"
#include "engine/textures/AssetJson.h"

namespace e2d {

namespace {

// Also strips a carriage return, so files with Windows line ends parse the same. A string of
// blanks only becomes empty.
std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Empty parts are kept: "1,,2" gives three values and an empty string gives one empty value. The
// count and number checks can then refuse them instead of shifting the values.
std::vector<std::string> splitValues(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// The whole string must be a number: "12px", "inf" and "nan" fail. On failure out keeps its old
// value.
bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Exactly n finite numbers.
bool numbers(const std::vector<std::string>& values, std::size_t n, float* out) {
    if (values.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!toFloat(values[i], out[i])) return false;
    return true;
}

// "false", "true" (a quarter turn) or 0, 90, 180, 270 degrees.
bool quarterTurns(const std::string& v, int& out) {
    float deg = 0;
    if (v == "false") {
        deg = 0;
    } else if (v == "true") {
        deg = 90;
    } else if (!toFloat(v, deg)) {
        return false;
    }
    // The comparison is exact, so 180 gives 2, while 45, 360 and -90 match nothing and are
    // refused.
    for (int q = 0; q < 4; ++q) {
        if (deg == 90.0f * static_cast<float>(q)) {
            out = q;
            return true;
        }
    }
    return false;
}

}  // namespace

// A 40x20 picture turned once or three times covers 20x40 in the page; turned twice it covers
// 40x20 again. The position is the same corner in all cases.
Rect SkeletonAtlas::Region::pageRect() const {
    bool swapped = quarterTurns % 2 != 0;
    return Rect(position, swapped ? Size(size.height, size.width) : size);
}

SkeletonAtlas* SkeletonAtlas::createFromFile(const std::string& path) {
    Files& files = Files::instance();
    if (path.empty() || !files.exists(path)) {
        logWarning("SkeletonAtlas: no file \"%s\"", path.c_str());
        return nullptr;
    }
    std::string text = files.readText(path);
    if (text.empty()) {
        logError("SkeletonAtlas: \"%s\" is empty or unreadable", path.c_str());
        return nullptr;
    }
    return createFromText(text, path);
}

SkeletonAtlas* SkeletonAtlas::createFromText(const std::string& text, const std::string& path) {
    auto* atlas = new SkeletonAtlas();
    atlas->path_ = path;
    // A failed parse may leave pages or regions behind, so the object is released at once. Only a
    // complete atlas is autoreleased and handed out.
    if (!atlas->parse(text)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

const SkeletonAtlas::Region* SkeletonAtlas::findRegion(const std::string& name) const {
    for (const Region& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

bool SkeletonAtlas::parse(const std::string& text) {
    const char* who = path_.c_str();
    bool afterBlank = true;  // a name line at the start or after a blank line opens a page
    bool inRegion = false;
    bool regionBad = false;
    bool sizeGiven = false;
    Region region;
    int lineNo = 0;

    // Called at a blank line, at the next name and at the end of the text. It clears inRegion
    // first, so a second call in a row does nothing and a region is stored at most once.
    auto closeRegion = [&] {
        if (!inRegion) return;
        inRegion = false;
        if (regionBad) return;
        if (!sizeGiven || !(region.size.width > 0) || !(region.size.height > 0) || region.position.x < 0 ||
            region.position.y < 0) {
            logWarning("SkeletonAtlas: region \"%s\" in \"%s\" has no usable place and size; skipped",
                       region.name.c_str(), who);
            return;
        }
        const Page& page = pages_[static_cast<std::size_t>(region.page)];
        Rect r = region.pageRect();
        // Without a page size this check is skipped. With a 64x64 page, a 20x10 region at x 50
        // would reach 70 and is dropped; turned once it is 10 wide, ends at 60 and fits.
        if (page.size.width > 0 && (r.maxX() > page.size.width || r.maxY() > page.size.height)) {
            logWarning("SkeletonAtlas: region \"%s\" in \"%s\" lies outside its page; skipped",
                       region.name.c_str(), who);
            return;
        }
        // With no original size given it is still zero, and one smaller than the kept part makes
        // no sense. Either way the packed size stands in for both sides.
        if (region.original.width < region.size.width || region.original.height < region.size.height)
            region.original = region.size;
        regions_.push_back(region);
    };

    std::size_t pos = 0;
    // The position is set one past the end after the last line. Text ending in a line break
    // therefore gives one more empty line, which only closes the region.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = trim(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (line.empty()) {
            closeRegion();
            afterBlank = true;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            closeRegion();
            if (afterBlank || pages_.empty()) {
                Page page;
                page.name = line;
                page.path = AssetJson::besideFile(path_, line);
                pages_.push_back(page);
            } else {
                // Starts from a fresh Region so that no turn, offset or original size carries over
                // from the one before.
                region = Region();
                region.name = line;
                region.page = static_cast<int>(pages_.size()) - 1;
                inRegion = true;
                regionBad = false;
                sizeGiven = false;
            }
            afterBlank = false;
            continue;
        }
        afterBlank = false;
        std::string key = trim(line.substr(0, colon));
        std::vector<std::string> values = splitValues(trim(line.substr(colon + 1)));
        float f[4] = {0, 0, 0, 0};
        if (!inRegion) {
            if (pages_.empty()) {
                logWarning("SkeletonAtlas: line %d of \"%s\" comes before any page; ignored", lineNo, who);
            } else if (key == "size") {
                // A bad page size is not fatal: the page stays with an empty size, and its regions
                // are not checked against its edges.
                if (numbers(values, 2, f) && f[0] > 0 && f[1] > 0)
                    pages_.back().size = Size(f[0], f[1]);
                else
                    logWarning("SkeletonAtlas: page \"%s\" in \"%s\" has a bad size; ignored",
                               pages_.back().name.c_str(), who);
            }
            continue;  // format, filter, repeat and the rest do not matter here
        }
        // After one bad value the rest of the region's lines are passed over, so it gives a single
        // warning. The next name or blank line ends this state.
        if (regionBad) continue;
        bool ok = true;
        if (key == "xy") {
            ok = numbers(values, 2, f);
            region.position = Vec2(f[0], f[1]);
        } else if (key == "size") {
            ok = numbers(values, 2, f);
            region.size = Size(f[0], f[1]);
            sizeGiven = ok;
        } else if (key == "bounds") {
            // One line in place of "xy" and "size": "2,4,30,10" puts a 30x10 picture at 2,4.
            ok = numbers(values, 4, f);
            region.position = Vec2(f[0], f[1]);
            region.size = Size(f[2], f[3]);
            sizeGiven = ok;
        } else if (key == "orig") {
            ok = numbers(values, 2, f);
            region.original = Size(f[0], f[1]);
        } else if (key == "offset") {
            ok = numbers(values, 2, f);
            region.offset = Vec2(f[0], f[1]);
        } else if (key == "offsets") {
            ok = numbers(values, 4, f);
            region.offset = Vec2(f[0], f[1]);
            region.original = Size(f[2], f[3]);
        } else if (key == "rotate") {
            ok = values.size() == 1 && quarterTurns(values[0], region.quarterTurns);
        }
        // A key not named above leaves ok true and is simply ignored, so extra keys do not cost
        // the region.
        if (!ok) {
            logWarning("SkeletonAtlas: region \"%s\" in \"%s\" has a bad \"%s\" (line %d); skipped",
                       region.name.c_str(), who, key.c_str(), lineNo);
            regionBad = true;
        }
    }
    closeRegion();

    if (pages_.empty() || regions_.empty()) {
        logError("SkeletonAtlas: \"%s\" holds no page with a usable region", who);
        return false;
    }
    return true;
}

}  // namespace e2d
