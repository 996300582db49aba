/*
 * Takes the Store through its life cycle: values are set in memory, flushed to one file, and read
 * back after a restart. Store::open() selects the file, Store::kill() drops unflushed values, and
 * Lifetime::endProcess() simulates a restart within the test process. readDisk() looks at the file
 * without going through the values in memory. Other tests feed in damaged files, or fork real
 * child processes and kill them during flushes. The store is one object per process, so the
 * fixture points it at a temporary file and back to the default.
 */
#include "engine/storage/Store.h"

#include "TempDir.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

using e2d::LogCapture;
using e2d::Store;
using e2d::testing::TempDir;

class StoreTest : public ::testing::Test {
  protected:
    // The log is cleared last, so lines from opening the store do not count towards a test's
    // expectations.
    void SetUp() override {
        path_ = tmp_ / "settings.store";
        Store::open(path_);
        LogCapture::clear();
    }
    // The path survives kill(), so only open("") leads back to the default file. Fsyncs are
    // switched on again whatever the test did with them.
    void TearDown() override {
        Store::setSyncEnabled(true);
        Store::kill();
        Store::open("");  // later tests in this process start from the default file again
        Store::kill();
    }
    static Store& store() { return Store::instance(); }
    // Counts entries directly in the temp folder, folders included, whose name contains mark
    // anywhere.
    int filesMarked(const char* mark) const {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(tmp_.path()))
            if (e.path().filename().string().find(mark) != std::string::npos) ++n;
        return n;
    }
    int corruptCopies() const { return filesMarked(".corrupt-"); }
    TempDir tmp_;
    std::string path_;
};

TEST_F(StoreTest, AFlushedValueIsReadByARestartedStore) {
    store().setInt("SAVE_ID_INT_COIN", 1000);
    store().setBool("SAVE_ID_BOOL_IS_SOUND_ON", false);
    store().setFloat("volume", 0.25f);
    store().flush();
    EXPECT_EQ(store().flushCount(), 1u);
    // The map is sorted by key, not by the order of the set calls.
    EXPECT_EQ(Store::readDisk(path_),
              (std::map<std::string, std::string>{{"SAVE_ID_BOOL_IS_SOUND_ON", "bool:false"},
                                                  {"SAVE_ID_INT_COIN", "int:1000"},
                                                  {"volume", "float:0.25"}}));

    e2d::Lifetime::endProcess();  // a simulated restart
    // Each default differs from the stored value (0 against 1000, true against false, 1 against
    // 0.25), so a lost value cannot pass unnoticed.
    EXPECT_EQ(store().getInt("SAVE_ID_INT_COIN", 0), 1000);
    EXPECT_FALSE(store().getBool("SAVE_ID_BOOL_IS_SOUND_ON", true));
    EXPECT_EQ(store().getFloat("volume", 1), 0.25f);
    EXPECT_EQ(store().filePath(), path_) << "a restart keeps reading the same file";
    EXPECT_EQ(store().flushCount(), 0u) << "counted per process";
}

// The file outlives builds of the game: its bytes are a contract.
TEST_F(StoreTest, TheFileFormatIsStable) {
    // Set in a different order from the expected lines: records are written sorted by key,
    // whatever their type. The 3 in the last line is the number of records.
    store().setFloat("volume", 0.5f);
    store().setInt("SAVE_ID_INT_COIN", 1000);
    store().setBool("SAVE_ID_BOOL_IS_SOUND_ON", true);
    store().flush();
    EXPECT_EQ(TempDir::read(path_),
              "e2d-store 1\n"
              "b \"SAVE_ID_BOOL_IS_SOUND_ON\" 1\n"
              "i \"SAVE_ID_INT_COIN\" 1000\n"
              "f \"volume\" 0.5\n"
              "end 3 11b25cdd564efc37\n");
}

TEST_F(StoreTest, AKillBetweenASetAndItsFlushLosesOnlyThatValue) {
    store().setInt("a", 1);
    store().flush();
    store().setInt("b", 2);
    store().setInt("a", 5);  // changed again, not flushed
    // Memory holds a = 5 and b = 2 at this point, the file only a = 1.
    Store::kill();
    EXPECT_EQ(store().getInt("a", -1), 1);
    EXPECT_FALSE(store().has("b"));
    EXPECT_EQ(store().getInt("b", -1), -1);
    EXPECT_EQ(store().keys(), (std::vector<std::string>{"a"}));
}

