// The photo pop-up as the child uses it: the camera photographs the screen under the menu with the
// logo, and Share, E-mail and Photos save it and hand it to the shell, one save at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "engine/base/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/shell/Shell.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/Text.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/NavMenuForm.h"
#include "menus/PhotoForm.h"
#include "ui/AlertDialog.h"
#include "ui/UIManager.h"

namespace phototest {
namespace {

namespace fs = std::filesystem;
using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// The stored login date matches the host's default day, 4 March with months counted from 0, so no
// login reward lies over the hall. The first-time guide is off as well.
BootOptions device() {
    BootOptions o;
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    o.presetInt("Enum_SaveID_LoginMonth", 2);
    o.presetInt("Enum_SaveID_LoginDate", 4);
    o.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    return o;
}

// Looked up afresh on each call, so a null result also tells a test that the pop-up has closed.
PhotoForm* photo() {
    return dynamic_cast<PhotoForm*>(UIManager::getInstance()->findForm(WINDOW_ID_PHOTO));
}

// Boots the game headless and leaves it in the hall. A test has to check nav or the result of
// openCamera or openPhoto before going on, since nothing here fails by itself.
struct Game {
    explicit Game(BootOptions options = device()) : host([] { tandrelEntry(nullptr); }, std::move(options)) {
        host.advance(3.0);
        // Panel_2 is the way from the title into the game. If the tap misses, the start delay is
        // skipped and the scene cast below is likely to leave scene and nav null.
        if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
        scene = dynamic_cast<GameScene*>(host.runningScene());
        nav = scene ? scene->getNavForm() : nullptr;
        host.advance(1.0);
    }
    // The menu unfolded, the camera tapped: true once the pop-up is up.
    bool openCamera() {
        // The search is limited to the menu's own nodes, because button names repeat between
        // forms; Btn_Close, for one, is in both the menu and the pop-up.
        if (!host.tap(HeadlessHost::findIn(nav, "Btn_Open"))) return false;
        host.advance(0.6);
        if (!host.tap(HeadlessHost::findIn(nav, "Btn_Capture"))) return false;
        // Stops as soon as the form exists instead of waiting the full second, so a test can still
        // compare the screen with what the camera has just taken.
        return host.runUntil([] { return photo() != nullptr; }, 1.0);
    }
    // The pop-up opened and its buttons popped in.
    PhotoForm* openPhoto() {
        if (!openCamera()) return nullptr;
        host.advance(0.5);
        return photo();
    }

