/*
 * Drives the process-wide Files object against real files in a temporary folder. Look-ups are
 * checked by comparing the full path that comes back, so a test sees which of several same-named
 * files won. The tests cover the order of search paths, asset root and pack, then whole-file
 * reads, the writable folder and replacing writes. Roots, search paths and the log capture outlive
 * a single test, so the fixture saves and resets them around each one.
 */
#include "engine/storage/Files.h"

#include "TempDir.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using e2d::Files;
using e2d::LogCapture;
using e2d::testing::TempDir;

class FilesTest : public ::testing::Test {
  protected:
    // The two roots are saved before anything is changed. reset() drops the search paths but keeps
    // the default root, so the root has to be set separately.
    void SetUp() override {
        savedRoot_ = files().defaultRoot();
        savedPack_ = files().packRoot();
        files().setPackRoot("");
        files().reset();
        files().setDefaultRoot(tmp_.path());
        files().setWritablePath(tmp_ / "writable");
        LogCapture::clear();
    }
    // Runs while tmp_ still exists; the folder goes only when the fixture is destroyed. The empty
    // writable path returns Files to its default folder, so no later test writes into a deleted
    // one.
    void TearDown() override {
        files().reset();
        files().setDefaultRoot(savedRoot_);
        files().setPackRoot(savedPack_);
        files().setWritablePath("");
    }
    static Files& files() { return Files::instance(); }
    TempDir tmp_;
    std::string savedRoot_, savedPack_;
};

// Start-up puts "res" in front, then "res_cn" in front of it for a Chinese system.
TEST_F(FilesTest, LookUpFollowsTheSearchPathsThenTheDefaultRoot) {
    // both.txt exists in both folders and root.txt only in the root itself, so each expected path
    // below can come from one place only.
    tmp_.write("res_cn/both.txt", "cn");
    tmp_.write("res/both.txt", "res");
    tmp_.write("res/only-res.txt", "r");
    tmp_.write("res/sub/deep.txt", "d");
    tmp_.write("root.txt", "root");
    tmp_.write("res/folder/x", "");
    // The flag true inserts at the front, so the folder added last is searched first: res_cn/ and
    // then res/.
    files().addSearchPath("res", true);
    files().addSearchPath("res_cn", true);
    ASSERT_EQ(files().searchPaths(), (std::vector<std::string>{tmp_ / "res_cn/", tmp_ / "res/"}));

    // An empty want means "not found", and the loop derives the expected exists() result from it
    // too.
    struct Case {
        const char* name;
        std::string want;
    };
    const Case cases[] = {
        {"both.txt", tmp_ / "res_cn/both.txt"},
        {"only-res.txt", tmp_ / "res/only-res.txt"},
        {"sub/deep.txt", tmp_ / "res/sub/deep.txt"},
        {"root.txt", tmp_ / "root.txt"},
        {"missing.txt", ""},
        {"Both.txt", ""},  // case-sensitive
        {"BOTH.TXT", ""},
        {"folder", ""},  // folders are not files
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files().fullPath(c.name), c.want) << c.name;
        EXPECT_EQ(files().exists(c.name), !c.want.empty()) << c.name;
    }
    std::string absolute = tmp_ / "res/only-res.txt";
    EXPECT_EQ(files().fullPath(absolute), absolute) << "an existing absolute name passes through";
    EXPECT_EQ(files().fullPath(tmp_ / "res/nothing"), "");
}

