/*
 * Runs a game inside the calling process without a window: it boots the app, steps frames, feeds
 * in touches and keys, and reads back nodes, pictures and the store file. The constructor saves
 * the process-wide settings, makes a private folder, writes presets and boots; the destructor
 * undoes this. A device process is played by boot() and endProcess(), and restart() is one after
 * the other on the same store file. The engine, store, files, audio and clock are singletons, so
 * one host at a time can be alive. Frames pass only in step(), which the timed helpers call.
 */
#include "hosts/headless/HeadlessHost.h"

#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/layout/Timeline.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/View.h"
#include "engine/shell/Shell.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/Widgets.h"

namespace e2d::host {

namespace {

// Paths here are built by plain joining, so folders must end in a slash. An empty name would
// become "/", the root, so makeFolders() tests for an empty writablePath first.
std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// The delegate owner of test apps: like the game's own, it keeps one delegate for the process.
std::unique_ptr<App>& adoptedApp() {
    // Made at first use, so it does not depend on the order in which static objects are set up.
    static std::unique_ptr<App> app;
    return app;
}
// True while the callback that drops the adopted app waits for the process's end, so repeated
// calls of adoptApp() register it once.
bool g_adoptRegistered = false;

}  // namespace

// --- options ---

BootOptions& BootOptions::presetBool(const std::string& key, bool v) {
    // Appends without looking for the key. Presets are written in order, so the later of two with
    // the same key wins.
    StorePreset p{key, {}};
    // The kind must match the field that is set, since putPresets() reads just the field its kind
    // names.
    p.value.kind = Store::Value::Bool;
    p.value.b = v;
    store.push_back(p);
    return *this;
}

BootOptions& BootOptions::presetInt(const std::string& key, int v) {
    StorePreset p{key, {}};
    p.value.kind = Store::Value::Int;
    p.value.i = v;
    store.push_back(p);
    return *this;
}

BootOptions& BootOptions::presetFloat(const std::string& key, float v) {
    StorePreset p{key, {}};
    p.value.kind = Store::Value::Float;
    p.value.f = v;
    store.push_back(p);
    return *this;
}

// The build can define the root; without that, assets are looked up from the working directory.
std::string BootOptions::defaultAssetRoot() {
#ifdef E2D_DEFAULT_ASSET_ROOT
    return E2D_DEFAULT_ASSET_ROOT;
#else
    return ".";
#endif
}

std::string BootOptions::defaultPackRoot() {
#ifdef E2D_DEFAULT_PACK_ROOT
    return E2D_DEFAULT_PACK_ROOT;
#else
    return "";
#endif
}

// --- life of the host ---

HeadlessHost::HeadlessHost(Entry entry, BootOptions options)
    : entry_(std::move(entry)), options_(std::move(options)) {
    Engine& engine = Engine::instance();
    // Read before anything below changes them; the destructor puts these four back for whoever
    // uses the process next.
    savedFrame_ = engine.deviceFrameSize();
    savedRoot_ = Files::instance().defaultRoot();
    savedPack_ = Files::instance().packRoot();
    savedLanguage_ = App::currentLanguage();
    LogCapture::clear();
    // A new device: nothing of an earlier run on the engine.
    engine.reset();
    makeFolders();
    App::setCurrentLanguage(options_.language);
    if (options_.wallClockStart) {
        WallClock::setFixed(*options_.wallClockStart);
        // With an offset of 0, local times in the game do not depend on the machine's time zone.
        WallClock::setUtcOffset(0);
    } else {
        WallClock::useSystem();
    }
    // Before the boot, so that the game finds the values when it first opens its store.
    writePresets();
    if (options_.killAfterStoreWrite > 0)
        bootAndDieAtStoreWrite();
    else
        boot();
}

// A kill is only true to life in another process: the child boots and runs; at the chosen write it
// ends at once, running no destructor, no teardown and no flush, and leaves the store file as it is.
void HeadlessHost::bootAndDieAtStoreWrite() {
    // Two exit codes tell the parent which way the child ended: at the chosen write, or alive
    // after its full time. Other endings, such as a crash, are logged.
    constexpr int kDiedAtWrite = 41, kLivedOn = 42;
    // A fork copies unwritten stdio buffers, and text waiting in them could then be printed by
    // both processes.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        log("HeadlessHost: fork failed; no process was started");
        return;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        unsigned writes = 0;
        const unsigned at = options_.killAfterStoreWrite;
        // The count starts at 1: with killAfterStoreWrite at 3, two calls of the hook pass and the
        // third ends the child. The counter is a local taken by reference, which holds because the
        // child leaves this block by _exit alone.
        Store::setWriteHook([&writes, at] {
            if (++writes == at) ::_exit(kDiedAtWrite);
        });
        boot();
        if (options_.playUntilKilled) options_.playUntilKilled(*this);
        // Rounded to whole frames: with a frame of 1/60 s, 2 s are 120 steps.
        const long frames = std::lround(options_.killWithinSeconds / frameTime());
        for (long i = 0; i < frames; ++i) step();
        ::_exit(kLivedOn);
    }
    int status = 0;
    // A signal can interrupt the wait; just that case is tried again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The exit code means something only when the child exited by itself, so WIFEXITED is asked
    // first.
    killedAtStoreWrite_ = WIFEXITED(status) && WEXITSTATUS(status) == kDiedAtWrite;
    if (!killedAtStoreWrite_ && !(WIFEXITED(status) && WEXITSTATUS(status) == kLivedOn))
        log("HeadlessHost: the process to be killed at a store write ended otherwise (status %d)", status);
    // The game ran in the child, so this process has nothing to tear down. A later restart() boots
    // here, on the store file the child left behind.
    alive_ = false;
    launched_ = false;
}

