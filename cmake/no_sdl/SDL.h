// Found first on the include path of the platform layer and the game, so
// that only the SDL backend and the programs can reach SDL.
#error "SDL belongs to the SDL backend (src/platform/sdl/); game and platform code use the console services"