TEST_F(StoreTest, KeysNeverWrittenGiveTheDefaultAndOtherTypesConvert) {
    // Checked with an explicit default first, then with the declared ones (false and 0).
    EXPECT_TRUE(store().getBool("never", true));
    EXPECT_EQ(store().getInt("never", 7), 7);
    EXPECT_EQ(store().getFloat("never", 1.5f), 1.5f);
    EXPECT_FALSE(store().getBool("never"));
    EXPECT_EQ(store().getInt("never"), 0);

    struct Case {
        const char* what;
        void (*set)(Store&);
        bool asBool;
        int asInt;
        float asFloat;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Truncation goes towards zero, so -2.9 gives -2 and not -3. 0.4 is true as a bool although
    // its int is 0. 1e20 lies outside the int range, where a plain cast is undefined, so the ends
    // of the range are expected.
    const Case cases[] = {
        {"bool true", [](Store& s) { s.setBool("k", true); }, true, 1, 1.0f},
        {"bool false", [](Store& s) { s.setBool("k", false); }, false, 0, 0.0f},
        {"int 0", [](Store& s) { s.setInt("k", 0); }, false, 0, 0.0f},
        {"int -3", [](Store& s) { s.setInt("k", -3); }, true, -3, -3.0f},
        {"float 2.9 truncates", [](Store& s) { s.setFloat("k", 2.9f); }, true, 2, 2.9f},
        {"float -2.9 truncates", [](Store& s) { s.setFloat("k", -2.9f); }, true, -2, -2.9f},
        {"float 0.4", [](Store& s) { s.setFloat("k", 0.4f); }, true, 0, 0.4f},
        {"float huge clamps", [](Store& s) { s.setFloat("k", 1e20f); }, true, INT_MAX, 1e20f},
        {"float -huge clamps", [](Store& s) { s.setFloat("k", -1e20f); }, true, INT_MIN, -1e20f},
    };
    for (const Case& c : cases) {
        // The first pass reads the value from memory, the second from the file, so both must
        // convert alike. Every case reuses the key "k", so a set must also replace the type left
        // by the case before.
        for (bool restarted : {false, true}) {
            c.set(store());
            store().flush();
            if (restarted) e2d::Lifetime::endProcess();
            // The default is the opposite of the expected bool, and 99 below matches no case, so
            // falling back to a default fails the test.
            EXPECT_EQ(store().getBool("k", !c.asBool), c.asBool)
                << c.what << (restarted ? " (restarted)" : "");
            EXPECT_EQ(store().getInt("k", 99), c.asInt) << c.what << (restarted ? " (restarted)" : "");
            EXPECT_EQ(store().getFloat("k", 99), c.asFloat) << c.what << (restarted ? " (restarted)" : "");
        }
    }
    store().setFloat("n", nan);
    EXPECT_EQ(store().getInt("n", 42), 42) << "NaN has no int";
    EXPECT_TRUE(store().getBool("n", true));
    // As a float the NaN itself comes back, not the default. It needs isnan because NaN never
    // equals itself.
    EXPECT_TRUE(std::isnan(store().getFloat("n", 0)));
}

TEST_F(StoreTest, AnyStringWorksAsAKeyAndFloatsReadBackExactly) {
    // Several keys imitate the file's own syntax: quotes, line breaks, a trailer line and a whole
    // record. The "\xc3\xbc" literal is split because the hex escape would otherwise swallow the
    // "be" of "ber". The length 8 keeps the part after the NUL.
    const std::string keys[] = {"",
                                "with space",
                                "quote\"inside",
                                "back\\slash",
                                "new\nline",
                                std::string("nul\0byte", 8),
                                "tab\tand\x7f",
                                "\xc3\xbc"
                                "ber",
                                "end 3 0000000000000000",
                                "i \"fake\" 1"};
    int n = 0;
    for (auto& k : keys) store().setInt(k, ++n);
    // Values that careless text output would lose: 1/3 needs nine significant digits, -0.0 its
    // sign, and FLT_TRUE_MIN is the smallest subnormal float.
    const float floats[] = {
        0.1f, FLT_MIN, FLT_MAX, -0.0f, 1.0f / 3, std::numeric_limits<float>::infinity(), FLT_TRUE_MIN};
    int f = 0;
    for (float v : floats) store().setFloat("f" + std::to_string(f++), v);
    store().flush();
    e2d::Lifetime::endProcess();

    // Counts again from 0 in the same order, so key number n must hold n.
    n = 0;
    for (auto& k : keys) EXPECT_EQ(store().getInt(k, -1), ++n) << "key #" << n;
    f = 0;
    for (float v : floats) {
        float got = store().getFloat("f" + std::to_string(f), 99);
        // Compares bytes, because == treats -0.0 and 0.0 as equal.
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << "float #" << f << " " << v << " read " << got;
        ++f;
    }
    // No file was set aside, so none of the odd keys made the file unreadable.
    EXPECT_EQ(corruptCopies(), 0);
}

TEST_F(StoreTest, ACorruptFileIsKeptAsideAndDefaultsApply) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    store().setInt("coins", 1000);
    store().setBool("sound", true);
    store().flush();
    const std::string good = TempDir::read(path_);
    ASSERT_FALSE(good.empty());

    // Turns 1000 into 2000. The line stays well formed and the record count still fits, so only
    // the hex digits in the trailer can reveal the change.
    auto flipDigit = [](std::string s) {
        s[s.find("1000")] = '2';
        return s;
    };
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Cutting 5 bytes removes the newline and the last four hex digits. An empty file counts as
    // corrupt, whereas a missing one is a normal first start.
    const Case cases[] = {
        {"empty file", ""},
        {"not our format", "hello\n"},
        {"torn before the trailer", good.substr(0, good.find("end "))},
        {"torn inside the trailer", good.substr(0, good.size() - 5)},
        {"missing last newline", good.substr(0, good.size() - 1)},
        {"a value changed", flipDigit(good)},
        {"bytes after the trailer", good + "x"},
        {"count off", replace(good, "end 2", "end 3")},
        {"bad type letter", replace(good, "i \"coins\"", "q \"coins\"")},
    };
    int copies = 0;
    for (const Case& c : cases) {
        tmp_.write("settings.store", c.bytes);
        LogCapture::clear();
        // Opening again makes the store forget what it loaded, so it has to read the bytes just
        // written.
        Store::open(path_);
        ++copies;
        EXPECT_EQ(store().getInt("coins", 7), 7) << c.what;
        EXPECT_TRUE(store().keys().empty()) << c.what;
        // Two reads have happened since the log was cleared, yet the bad file is reported once.
        EXPECT_EQ(LogCapture::count("corrupt"), 1) << c.what;
        // The copies are numbered upwards from 1, so nine cases end with .corrupt-9 and all
        // earlier copies still there.
        std::string aside = path_ + ".corrupt-" + std::to_string(copies);
        EXPECT_EQ(TempDir::read(aside), c.bytes) << c.what << ": kept byte for byte as " << aside;
        EXPECT_FALSE(TempDir::exists(path_)) << c.what;
    }
    EXPECT_EQ(corruptCopies(), copies) << "every bad file is kept, none overwritten";

    // The bad file was renamed away, so the path is free for a new one.
    store().setInt("coins", 3);  // the store works on from defaults
    store().flush();
    e2d::Lifetime::endProcess();
    EXPECT_EQ(store().getInt("coins", 0), 3);
}

