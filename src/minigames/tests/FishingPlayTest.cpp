// Fishing played as a child plays it: wait until a fish will swim into the hook's way, then tap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MiniPlaySupport.h"
#include "engine/base/Random.h"
#include "engine/sprites/NineSlice.h"
#include "engine/sprites/Sprite.h"
#include "minigames/Fish.h"
#include "minigames/FishLevelData.h"
#include "minigames/FishingRules.h"
#include "minigames/MiniFishingScene.h"

namespace miniplay {
namespace {

int clockSeconds(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return -1;
    return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
}

class FishingPlay : public MiniPlay {
  protected:
    using MiniPlay::MiniPlay;
    MiniFishingScene* startFishing() {
        MiniFishingScene* g = start<MiniFishingScene>("Item_3");
        EXPECT_NE(g, nullptr);
        return g;
    }

    std::vector<Fish*> fish(MiniFishingScene* g) {
        std::vector<Fish*> out;
        for (const auto& n : g->getPauseList())
            if (auto* f = dynamic_cast<Fish*>(n.get()))
                if (!f->getIsFinishMove()) out.push_back(f);
        return out;
    }

    // A throw now meets a fish the child wants before the hook turns back: the hook's way out along
    // the rope against each fish's swim, a frame at a time.
    Fish* worthAThrow(MiniFishingScene* g, const std::function<bool(const FishLevelData&)>& wanted) {
        const float rotation = g->getRope()->rotation();
        const float hookHeight = g->getHook()->contentSize().height;
        const float start = g->getRope()->contentSize().width + hookHeight * 0.5f;
        const float speed = (FishingRules::kThrowReach - FishingRules::kHookRest) / 3.0f;
        const float width = host.designSize().width;
        for (Fish* f : fish(g)) {
            const FishLevelData& row = fishLevelDatas[f->getFishID()];
            if (!wanted(row)) continue;
            const float swim = (width + f->contentSize().width) / row.swimDuration *
                               (f->getDirection() == FISH_DIRECTION_RIGHT ? 1.0f : -1.0f);
            for (int k = 1; k <= 180; ++k) {
                const float t = static_cast<float>(k) / 60.0f;
                const e2d::Vec2 tip = FishingRules::hookTip(g->getRopeAnchor(), start + speed * t, rotation);
                if (tip.x <= 0 || tip.y < 0 || tip.x >= width) break;
                const e2d::Vec2 at(f->positionX() + swim * t, f->positionY());
                if (FishingRules::squaresMeet(tip, hookHeight * 0.6f, at, f->contentSize().height * 0.6f))
                    return f;
            }
        }
        return nullptr;
    }

    // The next wave brings one time fish of the rolled kind high in the sea (clear of the last
    // fish's band), from the left; the child throws at it. The clock once its picture has landed.
    int landTimeFish(MiniFishingScene* g, int kindRoll, int whenSecondsLeft) {
        EXPECT_TRUE(host.runUntil([&] { return g->getTimeLeft() <= whenSecondsLeft; }, 130.0));
        const FishLevelData& row = fishLevelDatas[fishKindForRoll(kindRoll)];
        scriptNextFish(g, kindRoll, 1.0f);
        EXPECT_TRUE(throwAt(g, row.type == FISH_TYPE_TIME_WON ? timeWon : timeLost, 8.0));
        EXPECT_TRUE(host.runUntil([&] { return g->hookedFish() != nullptr; }, 10.0)) << "caught";
        EXPECT_TRUE(host.runUntil([&] { return g->getGameState() != MiniFishingScene::kHookOut; }, 10.0));
        host.advance(1.35);  // the clock picture's flight
        e2d::RandomScript::clear();
        return clockSeconds(host.text("Label_Time"));
    }

    // The next fish is of the rolled kind, from the left, at a height between the lowest (0) and
    // the highest (1) of its band, clear of the last fish's band.
    void scriptNextFish(MiniFishingScene* g, int kindRoll, float height) {
        const FishLevelData& row = fishLevelDatas[fishKindForRoll(kindRoll)];
        const float h = e2d::Sprite::createWithFrameName(row.frame)->contentSize().height;
        float lastY = 0, lastHalf = 0;
        if (!g->getPauseList().empty()) {
            e2d::Node* last = g->getPauseList().back().get();
            lastY = last->positionY();
            lastHalf = last->contentSize().height * 0.5f;
        }
        int place = static_cast<int>(static_cast<float>(static_cast<int>(290 - h) - 1) * height);
        while (place > 0 && std::fabs(h * 0.5f + static_cast<float>(place) + 100 - lastY) < lastHalf) --place;
        while (std::fabs(h * 0.5f + static_cast<float>(place) + 100 - lastY) < lastHalf) ++place;
        std::vector<int> draws;
        if (g->getWaveCount() >= 1 && g->getWaveCount() % 3 == 0)
            draws.push_back(0);  // two fish: the first is it
        draws.insert(draws.end(), {kindRoll, place, 9});
        e2d::RandomScript::set(draws);
    }

