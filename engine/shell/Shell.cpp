/*
 * Carries calls both ways between the game and the shell activity. Game calls go through
 * findStatic and then invoke, which runs either a host-defined function or, once a backend is set,
 * the backend's method; calls the other way go through callNative. Signatures are parsed into
 * value kinds, and a call whose arguments do not match is logged and skipped before any function
 * runs. Delayed and cross-thread work remembers the generation it was queued in, and reset raises
 * that number so that older work does nothing. Except for the atomic generation, the members have
 * no lock and belong to the main thread.
 */
#include "engine/shell/Shell.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

#include <algorithm>

namespace e2d {

namespace {
// Upper bound of the call record. The call that makes it 20001 erases the oldest 10001 and leaves
// 10000; dropping half at a time avoids shifting the whole vector on each later call.
constexpr std::size_t kMaxCalls = 20000;
const std::string kStringType = "Ljava/lang/String;";

const char* kindName(ShellValue::Kind k) {
    switch (k) {
        case ShellValue::Void:
            return "void";
        case ShellValue::Bool:
            return "Z";
        case ShellValue::Int:
            return "I";
        case ShellValue::String:
            return "String";
    }
    return "?";
}

std::string describe(const ShellArgs& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ",";
        out += kindName(args[i].kind);
    }
    return out + ")";
}

// Kinds must match exactly, with no conversion: a Bool does not pass for an Int. A Void argument
// never fits, since parse accepts V only as a result.
bool argsFit(const std::vector<ShellValue::Kind>& params, const ShellArgs& args) {
    if (params.size() != args.size()) return false;
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i] != args[i].kind) return false;
    return true;
}
}  // namespace

Shell& Shell::instance() {
    static Shell shell;
    // The object itself lives on after a process end, but the hook has to be set again for the
    // next one, so it clears registered_ and the next instance() call registers anew.
    if (!shell.registered_) {
        shell.registered_ = true;
        Lifetime::atProcessEnd([] {
            shell.reset();
            shell.registered_ = false;
        });
    }
    return shell;
}

// Reads a JNI-style signature from left to right: "(ILjava/lang/String;)Z" gives the parameters
// Int and String and the result Bool. valid is set only at the very end, so an early return may
// carry some parameters but is still marked invalid; callers have to test valid first.
Shell::Signature Shell::parse(const std::string& s) {
    Signature sig;
    if (s.empty() || s[0] != '(') return sig;
    std::size_t i = 1;
    // Reads one type at i and moves i past it; on failure i stays where it was.
    auto type = [&](ShellValue::Kind& k, bool isResult) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c == 'I' || c == 'Z' || (c == 'V' && isResult)) {
            k = c == 'I' ? ShellValue::Int : c == 'Z' ? ShellValue::Bool : ShellValue::Void;
            ++i;
            return true;
        }
        if (s.compare(i, kStringType.size(), kStringType) == 0) {
            k = ShellValue::String;
            i += kStringType.size();
            return true;
        }
        return false;
    };
    while (i < s.size() && s[i] != ')') {
        ShellValue::Kind k;
        if (!type(k, false)) return sig;
        sig.params.push_back(k);
    }
    // The loop also stops at the end of the text, which means the closing bracket never came.
    if (i >= s.size()) return sig;
    ++i;  // ')'
    // The result has to be the last thing in the text: "()VI" is refused because i stops short of
    // the end.
    if (!type(sig.result, true) || i != s.size()) return sig;
    sig.valid = true;
    return sig;
}

std::string Shell::key(const std::string& classPath, const std::string& name, const std::string& signature) {
    // The line breaks keep the parts apart, so "ab" + "c" and "a" + "bc" give different keys. With
    // the signature in the key, overloads of one name can exist side by side.
    return classPath + '\n' + name + '\n' + signature;
}

void Shell::defineStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                         ShellMethod m) {
    Signature sig = parse(signature);
    // A refused definition leaves an earlier one under the same key in place.
    if (!sig.valid || !m) {
        logWarning("Shell: static %s.%s %s not defined (%s)", classPath.c_str(), name.c_str(),
                   signature.c_str(), sig.valid ? "no function" : "unsupported signature");
        return;
    }
    statics_[key(classPath, name, signature)] = {sig, std::make_shared<ShellMethod>(std::move(m))};
}

void Shell::removeStatic(const std::string& classPath, const std::string& name,
                         const std::string& signature) {
    statics_.erase(key(classPath, name, signature));
}

void Shell::clearStatics() {
    statics_.clear();
}