TEST_F(StoreTest, AnUnreadableFileIsMovedAsideToo) {
    e2d::ExpectErrors expectErrors;            // bad data on purpose: its error lines are the point
    // The path exists but cannot be read as a file. A rename moves a folder too, which frees the
    // name for the flush below.
    std::filesystem::create_directory(path_);  // a folder where the file should be
    Store::open(path_);
    EXPECT_EQ(store().getInt("coins", 7), 7);
    EXPECT_TRUE(std::filesystem::is_directory(path_ + ".corrupt-1"));
    store().setInt("coins", 1);
    store().flush();
    EXPECT_EQ(Store::readDisk(path_).at("coins"), "int:1");
}

TEST_F(StoreTest, AMissingFileIsJustEmpty) {
    Store::open(tmp_ / "fresh.store");
    EXPECT_TRUE(store().keys().empty());
    // A first start is no error: nothing is logged and nothing is moved aside.
    EXPECT_EQ(LogCapture::count("Store"), 0);
    EXPECT_EQ(corruptCopies(), 0);
    EXPECT_TRUE(Store::readDisk(tmp_ / "fresh.store").empty());
}

TEST_F(StoreTest, WriteFailuresAreLoggedNotThrown) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    // flush() does not create missing folders, so the write is bound to fail.
    Store::open(tmp_ / "no/such/folder/settings.store");
    store().setInt("a", 1);
    store().flush();
    EXPECT_EQ(store().flushCount(), 0u);
    EXPECT_TRUE(LogCapture::contains("flush of"));
    EXPECT_EQ(store().getInt("a", 0), 1) << "the value stays in memory";
}

TEST_F(StoreTest, TheDefaultFileLivesInTheWritableFolder) {
    e2d::Files& files = e2d::Files::instance();
    std::string savedWritable = files.writablePath();
    // Set before open(""), because the default path is built from the writable folder. The old
    // folder is put back at the end, before TearDown opens the default file again.
    files.setWritablePath(tmp_ / "w");
    Store::open("");
    EXPECT_EQ(store().filePath(), tmp_ / "w/settings.store");
    store().setBool("x", true);
    store().flush();
    EXPECT_EQ(Store::readDisk(tmp_ / "w/settings.store").at("x"), "bool:true");
    files.setWritablePath(savedWritable);
}

