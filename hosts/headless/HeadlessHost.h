#pragma once
// The headless host: boots the game the way a device would, on a manual clock, and is the one API
// every test drives it through (docs/testing.md). One host is one device; its "process" can be
// killed and started again on the same store file and the same assets.
//
// Boot, in this order: the device frame size, the asset root and the writable folder, the store file
// (with any preset values already on disk), the wall clock, the rand() stream, the language, an
// existing view when asked, the engine's per-frame audio hook, the shell (its poster on the stepped
// clock, the device-like methods, the test's own methods), then the game's entry function, the
// delegate's context-attributes hook, its launch handler and the first scene switch.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/App.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/shell/DeviceShell.h"
#include "engine/storage/Store.h"
#include "engine/ui/Widget.h"

namespace e2d {
class SoftwareRenderer;
}

namespace e2d::host {

// What the library's load hook calls: it creates the application delegate (an e2d::App).
using Entry = std::function<void()>;

// One typed value written to the store file before the process starts.
class HeadlessHost;

struct StorePreset {
    std::string key;
    Store::Value value;
};

struct BootOptions {
    // The device's surface in pixels.
    Size frameSize{1136, 640};
    // The device language, an e2d::Language value (1 is Chinese). Set at the first boot only: a
    // restart keeps what the device has now (setLanguage).
    int language = 0;
    // When true the engine has a view before launch, made by the host under this name, so the game
    // must not make its own.
    bool existingView = false;
    std::string existingViewName = "headless";
    // The engine's default root; the game adds its own search paths ("res") under it.
    std::string assetRoot = defaultAssetRoot();
    // The build tree's pack (what the build made from sources: sounds, pictures), looked up after
    // the asset root under the same relative paths; "" for none.
    std::string packRoot = defaultPackRoot();
    // "" gives a fresh temporary folder, removed with the host unless keepWritable is set. A folder
    // given here is the test's and is never removed.
    std::string writablePath;
    bool keepWritable = false;
    // Written to the store file at the first boot, as if already on disk.
    std::vector<StorePreset> store;
    // When true the presets are written once more right after the first launch handler, so the
    // settings a fresh install writes at its first launch do not replace them (the desktop
    // program's --preset). A preset of the first-install flag keeps that step from running at all.
    bool presetsOverFirstRun = false;
    // The wall clock is frozen here (UTC offset 0) and moves with the frames; nullopt leaves the
    // machine's real clock. A restart keeps the clock where it is.
    std::optional<std::int64_t> wallClockStart = kDefaultWallClockStart;
    // A fresh process's rand() stream (1 is the C library's own start), and values to hand out
    // first. Both apply at every boot; the game may seed the stream again itself.
    unsigned randomSeed = 1;
    std::vector<int> randomScript;
    // The device-like shell activity under this class path (ads, videos, sharing as log lines, a
    // rewarded video that reports itself watched 1.5 s later on the stepped clock).
    bool deviceShell = true;
    std::string shellClassPath = kShellClassPath;
    DeviceShellOptions deviceShellOptions;
    // Runs after the device-like methods are in and before the entry function, at every boot: the
    // place for a test's own shell methods or removals.
    std::function<void()> shellSetup;
    // When above 0, the first process is killed for real right after its nth write to the store
    // (counting every value set and every flush from its start, presets excluded). It runs in a child
    // process for at most killWithinSeconds of frames; after it the host has no process (alive() is
    // false), killedAtStoreWrite() says whether the nth write came, and restart() boots as usual.
    unsigned killAfterStoreWrite = 0;
    double killWithinSeconds = 5.0;
    // With killAfterStoreWrite: what the killed process plays first, right after its boot (taps,
    // frames, through this host as usual), before the idle frames; it runs in the child only.
    std::function<void(HeadlessHost&)> playUntilKilled;

    BootOptions& presetBool(const std::string& key, bool v);
    BootOptions& presetInt(const std::string& key, int v);
    BootOptions& presetFloat(const std::string& key, float v);