// The order matters: the process ends while its folder still exists, then the shared services
// leave that folder, and at last it is removed.
HeadlessHost::~HeadlessHost() {
    if (alive_) endProcess();
    // The store goes back to its default file; nothing of this host's folder stays in use.
    Files::instance().setWritablePath("");
    Files::instance().setDefaultRoot(savedRoot_);
    Files::instance().setPackRoot(savedPack_);
    Store::open("");
    Store::kill();
    Engine::instance().setDeviceFrameSize(savedFrame_);
    App::setCurrentLanguage(savedLanguage_);
    WallClock::useSystem();
    RandomScript::clear();
    // Seed 1 is what the C library's generator has when nobody seeds it.
    e2d::srand(1);

    std::error_code ec;
    // Keeping applies to a folder the host made itself, which lies inside the private one, so just
    // the scratch part beside it goes. A folder given by the caller lies elsewhere and is not
    // removed in either branch.
    if (options_.keepWritable && options_.writablePath.empty()) {
        std::filesystem::remove_all(private_ + "teardown", ec);
        log("HeadlessHost: kept the writable folder %s", writable_.c_str());
    } else {
        std::filesystem::remove_all(private_, ec);
    }
    if (ec) log("HeadlessHost: could not remove %s (%s)", private_.c_str(), ec.message().c_str());
}

void HeadlessHost::makeFolders() {
    std::error_code ec;
    // On an error the path comes back empty and would turn into the root, so the next line
    // replaces it.
    std::string base = withSlash(std::filesystem::temp_directory_path(ec).string());
    if (ec) base = "/tmp/";
    std::string pattern = base + "tandrel-host-XXXXXX";
    // mkdtemp() writes the final name over the X's in place, so it needs a buffer of its own that
    // ends in a null byte.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) {
        private_ = withSlash(buf.data());
    } else {
        // Without a temporary folder the host still runs, in one of its own making.
        private_ = base + "tandrel-host-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "/";
        log("HeadlessHost: mkdtemp failed; using %s", private_.c_str());
    }
    writable_ = options_.writablePath.empty() ? private_ + "writable/" : withSlash(options_.writablePath);
    std::filesystem::create_directories(writable_, ec);
    std::filesystem::create_directories(private_ + "teardown", ec);
    if (ec)
        log("HeadlessHost: could not create folders under %s (%s)", private_.c_str(), ec.message().c_str());
    // Both stay the same for the host's whole life, which is how saved values pass from one boot
    // to the next.
    storeFile_ = writable_ + "settings.store";
    scratchStore_ = private_ + "teardown/settings.store";
}

void HeadlessHost::writePresets() {
    // Without presets no store is opened here, so the first boot finds a file only if the caller's
    // folder already holds one.
    if (options_.store.empty()) return;
    // Through the store itself, so the file is in its own format; then the "process" that wrote it
    // is gone before the game's starts.
    Store::open(storeFile_);
    putPresets();
    Store::kill();
}

