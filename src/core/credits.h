// The credit texts of the title screen; the bottom bar of a match repeats the
// banner's credit.
#pragma once

#include <string_view>

// Sits between "FLARNOX 3.0" and the banner's closing space; at text size 2
// the banner then spans nearly the whole screen width.
inline constexpr std::string_view BannerCredit = "Tanks, hills and gravity";
static_assert(BannerCredit.size() == 24);

// The credit lines of our clip player, shown while digital sound is on. Both
// are centred on x = 192 at 8 pixels a character.
inline constexpr std::string_view ClipPlayerCredit = "Digital sound clips played by:";
inline constexpr std::string_view ClipPlayerName = "remac.exe v1.0";
static_assert(ClipPlayerCredit.size() == 30);
static_assert(ClipPlayerName.size() == 14);
