/*
 * Turns a parsed skeleton document into a SkeletonData, one section after another. readFile checks
 * the scale, parses the file and owns the new object until fill succeeds. fill reads bones, slots,
 * skins, events and animations in that order, because later sections name entries of earlier ones
 * and are stored with the indices found for them. Without a usable bone the load stops; a bad
 * entry elsewhere costs just itself. Lengths are scaled once, here, so code that uses the data
 * finds them already in final units.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/textures/AssetJson.h"

namespace e2d {

namespace {

constexpr const char* kWho = "SkeletonJson";

// A helper for optional strings: the result starts empty, and callers test for empty instead of
// asking separately whether the member was there.
std::string text(const rapidjson::Value& object, const char* key) {
    std::string out;
    AssetJson::string(object, key, out);
    return out;
}

// The fallback doubles as the output variable, so what AssetJson::number leaves in it is the
// answer. That lets a caller give the neutral value of a field, such as 1 for a scale and 0 for an
// offset.
float number(const rapidjson::Value& object, const char* key, float fallback) {
    AssetJson::number(object, key, fallback);
    return fallback;
}

// Takes only JSON integers that fit an int. A number written as 2.5 or 3.0 is a double to
// rapidjson and gives the fallback, as a string or an absent member does.
int whole(const rapidjson::Value& object, const char* key, int fallback) {
    const rapidjson::Value* v = AssetJson::member(object, key);
    return v && v->IsInt() ? v->GetInt() : fallback;
}

// "rrggbbaa" or "rrggbb"; white for anything else.
Color4B color(const rapidjson::Value& object, const char* key, const std::string& path,
              const std::string& owner) {
    std::string hex;
    // A colour that is absent is normal and gives the default without a log line; only text that
    // is present but malformed is reported below.
    if (!AssetJson::string(object, key, hex)) return Color4B();
    bool ok = hex.size() == 6 || hex.size() == 8;
    // Alpha starts at 255 and is overwritten only by a fourth pair, so "ff8000" gives 255, 128, 0,
    // 255 and "ff800040" gives 255, 128, 0, 64.
    unsigned char c[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; ok && i < hex.size(); i += 2) {
        char pair[3] = {hex[i], hex[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        // strtol stops at the first character it cannot use, so the end pointer shows whether both
        // digits were consumed: "g0" stops at once and "8x" after one. The loop ends on the first
        // bad pair.
        ok = end == pair + 2;
        c[i / 2] = static_cast<unsigned char>(v);
    }
    if (!ok) {
        logWarning("%s: bad colour \"%s\" of \"%s\" in \"%s\"; white instead", kWho, hex.c_str(),
                   owner.c_str(), path.c_str());
        return Color4B();
    }
    return Color4B(c[0], c[1], c[2], c[3]);
}

// The sections of an animation that hold timelines; anything else in an animation is passed over.
constexpr const char* kTimelineSections[] = {"slots",     "bones",  "ik",          "transform",
                                             "path",      "deform", "ffd",         "drawOrder",
                                             "draworder", "events", "attachments", "physics"};

// The latest key time under a timeline section: every array of objects is a list of keys, and a key
// without a time is at 0. Keys with a time that is not a number of 0 or more are counted in `bad`.
void latestKey(const rapidjson::Value& v, int depth, float& latest, int& bad) {
    // Bounds the recursion for deeply nested input. The keys of a bone are reached at depth 2: the
    // section is 0, the bone 1 and the timeline's array 2.
    if (depth > 8) return;
    if (v.IsArray()) {
        // Elements of an array are taken as keys and not entered, so a list nested inside a key
        // adds no times of its own.
        for (const auto& key : v.GetArray()) {
            if (!key.IsObject()) continue;
            const rapidjson::Value* t = AssetJson::member(key, "time");
            if (!t) {
                latest = std::max(latest, 0.0f);
                continue;
            }
            float time = -1;
            if (!AssetJson::number(key, "time", time) || time < 0) {
                // A bad key is counted and does not touch the latest time, so it cannot lengthen
                // the animation.
                ++bad;
                continue;
            }
            latest = std::max(latest, time);
        }
    } else if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
            latestKey(it->value, depth + 1, latest, bad);
    }
}

// A key's time: absent is 0; false for one that is not a number of 0 or more (counted by latestKey).
bool keyTime(const rapidjson::Value& key, float& time) {
    time = 0;
    if (!AssetJson::member(key, "time")) return true;
    // Keys must have finite, non-negative times before they are stored, since sorting and
    // interpolation both compare and subtract them.
    return AssetJson::number(key, "time", time) && time >= 0 && std::isfinite(time);
}

// Only the exact string "stepped" holds a key's value until the next key. A curve given as
// numbers, or none, returns false and leads to a straight line between the keys.
bool stepped(const rapidjson::Value& key) {
    const rapidjson::Value* c = AssetJson::member(key, "curve");
    return c && c->IsString() && std::string(c->GetString()) == "stepped";
}

// Playback walks the keys forward and needs ascending times. The sort is stable so that keys with
// equal times stay in file order; the lookup in SkeletonNode then settles on the last of them.
template <typename K>
void sortByTime(std::vector<K>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
}

}  // namespace

SkeletonData* SkeletonJson::readFile(const std::string& path, float scale) {
    // Checked before the file is touched. The finite test turns away NaN and infinity, the second
    // one zero and negative values, so the lengths multiplied later keep their sign.
    if (!std::isfinite(scale) || !(scale > 0)) {
        logWarning("%s: scale %g for \"%s\" is not a positive number", kWho, static_cast<double>(scale),
                   path.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    if (!AssetJson::parseFile(path, doc, kWho)) return nullptr;
    // The new object is held by this function until one of two exits: release drops it when fill
    // fails, and autorelease hands it back without leaving the caller a reference to give up. A
    // caller that keeps it must take its own reference.
    auto* data = new SkeletonData();
    data->path_ = path;
    data->scale_ = scale;
    if (!fill(*data, doc)) {
        data->release();
        return nullptr;
    }
    data->autorelease();
    return data;
}

// The order matters. Slots look up bones, skins look up slots, and animations look up bones, slots
// and declared events; a section read too early would find no names and skip its entries. Only the
// bones can fail the load.
bool SkeletonJson::fill(SkeletonData& data, const rapidjson::Value& root) {
    readHeader(data, root);
    if (!readBones(data, root)) return false;
    readSlots(data, root);
    readSkins(data, root);
    readEvents(data, root);
    readAnimations(data, root);
    return true;
}

void SkeletonJson::readHeader(SkeletonData& data, const rapidjson::Value& root) {
    const rapidjson::Value* h = AssetJson::member(root, "skeleton");
    // The header is optional; without it the hash, version and bounds keep their initial values
    // and loading goes on.
    if (!h || !h->IsObject()) return;
    data.hash_ = text(*h, "hash");
    data.version_ = text(*h, "spine");
    float s = data.scale_;
    float w = number(*h, "width", 0), hh = number(*h, "height", 0);
    data.bounds_ = Rect(number(*h, "x", 0) * s, number(*h, "y", 0) * s, w * s, hh * s);
    // Bounds count only when both sides are positive. With a width of 200, a height of 0 and a
    // scale of 0.5 the rectangle is first built 100 wide, then reset, so no half-valid position is
    // left behind.
    data.hasBounds_ = w > 0 && hh > 0;
    if (!data.hasBounds_) data.bounds_ = Rect();
}

// Stores bones so that a parent's index is always lower than its child's, because a parent must
// already be in the list when the child is read. SkeletonNode::pose relies on this to compute
// world transforms in one forward pass.
bool SkeletonJson::readBones(SkeletonData& data, const rapidjson::Value& root) {
    const std::string& path = data.path_;
    const rapidjson::Value* bones = AssetJson::member(root, "bones");
    if (!bones || !bones->IsArray()) {
        logError("%s: \"%s\" has no bones list", kWho, path.c_str());
        return false;
    }
    float s = data.scale_;
    for (const auto& b : bones->GetArray()) {
        SkeletonData::Bone bone;
        bone.name = text(b, "name");
        // Names must be unique because everything else refers to bones by name; the first bone
        // with a name keeps it.
        if (bone.name.empty() || data.findBone(bone.name) >= 0) {
            logWarning("%s: a bone in \"%s\" has no name or a taken one (\"%s\"); skipped", kWho,
                       path.c_str(), bone.name.c_str());
            continue;
        }
        std::string parent = text(b, "parent");
        if (!parent.empty()) {
            // Only bones accepted so far are found. A parent listed later counts as unknown, and
            // skipping one bone also skips its descendants, since their parent's name is never
            // found.
            bone.parent = data.findBone(parent);
            if (bone.parent < 0) {
                logWarning("%s: bone \"%s\" in \"%s\" names an unknown parent \"%s\"; skipped", kWho,
                           bone.name.c_str(), path.c_str(), parent.c_str());
                continue;
            }
        }
        // Only positions and the length take the scale. Rotation, shear and scale factors are
        // independent of the unit and stay as written.
        bone.x = number(b, "x", 0) * s;
        bone.y = number(b, "y", 0) * s;
        bone.length = number(b, "length", 0) * s;
        bone.rotation = number(b, "rotation", 0);
        bone.scaleX = number(b, "scaleX", 1);
        bone.scaleY = number(b, "scaleY", 1);
        bone.shearX = number(b, "shearX", 0);
        bone.shearY = number(b, "shearY", 0);
        data.bones_.push_back(bone);
    }
    if (data.bones_.empty()) {
        logError("%s: \"%s\" has no usable bone", kWho, path.c_str());
        return false;
    }
    return true;
}

// The order of the list is kept and becomes the drawing order, because SkeletonNode::pose emits
// its pieces slot by slot. A skipped slot leaves no gap: the next accepted one takes its index.
void SkeletonJson::readSlots(SkeletonData& data, const rapidjson::Value& root) {
    const rapidjson::Value* slots = AssetJson::member(root, "slots");
    if (!slots) return;
    if (!slots->IsArray()) {
        logWarning("%s: the slots of \"%s\" are not a list; none read", kWho, data.path_.c_str());
        return;
    }
    for (const auto& v : slots->GetArray()) {
        SkeletonData::Slot slot;
        slot.name = text(v, "name");
        std::string bone = text(v, "bone");
        slot.bone = data.findBone(bone);
        // A slot must have a valid bone index, since pose uses it to index the bone transforms
        // without another check.
        if (slot.name.empty() || data.findSlot(slot.name) >= 0 || slot.bone < 0) {
            logWarning(
                "%s: slot \"%s\" in \"%s\" has no name, a taken one or no known bone (\"%s\"); skipped", kWho,
                slot.name.c_str(), data.path_.c_str(), bone.c_str());
            continue;
        }
        slot.attachment = text(v, "attachment");
        slot.color = color(v, "color", data.path_, slot.name);
        data.slots_.push_back(slot);
    }
}

void SkeletonJson::readSkins(SkeletonData& data, const rapidjson::Value& root) {
    const rapidjson::Value* skins = AssetJson::member(root, "skins");
    if (!skins) return;
    if (skins->IsArray()) {
        // [{"name": ..., "attachments": {slot: {attachment: {...}}}}]
        for (const auto& s : skins->GetArray()) {
            const rapidjson::Value* attachments = AssetJson::member(s, "attachments");
            std::string name = text(s, "name");
            if (attachments) {
                readSkin(data, name, *attachments);
            } else if (s.IsObject()) {
                // A skin without attachments is still registered through an empty object, so its
                // name can be found and chosen. An element that is not an object is passed over.
                readSkin(data, name, rapidjson::Value(rapidjson::kObjectType));
            }
        }
    } else if (skins->IsObject()) {
        // The older layout: {skin name: {slot: {attachment: {...}}}}
        for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it)
            readSkin(data, std::string(it->name.GetString(), it->name.GetStringLength()), it->value);
    } else {
        logWarning("%s: the skins of \"%s\" are neither a list nor an object; none read", kWho,
                   data.path_.c_str());
    }
}

// Serves both layouts of the skins section. The skin is built locally and added at the end, so a
// rejected name leaves the list unchanged, while a bad slot or attachment is dropped and the rest
// of the skin is kept.
void SkeletonJson::readSkin(SkeletonData& data, const std::string& name, const rapidjson::Value& slots) {
    const std::string& path = data.path_;
    if (name.empty() || data.findSkin(name) || !slots.IsObject()) {
        logWarning("%s: a skin in \"%s\" has no name, a taken one or no attachments (\"%s\"); skipped", kWho,
                   path.c_str(), name.c_str());
        return;
    }
    SkeletonData::Skin skin;
    skin.name = name;
    float s = data.scale_;
    for (auto si = slots.MemberBegin(); si != slots.MemberEnd(); ++si) {
        std::string slotName(si->name.GetString(), si->name.GetStringLength());
        // Attachments are stored under the slot's index rather than its name.
        // SkeletonNode::resolveSkin indexes an array with it, so an unknown slot must never get
        // this far.
        int slot = data.findSlot(slotName);
        if (slot < 0 || !si->value.IsObject()) {
            logWarning("%s: skin \"%s\" in \"%s\" has attachments for an unknown slot \"%s\"; skipped", kWho,
                       name.c_str(), path.c_str(), slotName.c_str());
            continue;
        }
        for (auto ai = si->value.MemberBegin(); ai != si->value.MemberEnd(); ++ai) {
            const rapidjson::Value& v = ai->value;
            SkeletonData::Attachment a;
            a.name.assign(ai->name.GetString(), ai->name.GetStringLength());
            if (!v.IsObject()) {
                logWarning("%s: attachment \"%s\" of skin \"%s\" in \"%s\" is not an object; skipped", kWho,
                           a.name.c_str(), name.c_str(), path.c_str());
                continue;
            }
            AssetJson::string(v, "type", a.type);
            // The atlas region comes from the first non-empty of three: "path", then "name", then
            // the attachment's own key. An attachment "head" with the path "faces/head1" is drawn
            // from "faces/head1" but is still shown by the name "head".
            a.region = text(v, "path");
            if (a.region.empty()) a.region = text(v, "name");
            if (a.region.empty()) a.region = a.name;
            a.x = number(v, "x", 0) * s;
            a.y = number(v, "y", 0) * s;
            a.rotation = number(v, "rotation", 0);
            a.scaleX = number(v, "scaleX", 1);
            a.scaleY = number(v, "scaleY", 1);
            // A missing or negative size becomes 0, which SkeletonNode takes as a request to use
            // the region's original size times the scale.
            a.width = std::max(0.0f, number(v, "width", 0) * s);
            a.height = std::max(0.0f, number(v, "height", 0) * s);
            a.color = color(v, "color", path, a.name);
            // emplace does not replace an existing entry, so if the file repeats a name within a
            // slot, the first one stays.
            skin.attachments.emplace(std::make_pair(slot, a.name), a);
        }
    }
    data.skins_.push_back(std::move(skin));
}

// Collects the declared events with their default values. The keys of an animation may only refer
// to events found here, so this has to run before readAnimations.
void SkeletonJson::readEvents(SkeletonData& data, const rapidjson::Value& root) {
    const rapidjson::Value* events = AssetJson::member(root, "events");
    if (!events || !events->IsObject()) return;
    for (auto it = events->MemberBegin(); it != events->MemberEnd(); ++it) {
        SkeletonData::EventInfo e;
        e.name.assign(it->name.GetString(), it->name.GetStringLength());
        // The first declaration of a name stays; unnamed and repeated ones are passed over without
        // a log line.
        if (e.name.empty() || data.events_.count(e.name)) continue;
        // An event whose value is not an object is still declared, with the initial values of
        // EventInfo.
        if (it->value.IsObject()) {
            e.intValue = whole(it->value, "int", 0);
            e.floatValue = number(it->value, "float", 0);
            e.stringValue = text(it->value, "string");
        }
        data.events_.emplace(e.name, e);
    }
}

void SkeletonJson::readAnimations(SkeletonData& data, const rapidjson::Value& root) {
    const std::string& path = data.path_;
    const rapidjson::Value* animations = AssetJson::member(root, "animations");
    if (!animations) return;
    if (!animations->IsObject()) {
        logWarning("%s: the animations of \"%s\" are not an object; none read", kWho, path.c_str());
        return;
    }
    for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it) {
        SkeletonData::Animation anim;
        anim.name.assign(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& v = it->value;
        if (anim.name.empty() || data.findAnimation(anim.name) || !v.IsObject()) {
            logWarning("%s: an animation in \"%s\" has no name, a taken one or no body (\"%s\"); skipped",
                       kWho, path.c_str(), anim.name.c_str());
            continue;
        }
        // The duration comes from the raw sections rather than from the timelines stored below, so
        // a key of a kind that is not played still counts. With the last rotate key at 1.0 and a
        // draw order key at 1.5, the animation lasts 1.5. Bad keys of all sections share one
        // counter and one log line.
        int bad = 0;
        for (const char* section : kTimelineSections)
            if (const rapidjson::Value* t = AssetJson::member(v, section))
                latestKey(*t, 0, anim.duration, bad);
        if (bad > 0)
            logWarning("%s: %d key(s) of animation \"%s\" in \"%s\" have no usable time; left out", kWho, bad,
                       anim.name.c_str(), path.c_str());

        readBoneTimelines(data, anim, v);
        readSlotTimelines(data, anim, v);

        const rapidjson::Value* keys = AssetJson::member(v, "events");
        if (keys && keys->IsArray()) {
            for (const auto& k : keys->GetArray()) {
                std::string name = text(k, "name");
                const SkeletonData::EventInfo* declared = data.findEvent(name);
                float time = 0;
                // An absent time is valid and leaves the 0 set above; a present one must be a
                // number that is not negative.
                bool timed =
                    !AssetJson::member(k, "time") || (AssetJson::number(k, "time", time) && time >= 0);
                if (!declared || !timed) {
                    if (timed)  // keys without a usable time were counted above
                        logWarning("%s: animation \"%s\" in \"%s\" keys an undeclared event \"%s\"; skipped",
                                   kWho, anim.name.c_str(), path.c_str(), name.c_str());
                    continue;
                }
                SkeletonData::EventKey key;
                key.time = time;
                // The key starts as a copy of the declaration and overrides just the values it
                // carries. With a declared int of 3, a key that has only a float of 0.5 gives 3
                // and 0.5.
                key.event = *declared;
                key.event.intValue = whole(k, "int", declared->intValue);
                key.event.floatValue = number(k, "float", declared->floatValue);
                AssetJson::string(k, "string", key.event.stringValue);
                anim.events.push_back(key);
            }
            // Puts events in time order whatever their order in the file; events at the same time
            // keep their file order.
            std::stable_sort(anim.events.begin(), anim.events.end(),
                             [](const SkeletonData::EventKey& a, const SkeletonData::EventKey& b) {
                                 return a.time < b.time;
                             });
        }
        // Added only when complete, so the name check at the top of the loop compares with
        // finished animations.
        data.animations_.push_back(std::move(anim));
    }
}

// Stores one timeline for each bone and kind. The values stay relative to the setup pose:
// SkeletonNode::applyEntry adds them to the bone's own values, or multiplies in the case of scale.
void SkeletonJson::readBoneTimelines(const SkeletonData& data, SkeletonData::Animation& anim,
                                     const rapidjson::Value& animation) {
    const rapidjson::Value* bones = AssetJson::member(animation, "bones");
    if (!bones || !bones->IsObject()) return;
    const float s = data.scale_;
    for (auto bi = bones->MemberBegin(); bi != bones->MemberEnd(); ++bi) {
        std::string boneName(bi->name.GetString(), bi->name.GetStringLength());
        int bone = data.findBone(boneName);
        if (bone < 0 || !bi->value.IsObject()) {
            logWarning("%s: animation \"%s\" in \"%s\" moves an unknown bone \"%s\"; skipped", kWho,
                       anim.name.c_str(), data.path_.c_str(), boneName.c_str());
            continue;
        }
        for (auto ti = bi->value.MemberBegin(); ti != bi->value.MemberEnd(); ++ti) {
            std::string kind(ti->name.GetString(), ti->name.GetStringLength());
            SkeletonData::BoneTimeline line;
            line.bone = bone;
            // These two settings let the x/y kinds share one loop. The fallback is the value that
            // changes nothing, which is 1 for scale and 0 otherwise; lengthScale applies the file
            // scale to translations only.
            float fallback = 0, lengthScale = 1;
            if (kind == "rotate") {
                line.kind = SkeletonData::BoneTimeline::Rotate;
            } else if (kind == "translate") {
                line.kind = SkeletonData::BoneTimeline::Translate;
                lengthScale = s;
            } else if (kind == "scale") {
                line.kind = SkeletonData::BoneTimeline::Scale;
                fallback = 1;
            } else if (kind == "shear") {
                line.kind = SkeletonData::BoneTimeline::Shear;
            } else {
                continue;  // kinds the game does not use
            }
            if (!ti->value.IsArray()) continue;
            for (const auto& k : ti->value.GetArray()) {
                SkeletonData::Key key;
                if (!k.IsObject() || !keyTime(k, key.time)) continue;
                if (line.kind == SkeletonData::BoneTimeline::Rotate) {
                    // The angle may be stored under "angle" or "value". "angle" wins if both are
                    // there, and with neither the key means no turn from the setup pose.
                    key.x = number(k, "angle", number(k, "value", 0));
                } else {
                    // With a scale of 0.5, a translate key of x 10 and no y becomes 5 and 0, while
                    // a scale key of x 2 and no y stays 2 and 1.
                    key.x = number(k, "x", fallback) * lengthScale;
                    key.y = number(k, "y", fallback) * lengthScale;
                }
                key.stepped = stepped(k);
                line.keys.push_back(key);
            }
            // A timeline left with no keys is not stored, so it cannot affect the pose.
            if (line.keys.empty()) continue;
            sortByTime(line.keys);
            anim.bones.push_back(std::move(line));
        }
    }
}

// Reads the two things an animation can change on a slot here: its colour and the name of the
// attachment it shows. Each gets its own timeline, and other members of the slot are ignored.
void SkeletonJson::readSlotTimelines(const SkeletonData& data, SkeletonData::Animation& anim,
                                     const rapidjson::Value& animation) {
    const rapidjson::Value* slots = AssetJson::member(animation, "slots");
    if (!slots || !slots->IsObject()) return;
    for (auto si = slots->MemberBegin(); si != slots->MemberEnd(); ++si) {
        std::string slotName(si->name.GetString(), si->name.GetStringLength());
        int slot = data.findSlot(slotName);
        if (slot < 0 || !si->value.IsObject()) {
            logWarning("%s: animation \"%s\" in \"%s\" changes an unknown slot \"%s\"; skipped", kWho,
                       anim.name.c_str(), data.path_.c_str(), slotName.c_str());
            continue;
        }
        const rapidjson::Value* colors = AssetJson::member(si->value, "color");
        if (colors && colors->IsArray()) {
            SkeletonData::ColorTimeline line;
            line.slot = slot;
            for (const auto& k : colors->GetArray()) {
                SkeletonData::Key key;
                if (!k.IsObject() || !keyTime(k, key.time)) continue;
                // Unlike the bone values, a key's colour replaces the slot's setup colour, so a
                // missing or malformed one shows as white rather than as the setup colour.
                key.color = color(k, "color", data.path_, slotName);
                key.stepped = stepped(k);
                line.keys.push_back(key);
            }
            sortByTime(line.keys);
            if (!line.keys.empty()) anim.colors.push_back(std::move(line));
        }
        const rapidjson::Value* shown = AssetJson::member(si->value, "attachment");
        if (shown && shown->IsArray()) {
            SkeletonData::AttachmentTimeline line;
            line.slot = slot;
            for (const auto& k : shown->GetArray()) {
                // These keys need no stepped flag, because names cannot be blended; the name
                // changes at the key's time.
                SkeletonData::AttachmentKey key;
                if (!k.IsObject() || !keyTime(k, key.time)) continue;
                key.name = text(k, "name");  // null or absent: nothing shown
                line.keys.push_back(std::move(key));
            }
            sortByTime(line.keys);
            if (!line.keys.empty()) anim.attachments.push_back(std::move(line));
        }
    }
}

}  // namespace e2d