// Writes to whichever store is open: writePresets() opens one for it, while boot() calls it on the
// store the game is using.
void HeadlessHost::putPresets() {
    Store& store = Store::instance();
    for (const StorePreset& p : options_.store) {
        switch (p.value.kind) {
            case Store::Value::Bool:
                store.setBool(p.key, p.value.b);
                break;
            case Store::Value::Int:
                store.setInt(p.key, p.value.i);
                break;
            case Store::Value::Float:
                store.setFloat(p.key, p.value.f);
                break;
        }
    }
    // Store::kill() drops what was not flushed, and writePresets() calls it right after this.
    store.flush();
}

// Starts one device process, at first and again on each restart. The screen, files, store, random
// numbers and shell are all in place before the entry function runs, since the game may use them
// from its first line.
void HeadlessHost::boot() {
    Engine& engine = Engine::instance();
    engine.setDeviceFrameSize(options_.frameSize);

    Files& files = Files::instance();
    files.setDefaultRoot(options_.assetRoot);
    files.setPackRoot(options_.packRoot);
    files.setWritablePath(writable_);
    Store::open(storeFile_);

    // Seed and script are set again at each boot, so a restarted game draws the same numbers as a
    // first one.
    e2d::srand(options_.randomSeed);
    if (options_.randomScript.empty())
        RandomScript::clear();
    else
        RandomScript::set(options_.randomScript);

    // Stands for an app that finds a view already made when it launches.
    if (options_.existingView) engine.setView(View::create(options_.existingViewName));

    // A process that starts is in front, its sound not held; the audio stand-in ends its one-shot
    // effects on frame time.
    Audio::instance().setOutputPaused(false);
    // Added at each boot, because the engine is reset when a process ends.
    engine.addFrameHook("audio", [](float dt) { Audio::instance().update(dt); });

    // Late answers of the shell arrive on the stepped clock, each as its own once-callback.
    Shell& shell = Shell::instance();
    shell.setPoster([this](double delay, std::function<void()> task) {
        // The counter only grows, giving host.shell.post.1, host.shell.post.2 and so on, so two
        // answers waiting together do not share a key.
        std::string key = "host.shell.post." + std::to_string(++posts_);
        Engine::instance().scheduler().schedule([task](float) { task(); }, &Shell::instance(),
                                                static_cast<float>(delay), 0, 0, false, key);
    });
    if (options_.deviceShell) installDeviceShell(shell, options_.shellClassPath, options_.deviceShellOptions);
    // After the device shell, so a caller's setup can build on it or replace parts of it.
    if (options_.shellSetup) options_.shellSetup();

    // Set before the entry function, so that even a launch that fails is torn down by kill() or
    // the destructor.
    alive_ = true;
    launched_ = false;
    if (entry_) entry_();
    app_ = App::current();
    if (!app_) {
        log("HeadlessHost: the entry function made no application delegate; nothing launched");
        // The host stays alive but not launched, with no app; background() and foreground() test
        // for that.
        return;
    }
    app_->initContextAttrs();
    launched_ = app_->onLaunch();
    if (!launched_) log("HeadlessHost: the launch handler answered false");
    // On a fresh install the launch handler may write its own first settings over the presets, so
    // they are put once more. On later boots the values the game saved must stand.
    if (options_.presetsOverFirstRun && firstBoot_ && !options_.store.empty()) putPresets();
    firstBoot_ = false;
    // The first scene is only a pending switch after the launch. Applying it now lets callers find
    // nodes before a frame has been stepped.
    engine.applyPendingSwitch();
}

void HeadlessHost::endProcess() {
    // Values not flushed die with the process; whatever its teardown still writes lands in a
    // scratch file, never in the device's store.
    Store::kill();
    Store::open(scratchStore_);
    Engine::instance().reset();
    // Runs what was registered for the process's end, the release of an adopted app among it, so
    // the pointer in app_ is cleared below.
    Lifetime::endProcess();
    // A service woken by the teardown may have made engine objects again.
    Engine::instance().reset();
    Store::kill();
    RandomScript::clear();
    renderer_.reset();  // a new process draws with fresh caches
    app_ = nullptr;
    alive_ = false;
    launched_ = false;
}

// --- the screen ---

SoftwareRenderer& HeadlessHost::renderer() {
    // Made at the first shot and kept for later ones, so runs without pictures do not pay for it;
    // endProcess() drops it.
    if (!renderer_) renderer_ = std::make_unique<SoftwareRenderer>();
    return *renderer_;
}

