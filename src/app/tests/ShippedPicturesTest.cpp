// Every picture the shipped files name is in the built asset pack, so no built screen shows a
// placeholder: the pictures of the layouts (elements and timeline keys), the tables, the frame
// atlases and effect files (their textures) and the skeleton atlases (their pages).

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/FieldReader.h"
#include "engine/base/Object.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/storage/Files.h"
#include "engine/textures/AssetJson.h"
#include "hosts/headless/HeadlessHost.h"
#include "minigames/MiniGameData.h"
#include "minigames/MiniNames.h"

namespace {

namespace fs = std::filesystem;

// Folders whose pictures are still being drawn; a missing picture there is listed, not failed.
// None now: every folder is drawn. Add one while its pictures are being made.
const std::vector<const char*> kBeingDrawn = {};

// Tables that name their pictures as a folder and a list of stems.
struct PictureList {
    const char* table;
    const char* listKey;
    const char* folderKey;
};
const PictureList kPictureLists[] = {
    {"config/Car.json", "ModelName", "ModelPath"}, {"config/Car.json", "TopName", "ModelPath"},
    {"config/Decoration.json", "Pics", "Path"},    {"config/Module.json", "Pic", "Path"},
    {"config/Props.json", "Pic", "Path"},
};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class ShippedPictures : public ::testing::Test {
  protected:
    // The game's look-up: res/ of the repository, then the build's pack.
    void SetUp() override {
        e2d::Files& files = e2d::Files::instance();
        savedRoot_ = files.defaultRoot();
        savedPack_ = files.packRoot();
        files.setDefaultRoot(E2D_SOURCE_ROOT);
        files.setPackRoot(e2d::host::BootOptions::defaultPackRoot());
        files.setSearchPaths({"res"});
        root_ = std::string(E2D_SOURCE_ROOT) + "/res/";
    }
    void TearDown() override {
        e2d::Files& files = e2d::Files::instance();
        files.reset();
        files.setDefaultRoot(savedRoot_);
        files.setPackRoot(savedPack_);
        e2d::AutoreleasePool::drain();
    }

    // Shipped files under a folder of res/ with one of the endings, as paths the game loads.
    std::vector<std::string> files(const std::string& folder, const std::vector<std::string>& endings) const {
        std::vector<std::string> out;
        if (!fs::is_directory(root_ + folder)) return out;
        for (const auto& entry : fs::recursive_directory_iterator(root_ + folder)) {
            if (!entry.is_regular_file()) continue;
            std::string path = fs::relative(entry.path(), root_).generic_string();
            for (const std::string& e : endings)
                if (endsWith(path, e)) out.push_back(path);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    void name(const std::string& picture, const std::string& by) { named_.insert({picture, by}); }

    // Any string in a layout that ends in ".png" is a picture path.
    void walkLayout(const rapidjson::Value& v, const std::string& file) {
        if (v.IsString()) {
            std::string s = v.GetString();
            if (endsWith(s, ".png")) name(s, file);
        } else if (v.IsObject()) {
            for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) walkLayout(it->value, file);
        } else if (v.IsArray()) {
            for (const auto& item : v.GetArray()) walkLayout(item, file);
        }
    }

    // Strings of a table, lists ("{a,b}") included, that end in ".png".
    void walkTable(const rapidjson::Value& v, const std::string& file) {
        if (v.IsObject()) {
            for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
                if (!it->value.IsString()) {
                    walkTable(it->value, file);
                    continue;
                }
                std::vector<std::string> items = FieldReader::readList(v, it->name.GetString());
                if (items.empty()) items.push_back(it->value.GetString());
                for (const std::string& s : items)
                    if (endsWith(s, ".png")) name(s, file);
            }
        } else if (v.IsArray()) {
            for (const auto& item : v.GetArray()) walkTable(item, file);
        }
    }

    // Every frame an armature's bones show is a frame of one of its atlases.
    void armatureFrames(const rapidjson::Value& doc, const std::string& file) {
        std::set<std::string> frames;
        if (doc.HasMember("atlases") && doc["atlases"].IsArray())
            for (const auto& atlas : doc["atlases"].GetArray()) {
                if (!atlas.IsString()) continue;
                rapidjson::Document plist;
                const std::string path = e2d::AssetJson::besideFile(file, atlas.GetString());
                if (!e2d::AssetJson::parseFile(path, plist, "ShippedPictures") ||
                    !plist.HasMember("frames") || !plist["frames"].IsObject())
                    continue;
                for (auto it = plist["frames"].MemberBegin(); it != plist["frames"].MemberEnd(); ++it)
                    frames.insert(it->name.GetString());
            }
        std::vector<std::string> named;
        collectPictureKeys(doc, named);
        for (const std::string& frame : named)
            if (!frames.count(frame)) missingFrames_ += "\n  " + frame + "  (named by " + file + ")";
    }
    static void collectPictureKeys(const rapidjson::Value& v, std::vector<std::string>& out) {
        if (v.IsObject()) {
            for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
                if (std::string(it->name.GetString()) == "picture" && it->value.IsString() &&
                    it->value.GetStringLength() > 0)
                    out.push_back(it->value.GetString());
                else
                    collectPictureKeys(it->value, out);
            }
        } else if (v.IsArray()) {
            for (const auto& item : v.GetArray()) collectPictureKeys(item, out);
        }
    }