bool Shell::findStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                       Method& out) {
    const std::string k = key(classPath, name, signature);
    // A backend replaces the host's table entirely: methods from defineStatic are not consulted
    // while one is set.
    const bool found = backend_ ? backend_->hasStatic(classPath, name, signature) : statics_.count(k) > 0;
    // Filled in on a miss too, with valid false, so a caller that ignores the result gets a
    // logged, skipped call from invoke.
    out = {classPath, name, signature, found};
    // A shell without a method is asked again at every call; saying so once is enough.
    if (!found && loggedMisses_.insert(k).second)
        logWarning("Shell: static method %s.%s %s not found", classPath.c_str(), name.c_str(),
                   signature.c_str());
    return found;
}

// Gives true only when the function ran. It does not check that the value returned has the
// promised kind; callBool and callString do that themselves.
bool Shell::invoke(const Method& m, const ShellArgs& args, ShellValue::Kind wanted, const char* call,
                   ShellValue& out) {
    if (!m.valid) {
        logWarning("Shell: %s of an unresolved method %s skipped", call, m.name.c_str());
        return false;
    }
    if (backend_) return invokeBackend(m, args, wanted, call, out);
    // Looked up again at each call because Method holds only names; the function may have been
    // replaced or removed since findStatic.
    auto it = statics_.find(key(m.classPath, m.name, m.signature));
    if (it == statics_.end()) {
        logWarning("Shell: %s of %s.%s %s skipped, the method is gone", call, m.classPath.c_str(),
                   m.name.c_str(), m.signature.c_str());
        return false;
    }
    const Signature& sig = it->second.sig;
    // A wanted kind of Void accepts whatever the method returns, so callVoid can also run a method
    // with a result and drop it.
    if (wanted != ShellValue::Void && sig.result != wanted) {
        logWarning("Shell: %s of %s %s skipped, it does not return %s", call, m.name.c_str(),
                   m.signature.c_str(), kindName(wanted));
        return false;
    }
    if (!argsFit(sig.params, args)) {
        logWarning("Shell: %s of %s %s with arguments %s skipped", call, m.name.c_str(), m.signature.c_str(),
                   describe(args).c_str());
        return false;
    }
    // Recorded before the function runs, so calls it makes in turn come after it in the list.
    calls_.push_back({m.classPath, m.name, m.signature, args});
    if (calls_.size() > kMaxCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(calls_.size() - kMaxCalls / 2));
    // Held by a copy: the method may redefine or remove itself while it runs.
    std::shared_ptr<ShellMethod> fn = it->second.fn;
    out = (*fn)(args);
    return true;
}

bool Shell::invokeBackend(const Method& m, const ShellArgs& args, ShellValue::Kind wanted, const char* call,
                          ShellValue& out) {
    const Signature sig = parse(m.signature);
    // The backend may report a method whose signature parse does not know; without parsed kinds
    // the arguments could not be checked, so the call stops here.
    if (!sig.valid) {
        logWarning("Shell: %s of %s %s skipped, the signature is not one the shell uses", call,
                   m.name.c_str(), m.signature.c_str());
        return false;
    }
    if (wanted != ShellValue::Void && sig.result != wanted) {
        logWarning("Shell: %s of %s %s skipped, it does not return %s", call, m.name.c_str(),
                   m.signature.c_str(), kindName(wanted));
        return false;
    }
    if (!argsFit(sig.params, args)) {
        logWarning("Shell: %s of %s %s with arguments %s skipped", call, m.name.c_str(), m.signature.c_str(),
                   describe(args).c_str());
        return false;
    }
    // Held by a copy: a call may end in a native that replaces the backend.
    std::shared_ptr<ShellBackend> backend = backend_;
    if (!backend->callStatic(m.classPath, m.name, m.signature, args, sig.result, out)) return false;
    // Recorded only after callStatic reports success, so a failed call leaves no entry. Calls made
    // while it ran therefore come before it, the reverse of the order in invoke.
    calls_.push_back({m.classPath, m.name, m.signature, args});
    if (calls_.size() > kMaxCalls)
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<long>(calls_.size() - kMaxCalls / 2));
    return true;
}

void Shell::callVoid(const Method& m, const ShellArgs& args) {
    ShellValue ignored;
    invoke(m, args, ShellValue::Void, "callVoid", ignored);
}

bool Shell::callBool(const Method& m, const ShellArgs& args) {
    ShellValue r;
    if (!invoke(m, args, ShellValue::Bool, "callBool", r)) return false;
    // A host function can return another kind than its signature says; that counts as false.
    return r.kind == ShellValue::Bool && r.b;
}