    static bool tickets(const FishLevelData& row) { return row.type == FISH_TYPE_TICKETS; }
    static bool timeWon(const FishLevelData& row) { return row.type == FISH_TYPE_TIME_WON; }
    static bool timeLost(const FishLevelData& row) { return row.type == FISH_TYPE_TIME_LOST; }

    // Throws at the next fish worth it; false when none came within the time.
    bool throwAt(MiniFishingScene* g, const std::function<bool(const FishLevelData&)>& wanted,
                 double seconds) {
        return host.runUntil(
            [&] {
                if (g->getGameState() != MiniFishingScene::kReady || !worthAThrow(g, wanted)) return false;
                host.tap(e2d::Vec2(568, 300));
                return true;
            },
            seconds);
    }
};

TEST_F(FishingPlay, ToTheTargetWithinTheClockAndHome) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    const int coinsBefore = coins();
    EXPECT_EQ(host.text("Label_Time"), "2:00");
    int lowest = 120, highest = 0;
    auto watchClock = [&] {
        const int s = clockSeconds(host.text("Label_Time"));
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    };
    // Tickets first, bonus seconds when they come along.
    while (g->getScore() < 35 && g->getGameState() != MiniBaseLayer::kGameStateOver) {
        auto wanted = +[](const FishLevelData& row) { return row.type != FISH_TYPE_TIME_LOST; };
        if (!throwAt(g, wanted, 5.0)) continue;
        host.runUntil(
            [&] {
                watchClock();
                return g->getGameState() != MiniFishingScene::kHookOut;
            },
            15.0);
    }
    host.advance(1.5);  // the last tickets land
    EXPECT_GE(g->getScore(), 35);
    EXPECT_GT(g->getTimeLeft(), 0) << "the target within the 120-s clock";
    // The clock runs out: the game-over panel with the success title.
    ASSERT_TRUE(host.runUntil(
        [&] {
            watchClock();
            return host.find("Img_Success_Title") != nullptr;
        },
        125.0));
    EXPECT_EQ(host.text("Label_Time"), "0:00");
    EXPECT_LE(highest, 120);
    EXPECT_GE(lowest, 0);
    host.advance(1.5);
    ASSERT_TRUE(host.tap("Button_Quit"));
    host.advance(0.5);
    EXPECT_EQ(coins(), coinsBefore + 50);
    EXPECT_NE(host.find("Img_MiniGame"), nullptr) << "back on the title";
}

TEST_F(FishingPlay, TheClockAndFishRunDuringTheCountdown) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(host.text("Label_Time"), "2:00");
    EXPECT_EQ(host.text("Label_Target"), "35");
    host.advance(2.1);
    EXPECT_EQ(g->getGameState(), MiniFishingScene::kCountingDown);
    EXPECT_EQ(host.text("Label_Time"), "1:58");
    EXPECT_EQ(fish(g).size(), 1u) << "the first wave comes at 2 s";
    host.tap(e2d::Vec2(568, 300));
    EXPECT_EQ(g->getGameState(), MiniFishingScene::kCountingDown) << "no throw during the countdown";
    host.advance(0.3);
    EXPECT_EQ(g->getGameState(), MiniFishingScene::kReady);
    // Every third wave after the first (the fourth here) brings two or three fish.
    ASSERT_TRUE(host.runUntil([&] { return g->getWaveCount() == 3; }, 10.0));
    const std::size_t before = g->getPauseList().size();
    ASSERT_TRUE(host.runUntil([&] { return g->getWaveCount() == 4; }, 3.0));
    const std::size_t added = g->getPauseList().size() - before;
    EXPECT_TRUE(added == 2 || added == 3) << added;
}

TEST_F(FishingPlay, BonusSecondsNeverRaiseTheClockAboveTwoMinutes) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    const int left = landTimeFish(g, 70, 120);  // +10 s in the first wave
    EXPECT_EQ(left, 120);
    EXPECT_EQ(host.text("Label_Time"), "2:00");
}

TEST_F(FishingPlay, LostSecondsNeverTakeTheClockBelowZeroAndZeroEndsTheGame) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    const int left = landTimeFish(g, 50, 14);  // -10 s with less than that left
    EXPECT_EQ(left, 0);
    EXPECT_EQ(host.text("Label_Time"), "0:00");
    ASSERT_TRUE(host.runUntil([&] { return host.find("Img_Fail_Title") != nullptr; }, 1.1));
    EXPECT_EQ(g->getGameState(), MiniBaseLayer::kGameStateOver);
    // Retry: a fresh layer with a full clock.
    host.advance(1.5);
    ASSERT_TRUE(host.tap("Button_Retry"));
    host.step();
    MiniFishingScene* fresh = game<MiniFishingScene>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, g);
    EXPECT_EQ(host.text("Label_Time"), "2:00");
    EXPECT_EQ(host.text("Label_Coin"), "0");
}

