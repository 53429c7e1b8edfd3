// A build with this backend draws headless runs with SDL's software renderer, the window's own drawing
// code. Installed before main() runs; the backend is linked as object files so this is never dropped.
#include "engine/platform/headless/OffscreenRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"

namespace engine {
namespace {
[[maybe_unused]] const bool kInstalled = (InstallOffscreenRenderer(&CreateSdlSoftwareRenderer), true);
}  // namespace
}  // namespace engine