std::string Shell::callString(const Method& m, const ShellArgs& args) {
    ShellValue r;
    if (!invoke(m, args, ShellValue::String, "callString", r)) return "";
    // Void, which stands for a Java null, ends up as "" here.
    return r.kind == ShellValue::String ? r.s : std::string();
}

void Shell::registerNative(const std::string& classPath, const std::string& name,
                           const std::string& signature, Native fn) {
    Signature sig = parse(signature);
    if (!sig.valid || !fn) {
        logWarning("Shell: native %s.%s %s not registered (%s)", classPath.c_str(), name.c_str(),
                   signature.c_str(), sig.valid ? "no function" : "unsupported signature");
        return;
    }
    auto shared = std::make_shared<Native>(std::move(fn));
    for (auto& n : natives_) {
        // Replacing keeps the entry's place in the list, and the backend is not told again since
        // it already knows this class, name and signature.
        if (n.classPath == classPath && n.name == name && n.signature == signature) {
            n.fn = std::move(shared);
            return;
        }
    }
    natives_.push_back({classPath, name, signature, sig, std::move(shared)});
    if (backend_) backend_->registerNative(classPath, name, signature);
}

void Shell::callNativeLater(const std::string& name, ShellArgs args) {
    // Called on a Java thread: nothing of this process may be touched here but the queue.
    const std::uint64_t generation = generation_.load();
    MainThreadQueue::post([this, generation, name, args = std::move(args)] {
        if (generation == generation_.load()) callNative(name, args);
    });
}

void Shell::setBackend(std::shared_ptr<ShellBackend> backend) {
    backend_ = std::move(backend);
    // Another backend may offer other methods, so a miss is worth logging once more.
    loggedMisses_.clear();
    if (!backend_) return;
    // Natives registered before the backend came are passed on now; later ones reach it from
    // registerNative.
    for (const NativeEntry& n : natives_) backend_->registerNative(n.classPath, n.name, n.signature);
}

bool Shell::callNative(const std::string& name, const ShellArgs& args) {
    // Only the name is compared, so with several natives of one name the first registered is
    // taken, even if another would fit the arguments.
    auto it =
        std::find_if(natives_.begin(), natives_.end(), [&](const NativeEntry& n) { return n.name == name; });
    if (it == natives_.end()) {
        logWarning("Shell: native %s not registered", name.c_str());
        return false;
    }
    if (!argsFit(it->sig.params, args)) {
        logWarning("Shell: native %s %s with arguments %s skipped", name.c_str(), it->signature.c_str(),
                   describe(args).c_str());
        return false;
    }
    // Held by a copy because the native may register others or itself, which can move the entries
    // or replace this function while it runs.
    std::shared_ptr<Native> fn = it->fn;
    (*fn)(args);
    return true;
}

void Shell::setPoster(std::function<void(double, std::function<void()>)> poster) {
    poster_ = std::move(poster);
    if (!poster_) return;
    // Taken out of the member before the hand-over, so a task that posts again during the loop
    // does not change the list being walked.
    auto held = std::move(held_);
    held_.clear();
    for (auto& [delay, task] : held) poster_(delay, std::move(task));
}

void Shell::post(double delaySeconds, std::function<void()> task) {
    if (!task) return;
    // A task that outlives its process (the scheduler kept it past a restart) does nothing.
    auto guarded = [this, gen = generation_.load(), task = std::move(task)] {
        if (gen == generation_) task();
    };
    if (poster_) {
        poster_(delaySeconds, std::move(guarded));
        return;
    }
    log("Shell: no poster yet, a late answer is held");
    // The full delay is kept and passed on later: the time spent waiting for a poster is not taken
    // off it.
    held_.emplace_back(delaySeconds, std::move(guarded));
}

std::size_t Shell::heldPosts() const {
    return held_.size();
}

const std::vector<Shell::Call>& Shell::calls() const {
    return calls_;
}

// Counts by name alone, across classes and signatures, and only among the entries still in the
// record.
int Shell::callCount(const std::string& name) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

void Shell::clearCalls() {
    calls_.clear();
}

// backend_ is left alone on purpose of the rule in the header: the Java runtime outlives a process
// end. The next process has to register its natives and set its poster again.
void Shell::reset() {
    statics_.clear();
    natives_.clear();
    calls_.clear();
    poster_ = nullptr;
    held_.clear();
    loggedMisses_.clear();
    // Tasks already handed to the poster or the main-thread queue cannot be taken back from here;
    // the new number is what stops them.
    ++generation_;
}

}  // namespace e2d