// What the build makes from sources sits in the pack, laid out like the asset root: each search
// path inside the root is looked up in the pack right after the root's own folder.
TEST_F(FilesTest, ThePackIsLookedUpAfterEachFolderOfTheAssetRoot) {
    // Look-ups go assets/res_cn, pack/res_cn, assets/res, pack/res, elsewhere, assets, pack.
    // both.txt therefore resolves to assets/res although pack/res has one as well.
    tmp_.write("assets/res_cn/cn.txt", "cn");
    tmp_.write("assets/res/both.txt", "source");
    tmp_.write("assets/res/x/source.txt", "s");
    tmp_.write("pack/res/both.txt", "built");
    tmp_.write("pack/res/sounds/a.ogg", "a");
    tmp_.write("pack/res_cn/cn.txt", "built cn");
    tmp_.write("pack/res_cn/built-cn.txt", "c");
    tmp_.write("pack/top.txt", "t");
    tmp_.write("pack/elsewhere/e.txt", "e");
    tmp_.write("elsewhere/o.txt", "o");
    // Moves the root from the temp folder to assets/ before the relative search paths are added,
    // so they mean assets/res and assets/res_cn.
    files().setDefaultRoot(tmp_ / "assets");
    files().setPackRoot(tmp_ / "pack");
    EXPECT_EQ(files().packRoot(), tmp_ / "pack/");
    files().addSearchPath("res", true);
    files().addSearchPath("res_cn", true);
    // e.txt lies only in pack/elsewhere, so its empty result below shows that this folder gets no
    // counterpart in the pack.
    files().addSearchPath(tmp_ / "elsewhere");  // outside the asset root: not mirrored
    struct Case {
        const char* name;
        std::string want;
    };
    const Case cases[] = {
        {"cn.txt", tmp_ / "assets/res_cn/cn.txt"},
        {"built-cn.txt", tmp_ / "pack/res_cn/built-cn.txt"},
        {"both.txt", tmp_ / "assets/res/both.txt"},  // a file of the repository comes first
        {"sounds/a.ogg", tmp_ / "pack/res/sounds/a.ogg"},
        {"x/source.txt", tmp_ / "assets/res/x/source.txt"},
        {"o.txt", tmp_ / "elsewhere/o.txt"},
        {"e.txt", ""},
        {"top.txt", tmp_ / "pack/top.txt"},
        {"missing.ogg", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(files().fullPath(c.name), c.want) << c.name;

    // The pack is read-only while the game runs: its listing, read at the first look-up, answers
    // until the pack root is set again.
    tmp_.write("pack/res/later.txt", "l");
    // The look-ups in the loop above have already read the listing, so a file added afterwards is
    // not found.
    EXPECT_EQ(files().fullPath("later.txt"), "");
    // Setting the same path again is enough to have the listing read anew.
    files().setPackRoot(tmp_ / "pack");
    EXPECT_EQ(files().fullPath("later.txt"), tmp_ / "pack/res/later.txt");

    // The search paths are still in place here; the two names vanish because they exist only in
    // the pack.
    files().setPackRoot("");
    EXPECT_EQ(files().fullPath("sounds/a.ogg"), "") << "no pack";
    EXPECT_EQ(files().fullPath("top.txt"), "");
}

TEST_F(FilesTest, AMissingSearchPathFolderJustFallsThrough) {
    tmp_.write("res/a.txt", "A");
    files().addSearchPath("res", true);
    // The absent folder is searched first, so the read succeeds only if the look-up goes on to
    // res/.
    files().addSearchPath("res_cn", true);  // no such folder
    EXPECT_EQ(files().readText("a.txt"), "A");
}

TEST_F(FilesTest, SearchPathListKeepsOneOfEachAndResetClearsIt) {
    files().addSearchPath("a");
    files().addSearchPath("b");
    files().addSearchPath("a", true);  // already listed: stays second
    files().addSearchPath("/abs/dir");
    // Relative entries come back joined to the default root, absolute ones as given, and each ends
    // in one slash: "y/" below does not become "y//".
    EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{tmp_ / "a/", tmp_ / "b/", "/abs/dir/"}));
    // Replaces the whole list; a/, b/ and /abs/dir/ are gone afterwards.
    files().setSearchPaths({"x", "y/"});
    EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{tmp_ / "x/", tmp_ / "y/"}));

    files().reset();
    EXPECT_TRUE(files().searchPaths().empty());
    EXPECT_EQ(files().defaultRoot(), tmp_.path()) << "the root stays";

    files().addSearchPath("res");
    e2d::Lifetime::endProcess();
    EXPECT_TRUE(files().searchPaths().empty()) << "a restart drops the search paths";
    EXPECT_EQ(files().writablePath(), tmp_ / "writable/") << "the writable folder stays";
}

