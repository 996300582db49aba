#pragma once
// The bridge to the shell activity, standing in for JNI: the game calls static methods of the
// activity by class path, name and signature, and the shell calls native functions the library
// registered. Hosts and tests fill the activity's side with plain functions.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace e2d {

// One argument or result. A String method that answers Void stands for a Java null.
struct ShellValue {
    enum Kind { Void, Bool, Int, String } kind = Void;
    bool b = false;
    int i = 0;
    std::string s;

    static ShellValue none() { return {}; }
    static ShellValue ofBool(bool v) {
        ShellValue r;
        r.kind = Bool;
        r.b = v;
        return r;
    }
    static ShellValue ofInt(int v) {
        ShellValue r;
        r.kind = Int;
        r.i = v;
        return r;
    }
    static ShellValue ofString(std::string v) {
        ShellValue r;
        r.kind = String;
        r.s = std::move(v);
        return r;
    }
};
using ShellArgs = std::vector<ShellValue>;
using ShellMethod = std::function<ShellValue(const ShellArgs&)>;

// Where the activity really lives when the library runs inside a Java runtime (engine/jni). Without
// one, the methods the hosts defined answer. Called on the main thread only.
class ShellBackend {
  public:
    virtual ~ShellBackend() = default;
    virtual bool hasStatic(const std::string& classPath, const std::string& name,
                           const std::string& signature) = 0;
    // False when the call did not take place (the method is missing, or it threw): the caller then
    // behaves as for a missing method. A String result of Void kind stands for a Java null.
    virtual bool callStatic(const std::string& classPath, const std::string& name,
                            const std::string& signature, const ShellArgs& args, ShellValue::Kind result,
                            ShellValue& out) = 0;
    // The shell's native method of that name now reaches Shell::callNativeLater.
    virtual void registerNative(const std::string& classPath, const std::string& name,
                                const std::string& signature) = 0;
};

class Shell {
  public:
    static Shell& instance();

    // The shell's side: what the activity offers (hosts and tests fill this). Signatures use the
    // kinds the shell needs: I, Z and Ljava/lang/String; for arguments, and V, Z, I or a String
    // result. Defining the same (class, name, signature) again replaces it.
    void defineStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                      ShellMethod m);
    void removeStatic(const std::string& classPath, const std::string& name, const std::string& signature);
    void clearStatics();

    // The engine's JNI-style utility the game uses.
    struct Method {
        std::string classPath, name, signature;
        bool valid = false;
    };
    bool findStatic(const std::string& classPath, const std::string& name, const std::string& signature,
                    Method& out);  // logs a failed look-up, once per method and process
    // Arguments must match the signature's parameter kinds; a mismatch is logged and the call skipped
    // (callBool gives false, callString "").
    void callVoid(const Method& m, const ShellArgs& args = {});
    bool callBool(const Method& m, const ShellArgs& args = {});
    // The Java string's UTF-8 bytes; a null or empty result gives "".
    std::string callString(const Method& m, const ShellArgs& args = {});

    // Natives: functions the library registers for the shell to call (like RegisterNatives).
    using Native = std::function<void(const ShellArgs&)>;
    void registerNative(const std::string& classPath, const std::string& name, const std::string& signature,
                        Native fn);
    // What the activity does; false when none is registered under name or the arguments do not fit.
    bool callNative(const std::string& name, const ShellArgs& args = {});
    // A native called on any thread (a Java thread): it runs on the main thread at the start of the
    // next frame, and not at all once the process that registered it has ended.
    void callNativeLater(const std::string& name, ShellArgs args);

    // The Java runtime's side, when there is one; it outlives process ends (the runtime does).
    void setBackend(std::shared_ptr<ShellBackend> backend);
    ShellBackend* backend() const { return backend_.get(); }

    // The main-thread poster the host wires to the engine's scheduler, used by device-like shells for
    // late answers. Tasks posted before a poster is set are held and handed over when it is; tasks of
    // an ended process never run.
    void setPoster(std::function<void(double delaySeconds, std::function<void()>)> poster);
    void post(double delaySeconds, std::function<void()> task);
    std::size_t heldPosts() const;

    // observation
    struct Call {
        std::string classPath, name, signature;
        ShellArgs args;
    };
    const std::vector<Call>& calls() const;  // calls that reached a method, in order
    int callCount(const std::string& name) const;
    void clearCalls();
    // Process end: statics, natives, calls, the poster and held tasks dropped.
    void reset();

  private:
    Shell() = default;
    struct Signature {
        std::vector<ShellValue::Kind> params;
        ShellValue::Kind result = ShellValue::Void;
        bool valid = false;
    };
    struct Static {
        Signature sig;
        std::shared_ptr<ShellMethod> fn;
    };
    struct NativeEntry {
        std::string classPath, name, signature;
        Signature sig;
        std::shared_ptr<Native> fn;
    };
    static Signature parse(const std::string& signature);
    static std::string key(const std::string& classPath, const std::string& name,
                           const std::string& signature);
    bool invoke(const Method& m, const ShellArgs& args, ShellValue::Kind wanted, const char* call,
                ShellValue& out);
    bool invokeBackend(const Method& m, const ShellArgs& args, ShellValue::Kind wanted, const char* call,
                       ShellValue& out);

    std::map<std::string, Static> statics_;
    std::shared_ptr<ShellBackend> backend_;
    std::set<std::string> loggedMisses_;
    std::vector<NativeEntry> natives_;
    std::vector<Call> calls_;
    std::function<void(double, std::function<void()>)> poster_;
    std::vector<std::pair<double, std::function<void()>>> held_;
    // Read by natives called on Java threads.
    std::atomic<std::uint64_t> generation_{0};
    bool registered_ = false;
};

}  // namespace e2d
