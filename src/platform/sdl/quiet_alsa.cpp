#include "platform/sdl/quiet_alsa.h"

#include <alsa/asoundlib.h>

namespace {

void Discard(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundLibrary() {
  // SDL opens the same library by name, so its opens are quiet too.
  snd_lib_error_set_handler(Discard);
}
