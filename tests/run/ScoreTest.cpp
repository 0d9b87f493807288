#include "run/Score.h"
#include "config/Initialization.h"
#include "run/Game.h"
#include "run/Highscore.h"
#include "run/Tools.h"
#include "tests/fixtures/GameFixture.h"

#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test {
namespace {

// The best-score display first, then the score (the run's screen comes after it in the game).
class ScoreTest : public GameFixture {
  protected:
    // No resources: an empty folder of the test's own.
    ScoreTest() : GameFixture({.resources = {}}) { frame = 0.02f; }

    // `withTexts` false: both displays lack their text.
    void Load(bool withTexts = true) {
        StartScene([this, withTexts](platform::Node& root) {
            platform::Node& best = root.CreateChild("Highscore");
            bestText = withTexts ? &best.Add<platform::Text>() : nullptr;
            best.Add<Highscore>();
            platform::Node& score = root.CreateChild("Score");
            scoreText = withTexts ? &score.Add<platform::Text>() : nullptr;
            score.Add<Score>();
        });
    }
    static void Points(int n) {
        for (int i = 0; i < n; ++i) {
            Score::Increase();
        }
    }

    platform::Text* bestText = nullptr;
    platform::Text* scoreText = nullptr;
};

TEST_F(ScoreTest, OnAFreshStoreTheFirstPointIsANewBest) {
    Load();
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_EQ(bestText->text, "TOP: 0");
    Points(1);
    EXPECT_EQ(scoreText->text, "1");
    EXPECT_EQ(bestText->text, "TOP: 1");
    EXPECT_TRUE(Score::newHighscore);
    EXPECT_EQ(Highscore::GetHighscore(), 1);
    EXPECT_FALSE(prefs.HasKey("Highscore")); // saved only at the end of the run
    Highscore::SaveHighscore();
    EXPECT_EQ(prefs.GetInt("Highscore"), 1);
}

// Displays without their texts say so and stay off; the score and the best still count and are saved.
TEST_F(ScoreTest, DisplaysWithoutTheirTextsLogItAndTheScoreStillCounts) {
    prefs.SetInt("Highscore", 3);
    Load();
    Points(2); // the last run's: a new one starts at 0 all the same
    log.lines.clear();
    Load(false);
    EXPECT_EQ(Count("Highscore on Highscore is switched off: no Text on Highscore"), 1);
    EXPECT_EQ(Count("Score on Score is switched off: no Text on Score"), 1);
    EXPECT_EQ(Score::GetScore(), 0);
    EXPECT_FALSE(Score::OnScreen());
    Points(4);
    EXPECT_EQ(Score::GetScore(), 4);
    EXPECT_TRUE(Score::newHighscore);
    Highscore::SaveHighscore();
    EXPECT_EQ(prefs.GetInt("Highscore"), 4);
}

TEST_F(ScoreTest, AScoreEqualToTheBestIsNoNewBestAndTheNextOneIs) {
    prefs.SetInt("Highscore", 3);
    Load();
    EXPECT_EQ(bestText->text, "TOP: 3");
    Points(3);
    EXPECT_EQ(bestText->text, "TOP: 3");
    EXPECT_FALSE(Score::newHighscore);
    Points(1);
    EXPECT_EQ(bestText->text, "TOP: 4");
    EXPECT_TRUE(Score::newHighscore);
    Points(2);
    EXPECT_EQ(bestText->text, "TOP: 6"); // follows the score point by point
    Score::Increase(10);
    EXPECT_EQ(scoreText->text, "16");
    EXPECT_EQ(Score::GetScore(), 16);
}

TEST_F(ScoreTest, AReloadStartsAtZeroAndAContinueKeepsTheScoreAndItsBest) {
    prefs.SetInt("Highscore", 3);
    Load();
    Points(5);
    Load(); // a restart: the best not saved is dropped, the score starts again
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_EQ(bestText->text, "TOP: 3");

    Points(5);
    Game::continueGame = true;
    Load();
    EXPECT_FALSE(Game::continueGame); // consumed by the score display
    EXPECT_EQ(scoreText->text, "5");
    // The kept score is the best again at once, so that a continued run ending without another point
    // still saves it.
    EXPECT_EQ(bestText->text, "TOP: 5");
    Highscore::SaveHighscore();
    EXPECT_EQ(prefs.GetInt("Highscore"), 5);
    Points(1);
    EXPECT_EQ(bestText->text, "TOP: 6");
}

TEST_F(ScoreTest, AChallengeRunShowsItsProgressAndTarget) {
    Data& config = Configure();
    config.challenges.resize(2);
    config.challenges[1].score = 30;
    Tools::challengeMode = true;
    Tools::challengeNumber = 1;
    Tools::challengeScore = 7;
    Load();
    EXPECT_EQ(scoreText->text, "7");
    EXPECT_EQ(bestText->text, "REACH: 30");
    Points(2); // the points still count in memory
    EXPECT_EQ(scoreText->text, "7");
    EXPECT_EQ(Score::GetScore(), 2);
    EXPECT_EQ(Highscore::highscore, 2);

    platform::Color before = scoreText->color;
    Score::ChangeColor();
    EXPECT_EQ(scoreText->color, (platform::Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}));
    Load();
    EXPECT_EQ(scoreText->color, before);
}

} // namespace
} // namespace velmora::test
