/*
 * Keeps an unsorted table of addresses with their strikes, deadlines and line counts. Lookups
 * leave it unchanged, while recording a wrong code or a line adds a missing entry, which may push
 * another out. Minutes close and finished entries leave only when Tidy runs, so it must be called
 * regularly, with times from the same clock as the other calls.
 */
#include "net/limits.h"

#include <algorithm>

namespace net {

namespace {

template <typename Table>
auto FindAddress(Table& callers, Address address) {
  return std::find_if(callers.begin(), callers.end(),
                      [&](const auto& caller) { return caller.address == address; });
}

}  // namespace

// The latest deadline decides, so an entry stays while any one of them is still ahead.
int64_t Callers::Caller::DoneUs() const {
  return std::max({forgiveUs, refusedUntilUs, minuteEndUs, nextTryUs});
}

const Callers::Caller* Callers::Find(Address address) const {
  const auto found = FindAddress(callers_, address);
  return found == callers_.end() ? nullptr : &*found;
}

// The reference points into the vector: do not keep it across another Get or a Tidy.
Callers::Caller& Callers::Get(Address address) {
  if (const auto found = FindAddress(callers_, address); found != callers_.end()) return *found;
  if (callers_.size() >= MostCallers) {
    const auto first =
        std::min_element(callers_.begin(), callers_.end(),
                         [](const Caller& a, const Caller& b) { return a.DoneUs() < b.DoneUs(); });
    // Set aside so that the next Tidy still reports the lines of the entry erased here.
    if (first->unsaid > 0) spilled_.push_back({first->address, first->unsaid});
    callers_.erase(first);
  }
  callers_.push_back({});
  callers_.back().address = address;
  return callers_.back();
}

int64_t Callers::NextTryUs(Address address) const {
  const Caller* caller = Find(address);
  return caller ? caller->nextTryUs : 0;
}

bool Callers::Refused(Address address, int64_t nowUs) const {
  const Caller* caller = Find(address);
  return caller && nowUs < caller->refusedUntilUs;
}

int Callers::WrongCode(Address address, int64_t nowUs) {
  Caller& caller = Get(address);
  const int strike = ++caller.wrongCodes;
  caller.forgiveUs = nowUs + MinuteUs;
  // Strikes 1 to 4 delay the next try by 250, 500, 1000 and 2000 ms; the fifth refuses the
  // address.
  if (strike < WrongCodesBeforeRefusal) {
    caller.nextTryUs = nowUs + WrongCodeDelayUs(strike);
    return strike;
  }
  // Five more tries when the refusal ends.
  caller.wrongCodes = 0;
  caller.refusedUntilUs = nowUs + RefusalUs;
  caller.nextTryUs = caller.refusedUntilUs;
  return strike;
}

// A delay or refusal already running is left in place.
void Callers::RightCode(Address address) {
  const auto found = FindAddress(callers_, address);
  if (found == callers_.end()) return;
  found->wrongCodes = 0;
  found->forgiveUs = 0;
}

bool Callers::MaySay(Address address, int64_t nowUs) {
  Caller& caller = Get(address);
  if (caller.minuteEndUs == 0) caller.minuteEndUs = nowUs + MinuteUs;
  if (caller.said < LinesPerAddress) {
    ++caller.said;
    return true;
  }
  ++caller.unsaid;
  return false;
}

void Callers::Unsaid(Address address, int64_t nowUs) {
  Caller& caller = Get(address);
  if (caller.minuteEndUs == 0) caller.minuteEndUs = nowUs + MinuteUs;
  ++caller.unsaid;
}

std::vector<Callers::Untold> Callers::Tidy(int64_t nowUs) {
  std::vector<Untold> unsaid = std::move(spilled_);
  spilled_.clear();
  for (Caller& caller : callers_) {
    if (caller.minuteEndUs == 0 || nowUs < caller.minuteEndUs) continue;
    if (caller.unsaid > 0) unsaid.push_back({caller.address, caller.unsaid});
    caller.minuteEndUs = 0;
    caller.said = 0;
    caller.unsaid = 0;
  }
  // Must follow the loop: erasing first would lose the unsaid counts of the entries that go.
  std::erase_if(callers_, [&](const Caller& caller) { return nowUs >= caller.DoneUs(); });
  return unsaid;
}

}  // namespace net
