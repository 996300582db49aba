/*
 * Carries calls between the game and Java static methods in both directions. Outgoing calls look
 * up a class and method once, remember them, convert the arguments, make the call and turn a Java
 * exception into a logged failure. Incoming calls arrive in a fixed set of C functions, which find
 * the registered name in a shared, locked table and queue the call on the shell. install() must
 * run first to give the shell its backend. Without E2D_WITH_JNI only stubs are built, and they
 * report that the bridge is not there.
 */
#include "engine/jni/JniShellBackend.h"

#ifdef E2D_WITH_JNI

#include <jni.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JavaText.h"

namespace e2d::jni {
namespace {

// The natives of one kind of signature share a row of slots; each slot is its own C function,
// because a JNI native is not told which method it was called as.
constexpr int kSlots = 8;
// The values index the rows of both the name table and functionTable, so the order must be the
// same in all three; kKinds is the number of rows.
enum NativeKind { kVoid, kInt, kBool, kString, kKinds };

// One table for the whole process, since the C functions have no object to look in. An empty name
// marks a free slot; the mutex guards the names and the shell pointer.
struct NativeSlots {
    std::mutex mutex;
    std::array<std::array<std::string, kSlots>, kKinds> names;
    Shell* shell = nullptr;
};

NativeSlots& slots() {
    static NativeSlots s;
    return s;
}

// The match is exact, and -1 means that no native of this shape exists.
int kindOf(const std::string& signature) {
    if (signature == "()V") return kVoid;
    if (signature == "(I)V") return kInt;
    if (signature == "(Z)V") return kBool;
    if (signature == "(Ljava/lang/String;)V") return kString;
    return -1;
}

// Runs on whichever Java thread called the native: only the queue to the main thread is touched.
void forward(int kind, int slot, ShellArgs args) {
    std::string name;
    Shell* shell = nullptr;
    {
        // The lock covers only the copying; the shell is called after it is released, so its queue
        // is not entered with the table locked.
        std::lock_guard<std::mutex> lock(slots().mutex);
        name = slots().names[static_cast<std::size_t>(kind)][static_cast<std::size_t>(slot)];
        shell = slots().shell;
    }
    if (!name.empty() && shell) shell->callNativeLater(name, std::move(args));
}

std::string toUtf8(JNIEnv* env, jstring text) {
    // A null string arrives as empty text, so the receiver cannot tell the two apart.
    if (!text) return std::string();
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return std::string();
    // The units are copied before the release, after which chars may no longer be read.
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return utf8FromUtf16(units);
}

// Each Slot value gives a separate function with its own address, and the number compiled into it
// is how a call finds its name.
template <int Slot>
void JNICALL nativeVoid(JNIEnv*, jclass) {
    forward(kVoid, Slot, {});
}
template <int Slot>
void JNICALL nativeInt(JNIEnv*, jclass, jint value) {
    forward(kInt, Slot, {ShellValue::ofInt(value)});
}
template <int Slot>
void JNICALL nativeBool(JNIEnv*, jclass, jboolean value) {
    forward(kBool, Slot, {ShellValue::ofBool(value == JNI_TRUE)});
}
template <int Slot>
void JNICALL nativeString(JNIEnv* env, jclass, jstring value) {
    // The text is converted here, on the calling thread, because env and the local reference are
    // not valid on another thread or after the native returns.
    forward(kString, Slot, {ShellValue::ofString(toUtf8(env, value))});
}

template <int... I>
std::array<std::array<void*, kSlots>, kKinds> functionTable(std::integer_sequence<int, I...>) {
    // The rows must follow NativeKind. Each expands to kSlots functions, so entry [kInt][3] is
    // nativeInt<3>.
    return {{{reinterpret_cast<void*>(&nativeVoid<I>)...},
             {reinterpret_cast<void*>(&nativeInt<I>)...},
             {reinterpret_cast<void*>(&nativeBool<I>)...},
             {reinterpret_cast<void*>(&nativeString<I>)...}}};
}

void* functionFor(int kind, int slot) {
    static const auto table = functionTable(std::make_integer_sequence<int, kSlots>{});
    return table[static_cast<std::size_t>(kind)][static_cast<std::size_t>(slot)];
}

// Remembers classes and method ids for as long as it lives. The environment is not remembered, as
// it belongs to one thread; every operation asks env() for it.
class Backend : public ShellBackend {
  public:
    explicit Backend(JavaVM* vm) : vm_(vm) {}
    // Global references keep their classes loaded until they are deleted. Classes that were not
    // found are stored as null and skipped; method ids need no release.
    ~Backend() override {
        JNIEnv* e = env();
        if (!e) return;
        for (auto& [path, cls] : classes_)
            if (cls) e->DeleteGlobalRef(cls);
    }

    bool hasStatic(const std::string& classPath, const std::string& name,
                   const std::string& signature) override {
        JNIEnv* e = env();
        return e && method(e, classPath, name, signature) != nullptr;
    }