// Draws the scene as it stands and steps nothing, so taking a shot does not move the game's time.
Image HeadlessHost::screenshot() {
    SoftwareRenderer& r = renderer();
    if (!r.renderFrame()) log("HeadlessHost: no frame drawn for the screenshot; the last one is given");
    return r.screenshot();
}

// False when there is no picture or when the encoder could not write the file; in the first case
// the path is left untouched.
bool HeadlessHost::savePng(const std::string& path) {
    Image shot = screenshot();
    if (shot.empty()) {
        log("HeadlessHost: nothing to write to %s", path.c_str());
        return false;
    }
    return ImageCodec::writePng(path, shot);
}

void HeadlessHost::kill() {
    // Makes a second kill harmless, and lets restart() follow a kill() or a child killed at a
    // store write.
    if (!alive_) return;
    endProcess();
}

// Boots with the same options and folders. What the game had flushed is there again; the rest is
// lost.
void HeadlessHost::restart() {
    kill();
    boot();
}

void HeadlessHost::adoptApp(std::unique_ptr<App> app) {
    // The old delegate goes only after the new one is kept, as on a device.
    std::unique_ptr<App> old = std::move(adoptedApp());
    adoptedApp() = std::move(app);
    old.reset();
    if (!g_adoptRegistered) {
        g_adoptRegistered = true;
        Lifetime::atProcessEnd([] {
            // Cleared so that an app adopted in the next process registers the callback afresh.
            g_adoptRegistered = false;
            adoptedApp().reset();
        });
    }
}

// Like a phone, the device holds its sound still while the app is in the background.
void HeadlessHost::background() {
    Audio::instance().setOutputPaused(true);
    if (app_) app_->onEnterBackground();
}

void HeadlessHost::foreground() {
    Audio::instance().setOutputPaused(false);
    if (app_) app_->onEnterForeground();
}

void HeadlessHost::setLanguage(int language) {
    // boot() does not set the language, so a change made here also holds after a restart.
    App::setCurrentLanguage(language);
}

// --- time ---

float HeadlessHost::frameTime() const {
    return static_cast<float>(Engine::instance().frameInterval());
}

unsigned long HeadlessHost::frames() const {
    return Engine::instance().frames();
}

void HeadlessHost::step(int frames) {
    Engine& engine = Engine::instance();
    for (int i = 0; i < frames; ++i) {
        // Asked anew for each frame, because the game may change its frame interval while it runs.
        float dt = frameTime();
        // Moved before the engine's step, so code in this frame reads the time at the frame's end.
        // The system clock moves by itself and is left alone.
        if (WallClock::isFixed()) WallClock::advance(dt);
        engine.step(dt);
    }
}

namespace {
int frameCount(double seconds, float dt) {
    // Written as "not greater than" so that a NaN is caught as well as zero and negative values.
    if (!(seconds > 0) || !(dt > 0)) return 0;
    // To the nearest frame: at 1/60 s, 0.5 s gives 30 frames and 0.005 s gives none.
    double n = std::round(seconds / dt);
    // Casting a double too large for an int is undefined, so the count is capped just below that
    // limit.
    return n > 2e9 ? 2000000000 : static_cast<int>(n);
}
}  // namespace

void HeadlessHost::advance(double seconds) {
    step(frameCount(seconds, frameTime()));
}

// The condition is tested before each frame and once more after the last. One that already holds
// costs no frame, and a limit of 0 still tests once.
bool HeadlessHost::runUntil(const std::function<bool()>& done, double limitSeconds) {
    if (!done) return false;
    int limit = frameCount(limitSeconds, frameTime());
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        step(1);
    }
    return done();
}

void HeadlessHost::advanceWallClock(double seconds) {
    // No frame runs, so the game sees the jump at its next step.
    WallClock::advance(seconds);
}

// --- input ---

void HeadlessHost::touch(TouchPhase phase, Vec2 point, int id) {
    Engine::instance().dispatcher().dispatchTouch(phase, id, point);
}

// Both phases go out at once, with no frame between them. Effects that take time need a step()
// afterwards.
void HeadlessHost::tap(Vec2 point, int id) {
    touch(TouchPhase::Began, point, id);
    touch(TouchPhase::Ended, point, id);
}

