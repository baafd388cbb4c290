// Included by every header of a backend. A backend is chosen by the program
// that runs the game; the game itself and the platform layer talk only to the
// console services, so a backend header in their code is a build error.
#pragma once

#ifndef FLARNOX_BACKEND_CODE
#error "Backend headers are for the programs and their tests; game code uses the console services"
#endif