    // Returns false when there is no environment, the method is not found, the frame cannot be
    // made or Java throws. On an exception out is set to none.
    bool callStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                    const ShellArgs& args, ShellValue::Kind result, ShellValue& out) override {
        JNIEnv* e = env();
        if (!e) return false;
        jmethodID id = method(e, classPath, name, signature);
        if (!id) return false;
        // method() has just succeeded, so the class is already in the map and not null; the lookup
        // adds no entry.
        jclass cls = classes_[classPath];
        // Every local reference of the call goes with its frame, also on threads Java never
        // returns to (a thread we attached).
        if (e->PushLocalFrame(static_cast<jint>(args.size()) + 8) != JNI_OK) {
            clearException(e, "PushLocalFrame");
            return false;
        }
        // The values start zeroed, and each kind fills the union member that the Java signature
        // reads.
        std::vector<jvalue> values(args.size());
        for (std::size_t k = 0; k < args.size(); ++k) {
            const ShellValue& a = args[k];
            if (a.kind == ShellValue::Bool) values[k].z = a.b ? JNI_TRUE : JNI_FALSE;
            if (a.kind == ShellValue::Int) values[k].i = a.i;
            if (a.kind == ShellValue::String) values[k].l = javaString(e, a.s, name);
        }
        const jvalue* argv = values.empty() ? nullptr : values.data();
        bool ok = true;
        switch (result) {
            case ShellValue::Void:
                e->CallStaticVoidMethodA(cls, id, argv);
                break;
            case ShellValue::Bool: {
                const jboolean r = e->CallStaticBooleanMethodA(cls, id, argv);
                out = ShellValue::ofBool(r == JNI_TRUE);
                break;
            }
            case ShellValue::Int:
                out = ShellValue::ofInt(e->CallStaticIntMethodA(cls, id, argv));
                break;
            case ShellValue::String: {
                auto text = static_cast<jstring>(e->CallStaticObjectMethodA(cls, id, argv));
                // With an exception pending, the JNI calls that utf8Bytes makes are not allowed,
                // so the text is read only when the call succeeded. A null string gives none, not
                // empty text.
                if (!e->ExceptionCheck())
                    out = text ? ShellValue::ofString(utf8Bytes(e, text)) : ShellValue::none();
                break;
            }
        }
        // Handled before the frame is popped, so the references made while describing the
        // exception go with it. The value that a throwing call returned is meaningless and is
        // replaced.
        if (e->ExceptionCheck()) {
            clearException(e, (classPath + "." + name).c_str());
            out = ShellValue::none();
            ok = false;
        }
        e->PopLocalFrame(nullptr);
        return ok;
    }

    // Picks a slot for the name and binds the Java method to that slot's C function. The table is
    // keyed by signature kind and method name; the class takes no part, so the same name in two
    // classes shares a slot.
    void registerNative(const std::string& classPath, const std::string& name,
                        const std::string& signature) override {
        const int kind = kindOf(signature);
        if (kind < 0) {
            logWarning("JNI: native %s.%s %s not registered: no native of that signature", classPath.c_str(),
                       name.c_str(), signature.c_str());
            return;
        }
        JNIEnv* e = env();
        if (!e) return;
        jclass cls = classOf(e, classPath);
        if (!cls) return;
        int slot = -1;
        {
            std::lock_guard<std::mutex> lock(slots().mutex);
            slots().shell = &Shell::instance();
            auto& row = slots().names[static_cast<std::size_t>(kind)];
            // Looks for the name first and for a free slot second. With "a" and "b" in slots 0 and
            // 1, registering "b" again gives 1 and a new "c" gives 2.
            for (int k = 0; k < kSlots && slot < 0; ++k)
                if (row[static_cast<std::size_t>(k)] == name) slot = k;  // registered again: same slot
            for (int k = 0; k < kSlots && slot < 0; ++k)
                if (row[static_cast<std::size_t>(k)].empty()) slot = k;
            // The name is in place before RegisterNatives makes the function reachable, so a call
            // that comes at once already finds it.
            if (slot >= 0) row[static_cast<std::size_t>(slot)] = name;
        }
        if (slot < 0) {
            logWarning("JNI: native %s.%s %s not registered: all %d slots of its signature are taken",
                       classPath.c_str(), name.c_str(), signature.c_str(), kSlots);
            return;
        }
        // The JNI struct has plain char pointers, hence the casts.
        JNINativeMethod m{const_cast<char*>(name.c_str()), const_cast<char*>(signature.c_str()),
                          functionFor(kind, slot)};
        if (e->RegisterNatives(cls, &m, 1) != JNI_OK) {
            clearException(e, ("RegisterNatives " + name).c_str());
            return;
        }
    }

  private:
    // Gives the environment of the current thread, attaching the thread if needed, or null after
    // logging why not.
    JNIEnv* env() {
        JNIEnv* e = nullptr;
        const jint got = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
        if (got == JNI_OK) return e;
        if (got != JNI_EDETACHED) {
            logError("JNI: no environment on this thread (%d)", static_cast<int>(got));
            return nullptr;
        }
        // A thread of the game that Java never saw: attached for good, as a daemon, so it never
        // holds the runtime up at exit.
        if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
            logError("JNI: this thread cannot be attached to the Java runtime");
            return nullptr;
        }
        return e;
    }