TEST_F(FilesTest, ReadsWholeFilesAndMissingOnesGiveEmptyWithALogLine) {
    // The length 6 is needed because a string built from the literal alone would stop at the NUL
    // after "a". The \r\n shows that line ends are not translated.
    std::string binary("a\0b\r\n\xff", 6);
    tmp_.write("config/t.json", "[{\"ID\":1}]\n");
    tmp_.write("bin.dat", binary);
    EXPECT_EQ(files().readText("config/t.json"), "[{\"ID\":1}]\n");
    EXPECT_EQ(files().readText("bin.dat"), binary);
    // Filled beforehand, so a read that appended instead of replacing would fail the comparison.
    std::vector<unsigned char> bytes{1, 2, 3};
    ASSERT_TRUE(files().readBytes("bin.dat", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);

    // Sizes either side of the first read's 64 KB, read whole through a name and a full path.
    for (std::size_t size :
         {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, std::size_t{300001}}) {
        std::string big(size, '\0');
        // The i / 251 term keeps 64 KB blocks from looking alike: byte 0 is 0, while byte 65536 is
        // 0 + 261, which is 5 in a char. A block that was repeated or misplaced would show.
        for (std::size_t i = 0; i < size; ++i) big[i] = static_cast<char>(i * 7 + i / 251);
        tmp_.write("big.dat", big);
        EXPECT_EQ(files().readText("big.dat"), big) << size;
        // Size 0 must return true as well: an empty file is a successful read, unlike a missing
        // one.
        ASSERT_TRUE(files().readBytes(files().fullPath("big.dat"), bytes)) << size;
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == big) << size;
    }

    EXPECT_EQ(files().readText("config/none.json"), "");
    // The vector still holds the last big file here, so a failed read has to clear it.
    EXPECT_FALSE(files().readBytes("config/none.json", bytes));
    EXPECT_TRUE(bytes.empty());
    // One line for each of the two failed reads.
    EXPECT_EQ(LogCapture::count("config/none.json"), 2);
}

TEST_F(FilesTest, WritablePathIsCreatedAndEndsWithASlash) {
    files().setWritablePath(tmp_ / "deep/er/folder");
    std::string w = files().writablePath();
    EXPECT_EQ(w, tmp_ / "deep/er/folder/");
    EXPECT_TRUE(std::filesystem::is_directory(w));

    const char* old = std::getenv("E2D_WRITABLE_PATH");
    // Copied at once, because setenv may invalidate the pointer from getenv. Afterwards old serves
    // only as a null check, which tells an unset variable from an empty one.
    std::string saved = old ? old : "";
    ::setenv("E2D_WRITABLE_PATH", (tmp_ / "from-env").c_str(), 1);
    files().setWritablePath("");
    EXPECT_EQ(files().writablePath(), tmp_ / "from-env/") << "\"\" goes back to the default";
    if (old)
        ::setenv("E2D_WRITABLE_PATH", saved.c_str(), 1);
    else
        ::unsetenv("E2D_WRITABLE_PATH");
}

TEST_F(FilesTest, WriteBytesReplacesTheFileWholeAndReportsFailure) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    std::string target = tmp_ / "photo.jpg";
    // Longer than the new content, so a write that did not shorten the file would leave a tail
    // behind.
    tmp_.write("photo.jpg", "old content that is longer");
    ASSERT_TRUE(files().writeBytes(target, "new", 3));
    EXPECT_EQ(TempDir::read(target), "new");

    ASSERT_TRUE(files().writeBytes("photo_1.jpg", "\xff\xd8", 2)) << "relative: under the writable folder";
    EXPECT_EQ(TempDir::read(tmp_ / "writable/photo_1.jpg"), "\xff\xd8");

    // Looks only at the top of the temp folder, where photo.jpg was replaced, for temporary files
    // left by the write.
    int leftovers = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp_.path()))
        if (e.path().filename().string().find(".tmp") != std::string::npos) ++leftovers;
    EXPECT_EQ(leftovers, 0);

    // A missing parent folder is not created, and an empty name is refused. Each failure logs one
    // line, which makes the count of 2.
    EXPECT_FALSE(files().writeBytes(tmp_ / "no/such/folder/x", "x", 1));
    EXPECT_FALSE(files().writeBytes("", "x", 1));
    EXPECT_EQ(LogCapture::count("Files: writ"), 2);
}

}  // namespace