    static std::string defaultAssetRoot();
    static std::string defaultPackRoot();
    static constexpr std::int64_t kDefaultWallClockStart = 1709544600;  // 2024-03-04 09:30:00 UTC, a Monday
    static constexpr const char* kShellClassPath = "org/tandrel/carcare/AppActivity";
};

class HeadlessHost {
  public:
    // Boots at once (see the top of this file). A launch that fails is logged; launched() says so.
    explicit HeadlessHost(Entry entry, BootOptions options = BootOptions());
    // Ends the process like kill(), removes the temporary folder and puts the device back as it was.
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // An entry function for a test's own delegate: creates a T and keeps it until the process ends,
    // the way the game's entry keeps its delegate.
    template <class T>
    static Entry entryOf() {
        return [] { adoptApp(std::unique_ptr<App>(new T())); };
    }
    static void adoptApp(std::unique_ptr<App> app);

    // Time. A frame is the engine's frame interval, as a float the way the engine steps it. Each
    // frame first moves a fixed wall clock by the frame time (also while the loop is stopped: time
    // passes in the background too), then runs the engine's frame.
    void step(int frames = 1);
    // Whole frames: seconds / frame time rounded to the nearest count.
    void advance(double seconds);
    // Steps one frame at a time until done() holds (checked before the first frame too), at most
    // limitSeconds worth of frames (rounded like advance). The last answer of done().
    bool runUntil(const std::function<bool()>& done, double limitSeconds);
    // Moves the wall clock alone.
    void advanceWallClock(double seconds);
    float frameTime() const;
    unsigned long frames() const;

    // Touch, in design points (origin bottom left), through the engine's dispatcher.
    void touch(TouchPhase phase, Vec2 point, int id = 0);
    void touchBegan(Vec2 point, int id = 0) { touch(TouchPhase::Began, point, id); }
    void touchMoved(Vec2 point, int id = 0) { touch(TouchPhase::Moved, point, id); }
    void touchEnded(Vec2 point, int id = 0) { touch(TouchPhase::Ended, point, id); }
    void touchCancelled(Vec2 point, int id = 0) { touch(TouchPhase::Cancelled, point, id); }
    // Began then ended at the same point, with no frame between.
    void tap(Vec2 point, int id = 0);
    // At the centre of the node's world bounding box; false for a null node.
    bool tap(const Node* node, int id = 0);
    // find(name) then tap; false (and a log line) when nothing has that name.
    bool tap(const std::string& name, int id = 0);
    // Began at from, then one frame and one move per step (evenly spaced, the last at to), then
    // ended at to: a drag of n steps takes n frames.
    void drag(Vec2 from, Vec2 to, int steps = 10, int id = 0);
    bool drag(const Node* node, Vec2 to, int steps = 10, int id = 0);
    // Device pixels (origin top left) to design points through the view's fit.
    Vec2 toDesign(Vec2 pixel) const;
    void touchPixel(TouchPhase phase, Vec2 pixel, int id = 0) { touch(phase, toDesign(pixel), id); }
    void tapPixel(Vec2 pixel, int id = 0) { tap(toDesign(pixel), id); }
    void dragPixels(Vec2 from, Vec2 to, int steps = 10, int id = 0) {
        drag(toDesign(from), toDesign(to), steps, id);
    }

    // Keys: pressed then released.
    void pressKey(int code);
    void pressBack() { pressKey(kKeyBack); }

    // Find by name, depth first, the root itself first, children in drawing order.
    Node* find(const std::string& name) const;  // in the running scene
    static Node* findIn(const Node* root, const std::string& name);
    // Every scene of the stack, top first. For now only the running scene: the engine does not
    // show the scenes it covers (a miss with covered scenes is logged).
    Node* findInStack(const std::string& name) const;
    std::vector<Node*> findAll(const std::string& name) const;
    static std::vector<Node*> findAllIn(const Node* root, const std::string& name);