    // The result is a global reference, because the local one from FindClass would not outlive the
    // current native frame or work on another thread. A class that is not found is stored as null
    // and not searched for again.
    jclass classOf(JNIEnv* e, const std::string& classPath) {
        auto it = classes_.find(classPath);
        if (it != classes_.end()) return it->second;
        jclass local = e->FindClass(classPath.c_str());
        jclass global = nullptr;
        if (local) {
            global = static_cast<jclass>(e->NewGlobalRef(local));
            e->DeleteLocalRef(local);
        } else {
            // A failed FindClass leaves an exception pending, which must be cleared before further
            // JNI calls. The description is left out, as the next line names the class.
            clearException(e, ("FindClass " + classPath).c_str(), false);
            logError("JNI: class %s not found", classPath.c_str());
        }
        classes_[classPath] = global;
        return global;
    }

    jmethodID method(JNIEnv* e, const std::string& classPath, const std::string& name,
                     const std::string& signature) {
        // The signature is part of the key, so overloads stay apart: "a/B.run()V" and
        // "a/B.run(I)V" are two entries.
        const std::string k = classPath + "." + name + signature;
        auto it = methods_.find(k);
        if (it != methods_.end()) return it->second;
        jclass cls = classOf(e, classPath);
        jmethodID id = nullptr;
        if (cls) {
            id = e->GetStaticMethodID(cls, name.c_str(), signature.c_str());
            if (!id) clearException(e, ("GetStaticMethodID " + k).c_str(), false);
        }
        methods_[k] = id;  // a miss is remembered too: asked again it is not looked up again
        return id;
    }

    jstring javaString(JNIEnv* e, const std::string& utf8, const std::string& method) {
        bool valid = true;
        const std::u16string units = utf16FromUtf8(utf8, &valid);
        if (!valid)
            logWarning("JNI: the text for %s is not UTF-8; its bad bytes are replaced", method.c_str());
        // NewString takes real UTF-16 with its length. NewStringUTF would expect Java's modified
        // UTF-8, which differs for zero characters and for code points above U+FFFF. The result is
        // a local reference in the caller's frame.
        return e->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    }

    // The Java string's bytes in UTF-8, through String.getBytes("utf-8").
    std::string utf8Bytes(JNIEnv* e, jstring text) {
        // The local references made here are not deleted one by one; they go with the frame that
        // callStatic has pushed.
        jclass stringClass = e->GetObjectClass(text);
        jmethodID getBytes = e->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
        if (!getBytes) {
            clearException(e, "String.getBytes");
            return std::string();
        }
        jstring charset = e->NewStringUTF("utf-8");
        auto bytes = static_cast<jbyteArray>(e->CallObjectMethod(text, getBytes, charset));
        if (e->ExceptionCheck() || !bytes) {
            clearException(e, "String.getBytes");
            return std::string();
        }
        const jsize n = e->GetArrayLength(bytes);
        // The string gets its full size first, and the bytes are then copied into it; an empty
        // array needs no copy.
        std::string out(static_cast<std::size_t>(n), '\0');
        if (n > 0) e->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(out.data()));
        return out;
    }

    // Clears and logs a pending exception; without one it does nothing. The throwable is fetched
    // before the clearing, which would lose it, and the clearing comes before toString is looked
    // up, because that is not allowed while an exception is pending.
    void clearException(JNIEnv* e, const char* where, bool describe = true) {
        if (!e->ExceptionCheck()) return;
        jthrowable thrown = e->ExceptionOccurred();
        e->ExceptionClear();
        std::string what = "an exception";
        if (thrown && describe) {
            jclass cls = e->GetObjectClass(thrown);
            jmethodID toString = cls ? e->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
            if (toString) {
                auto text = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
                if (!e->ExceptionCheck() && text) what = toUtf8(e, text);
                // toString may throw as well. That second exception is dropped and the log keeps
                // the general wording.
                e->ExceptionClear();
            }
        }
        logError("JNI: %s threw %s; the call counts as not made", where, what.c_str());
    }

    JavaVM* vm_;
    // In both maps a null value records a failed lookup, while a missing key means that nobody has
    // asked yet.
    std::map<std::string, jclass> classes_;
    std::map<std::string, jmethodID> methods_;
};

}  // namespace

bool available() {
    return true;
}

// Refuses a null runtime and leaves the shell's backend as it was; otherwise the new backend is
// set in the shell.
bool install(JavaVM* vm) {
    if (!vm) return false;
    Shell::instance().setBackend(std::make_shared<Backend>(vm));
    log("JNI: the shell bridge runs over the Java runtime");
    return true;
}

}  // namespace e2d::jni

#else

namespace e2d::jni {

bool available() {
    return false;
}

// Without JNI the shell's backend is left untouched, and false tells the caller that nothing was
// installed.
bool install(JavaVM*) {
    return false;
}

}  // namespace e2d::jni

#endif