    void collect() {
        for (const std::string& f : files("", {".csb"})) {
            rapidjson::Document doc;
            if (e2d::AssetJson::parseFile(f, doc, "ShippedPictures", false)) walkLayout(doc, f);
        }
        for (const std::string& f : files("Minigames", {".json"})) {
            rapidjson::Document doc;
            if (!e2d::AssetJson::parseFile(f, doc, "ShippedPictures", false)) continue;
            // An armature names frames of its atlases, not files.
            if (doc.IsObject() && doc.HasMember("armatures"))
                armatureFrames(doc, f);
            else
                walkLayout(doc, f);
        }
        for (const std::string& f : files("config", {".json"})) {
            rapidjson::Document doc;
            doc.Parse(e2d::Files::instance().readText(f).c_str());
            if (!doc.HasParseError()) walkTable(doc, f);
        }
        for (const PictureList& list : kPictureLists) {
            rapidjson::Document doc;
            doc.Parse(e2d::Files::instance().readText(list.table).c_str());
            if (doc.HasParseError() || !doc.IsArray()) continue;
            for (const auto& record : doc.GetArray())
                for (const std::string& p : FieldReader::readPictures(record, list.listKey, list.folderKey))
                    name(p, list.table);
        }
        // The mini games name some pictures in code: the games' table, the Chinese copies.
        for (const char* picture : MiniPicture::kNamedInCode) name(picture, "src/minigames");
        for (const MiniGameData* table : {miniGameDatas, miniGameDatasCn})
            for (int i = 0; i < MINI_GAME_COUNT; ++i)
                for (const std::string& p : {table[i].listImage, table[i].nameImage, table[i].previewImage})
                    name(p, "miniGameDatas");
        // Effects and frame atlases name their texture beside themselves.
        for (const std::string& f : files("", {".plist"})) {
            rapidjson::Document doc;
            std::string texture;
            if (e2d::AssetJson::parseFile(f, doc, "ShippedPictures") &&
                e2d::AssetJson::string(doc, "texture", texture))
                name(e2d::AssetJson::besideFile(f, texture), f);
        }
        for (const std::string& f : files("", {".atlas"})) {
            e2d::Ref<e2d::SkeletonAtlas> atlas = e2d::SkeletonAtlas::createFromFile(f);
            if (!atlas) continue;
            for (const auto& page : atlas->pages()) name(page.path, f);
        }
    }

    std::string root_, savedRoot_, savedPack_;
    std::set<std::pair<std::string, std::string>> named_;  // picture, the file naming it
    std::string missingFrames_;                            // armature pictures no atlas holds
};

TEST_F(ShippedPictures, EveryNamedPictureIsInThePack) {
    ASSERT_TRUE(fs::is_directory(e2d::host::BootOptions::defaultPackRoot())) << "no asset pack built";
    collect();
    ASSERT_FALSE(named_.empty()) << "the shipped files name no picture: res/ was not read";

    std::string missing, stillDrawn;
    std::set<std::string> seen;
    for (const auto& entry : named_) {
        const std::string& picture = entry.first;  // a plain name: C++17 lambdas cannot capture bindings
        const std::string& by = entry.second;
        if (e2d::Files::instance().exists(picture)) continue;
        if (!seen.insert(picture).second) continue;
        bool drawing = std::any_of(std::begin(kBeingDrawn), std::end(kBeingDrawn),
                                   [&](const char* folder) { return picture.rfind(folder, 0) == 0; });
        (drawing ? stillDrawn : missing) += "\n  " + picture + "  (named by " + by + ")";
    }
    if (!stillDrawn.empty()) std::printf("Pictures still being drawn:%s\n", stillDrawn.c_str());
    EXPECT_TRUE(missing.empty()) << "Pictures the shipped files name that the pack lacks:" << missing;
    EXPECT_TRUE(missingFrames_.empty()) << "Armature pictures no atlas of theirs holds:" << missingFrames_;
}

}  // namespace
