#pragma once
// The persistent key-value settings store: one flat namespace of string keys holding bools, ints and
// floats, kept in memory and written to one file by flush(). A kill at any moment leaves the file
// with the old or the new content; a torn or corrupt file is moved aside and the store starts empty.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2d {

class Store {
  public:
    // Opens the default file, Files::writablePath() + "settings.store", on first use.
    static Store& instance();

    // A key never written yields def; a value of another type converts (bool <-> int as 0/1,
    // float -> int truncates, NaN reads as def).
    bool getBool(const std::string& key, bool def = false);
    void setBool(const std::string& key, bool v);
    int getInt(const std::string& key, int def = 0);
    void setInt(const std::string& key, int v);
    float getFloat(const std::string& key, float def = 0);
    void setFloat(const std::string& key, float v);
    bool has(const std::string& key) const;

    // Writes the in-memory values to the file atomically. Failures are logged, never thrown.
    void flush();

    // host/test seam
    // A new process reading this file ("" = the default file). Unflushed values are lost; the path
    // stays in use across kill() and restarts until open() is called again.
    static void open(const std::string& filePath);
    // Drops the in-memory values without flushing (process killed); the next use re-reads the file.
    static void kill();
    const std::string& filePath() const;
    unsigned flushCount() const;  // successful flushes since this "process" opened the file
    // Every write and successful flush of this "process", in order ("set <key>", "flush").
    const std::vector<std::string>& journal() const;
    std::vector<std::string> keys() const;
    // What is on disk now, as typed text per key ("bool:true", "int:5", "float:0.5"); empty when the
    // file is missing or does not parse. Reads only: a corrupt file is left where it is.
    static std::map<std::string, std::string> readDisk(const std::string& filePath);
    // Runs after every write of any process (a value set, a successful flush), once it is done: the
    // host kills a process there. Empty: nothing runs.
    static void setWriteHook(std::function<void()> hook);
    // Benchmarks only: false skips the fsyncs of a flush so their cost can be measured apart.
    static void setSyncEnabled(bool enabled);

    struct Value {
        enum Kind { Bool, Int, Float } kind = Int;
        bool b = false;
        int i = 0;
        float f = 0;
    };

  private:
    Store() = default;
    void load() const;
    void drop();
    void trimJournal();
    void wrote(const char* what, const std::string& key);
    const Value* find(const std::string& key) const;

    mutable bool loaded_ = false;
    mutable std::map<std::string, Value> values_;
    mutable std::string path_;
    mutable bool writeBlocked_ = false;  // a corrupt file that could not be moved aside is never overwritten
    std::string explicitPath_;
    unsigned flushCount_ = 0;
    std::vector<std::string> journal_;
    bool blockedLogged_ = false;
    bool registered_ = false;
};

}  // namespace e2d