    // Widgets by name in the running scene (nested layouts included, as find). A name nothing has
    // is logged and reads as empty: "", -1, false, no items.
    bool drag(const std::string& name, Vec2 to, int steps = 10, int id = 0);
    // The string of a text or an atlas text, a button's title; "" for other nodes.
    static std::string text(const Node* node);
    std::string text(const std::string& name) const;
    // The picture file a picture, button (its normal picture), loading bar, atlas text (its
    // character map) or sprite shows; "" for other nodes and nodes without one.
    static std::string picturePath(const Node* node);
    std::string picturePath(const std::string& name) const;
    // A loading bar's percentage; -1 for other nodes.
    static float percent(const Node* node);
    float percent(const std::string& name) const;
    bool isEffectivelyVisible(const std::string& name) const;
    // A list view's items in list order; none for other nodes.
    static std::vector<ui::Widget*> listItems(const Node* node);
    std::vector<ui::Widget*> listItems(const std::string& name) const;
    // The timeline animation now playing on the node (started there and not paused, stopped or
    // ended); "" when none.
    static std::string playingAnimation(const Node* node);
    std::string playingAnimation(const std::string& name) const;

    // Observe the engine.
    Scene* runningScene() const;
    std::size_t sceneCount() const;
    bool hasPendingSwitch() const;
    bool isLoopRunning() const;
    double frameInterval() const;
    bool statsShown() const;
    bool hasView() const;
    std::string viewName() const;  // "" without a view
    Size designSize() const;       // the engine's window size
    // Thin reads on nodes.
    static Vec2 worldPosition(const Node* node);
    static Rect worldBox(const Node* node);
    static bool isEffectivelyVisible(const Node* node);  // its own and every ancestor's flag
    static std::uint8_t displayedOpacity(const Node* node);

    // The screen: the running scene drawn now at the view's frame size (RGBA, rows top to bottom,
    // the show-all fit's borders black). The software renderer is made at the first shot and kept
    // for the process, so later shots reuse what it cached.
    Image screenshot();
    // The shot as a PNG file (no alpha); false with a log line when it cannot be written.
    bool savePng(const std::string& path);
    SoftwareRenderer& renderer();

    // The device.
    void setLanguage(int language);
    const std::string& writablePath() const { return writable_; }
    const std::string& assetRoot() const { return options_.assetRoot; }
    const std::string& storeFile() const { return storeFile_; }
    const BootOptions& options() const { return options_; }

    // The process.
    App* app() const { return app_; }
    bool alive() const { return alive_; }
    bool launched() const { return launched_; }
    // With killAfterStoreWrite: whether the first process died at that write.
    bool killedAtStoreWrite() const { return killedAtStoreWrite_; }
    // The delegate's handlers; the device's sound output holds still in between
    // (Audio::isOutputPaused).
    void background();
    void foreground();
    // The process dies: values not flushed are lost, nothing of it writes to the store any more,
    // every scene, timer, listener and service goes, the delegate is forgotten.
    void kill();
    // kill() (when alive), then a new process on the same store file and assets, booted again.
    void restart();

  private:
    void boot();
    void bootAndDieAtStoreWrite();
    void writePresets();
    // The presets into the open store, flushed.
    void putPresets();
    void endProcess();
    void makeFolders();

    Entry entry_;
    BootOptions options_;
    std::string private_;   // the host's own temporary folder
    std::string writable_;  // ends with '/'
    std::string storeFile_;
    std::string scratchStore_;  // where writes made while the process is torn down go
    App* app_ = nullptr;
    bool alive_ = false;
    bool firstBoot_ = true;
    bool launched_ = false;
    bool killedAtStoreWrite_ = false;
    unsigned long posts_ = 0;
    std::unique_ptr<SoftwareRenderer> renderer_;

    // The device as it was before the host, put back by the destructor.
    Size savedFrame_;
    std::string savedRoot_;
    std::string savedPack_;
    int savedLanguage_ = 0;
};

}  // namespace e2d::host
