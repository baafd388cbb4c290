// What the test program's own command line asks beside GoogleTest's flags.
#pragma once

// --update-golden: the golden replays' test records each golden again from
// its key script and writes its files, instead of checking them.
extern bool UpdatingGoldens;
