/*
 * Steers a replay from the keyboard by telling the window its rate, its pause and whether to play
 * flat out. Each turn start advances an index into the list of turns seen, and a running seek ends
 * when that index or the round meets its goal. A turn ahead is reached by playing on, one at or
 * behind the index by throwing ReplayRestart, after which BeginPass takes up the same seek. The
 * list, rate and pause outlive the restart.
 */
#include "main/replay_control.h"

#include <algorithm>

#include "core/game_state.h"
#include "platform/console/console.h"

namespace {

constexpr double SlowestRate = 0.25;
constexpr double FastestRate = 16;

std::string RateText(double rate) {
  if (rate == 0.25) return "x1/4";
  if (rate == 0.5) return "x1/2";
  return "x" + std::to_string(static_cast<int>(rate));
}

}  // namespace

ReplayControl::ReplayControl(SdlBackend& window, double rate) : window_(window), rate_(rate) {}

void ReplayControl::BeginPass() {
  at_ = -1;
  window_.SetReplayRate(rate_);
  window_.SetReplayPaused(paused_);
  // A seek back sets seek_ before it throws, so the new pass starts flat out towards target_.
  window_.SetReplayFlatOut(seek_ != Seek::None);
  Show();
}

void ReplayControl::AtTurnStart() {
  const Mark here{RoundNumber, TurnNumber};
  ++at_;
  // A later pass meets turns already listed, so the list grows only when the index runs past its
  // end.
  if (at_ == static_cast<int>(known_.size())) known_.push_back(here);
  if (seek_ != Seek::None && Landed(here)) {
    seek_ = Seek::None;
    window_.SetReplayFlatOut(false);
  }
  Show();
  // Paused, the replay rests on the turn's first picture, before its prompt.
  window_.HoldWhilePaused();
}

bool ReplayControl::Landed(const Mark& here) const {
  switch (seek_) {
    case Seek::To:
      return at_ == target_;
    case Seek::NextTurn:
      return true;
    case Seek::NextRound:
      return here.round != fromRound_;
    case Seek::None:
      break;
  }
  return false;
}

void ReplayControl::SeekTo(int index) {
  if (index < 0) return;
  seek_ = Seek::To;
  target_ = index;
  // The current turn counts as behind, since its start has already played.
  if (index <= at_) throw ReplayRestart{};
  window_.SetReplayFlatOut(true);
  Show();
}

void ReplayControl::SeekAhead(Seek kind) {
  seek_ = kind;
  fromRound_ = at_ >= 0 ? known_[at_].round : 0;
  window_.SetReplayFlatOut(true);
  Show();
}

void ReplayControl::ReplayKey(uint8_t ch, uint8_t scan) {
  // A seek under way takes no other key but Esc.
  if (ch == Key::Esc) window_.Exit(0);
  if (seek_ != Seek::None) return;
  if (ch == Key::Space) {
    paused_ = !paused_;
    window_.SetReplayPaused(paused_);
  } else if (ch == 0 && (scan == ScanCode::Up || scan == ScanCode::Down)) {
    rate_ = std::clamp(scan == ScanCode::Up ? rate_ * 2 : rate_ / 2, SlowestRate, FastestRate);
    window_.SetReplayRate(rate_);
  } else if (ch == 0 && scan == ScanCode::Right) {
    if (at_ + 1 < static_cast<int>(known_.size())) {
      SeekTo(at_ + 1);
    } else {
      SeekAhead(Seek::NextTurn);
    }
  } else if (ch == 0 && scan == ScanCode::Left) {
    // On the first turn this plays that turn again; before it, index 0 lies ahead and is sought
    // forwards.
    SeekTo(std::max(at_ - 1, 0));
  } else if (ch == 0 && scan == ScanCode::PgDn) {
    SeekAhead(Seek::NextRound);
  } else if (ch == 0 && scan == ScanCode::PgUp && at_ >= 0) {
    // The start of the round before this one; in the first round, its start.
    const int16_t round = known_[at_].round;
    // With rounds 1, 1, 2, 2 and at_ 3, first stops at 2 and target goes from 1 back to 0.
    int first = at_;
    while (first > 0 && known_[first - 1].round == round) --first;
    int target = first;
    if (first > 0) {
      target = first - 1;
      while (target > 0 && known_[target - 1].round == known_[first - 1].round) --target;
    }
    SeekTo(target);
  }
  Show();
}

std::string ReplayControl::Status() const {
  std::string text = "replay: ";
  if (at_ < 0 || !MatchOn) {
    text += "title screen";
  } else {
    const Mark& here = known_[at_];
    // The sum takes TurnsLeft to include the current round: round 2 with TurnsLeft 2 gives 2 + 2 -
    // 1 = 3.
    text += "round " + std::to_string(here.round) + " of " +
            std::to_string(TurnsLeft + here.round - 1) + ", turn " + std::to_string(here.turn);
  }
  text += ", " + RateText(rate_);
  if (paused_) text += ", paused";
  if (seek_ != Seek::None) text += ", seeking";
  return text;
}

void ReplayControl::Show() {
  window_.SetStatus(Status());
}