    HeadlessHost host;
    GameScene* scene = nullptr;
    NavMenuForm* nav = nullptr;
};

// The shell calls of the photo, the paths inside the writable folder: "flush photo_1.jpg", "share",
// "email photo_1.jpg".
std::vector<std::string> handedOn(const HeadlessHost& host) {
    // Keeps the order of the calls, which is what the tests compare. With the folder "/w/", the
    // path "/w/photo_1.jpg" becomes "photo_1.jpg", while "/x/a.jpg" becomes "outside:/x/a.jpg" and
    // so cannot match an expected entry.
    std::vector<std::string> out;
    const std::string folder = host.writablePath();
    auto inside = [&](const std::string& path) {
        return path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : "outside:" + path;
    };
    for (const auto& call : e2d::Shell::instance().calls()) {
        if (call.name == "flushCameraEnviroment") out.push_back("flush " + inside(call.args.at(0).s));
        if (call.name == "share") out.push_back("share");
        if (call.name == "sendEmail") out.push_back("email " + inside(call.args.at(0).s));
    }
    return out;
}

// The message the box on top shows, or 0.
int messageShown() {
    // The 0 for "no box" works as long as no message under test has the ID 0.
    auto* box = dynamic_cast<AlertDialog*>(UIManager::getInstance()->findForm(WINDOW_ID_ALERT));
    return box ? box->getMsgID() : 0;
}

// Depth first, the node itself before its children. The node must not be null.
void subtree(e2d::Node* node, std::vector<e2d::Node*>& out) {
    out.push_back(node);
    for (e2d::Node* child : node->children()) subtree(child, out);
}

// The largest difference in one colour channel, with alpha left out: (10, 20, 30) against (12, 70,
// 30) gives 50.
int differs(e2d::Color4B a, e2d::Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(PhotoFormTest, TheCameraPhotographsTheScreenUnderTheMenuWithTheLogoAtTheLowerRight) {
    // The second round opens another form over the hall, which shows that the photo follows the
    // form in front and is not tied to the hall.
    for (const int window : {WINDOW_ID_HALL, WINDOW_ID_SPRAY}) {
        SCOPED_TRACE(window);
        Game g;
        ASSERT_NE(g.nav, nullptr);
        if (window != WINDOW_ID_HALL) {
            g.scene->showWinForm(window);
            g.host.advance(2.5);
        }
        // openCamera and not openPhoto: half a second more of animation would make the screenshot
        // below differ from the photo.
        ASSERT_TRUE(g.openCamera());
        PhotoForm* p = photo();
        ASSERT_EQ(p->getCaptureWindowId(), window);
        ASSERT_NE(p->capture(), nullptr);

        // What lay under the pop-up and the menu at that moment, as the child saw it.
        Form* shown = UIManager::getInstance()->findForm(window);
        // The guide's overlay may be missing and is then null, hence the checks in both loops.
        // Each node is made visible again afterwards, because the pop-up's buttons are tapped
        // later on.
        std::vector<e2d::Node*> over = {g.nav, p, UIManager::getInstance()->findForm(WINDOW_ID_GUIDE)};
        for (e2d::Node* n : over)
            if (n) n->setVisible(false);
        const e2d::Image screen = g.host.screenshot();
        for (e2d::Node* n : over)
            if (n) n->setVisible(true);

        // The visits' nodes are compared, not looked at: some are gone since.
        const std::vector<e2d::Node*>& roots = p->capture()->visitRoots();
        // One visit for the form and one for the logo. The order matters: the logo comes second so
        // that it is drawn over the form.
        ASSERT_EQ(roots.size(), 2u);
        EXPECT_EQ(roots[0], shown);
        e2d::Sprite* logo = p->logo();
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(roots[1], logo);
        EXPECT_EQ(HeadlessHost::picturePath(logo), PhotoForm::kLogoPicture);
        EXPECT_EQ(logo->parent(), nullptr) << "never on the screen";
        std::vector<e2d::Node*> menu;
        // Collects the menu with its whole tree, since a single button of it in the photo would
        // already be wrong.
        subtree(g.nav, menu);
        for (e2d::Node* n : p->capture()->visitedNodes())
            ASSERT_EQ(std::find(menu.begin(), menu.end(), n), menu.end()) << "the menu is not in the photo";

        // Lets the buttons finish popping in before one is tapped.
        g.host.advance(0.5);
        if (window == WINDOW_ID_HALL) {
            ASSERT_TRUE(g.host.savePng(std::string(E2D_TEST_BINARY_DIR) + "/photo_popup.png"));
        }
        ASSERT_TRUE(g.host.tap("Btn_Photos"));
        g.host.advance(2);
        ASSERT_EQ(handedOn(g.host), std::vector<std::string>{"flush photo_1.jpg"});
        std::vector<unsigned char> bytes;
        // Reads the file back from disk, so the checks below cover the JPEG that the shell was
        // given and not an image still in memory.
        ASSERT_TRUE(e2d::Files::instance().readBytes(g.host.writablePath() + "photo_1.jpg", bytes));
        e2d::Image jpeg;
        ASSERT_TRUE(e2d::ImageCodec::decodeJpeg(bytes.data(), bytes.size(), jpeg));
        ASSERT_EQ(jpeg.width(), screen.width());
        ASSERT_EQ(jpeg.height(), screen.height());

        // The logo's box in pixels (rows top down), from its unscaled size.
        const e2d::Size size = logo->contentSize();
        // Half of the scaled size as a factor, so that half * size.width reaches from the centre
        // to the edge.
        const float half = PhotoForm::kLogoScale / 2;
        // The centre sits 0.9 logo widths in from the right edge and one logo height plus 20 up
        // from the bottom.
        const float cx = screen.width() - 0.9f * size.width, cy = size.height + 20;
        const int left = int(cx - half * size.width), right = int(cx + half * size.width);
        // Scene heights count from the bottom and image rows from the top, so both edges are
        // flipped. On a 720 high screen, a logo 100 high at scale 0.8 has cy 120 and covers the
        // rows from 720 - 160 = 560 to 720 - 80 = 640.
        const int top = screen.height() - int(cy + half * size.height),
                  bottom = screen.height() - int(cy - half * size.height);
        EXPECT_GT(left, screen.width() / 2);
        EXPECT_GT(top, screen.height() / 2);
        int outside = 0, outsideSame = 0, inside = 0, insideChanged = 0;
        // Every third pixel of every third row, about a ninth of the picture, is enough for the
        // shares below.
        for (int y = 0; y < screen.height(); y += 3)
            for (int x = 0; x < screen.width(); x += 3) {
                // JPEG is lossy, so equal pixels are not expected. Outside the logo a difference
                // of up to 40 still counts as the same; inside it takes more than 48 to count as
                // changed.
                const int d = differs(jpeg.at(x, y), screen.at(x, y));
                if (x >= left && x < right && y >= top && y < bottom) {
                    ++inside;
                    insideChanged += d > 48;
                } else {
                    ++outside;
                    outsideSame += d <= 40;
                }
            }
        // Of 10000 sampled pixels more than 9900 have to match, which leaves room for noise at
        // hard edges but not for a menu left in the picture.
        EXPECT_GT(outsideSame, outside * 99 / 100) << "the screen itself, without the menu";
        // A fifth is enough, because logo pixels close in colour to the screen behind them do not
        // count as changed.
        EXPECT_GT(insideChanged, inside / 5) << "the logo is stamped in";
    }
}

// Each case taps its buttons with no time passing in between, so the later presses have to queue
// behind the running save. A queued Share or E-mail gets a file of its own, photo_2.jpg, while a
// second Photos press finds the photo saved and just brings up a message.
TEST(PhotoFormTest, EachPressIsServedOnceByItsOwnSaveInTheOrderPressed) {
    const struct {
        const char* what;
        std::vector<const char*> presses;  // tapped before the first save completes
        std::vector<std::string> shell;
        int message;  // the box shown at the end
        // True in the cases with a Photos press; a save made for Share or E-mail does not count as
        // the child's own saved photo.
        bool photoSaved;
    } cases[] = {
        {"share", {"Btn_Share"}, {"flush photo_1.jpg", "share"}, 0, false},
        {"e-mail", {"Btn_Email"}, {"flush photo_1.jpg", "email photo_1.jpg"}, 0, false},
        {"photos twice", {"Btn_Photos", "Btn_Photos"}, {"flush photo_1.jpg"}, 22, true},
        {"share, then photos",
         {"Btn_Share", "Btn_Photos"},
         {"flush photo_1.jpg", "share", "flush photo_2.jpg"},
         0,
         true},
        {"share, then e-mail",
         {"Btn_Share", "Btn_Email"},
         {"flush photo_1.jpg", "share", "flush photo_2.jpg", "email photo_2.jpg"},
         0,
         false},
        {"photos, then share",
         {"Btn_Photos", "Btn_Share"},
         {"flush photo_1.jpg", "flush photo_2.jpg", "share"},
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        PhotoForm* p = g.openPhoto();
        ASSERT_NE(p, nullptr);
        // Drops the calls made while starting and opening, so the list holds what the presses
        // caused.
        e2d::Shell::instance().clearCalls();
        for (const char* button : c.presses) ASSERT_TRUE(g.host.tap(button));
        EXPECT_EQ(p->savedPath(), "photo_1.jpg") << "the first save runs";
        // The press being served is not among the waiting ones: two presses leave 1, a single
        // press leaves 0.
        EXPECT_EQ(p->waitingPresses(), c.presses.size() - 1);
        g.host.advance(0.2);
        EXPECT_EQ(handedOn(g.host), c.shell);
        EXPECT_EQ(messageShown(), c.message);
        EXPECT_EQ(p->photoSaved(), c.photoSaved);
        // An empty path and an empty queue mean the form is idle again and takes the next press.
        EXPECT_TRUE(p->savedPath().empty());
        EXPECT_EQ(p->waitingPresses(), 0u);
    }
}

TEST(PhotoFormTest, AfterAPlainSavePhotosOnlySaysSoWhileShareAndEmailSaveAgain) {
    Game g;
    PhotoForm* p = g.openPhoto();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(g.host.tap("Btn_Photos"));
    g.host.advance(0.2);
    ASSERT_TRUE(p->photoSaved());
    e2d::Shell::instance().clearCalls();
    ASSERT_TRUE(g.host.tap("Btn_Photos"));
    // No file name was asked for, so no second save began. This is also why the e-mail further
    // down gets photo_2.jpg and not photo_3.jpg.
    EXPECT_EQ(e2d::Shell::instance().callCount("getCaptureImgPath"), 0);
    g.host.advance(0.1);
    EXPECT_EQ(messageShown(), PhotoForm::kSavedMessage);
    g.host.advance(0.5);
    // The message box lies over the pop-up and has to go before Btn_Email can be tapped.
    ASSERT_TRUE(g.host.tap("Btn_OK"));
    g.host.advance(0.5);
    ASSERT_TRUE(g.host.tap("Btn_Email"));
    g.host.advance(0.1);
    EXPECT_EQ(handedOn(g.host), (std::vector<std::string>{"flush photo_2.jpg", "email photo_2.jpg"}));
}

TEST(PhotoFormTest, ANameFromTheShellThatIsNotAPlainFileNameWritesNothing) {
    // The process ID keeps test runs going on at the same time out of each other's folders.
    const fs::path base = fs::path(testing::TempDir()) / ("photo_names_" + std::to_string(::getpid()));
    // The writable folder is base/inside, one level down, so that "../escape.jpg" would land in
    // base, where the count of entries sees it. The absolute name points into base for the same
    // reason.
    const struct {
        const char* what;
        std::string name;
        bool saved;
    } cases[] = {
        {"a plain name", "snap.jpg", true},         {"empty", "", false},
        {"up a folder", "../escape.jpg", false},    {"up through a folder", "sub/../../escape.jpg", false},
        {"into a folder", "sub/escape.jpg", false}, {"absolute", (base / "escape.jpg").string(), false},
        {"the folder above", "..", false},          {"the folder itself", ".", false},
        {"a backslash", "..\\escape.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(base);
        fs::create_directories(base / "inside");
        BootOptions options = device();
        // The closing slash is needed because file names are appended to this path as they are.
        options.writablePath = (base / "inside").string() + "/";
        const std::string name = c.name;
        // Makes the shell answer the request for a photo name with this case's name. Both lambdas
        // hold the name by value, so neither depends on the loop's variables.
        options.shellSetup = [name] {
            e2d::Shell::instance().defineStatic(
                BootOptions::kShellClassPath, "getCaptureImgPath", "()Ljava/lang/String;",
                [name](const e2d::ShellArgs&) { return e2d::ShellValue::ofString(name); });
        };
        {
            Game g(options);
            PhotoForm* p = g.openPhoto();
            ASSERT_NE(p, nullptr);
            // Counted once the pop-up is open, so that files the game wrote on its way here do not
            // pass for a photo.
            const auto before =
                std::distance(fs::recursive_directory_iterator(base), fs::recursive_directory_iterator());
            ASSERT_TRUE(g.host.tap("Btn_Share"));
            // Reads as "a path is set exactly when the name is accepted": for snap.jpg empty() is
            // false and saved is true, for ".." it is the other way round.
            EXPECT_TRUE(p->savedPath().empty() != c.saved);
            g.host.advance(0.2);
            const auto after =
                std::distance(fs::recursive_directory_iterator(base), fs::recursive_directory_iterator());
            if (c.saved) {
                EXPECT_TRUE(fs::exists(base / "inside" / name));
                EXPECT_EQ(handedOn(g.host), (std::vector<std::string>{"flush " + name, "share"}));
                EXPECT_EQ(messageShown(), 0);
            } else {
                EXPECT_EQ(after, before) << "no file anywhere";
                EXPECT_TRUE(handedOn(g.host).empty());
                EXPECT_EQ(messageShown(), PhotoForm::kNotSavedMessage);
                EXPECT_TRUE(e2d::LogCapture::contains("not a plain file name"));
                EXPECT_TRUE(p->savedPath().empty()) << "the next press saves again";
            }
        }
        fs::remove_all(base);
    }
}

TEST(PhotoFormTest, CloseAndTheBackKeyShrinkThePopUpAway) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "Close");
        Game g;
        ASSERT_NE(g.openPhoto(), nullptr);
        if (back) {
            g.host.pressBack();
        } else {
            ASSERT_TRUE(g.host.tap(HeadlessHost::findIn(photo(), "Btn_Close")));  // the menu has one too
        }
        // Brackets the closing animation: after 0.25 s the form is still there but smaller, and
        // after 0.35 s it is gone.
        g.host.advance(0.25);
        ASSERT_NE(photo(), nullptr) << "still shrinking";
        EXPECT_LT(HeadlessHost::findIn(photo(), "Img_Capture")->scaleX(), 1.0f);
        g.host.advance(0.1);
        EXPECT_EQ(photo(), nullptr);
        EXPECT_EQ(g.scene->getCurrentForm(), WINDOW_ID_HALL) << "the back key went no further";
    }
}

TEST(PhotoFormTest, APopUpWithoutItsLayoutSavesNothingAndTheBackKeyTakesItAway) {
    // The layout is broken on purpose, so the errors logged for it are expected.
    e2d::ExpectErrors expect;
    Game g;
    // Added after the game has started, so the start itself runs on the ordinary files.
    e2d::Files::instance().addSearchPath(std::string(E2D_FIXTURES) + "/broken_capture", true);
    ASSERT_TRUE(g.openCamera());
    EXPECT_EQ(photo()->capture(), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("gave no layout"));
    // Without a layout there is no button to tap, so the wish goes straight to the form.
    photo()->press(PhotoForm::Wish::Share);
    g.host.advance(0.2);
    EXPECT_TRUE(handedOn(g.host).empty());
    EXPECT_EQ(messageShown(), PhotoForm::kNotSavedMessage);
    g.host.advance(0.5);
    ASSERT_TRUE(g.host.tap("Btn_OK"));
    g.host.advance(0.5);
    g.host.pressBack();
    // No time passes between the key and this check: with no picture to shrink, the form has to go
    // in the same call.
    EXPECT_EQ(photo(), nullptr) << "gone at once, the back key free again";
}

}  // namespace
}  // namespace phototest
