// The store file, text, one key a line:
//
//   e2d-store 1
//   b "SAVE_ID_BOOL_IS_SOUND_ON" 1
//   i "SAVE_ID_INT_COIN" 1000
//   f "volume" 0.5
//   end 3 11b25cdd564efc37
//
// Each value line is a type letter (b bool 0/1, i decimal int, f float written with 9 significant
// digits so it reads back exactly), the key in double quotes, and the value. In keys '"' and '\' are
// written \" and \\, bytes below 0x20 and 0x7f as \xHH; every other byte stands as it is, so any
// string works as a key. Lines are sorted by key and end with '\n'. The last line is the trailer:
// the number of value lines and the 64-bit FNV-1a hash (16 hex digits) of every byte before "end".
// A file that lacks the trailer, has bytes after it, or whose count or hash disagree is torn or
// corrupt. The file is only ever replaced whole (see AtomicWrite.h), so a kill during a flush leaves
// the previous file; a corrupt one is renamed to "<file>.corrupt-<n>" and kept.

#include "engine/storage/Store.h"

#include "engine/base/Hash.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/AtomicWrite.h"
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {

namespace {

const char kHeader[] = "e2d-store 1\n";
const char kFileName[] = "settings.store";
bool gSync = true;
// The function-local static is built at first use, so the hook can be set or called whatever order
// other static objects are built in.
std::function<void()>& writeHook() {
    static std::function<void()> hook;
    return hook;
}

// Escaping control bytes keeps each entry on one line, which parse relies on when it splits at
// '\n'. A key made of a, a quote, b and a newline becomes "a\"b\x0a". The loop variable is
// unsigned so that bytes from 0x80 up do not compare as negative and fall into the control-byte
// branch.
void appendKey(std::string& out, const std::string& key) {
    out.push_back('"');
    for (unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7f) {
            // Five bytes hold the backslash, the x, two hex digits and the terminator.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

// Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001 and reads back
// as the same float.
std::string floatText(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

// The map iterates in key order, so equal contents give equal bytes whatever order the keys were
// set in.
std::string serialize(const std::map<std::string, Store::Value>& values) {
    std::string out = kHeader;
    for (auto& [key, v] : values) {
        out.push_back(v.kind == Store::Value::Bool ? 'b' : v.kind == Store::Value::Int ? 'i' : 'f');
        out.push_back(' ');
        appendKey(out, key);
        out.push_back(' ');
        if (v.kind == Store::Value::Bool)
            out.push_back(v.b ? '1' : '0');
        else if (v.kind == Store::Value::Int)
            out += std::to_string(v.i);
        else
            out += floatText(v.f);
        out.push_back('\n');
    }
    char trailer[64];
    // The hash is taken before the trailer is appended and covers the header too; parse has to
    // hash exactly the same range.
    std::snprintf(trailer, sizeof trailer, "end %zu %016llx\n", values.size(),
                  static_cast<unsigned long long>(fnv1a64(out.data(), out.size())));
    return out + trailer;
}

// Accepts lower-case digits only, matching what appendKey and the trailer format write; -1 marks
// anything else.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Parses one value line (without its '\n'); false when it is not exactly our format.
bool parseLine(const std::string& line, std::string& key, Store::Value& v) {
    // The size test makes the indexing of the first three characters valid; everything after the
    // opening quote is checked as it is reached.
    if (line.size() < 5 || line[1] != ' ' || line[2] != '"') return false;
    char type = line[0];
    std::size_t i = 3;
    key.clear();
    for (;;) {
        if (i >= line.size()) return false;
        char c = line[i++];
        if (c == '"') break;
        if (c != '\\') {
            key.push_back(c);
            continue;
        }
        if (i >= line.size()) return false;
        char e = line[i++];
        if (e == '"' || e == '\\') {
            key.push_back(e);
        } else if (e == 'x') {
            // Both digits must lie inside the line before they are read. For \x0a they give 0 * 16
            // + 10, the newline byte.
            if (i + 2 > line.size()) return false;
            int hi = hexDigit(line[i]), lo = hexDigit(line[i + 1]);
            if (hi < 0 || lo < 0) return false;
            key.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            return false;
        }
    }
    if (i >= line.size() || line[i] != ' ') return false;
    std::string text = line.substr(i + 1);
    // strtol and strtof skip leading white space, so it is refused here; otherwise a line with
    // extra spaces would pass as our format.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    const char* s = text.c_str();
    char* end = nullptr;
    switch (type) {
        case 'b':
            if (text != "0" && text != "1") return false;
            v.kind = Store::Value::Bool;
            v.b = text == "1";
            return true;
        case 'i': {
            errno = 0;
            long n = std::strtol(s, &end, 10);
            // long can be wider than int, so the range is tested before the cast: 2147483648 is
            // refused. A non-zero *end catches trailing characters as in "12x", and also text
            // without a number, where end stays at the start.
            if (errno || *end || n < INT_MIN || n > INT_MAX) return false;
            v.kind = Store::Value::Int;
            v.i = static_cast<int>(n);
            return true;
        }
        case 'f': {
            // errno is not consulted, since strtof may report ERANGE for a tiny denormal value
            // that still reads back correctly.
            float f = std::strtof(s, &end);
            if (*end) return false;
            v.kind = Store::Value::Float;
            v.f = f;
            return true;
        }
        default:
            return false;
    }
}

// Parses a whole file; on failure says why in reason.
bool parse(const std::string& data, std::map<std::string, Store::Value>& out, std::string& reason) {
    out.clear();
    const std::size_t headerLen = sizeof kHeader - 1;
    // A file shorter than the header compares unequal too, so a cut-off header is reported as
    // unknown.
    if (data.compare(0, headerLen, kHeader) != 0) {
        reason = data.empty() ? "empty file" : "unknown header";
        return false;
    }
    std::size_t pos = headerLen;
    std::string key;
    for (;;) {
        std::size_t nl = data.find('\n', pos);
        if (nl == std::string::npos) {
            reason = "no trailer (torn file)";
            return false;
        }
        std::string line = data.substr(pos, nl - pos);
        // No value line can be mistaken for the trailer, because parseLine demands a space as the
        // second character.
        if (line.compare(0, 4, "end ") == 0) {
            if (nl + 1 != data.size()) {
                reason = "bytes after the trailer";
                return false;
            }
            unsigned long long count = 0, sum = 0;
            char extra = 0;
            // The trailing %c matches only if something follows the hash, which would make the
            // result 3. The length test then refuses spellings sscanf tolerates, such as leading
            // zeros or a short hash: with a count of 3 the line must be 4 + 1 + 1 + 16 = 22
            // characters.
            if (std::sscanf(line.c_str(), "end %llu %16llx%c", &count, &sum, &extra) != 2 ||
                line.size() != 4 + std::to_string(count).size() + 1 + 16) {
                reason = "bad trailer";
                return false;
            }
            if (count != out.size()) {
                reason = "count mismatch";
                return false;
            }
            // pos still points at the start of the trailer line, so this hashes the header and
            // value lines, the range serialize hashed.
            if (sum != fnv1a64(data.data(), pos)) {
                reason = "checksum mismatch";
                return false;
            }
            return true;
        }
        Store::Value v;
        if (!parseLine(line, key, v)) {
            reason = "bad line " + std::to_string(out.size() + 2);
            return false;
        }
        if (!out.emplace(key, v).second) {
            reason = "key written twice";
            return false;
        }
        pos = nl + 1;
    }
}

// Missing is kept apart from Failed because load treats an absent file as a normal first run,
// while a failed read goes the same way as a corrupt file.
enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const std::string& path, std::string& out, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        reason = std::string("unreadable: ") + std::strerror(errno);
        return ReadResult::Failed;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = std::string("unreadable: ") + std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// The type prefix keeps equal-looking values of different kinds apart: a stored int 1 gives
// "int:1", a stored true gives "bool:true".
std::string typedText(const Store::Value& v) {
    switch (v.kind) {
        case Store::Value::Bool:
            return v.b ? "bool:true" : "bool:false";
        case Store::Value::Int:
            return "int:" + std::to_string(v.i);
        case Store::Value::Float:
            return "float:" + floatText(v.f);
    }
    return "";
}

}  // namespace

Store& Store::instance() {
    static Store store;
    // The flag allows one registration per simulated process life; the callback clears it so that
    // the next use registers again.
    if (!store.registered_) {
        store.registered_ = true;
        // A simulated restart loses what was not flushed; the next use re-reads the file.
        Lifetime::atProcessEnd([] {
            store.drop();
            store.registered_ = false;
        });
    }
    return store;
}

// Forgets everything held in memory without touching the file. explicitPath_ is left alone, so a
// store opened on a given file reads that same file again at its next use.
void Store::drop() {
    journal_.clear();
    loaded_ = false;
    values_.clear();
    path_.clear();
    writeBlocked_ = false;
    blockedLogged_ = false;
    flushCount_ = 0;
}

// Runs lazily from the methods that need the values or the path, and does its work once until drop
// clears loaded_. The flag is set before anything can fail, so a bad file is handled and logged
// once rather than at every look-up.
void Store::load() const {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();
    writeBlocked_ = false;
    // The path is settled here and stays until the next drop; changing the writable folder in
    // between does not move a loaded store.
    path_ = explicitPath_.empty() ? Files::instance().writablePath() + kFileName : explicitPath_;

    // Flushes killed before their rename leave their temporary files; nothing else would remove them.
    if (int stale = removeLeftTemporaryFiles(path_))
        log("Store: removed %d temporary file%s left beside \"%s\" by interrupted flushes", stale,
            stale == 1 ? "" : "s", path_.c_str());

    std::string data, reason;
    ReadResult r = readFile(path_, data, reason);
    if (r == ReadResult::Missing) return;  // a first run: just empty
    if (r == ReadResult::Ok && parse(data, values_, reason)) return;
    // parse inserts entries as it goes, and a checksum mismatch shows up only after the last one,
    // so a failed parse can leave values that must not be used.
    values_.clear();

    // Keep the bad file for a look later; never delete it.
    std::string aside;
    for (int n = 1; n < 100000; ++n) {
        std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        struct stat st {};
        // lstat also sees a dangling link as a taken name. Only ENOENT counts as free; another
        // error moves on to the next number.
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) {
            aside = candidate;
            break;
        }
    }
    if (!aside.empty() && ::rename(path_.c_str(), aside.c_str()) == 0) {
        logError("Store: \"%s\" is corrupt (%s); kept as \"%s\", starting from defaults", path_.c_str(),
                 reason.c_str(), aside.c_str());
    } else {
        // From here on values live in memory only: setters and getters work, but flush refuses to
        // write, since its rename would destroy the file that could not be moved.
        writeBlocked_ = true;
        logError(
            "Store: \"%s\" is corrupt (%s) and cannot be moved aside (%s); starting from defaults and "
            "leaving the file as it is",
            path_.c_str(), reason.c_str(), aside.empty() ? "no free name" : std::strerror(errno));
    }
}

// The pointer leads into values_, so it is valid until the entry is removed, as drop does. Null
// means the key is absent, which the getters turn into their default.
const Store::Value* Store::find(const std::string& key) const {
    load();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool Store::getBool(const std::string& key, bool def) {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
        case Value::Bool:
            return v->b;
        case Value::Int:
            return v->i != 0;
        case Value::Float:
            // NaN compares unequal to 0 and would otherwise count as true.
            return std::isnan(v->f) ? def : v->f != 0;
    }
    return def;
}

int Store::getInt(const std::string& key, int def) {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
        case Value::Bool:
            return v->b ? 1 : 0;
        case Value::Int:
            return v->i;
        case Value::Float:
            if (std::isnan(v->f)) return def;
            // Out-of-range float to int is undefined; clamp first.
            if (v->f >= 2147483648.0f) return INT_MAX;
            // The bounds are plus and minus 2 to the 31st because a float can hold both exactly,
            // while INT_MAX itself would round up. Between them the cast cuts toward zero: 2.9
            // gives 2 and -2.9 gives -2.
            if (v->f <= -2147483648.0f) return INT_MIN;
            return static_cast<int>(v->f);
    }
    return def;
}

float Store::getFloat(const std::string& key, float def) {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
        case Value::Bool:
            return v->b ? 1.0f : 0.0f;
        case Value::Int:
            // A float holds whole numbers exactly up to 16777216; beyond that the result may be
            // rounded, so 16777217 comes back as 16777216.
            return static_cast<float>(v->i);
        case Value::Float:
            // A stored NaN is returned as it is, whereas getBool and getInt answer with the
            // default.
            return v->f;
    }
    return def;
}

void Store::setBool(const std::string& key, bool v) {
    // Loading must come first: a load after the assignment would clear values_ and lose the new
    // value.
    load();
    Value& slot = values_[key];
    // Starting from a fresh Value leaves nothing of the old one when a key changes its kind.
    slot = Value{};
    slot.kind = Value::Bool;
    slot.b = v;
    wrote("set ", key);
}

void Store::setInt(const std::string& key, int v) {
    load();
    Value& slot = values_[key];
    slot = Value{};
    slot.kind = Value::Int;
    slot.i = v;
    wrote("set ", key);
}

void Store::setFloat(const std::string& key, float v) {
    load();
    Value& slot = values_[key];
    slot = Value{};
    slot.kind = Value::Float;
    slot.f = v;
    wrote("set ", key);
}

bool Store::has(const std::string& key) const {
    return find(key) != nullptr;
}

// Writes the whole map each time, not just changes. Loading first matters even if nothing was read
// or set yet: without it an empty map would replace the existing file.
void Store::flush() {
    load();
    if (writeBlocked_) {
        // The warning appears once until the next drop, however often flush is called.
        if (!blockedLogged_)
            logWarning("Store: flush of \"%s\" skipped, the corrupt file there is kept", path_.c_str());
        blockedLogged_ = true;
        return;
    }
    std::string data = serialize(values_);
    std::string error;
    // On failure the values stay in memory, so a later flush can still write them; neither the
    // count nor the journal records the failed attempt.
    if (!writeFileAtomically(path_, data.data(), data.size(), gSync, &error)) {
        logError("Store: flush of \"%s\" failed (%s)", path_.c_str(), error.c_str());
        return;
    }
    ++flushCount_;
    wrote("flush", std::string());
}

// Setters pass "set " with its space, giving entries such as "set volume"; a flush is recorded as
// plain "flush". The hook runs last, on the caller's thread, so it already finds the entry in the
// journal.
void Store::wrote(const char* what, const std::string& key) {
    journal_.push_back(what + key);
    trimJournal();
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (writeHook()) writeHook()();
}

void Store::setWriteHook(std::function<void()> hook) {
    writeHook() = std::move(hook);
}

// The order counts: drop clears loaded_, without which load would return at once and keep the old
// file's values. Anything not flushed before is lost. An empty path selects the default file.
void Store::open(const std::string& filePath) {
    Store& s = instance();
    s.drop();
    s.explicitPath_ = filePath;
    s.load();
}

// Unflushed values are lost as in a real kill. Unlike open, nothing is read here; the file is
// loaded at the next use.
void Store::kill() {
    instance().drop();
}

const std::string& Store::filePath() const {
    load();
    return path_;
}

unsigned Store::flushCount() const {
    return flushCount_;
}

void Store::trimJournal() {
    // A long run keeps the newest entries only.
    constexpr std::size_t kMax = 20000;
    // Dropping half at once spares a shift of the whole vector at every later write: at 20001
    // entries the oldest 10000 go and 10001 remain.
    if (journal_.size() > kMax)
        journal_.erase(journal_.begin(), journal_.begin() + static_cast<long>(kMax / 2));
}

const std::vector<std::string>& Store::journal() const {
    return journal_;
}

std::vector<std::string> Store::keys() const {
    load();
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (auto& kv : values_) out.push_back(kv.first);
    return out;
}

// Reads a file without the shared instance, so it shows what was flushed rather than what is in
// memory, and it never moves a corrupt file aside. A missing, unreadable or corrupt file gives an
// empty map, just like a valid file with no entries.
std::map<std::string, std::string> Store::readDisk(const std::string& filePath) {
    std::map<std::string, std::string> out;
    std::string data, reason;
    std::map<std::string, Value> values;
    if (readFile(filePath, data, reason) != ReadResult::Ok || !parse(data, values, reason)) return out;
    for (auto& [key, v] : values) out[key] = typedText(v);
    return out;
}

// Takes effect at the next flush. The setting belongs to the process, not to the loaded store, so
// drop and open leave it unchanged.
void Store::setSyncEnabled(bool enabled) {
    gSync = enabled;
}

}  // namespace e2d