// A child process sets and flushes in a loop; it is killed at different moments. Every time the file
// must parse and hold the values of one whole flush.
TEST_F(StoreTest, AKillDuringAFlushNeverLeavesATornFile) {
    constexpr int kKeys = 300;
    constexpr int kRounds = 16;
    int lastGeneration = 0;
    // The delay before the kill grows with the round, in microseconds: 0 in round 0, 3600 + 137 =
    // 3737 in round 4, 13500 in round 15. The kills thus land at different points of the child's
    // loop.
    for (int round = 0; round < kRounds; ++round) {
        // The child sends one byte through this pipe after its first flush, so a kill never comes
        // before the file holds a new generation.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child ends only by SIGKILL or _exit. Returning from the test body would destroy its
        // copy of the fixture and with it the folder the parent still uses.
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            LogCapture::setEcho(false);
            // The fork copied the parent's store, so it is opened anew to continue from the
            // generation on disk.
            Store::open(path_);
            int start = store().getInt("generation", 0);
            for (int g = start + 1; g < start + 1000000; ++g) {
                // Every key gets the same number g, so a file mixing two flushes would hold
                // differing values.
                for (int k = 0; k < kKeys; ++k) store().setInt("key " + std::to_string(k), g);
                store().setInt("generation", g);
                store().flush();
                if (g == start + 1 && ::write(ready[1], "x", 1) != 1) ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        // The parent has closed its own write end. If the child dies early, read returns 0 and the
        // test fails instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "round " << round << ": the child never flushed";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(round * 900 + (round % 3) * 137));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Once the child is reaped, nothing writes to the folder any more and its pid no longer
        // counts as running.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        // Read before the store is opened, since opening would move a bad file aside. A torn file
        // gives an empty map, so 301 entries (300 keys and "generation") mean it parsed.
        auto disk = Store::readDisk(path_);
        ASSERT_EQ(disk.size(), static_cast<std::size_t>(kKeys + 1))
            << "round " << round << ": torn or missing";
        Store::open(path_);
        int g = store().getInt("generation", -1);
        // Strictly greater, because the child starts at the stored generation plus one and has
        // flushed at least once.
        EXPECT_GT(g, lastGeneration) << "round " << round;
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(store().getInt("key " + std::to_string(k), -1), g) << "round " << round << " key " << k;
        lastGeneration = g;
        // The killed child's temporary file went when this process opened the store.
        EXPECT_EQ(filesMarked(".tmp-"), 0) << "round " << round;
    }
    EXPECT_EQ(corruptCopies(), 0);
}

TEST_F(StoreTest, OpeningRemovesOnlyTheTemporaryFilesOfEndedFlushes) {
    // A process that is still running, and so may be in the middle of a flush.
    pid_t live = ::fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::pause();
        ::_exit(0);
    }
    const std::string ended = "settings.store.tmp-999999999";  // above any pid the kernel hands out
    // This pid is alive, yet the file must go: the process is just opening the store and has no
    // flush under way.
    const std::string own = "settings.store.tmp-" + std::to_string(::getpid());
    const std::string running = "settings.store.tmp-" + std::to_string(live);
    // Apart from the running child's file, each name breaks the pattern of file name, ".tmp-" and
    // digits only. Two of them carry numbers no process has, so only the differing prefix protects
    // them.
    const std::vector<std::string> kept = {
        running,
        "settings.store.tmp-",
        "settings.store.tmp-12ab",
        "settings.store.tmp-7.bak",
        "other.store.tmp-999999999",
        "settings.store.corrupt-1",
        "xsettings.store.tmp-999999998",
        "notes.txt",
    };
    for (const std::string& name : kept) tmp_.write(name, "x");
    tmp_.write(ended, "half a flush");
    tmp_.write(own, "half a flush");
    // Its name fits and its number belongs to no process, so it stays only because it is a folder.
    std::filesystem::create_directory(tmp_ / "settings.store.tmp-999999998");  // not a file

    // SetUp opened the store before these files existed, so it takes a second open to sweep them.
    Store::open(path_);
    EXPECT_FALSE(TempDir::exists(tmp_ / ended));
    EXPECT_FALSE(TempDir::exists(tmp_ / own));
    for (const std::string& name : kept) EXPECT_TRUE(TempDir::exists(tmp_ / name)) << name;
    EXPECT_TRUE(TempDir::exists(tmp_ / "settings.store.tmp-999999998"));
    // The two are the ended and the own file; the folder is not counted.
    EXPECT_TRUE(LogCapture::contains("removed 2 temporary files"));

    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
}

}  // namespace