bool HeadlessHost::tap(const Node* node, int id) {
    if (!node) {
        log("HeadlessHost: tap on no node skipped");
        return false;
    }
    // The touch goes through the dispatcher at the middle of the box, so a node lying over that
    // point may take it. The answer true says the touch was sent, not that this node reacted.
    Rect box = worldBox(node);
    tap(Vec2(box.midX(), box.midY()), id);
    return true;
}

bool HeadlessHost::tap(const std::string& name, int id) {
    Node* node = find(name);
    if (!node) {
        log("HeadlessHost: tap on \"%s\" skipped, no such node in the running scene", name.c_str());
        return false;
    }
    return tap(node, id);
}

void HeadlessHost::drag(Vec2 from, Vec2 to, int steps, int id) {
    // At least one move is sent, so the drag reaches its goal even when asked for no steps.
    if (steps < 1) steps = 1;
    touch(TouchPhase::Began, from, id);
    for (int i = 1; i <= steps; ++i) {
        // One frame passes before each move. From x 0 to 100 in 4 steps, the moves land on 25, 50,
        // 75 and 100 and take 4 frames.
        step(1);
        float t = static_cast<float>(i) / static_cast<float>(steps);
        // The last move uses the goal itself, free of rounding.
        Vec2 p = i == steps ? to : from + (to - from) * t;
        touch(TouchPhase::Moved, p, id);
    }
    touch(TouchPhase::Ended, to, id);
}

bool HeadlessHost::drag(const Node* node, Vec2 to, int steps, int id) {
    if (!node) {
        log("HeadlessHost: drag of no node skipped");
        return false;
    }
    Rect box = worldBox(node);
    // The starting point is read once; the node may move along during the drag without changing
    // the path.
    drag(Vec2(box.midX(), box.midY()), to, steps, id);
    return true;
}

Vec2 HeadlessHost::toDesign(Vec2 pixel) const {
    Engine& engine = Engine::instance();
    // Pixels count y from the top and design points from the bottom. Without a view on a screen
    // 640 high, pixel y 100 becomes 540.
    if (View* view = engine.view()) return view->toDesign(pixel);
    // No view yet: pixels are design points, with y turned up.
    return Vec2(pixel.x, engine.deviceFrameSize().height - pixel.y);
}

// Pressed and released within the same frame, like a tap.
void HeadlessHost::pressKey(int code) {
    EventDispatcher& dispatcher = Engine::instance().dispatcher();
    dispatcher.dispatchKey(code, true);
    dispatcher.dispatchKey(code, false);
}

// --- find ---

Node* HeadlessHost::findIn(const Node* root, const std::string& name) {
    return root ? root->findByName(name) : nullptr;
}

std::vector<Node*> HeadlessHost::findAllIn(const Node* root, const std::string& name) {
    std::vector<Node*> out;
    if (root) root->findAllByName(name, out);
    return out;
}

Node* HeadlessHost::find(const std::string& name) const {
    return findIn(runningScene(), name);
}

std::vector<Node*> HeadlessHost::findAll(const std::string& name) const {
    return findAllIn(runningScene(), name);
}

Node* HeadlessHost::findInStack(const std::string& name) const {
    // The running scene has the first say, so a name used in several scenes gives the node in
    // front.
    if (Node* found = find(name)) return found;
    // Then the covered scenes, the one just below the running scene first.
    const auto& stack = Engine::instance().scenes();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (Node* found = findIn(*it, name)) return found;
    return nullptr;
}

// --- widgets ---

namespace {

// find(name) for the widget readers: a miss is logged once per read.
Node* named(const HeadlessHost& host, const std::string& name, const char* what) {
    // The miss is logged here and null is passed on, so the readers that take a node must accept
    // null.
    Node* node = host.find(name);
    if (!node) log("HeadlessHost: %s of \"%s\": no such node in the running scene", what, name.c_str());
    return node;
}

}  // namespace

bool HeadlessHost::drag(const std::string& name, Vec2 to, int steps, int id) {
    Node* node = find(name);
    if (!node) {
        log("HeadlessHost: drag of \"%s\" skipped, no such node in the running scene", name.c_str());
        return false;
    }
    return drag(node, to, steps, id);
}

// A cast of null gives null, so a missing node falls through all the tests and reads as empty
// text, like a node that shows none.
std::string HeadlessHost::text(const Node* node) {
    if (auto* t = dynamic_cast<const ui::Text*>(node)) return t->string();
    if (auto* a = dynamic_cast<const ui::AtlasText*>(node)) return a->string();
    if (auto* b = dynamic_cast<const ui::Button*>(node)) return b->titleText();
    return std::string();
}