TEST_F(FishingPlay, PullUpTimeGrowsWithTheRopeAndTheFishsWeight) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    host.advance(2.5);
    struct Case {
        int roll;
        float weight;
    };
    const Case cases[] = {{15, 1}, {97, 2}};  // a light fish, the heavy fast one
    for (const Case& c : cases) {
        const FISH_ID kind = fishKindForRoll(c.roll);
        bool measured = false;
        for (int attempt = 0; attempt < 4 && !measured; ++attempt) {  // another fish may take the hook first
            ASSERT_TRUE(host.runUntil([&] { return g->getGameState() == MiniFishingScene::kReady; }, 15.0));
            const int wave = g->getWaveCount();
            ASSERT_TRUE(host.runUntil([&] { return g->getWaveCount() != wave; }, 3.0));
            scriptNextFish(g, c.roll, 0.0f);  // deep: a long pull
            ASSERT_TRUE(throwAt(
                g, [&](const FishLevelData& row) { return row.id == kind; }, 12.0))
                << c.roll;
            e2d::RandomScript::clear();
            if (!host.runUntil([&] { return g->hookedFish() != nullptr; }, 6.0)) continue;
            if (g->hookedFish()->getFishID() != kind) continue;
            const float length = g->getRope()->contentSize().width;
            const float seconds = c.weight * 5.0f * ((length - 100) / 700);
            int frames = 0;
            ASSERT_TRUE(host.runUntil(
                [&] {
                    ++frames;
                    return g->hookedFish() == nullptr;
                },
                12.0));
            EXPECT_NEAR(frames / 60.0, seconds, 2.5 / 60) << "rope " << length << " weight " << c.weight;
            EXPECT_GT(seconds, 0.5f) << "a pull worth measuring";
            measured = true;
        }
        EXPECT_TRUE(measured) << "no catch of fish " << kind;
    }
}

TEST_F(FishingPlay, APauseHoldsTheThrownHookAndTheNextThrowStillMoves) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    host.advance(3.0);
    ASSERT_EQ(g->getGameState(), MiniFishingScene::kReady);
    // Paused while the hook hangs: after Close the next throw goes out.
    ASSERT_TRUE(host.tap("Button_Pause"));
    host.advance(1.0);
    ASSERT_TRUE(host.tap("Button_Close"));
    host.step();
    host.tap(e2d::Vec2(568, 300));
    ASSERT_EQ(g->getGameState(), MiniFishingScene::kHookOut);
    const float rotation = g->getRope()->rotation();
    host.advance(0.5);
    const float out = g->getHook()->positionX();
    EXPECT_GT(out, 150.0f) << "the hook moves";
    // Paused while it is out: it holds, and after Close goes on with the rope still.
    ASSERT_TRUE(host.tap("Button_Pause"));
    host.advance(1.0);
    EXPECT_FLOAT_EQ(g->getHook()->positionX(), out);
    ASSERT_TRUE(host.tap("Button_Close"));
    host.advance(0.2);
    EXPECT_GT(g->getHook()->positionX(), out);
    EXPECT_FLOAT_EQ(g->getRope()->rotation(), rotation);
}

// Tickets still flying when the clock runs out are not counted.
class FishingToTheEnd : public FishingPlay, public ::testing::WithParamInterface<unsigned> {
  protected:
    FishingToTheEnd() : FishingPlay(GetParam()) {}
    int ticketsInFlight() {
        int n = 0;
        for (e2d::Node* child : host.runningScene()->children())
            for (e2d::Node* piece : child->children())
                if (host.picturePath(piece) == "Minigames/Common/ui_minigame_floor_stars.png") ++n;
        return n;
    }
};

TEST_P(FishingToTheEnd, TicketsLandingAfterTheEndAreIgnored) {
    MiniFishingScene* g = startFishing();
    ASSERT_NE(g, nullptr);
    while (g->getGameState() != MiniBaseLayer::kGameStateOver) {
        throwAt(g, tickets, 1.0);
        host.runUntil([&] { return g->getGameState() == MiniBaseLayer::kGameStateOver; }, 0.2);
    }
    // These clocks leave tickets flying, or a fish on the hook whose tickets fly after the end.
    EXPECT_TRUE(ticketsInFlight() > 0 || g->hookedFish() != nullptr);
    const int score = g->getScore();
    host.advance(8.0);  // the pull-up, the flight
    EXPECT_EQ(g->getScore(), score);
    EXPECT_EQ(host.text("Label_Coin"), std::to_string(score));
    EXPECT_EQ(ticketsInFlight(), 0);
}
INSTANTIATE_TEST_SUITE_P(Seeds, FishingToTheEnd, ::testing::Values(1u, 4u, 5u));

}  // namespace
}  // namespace miniplay
