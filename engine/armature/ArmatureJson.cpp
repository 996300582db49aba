/*
 * Turns the JSON of an armature file into ArmatureData objects plus a list of atlas files. Both
 * entry points parse and then share readDocument(), which reads armature by armature: bones first,
 * then movements, because tracks refer to bones by index. Unusable parts are mostly skipped with a
 * warning and the rest is kept. Reading fails only when the text does not parse or no armature is
 * left.
 */
#include "engine/armature/ArmatureJson.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/textures/AssetJson.h"

namespace e2d {

namespace {

constexpr const char* kWho = "ArmatureJson";
constexpr int kMaxBones = 256;
// Whole numbers are read through a float, which holds them exactly up to 16777216, so this limit
// loses nothing.
constexpr int kMaxFrames = 1000000;

// Accepts a number only when it is in range and has no fraction: 12.0 passes, 2.5 does not. On
// failure `out` keeps its value, which callers use as a default.
bool readWhole(const rapidjson::Value& object, const char* key, int low, int high, int& out) {
    float v = 0;
    if (!AssetJson::number(object, key, v)) return false;
    // The range is checked before the cast because turning a float too large for an int into one
    // is undefined.
    if (v < low || v > high || v != static_cast<float>(static_cast<int>(v))) return false;
    out = static_cast<int>(v);
    return true;
}

// The pose fields an object gives, over `pose`; a value of the wrong shape keeps what was there.
void readPose(const rapidjson::Value& o, ArmatureData& data, ArmatureData::Pose& pose) {
    AssetJson::number(o, "x", pose.x);
    AssetJson::number(o, "y", pose.y);
    AssetJson::number(o, "rotation", pose.rotation);
    AssetJson::number(o, "scaleX", pose.scaleX);
    AssetJson::number(o, "scaleY", pose.scaleY);
    // Read into a copy so that the limits apply before the pose changes: 300 becomes 255.
    float opacity = pose.opacity;
    if (AssetJson::number(o, "opacity", opacity)) pose.opacity = std::clamp(opacity, 0.0f, 255.0f);
    readWhole(o, "z", -100000, 100000, pose.z);
    // A missing picture keeps the one already in the pose, while an empty name clears it to -1. A
    // new name is added to the armature's list.
    std::string picture;
    if (AssetJson::string(o, "picture", picture))
        pose.picture = picture.empty() ? -1 : data.pictureIndex(picture);
}

// Bones are taken in file order and a parent must already be there, so a parent's index is always
// lower than its child's and no cycle can arise.
void readBones(const rapidjson::Value& list, ArmatureData& data, const std::string& path) {
    for (const rapidjson::Value& b : list.GetArray()) {
        if (!b.IsObject()) continue;
        ArmatureData::Bone bone;
        std::string parent;
        if (!AssetJson::string(b, "name", bone.name) || bone.name.empty() || data.findBone(bone.name) >= 0) {
            logWarning("%s: \"%s\" armature \"%s\": a bone without a name or with a taken one skipped", kWho,
                       path.c_str(), data.name().c_str());
            continue;
        }
        if (AssetJson::string(b, "parent", parent) && !parent.empty()) {
            // A skipped bone is never added, so bones that name it as their parent are skipped in
            // turn.
            bone.parent = data.findBone(parent);
            if (bone.parent < 0) {
                logWarning("%s: \"%s\" bone \"%s\": no parent \"%s\" before it; skipped", kWho, path.c_str(),
                           bone.name.c_str(), parent.c_str());
                continue;
            }
        }
        // Checked after name and parent, so the warning appears only when a bone that could have
        // been used is dropped.
        if (data.bones().size() >= static_cast<std::size_t>(kMaxBones)) {
            logWarning("%s: \"%s\" armature \"%s\": more than %d bones; the rest skipped", kWho, path.c_str(),
                       data.name().c_str(), kMaxBones);
            return;
        }
        // The pose is read last, so a skipped bone leaves no picture behind in the list.
        readPose(b, data, bone.setup);
        data.addBone(std::move(bone));
    }
}

// Always returns a movement, an empty one if need be, so that positions in the armature's list
// match those in the file for callers that play by index.
ArmatureData::Movement readMovement(const rapidjson::Value& m, ArmatureData& data, const std::string& path,
                                    std::size_t index) {
    ArmatureData::Movement out;
    if (!m.IsObject() || !AssetJson::string(m, "name", out.name)) {
        logWarning("%s: \"%s\" armature \"%s\": movement %zu has no name; kept empty", kWho, path.c_str(),
                   data.name().c_str(), index);
        return out;
    }
    AssetJson::boolean(m, "loop", out.loop);
    int lastKey = 0;
    if (const rapidjson::Value* bones = AssetJson::member(m, "bones"); bones && bones->IsObject()) {
        for (auto it = bones->MemberBegin(); it != bones->MemberEnd(); ++it) {
            const std::string boneName = it->name.GetString();
            int bone = data.findBone(boneName);
            // Also catches a known bone whose value is not an array.
            if (bone < 0 || !it->value.IsArray()) {
                logWarning("%s: \"%s\" movement \"%s\": keys of an unknown bone \"%s\" skipped", kWho,
                           path.c_str(), out.name.c_str(), boneName.c_str());
                continue;
            }
            ArmatureData::Track track;
            track.bone = bone;
            for (const rapidjson::Value& k : it->value.GetArray()) {
                ArmatureData::Key key;
                // Without a frame a key has no place in time, so there is no default to fall back
                // on.
                if (!k.IsObject() || !readWhole(k, "frame", 0, kMaxFrames, key.frame)) {
                    logWarning("%s: \"%s\" movement \"%s\": a key of \"%s\" without a usable frame skipped",
                               kWho, path.c_str(), out.name.c_str(), boneName.c_str());
                    continue;
                }
                AssetJson::boolean(k, "tween", key.tween);
                // A key starts from the bone's setup pose, not from the key before it. With a
                // setup x of 10, a key that gives only a rotation has x 10, even if the previous
                // key moved x to 50.
                key.pose = data.bones()[static_cast<std::size_t>(bone)].setup;
                readPose(k, data, key.pose);
                // Counts usable keys over all the movement's bones, which gives its length when
                // the file states none.
                lastKey = std::max(lastKey, key.frame);
                track.keys.push_back(key);
            }
            // Keeps the rule that a track has at least one key.
            if (track.keys.empty()) continue;
            // Keys may stand in the file in any order. The stable sort leaves keys of the same
            // frame as the file lists them.
            std::stable_sort(
                track.keys.begin(), track.keys.end(),
                [](const ArmatureData::Key& a, const ArmatureData::Key& b) { return a.frame < b.frame; });
            out.tracks.push_back(std::move(track));
        }
    }
    out.frames = lastKey;
    // A stated length wins over the last key, longer or shorter: with a last key at 30, 40 gives
    // 40 and 20 gives 20. A bad one such as 2.5 falls back to 30.
    if (AssetJson::member(m, "frames") && !readWhole(m, "frames", 0, kMaxFrames, out.frames)) {
        logWarning(
            "%s: \"%s\" movement \"%s\": frames is not a whole number from 0 to %d; its last key (%d) it is",
            kWho, path.c_str(), out.name.c_str(), kMaxFrames, lastKey);
        out.frames = lastKey;
    }
    return out;
}

// Gives an empty Ref for an armature that cannot be used, and the caller passes over it.
Ref<ArmatureData> readArmature(const rapidjson::Value& a, const std::string& path) {
    std::string name;
    if (!a.IsObject() || !AssetJson::string(a, "name", name) || name.empty()) {
        logWarning("%s: \"%s\": an armature without a name skipped", kWho, path.c_str());
        return Ref<ArmatureData>();
    }
    Ref<ArmatureData> data(ArmatureData::create(name, path));
    float fps = 60;
    // Asking for the member first tells a missing rate, which quietly means 60, from a bad one,
    // which is logged. Zero is refused because Movement::seconds() divides by the rate.
    if (AssetJson::member(a, "frameRate")) {
        if (AssetJson::number(a, "frameRate", fps) && fps > 0 && fps <= 1000)
            data->setFrameRate(fps);
        else
            logWarning("%s: \"%s\" armature \"%s\": frame rate is not a number from 0 to 1000; 60 it is",
                       kWho, path.c_str(), name.c_str());
    }
    // Must come before the movements: they look up bones by name and copy their setup poses.
    if (const rapidjson::Value* bones = AssetJson::member(a, "bones"); bones && bones->IsArray())
        readBones(*bones, *data, path);
    if (data->bones().empty()) {
        logWarning("%s: \"%s\" armature \"%s\" has no usable bone; skipped", kWho, path.c_str(),
                   name.c_str());
        return Ref<ArmatureData>();
    }
    if (const rapidjson::Value* list = AssetJson::member(a, "movements"); list && list->IsArray()) {
        // Counts every entry of the list, so the number in a warning is the position in the file,
        // from 0.
        std::size_t i = 0;
        for (const rapidjson::Value& m : list->GetArray())
            data->addMovement(readMovement(m, *data, path, i++));
    }
    return data;
}

bool readDocument(const rapidjson::Document& doc, const std::string& path, ArmatureJson::File& out) {
    // Clears what an earlier read left. When this function fails, `out` may still hold atlases,
    // but no armatures.
    out = ArmatureJson::File();
    if (const rapidjson::Value* atlases = AssetJson::member(doc, "atlases"); atlases && atlases->IsArray()) {
        for (const rapidjson::Value& a : atlases->GetArray()) {
            if (a.IsString() && a.GetStringLength() > 0)
                out.atlases.push_back(AssetJson::besideFile(path, a.GetString()));
            else
                logWarning("%s: \"%s\": an atlas that is not a file name skipped", kWho, path.c_str());
        }
    }
    std::set<std::string> names;
    if (const rapidjson::Value* list = AssetJson::member(doc, "armatures"); list && list->IsArray()) {
        for (const rapidjson::Value& a : list->GetArray()) {
            Ref<ArmatureData> data = readArmature(a, path);
            if (!data) continue;
            // Within one file the first armature of a name wins, unlike in the cache, where a
            // later file replaces an earlier one.
            if (!names.insert(data->name()).second) {
                logWarning("%s: \"%s\": a second armature \"%s\" skipped", kWho, path.c_str(),
                           data->name().c_str());
                continue;
            }
            out.armatures.push_back(data);
        }
    }
    if (out.armatures.empty()) {
        logError("%s: \"%s\" holds no usable armature", kWho, path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// When parsing fails, `out` is left as it was.
bool ArmatureJson::readFile(const std::string& path, File& out) {
    rapidjson::Document doc;
    if (!AssetJson::parseFile(path, doc, kWho)) return false;
    return readDocument(doc, path, out);
}

// Nothing is read from `path` here: it names the source in log lines, is recorded in the armatures
// and is the base for the atlas names.
bool ArmatureJson::readText(const std::string& text, const std::string& path, File& out) {
    rapidjson::Document doc;
    if (!AssetJson::parseText(text, path, doc, kWho)) return false;
    return readDocument(doc, path, out);
}

}  // namespace e2d