std::string HeadlessHost::text(const std::string& name) const {
    return text(named(*this, name, "text"));
}

std::string HeadlessHost::picturePath(const Node* node) {
    if (auto* i = dynamic_cast<const ui::ImageView*>(node)) return i->picturePath();
    // The picture of the button's normal state, whatever state it is in.
    if (auto* b = dynamic_cast<const ui::Button*>(node)) return b->normalPicturePath();
    if (auto* l = dynamic_cast<const ui::LoadingBar*>(node)) return l->picturePath();
    if (auto* a = dynamic_cast<const ui::AtlasText*>(node)) return a->charMapPath();
    if (auto* s = dynamic_cast<const Sprite*>(node))
        return s->texture() ? s->texture()->path() : std::string();
    return std::string();
}

std::string HeadlessHost::picturePath(const std::string& name) const {
    return picturePath(named(*this, name, "picture"));
}

float HeadlessHost::percent(const Node* node) {
    auto* bar = dynamic_cast<const ui::LoadingBar*>(node);
    // Zero is a real reading, so -1 marks a node that is missing or is no loading bar.
    return bar ? bar->percent() : -1.0f;
}

float HeadlessHost::percent(const std::string& name) const {
    return percent(named(*this, name, "percent"));
}

bool HeadlessHost::isEffectivelyVisible(const std::string& name) const {
    return isEffectivelyVisible(named(*this, name, "visibility"));
}

std::vector<ui::Widget*> HeadlessHost::listItems(const Node* node) {
    auto* list = dynamic_cast<const ui::ListView*>(node);
    // A node that is no list gives the same answer as a list without items.
    return list ? list->items() : std::vector<ui::Widget*>();
}

std::vector<ui::Widget*> HeadlessHost::listItems(const std::string& name) const {
    return listItems(named(*this, name, "list items"));
}

std::string HeadlessHost::playingAnimation(const Node* node) {
    Timeline* timeline = node ? Timeline::runningOn(node) : nullptr;
    // A timeline that is attached but paused or finished counts as playing nothing.
    return timeline && timeline->isPlaying() ? timeline->currentAnimation() : std::string();
}

std::string HeadlessHost::playingAnimation(const std::string& name) const {
    return playingAnimation(named(*this, name, "animation"));
}

// --- observe ---

Scene* HeadlessHost::runningScene() const {
    return Engine::instance().runningScene();
}
std::size_t HeadlessHost::sceneCount() const {
    return Engine::instance().sceneCount();
}
bool HeadlessHost::hasPendingSwitch() const {
    return Engine::instance().hasPendingSwitch();
}
bool HeadlessHost::isLoopRunning() const {
    return Engine::instance().isLoopRunning();
}
double HeadlessHost::frameInterval() const {
    return Engine::instance().frameInterval();
}
bool HeadlessHost::statsShown() const {
    return Engine::instance().statsShown();
}
bool HeadlessHost::hasView() const {
    return Engine::instance().view() != nullptr;
}

std::string HeadlessHost::viewName() const {
    View* view = Engine::instance().view();
    return view ? view->name() : std::string();
}

Size HeadlessHost::designSize() const {
    return Engine::instance().winSize();
}

Vec2 HeadlessHost::worldPosition(const Node* node) {
    if (!node) return Vec2();
    Node* parent = node->parent();
    // A node's position is given in its parent's space, so the parent's transform is the one to
    // use. A node without a parent is already in world space.
    return parent ? parent->toWorld(node->position()) : node->position();
}

Rect HeadlessHost::worldBox(const Node* node) {
    if (!node) return Rect();
    Node* parent = node->parent();
    // The bounding box too is in the parent's space; using the node's own transform would apply
    // its position twice.
    return parent ? parent->worldTransform().apply(node->boundingBox()) : node->boundingBox();
}

bool HeadlessHost::isEffectivelyVisible(const Node* node) {
    // Asks about the whole tree above the node, so a visible child of a hidden parent answers
    // false.
    return node && node->isVisibleInTree();
}

std::uint8_t HeadlessHost::displayedOpacity(const Node* node) {
    return node ? node->displayedOpacity() : 0;
}

}  // namespace e2d::host
