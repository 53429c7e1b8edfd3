#include "engine/platform/sdl/QuietAudioLibrary.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine {

#if defined(__linux__) && !defined(__ANDROID__)
namespace {
// The library's error callback and its setter, by their documented C signatures. The library is loaded
// the way SDL loads it (by name, at run time), so the game needs no link to it.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                              ...);
using SetErrorHandler = int (*)(ErrorHandler);

void Discard(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void QuietSystemAudioLibrary() {
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return;  // no such library: nothing to quiet; kept open so the handler stays installed
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(&Discard);
}
#else
void QuietSystemAudioLibrary() {}
#endif

}  // namespace engine
