#pragma once
// Include from the file that defines main(): on platforms where SDL owns the process entry (Android), this
// turns main() into the function SDL's own entry calls. On the desktop it changes nothing.
#include <SDL_main.h>
