/*
 * Plays whole matches and round summaries against a scripted keyboard and checks who is asked, in
 * what order, and what the counters hold afterwards. A test seeds the generator to learn or choose
 * the opener, gives the backend its replies and then runs the match. Whenever the game looks or
 * waits for a key, the backend reads from the screen who is asking, notes it and types the next
 * reply. Replies may also change the players' energy, which ends rounds without needing a real
 * hit. Summary tests skip the match and call the summary directly with keys typed beforehand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "platform/console/console.h"
#include "turns/turns.h"
#include "turns_fixture.h"

namespace {

// Watches the screen whenever the game looks for a key and names who is
// asked: "1" or "2" for a human's angle read-out, "power1", "box" for the
// low-energy box, "prompt", "think1" or "think2", "summary". A test answers
// each ask with the keys of its script and may change the state there, as
// the blasts of a long round would.
std::string TurnState() {
  // Player 0 means that no turn is running, while round and turn keep their last numbers: "0 1.2"
  // at the first summary, "0 2.2 off" after the match.
  return std::to_string(TurnPlayer) + " " + std::to_string(RoundNumber) + "." +
         std::to_string(TurnNumber) + (MatchOn ? "" : " off");
}

class MatchBackend : public TestBackend {
 public:
  // One answer of a script. The action runs before the keys are typed, so the game finds the
  // changed state when it reads them. Empty keys leave the question unanswered on purpose.
  struct Reply {
    std::string asker;
    std::string keys;
    std::function<void()> action = {};
  };
  std::vector<std::string> asked;
  // At each ask, whose turn the game says it is: "player round.turn".
  std::vector<std::string> turnAtAsk;

  void Script(std::vector<Reply> replies) {
    answers = std::move(replies);
    next = 0;
    asked.clear();
    events.clear();
  }

  // Keys still in the buffer are used up before the script is asked again. If the reply brings
  // none, the exception ends the test, which would otherwise wait forever.
  void BlockForKey() override {
    if (BufferedKeys() == 0) Respond(Asker());
    if (BufferedKeys() == 0) throw OutOfKeys{};
  }
  void Look() override {
    const std::string asker = Asker();
    // Besides the prompt and the thinking bar, a human's read-out polls the
    // keyboard while its turn clock runs.
    const bool timed = SettingValue[TurnSeconds] > 0 && (asker == "1" || asker == "2");
    const bool running = asker == "prompt" || asker.starts_with("think") || timed;
    // The game may look many times while the same question is on the screen. Comparing with
    // lastLook makes that one ask, so one reply is spent; a look at another screen clears it, and
    // the same asker can then be answered again.
    if (running && asker != lastLook && BufferedKeys() == 0) Respond(asker);
    lastLook = running ? asker : "";
  }

 private:
  // Tells the asker by text found at a fixed place, so moving or rewording one of these texts in
  // the game breaks the tests here. The first match wins, and "?" stands for a screen that none of
  // them fits.
  static std::string Asker() {
    for (int p = 1; p <= 2; ++p) {
      if (ShowsText(HudX[p], 1, "Angle: " + IntToText(Angle[p]), 15)) return std::to_string(p);
      if (ShowsText(HudX[p], 10, "Power: " + IntToText(Power[p]), 15))
        return "power" + std::to_string(p);
    }
    if (ShowsText(275, 167, "is Low on Energy!", 14)) return "box";
    if (ShowsText(272, 341, "Press  Space", 15)) return "prompt";
    if (ShowsText(272, 341, "Thinking....", 15))
      return ShowsText(5, 341, "DavuDedE", 15) ? "think1" : "think2";
    if (ShowsText(268, 220, "Turns Left: ", 8)) return "summary";
    return "?";
  }

  void Respond(const std::string& asker) {
    budget.SpendKey();
    asked.push_back(asker);
    turnAtAsk.push_back(TurnState());
    if (next >= answers.size()) return;
    const Reply& answer = answers[next++];
    // A reply meant for another asker is spent without typing anything. The ask is already noted
    // in asked, so a comparison shows where the match left the script.
    if (answer.asker != asker) return;
    if (answer.action) answer.action();
    for (char c : answer.keys) PushKey(static_cast<uint8_t>(c), 0);
  }

  std::vector<Reply> answers;
  size_t next = 0;
  std::string lastLook;
};

class MatchTest : public TurnsTest {
 protected:
  static constexpr int64_t SeedMs = 12 * 3600 * 1000 + 777;

  void SetUp() override {
    TurnsTest::SetUp();
    SettingValue[SpeakerSound] = 0;
    SettingValue[SpacePrompt] = 0;
    SettingValue[HumanFirst] = 0;
    SettingValue[MatchRounds] = 3;
  }
  // The opener of the first round, from the generator as PlayMatch finds it.
  int Seed() {
    // Draws the opener once to learn it, then sets the clock back and seeds again, so that
    // PlayMatch draws the same number. Without the second seeding the match would go on from the
    // generator's next value.
    match.nowMs = SeedMs - 1;
    SeedRandom();
    const int opener = RandomBelow(2) + 1;
    match.nowMs = SeedMs - 1;
    SeedRandom();
    return opener;
  }
  // The first clock reading from SeedMs on whose generator gives player 1 the
  // first round, and the generator seeded so.
  int64_t SeedPlayer1Opens() {
    int64_t ms = SeedMs;
    for (;; ms += 10) {
      match.nowMs = ms - 1;
      SeedRandom();
      // A draw of 0 is player 1, as in Seed, where the opener is the draw plus 1. The draw uses up
      // a number, hence the new seeding after the loop.
      if (RandomBelow(2) == 0) break;
    }
    match.nowMs = ms - 1;
    SeedRandom();
    return ms;
  }
  void Play(int rounds) {
    TurnsLeft = static_cast<int16_t>(rounds);
    PlayMatch();
  }
  // The clips of the round's end and of low energy, not those of blasts.
  std::vector<std::string> Clips() const {
    std::vector<std::string> clips;
    for (const auto* run : match.Runs()) {
      // The clip's file is the last argument of the player's command line.
      const std::string& clip = run->args.back();
      if (clip == "applause.sou" || clip == "Ill_be_b.sou" || clip == "game$ove.sou" ||
          clip == "notdead.sou")
        clips.push_back(clip);
    }
    return clips;
  }
  static std::function<void()> WearOut(int player, int16_t energy = 0) {
    // Captured by value, because the action runs later, inside the match, when the arguments are
    // gone.
    return [player, energy] { Energy[player] = energy; };
  }

  MatchBackend match;
};

TEST_F(MatchTest, OpenersAlternateFromARandomStartAndPassesRunUpToPlayerTwo) {
  const int a = Seed();
  const int b = 3 - a;
  const std::string first = std::to_string(a), second = std::to_string(b);
  // Round 1: a opens; a recharge of b's wears a out. Round 2: b opens, and
  // when b is 2 that pass is b alone, then 1, 2 again. Round 3: a opens.
  match.Script({
      {first, "r"},
      {second, "r", WearOut(a)},
      {"summary", " "},
      {second, "r"},
      {first, "r"},
      {second, "r", WearOut(a)},
      {"summary", " "},
      {first, "r", WearOut(b)},
      {"summary", "\x1b"},
  });
  Play(3);
  const std::vector<std::string> expected = {first,  second,    "summary", second,   first,
                                             second, "summary", first,     "summary"};
  EXPECT_EQ(match.asked, expected);
  // The one worn out gives the win to the other: a falls in rounds 1 and 2, b in round 3.
  // Recharges count as shots: a has one in each round, b has one in the first and two in the
  // second.
  EXPECT_EQ(Wins[a], 1);
  EXPECT_EQ(Wins[b], 2);
  EXPECT_EQ(Shots[a], 3);
  EXPECT_EQ(Shots[b], 3);
  EXPECT_EQ(TurnsLeft, 0);
}

TEST_F(MatchTest, HumanOpensEveryRoundAgainstTheComputer) {
  SettingValue[HumanFirst] = 1;
  SettingValue[Player1Kind] = 1;
  // The opener drawn here does not matter, since the human opens both rounds; player 1 falls in
  // the human's turn and so has no shots.
  Seed();
  match.Script(
      {{"2", "r", WearOut(1)}, {"summary", " "}, {"2", "r", WearOut(1)}, {"summary", "\x1b"}});
  Play(2);
  const std::vector<std::string> expected = {"2", "summary", "2", "summary"};
  EXPECT_EQ(match.asked, expected);
  EXPECT_EQ(Wins[2], 2);
  EXPECT_EQ(Shots[1], 0);
  const std::vector<std::string> clips = {"applause.sou", "applause.sou", "game$ove.sou"};
  EXPECT_EQ(Clips(), clips);
}

// A clock that draws the computer, player 1, as the opener: only HumanFirst 1
// gives the first turn to the human instead. Esc at that first turn ends it.
TEST_F(MatchTest, OnlyHumanFirstOneLetsTheHumanOpen) {
  SettingValue[Player1Kind] = 1;
  const int64_t ms = SeedPlayer1Opens();
  for (const int setting : {1, 0, 2, -1}) {
    SCOPED_TRACE(setting);
    SettingValue[HumanFirst] = static_cast<int16_t>(setting);
    const std::string opener = setting == 1 ? "2" : "think1";
    // The match before has used up random numbers, so each setting starts from the same clock
    // reading and the same draw.
    match.nowMs = ms - 1;
    SeedRandom();
    match.Script({{opener, "\x1b"}});
    Play(2);
    ASSERT_FALSE(match.asked.empty());
    EXPECT_EQ(match.asked.front(), opener);
  }
}

TEST_F(MatchTest, DestroyedTankEndsTheRoundAfterTheNextPrompt) {
  SettingValue[SpacePrompt] = 1;
  SettingValue[HumanFirst] = 1;
  SettingValue[Player2Kind] = 0;
  // Two humans: HumanFirst changes nothing; pick a seed whose opener is 1.
  SeedPlayer1Opens();
  // Player 2 is already worn out at the second prompt. The prompt is still shown, but no read-out
  // follows and player 2 gets no shot.
  match.Script({{"prompt", " "}, {"1", "r", WearOut(2)}, {"prompt", " "}, {"summary", "\x1b"}});
  Play(2);
  const std::vector<std::string> expected = {"prompt", "1", "prompt", "summary"};
  EXPECT_EQ(match.asked, expected);
  EXPECT_EQ(Shots[1], 1);
  EXPECT_EQ(Shots[2], 0);
  EXPECT_EQ(Wins[1], 1);
  const std::vector<std::string> clips = {"Ill_be_b.sou"};
  EXPECT_EQ(Clips(), clips);
}

// Outside the test because the hook's lambda captures nothing.
std::vector<std::string> TurnStarts;

TEST_F(MatchTest, TheGameSaysWhoseTurnItIsFromItsPromptToItsEnd) {
  SettingValue[SpacePrompt] = 1;
  SettingValue[Player2Kind] = 0;
  SeedPlayer1Opens();
  // Round 1 opened by player 1, whose recharge wears player 2 out: player
  // 2's turn ends at its prompt. Round 2 opens with a pass of player 2 alone;
  // Esc in player 1's read-out ends the match inside a turn.
  match.Script({{"prompt", " "},
                {"1", "r", WearOut(2)},
                {"prompt", " "},
                {"summary", " "},
                {"prompt", " "},
                {"2", "r"},
                {"prompt", " "},
                {"1", "\x1b"}});
  TurnStarts.clear();
  AtTurnStart = [] { TurnStarts.push_back(TurnState()); };
  Play(2);
  // The hook outlives the match; left set, it would go on adding the turns of later tests.
  AtTurnStart = nullptr;
  const std::vector<std::string> atAsk = {"1 1.1", "1 1.1", "2 1.2", "0 1.2",
                                          "2 2.1", "2 2.1", "1 2.2", "1 2.2"};
  EXPECT_EQ(match.turnAtAsk, atAsk);
  const std::vector<std::string> starts = {"1 1.1", "2 1.2", "2 2.1", "1 2.2"};
  EXPECT_EQ(TurnStarts, starts);
  EXPECT_EQ(TurnState(), "0 2.2 off");
}

TEST_F(MatchTest, OneTurnDestroyingBothTanksGivesBothAWin) {
  const int a = Seed();
  match.Script({{std::to_string(a), "r",
                 [] {
                   Energy[1] = -40;
                   Energy[2] = -40;
                 }},
                {"summary", "\x1b"}});
  Play(2);
  EXPECT_EQ(Wins[1], 1);
  EXPECT_EQ(Wins[2], 1);
  // Applause goes with player 1's fall and the other clip with player 2's, as the one-sided rounds
  // above show; here both are heard, player 1's first.
  const std::vector<std::string> clips = {"applause.sou", "Ill_be_b.sou"};
  EXPECT_EQ(Clips(), clips);
  EXPECT_EQ(TurnsLeft, 0);
}

TEST_F(MatchTest, EscInAReadOutEndsTheMatchAtOnce) {
  for (const std::string& keys : {std::string("\x1b"), std::string("P\x1b")}) {
    const int a = Seed();
    // The first key goes to the angle read-out. For "P\x1b" that opens the power read-out, which
    // asks separately and gets the Esc as a reply of its own.
    std::vector<MatchBackend::Reply> replies = {{std::to_string(a), "r"},
                                                {std::to_string(3 - a), keys.substr(0, 1)}};
    if (keys.size() > 1) replies.push_back({"power" + std::to_string(3 - a), "\x1b"});
    match.Script(replies);
    Play(3);
    EXPECT_EQ(Shots[a], 1);
    EXPECT_EQ(Shots[3 - a], 0);
    EXPECT_EQ(Wins[1] + Wins[2], 0);
    EXPECT_TRUE(Clips().empty());
    // The round was broken off, not finished, so it is not taken from the rounds left.
    EXPECT_EQ(TurnsLeft, 3);
  }
}

TEST_F(MatchTest, EscWhileThinkingEndsTheMatchWithoutAShot) {
  SettingValue[Player1Kind] = 1;
  SettingValue[Player2Kind] = 1;
  const int a = Seed();
  match.Script({{"think" + std::to_string(a), "\x1b"}});
  Play(3);
  EXPECT_EQ(match.asked.size(), 1u);
  EXPECT_EQ(Shots[1] + Shots[2], 0);
  EXPECT_EQ(TurnsLeft, 3);
  EXPECT_EQ(FlightSteps, 1);
}

TEST_F(MatchTest, LowEnergyBoxAndClipForHumansOnly) {
  struct Case {
    int16_t energy;
    bool box, clip;
  } cases[] = {{20, false, false}, {19, true, false}, {10, true, false}, {9, true, true}};
  for (const Case& c : cases) {
    const int a = Seed();
    const int b = 3 - a;
    std::vector<MatchBackend::Reply> replies = {{std::to_string(a), "r", WearOut(b, c.energy)}};
    if (c.box) replies.push_back({"box", "\x1b"});
    replies.push_back({std::to_string(b), "\x1b"});
    match.Script(replies);
    Play(3);
    std::vector<std::string> expected = {std::to_string(a)};
    if (c.box) expected.push_back("box");
    expected.push_back(std::to_string(b));
    EXPECT_EQ(match.asked, expected) << c.energy;
    EXPECT_EQ(Clips().size(), c.clip ? 1u : 0u) << c.energy;
    if (c.clip) {
      EXPECT_EQ(Clips()[0], "notdead.sou");
    }
  }
}

TEST_F(MatchTest, StrikeCountsFiveShots) {
  const int a = Seed();
  match.Script({{std::to_string(a), "q"}, {std::to_string(3 - a), "\x1b"}, {"summary", "\x1b"}});
  Play(3);
  // One strike adds five to the count, where a recharge adds one.
  EXPECT_EQ(Shots[a], 5);
}

TEST_F(MatchTest, TimeRunningOutFiresTheShot) {
  SettingValue[TurnSeconds] = 1;
  const int a = Seed();
  FlightSteps = 0;
  // The empty reply leaves the first read-out waiting until its one second is over. Looks at the
  // same read-out are not new asks, so the Esc stays for the other player.
  match.Script({{std::to_string(a), ""}, {std::to_string(3 - a), "\x1b"}});
  Play(3);
  EXPECT_EQ(Shots[a], 1);
  EXPECT_NE(FlightSteps, 0);
}

class SummaryTest : public TurnsTest {
 protected:
  void SetUp() override {
    TurnsTest::SetUp();
    SettingValue[DemoMode] = 0;
  }
};

TEST_F(SummaryTest, ShowsAccuracyGamesAndShotsOfBothPlayers) {
  struct Case {
    int16_t wins, shots;
    const char* accuracy;
  } cases[] = {{1, 3, " Accuracy 33%"},
               {2, 3, " Accuracy 67%"},
               {1, 8, " Accuracy 13%"},
               {0, 5, " Accuracy 0%"},
               {0, 0, " Accuracy 0%"}};
  for (const Case& c : cases) {
    for (int p = 1; p <= 2; ++p) {
      // A fresh screen for each case, or text left from the one before could satisfy the checks.
      OpenScreen(4, 1);
      Wins = {0, 0, 0};
      Shots = {0, 0, 0};
      Wins[p] = c.wins;
      Shots[p] = c.shots;
      TurnsLeft = 3;
      backend.Type('k');
      ShowRoundSummary();
      const int first = p == 1 ? 127 : 396;
      const int x = p == 1 ? 112 : 382;
      EXPECT_TRUE(ShowsText(first, 210, c.accuracy, 0)) << c.accuracy << " player " << p;
      EXPECT_TRUE(ShowsText(x, 225, "    Games: " + IntToText(c.wins), 0)) << p;
      EXPECT_TRUE(ShowsText(x, 240, "    Shots: " + IntToText(c.shots), 0)) << p;
      // The summary takes the round off before it draws: 3 left on entry shows as 2.
      EXPECT_TRUE(ShowsText(268, 220, "Turns Left: 2", 8));
      EXPECT_TRUE(ShowsText(280, 248, "Press a Key", 15));
      EXPECT_EQ(ReadPixel(100, 75), 8);
      EXPECT_EQ(ReadPixel(110, 85), 7);
      EXPECT_EQ(TurnsLeft, 2);
      EXPECT_EQ(LastKey, 'k');
    }
  }
}

TEST_F(SummaryTest, KeysTypedAheadAreNoAnswerAndEscEndsTheMatch) {
  TurnsLeft = 3;
  // These are in the buffer before the summary opens and must be thrown away; the Esc typed after
  // them is the answer.
  backend.TypeAhead(27);
  backend.TypeAhead('a');
  backend.Type(Key::Esc);
  ShowRoundSummary();
  EXPECT_EQ(TurnsLeft, 0);
  EXPECT_EQ(BufferedKeys(), 0);
}

TEST_F(SummaryTest, LastRoundWaitsForEscAlone) {
  TurnsLeft = 1;
  // Letters, space, Enter and an arrow key come first and must not close the last summary.
  backend.Type("a \r");
  backend.TypeScan(Right);
  backend.Type(Key::Esc);
  ShowRoundSummary();
  EXPECT_EQ(TurnsLeft, 0);
  EXPECT_TRUE(ShowsText(280, 248, " Press ESC ", 15));
  EXPECT_TRUE(ShowsText(268, 220, "Turns Left: 0", 8));
  ASSERT_EQ(backend.Runs().size(), 1u);
  EXPECT_EQ(backend.Runs()[0]->args.back(), "game$ove.sou");
}

TEST_F(SummaryTest, DemoModeGoesOnAfterFourSeconds) {
  // Any of these nonzero values turns the demo on, unlike HumanFirst, which wants exactly 1.
  for (const int setting : {1, 2, -1}) {
    SCOPED_TRACE(setting);
    SettingValue[DemoMode] = static_cast<int16_t>(setting);
    for (bool escTypedAhead : {false, true}) {
      TurnsLeft = 3;
      // Reset, so that an Esc left by the pass before cannot end this one.
      LastKey = 13;
      if (escTypedAhead) backend.TypeAhead(27);
      backend.events.clear();
      ShowRoundSummary();
      // No key is awaited here, but an Esc already in the buffer still ends the match, whereas the
      // summary that waits for a key discards it.
      EXPECT_EQ(TurnsLeft, escTypedAhead ? 0 : 2);
      ASSERT_EQ(backend.CountOf(TestBackend::Event::Wait), 1);
      EXPECT_EQ(backend.events.back().value, 4000);
    }
  }
}

}  // namespace
