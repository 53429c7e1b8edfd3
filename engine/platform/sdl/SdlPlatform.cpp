/*
 * Runs the app inside one SDL window and turns what SDL reports about it into the engine's own
 * events. The constructor starts video, then the window, then the renderer and mixer that depend
 * on them; the destructor takes them down in the opposite order. Each poll drains SDL's queue
 * through one translation step, which also keeps the set of pause reasons and the
 * finger-to-pointer table that later events depend on. Pointer positions all end up in output
 * pixels measured from the renderer's view origin, whether they began as window points or as
 * fractions. Clipboard, links, full screen and default folders are thin wrappers over SDL calls.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Folders.h"
#include "engine/platform/sdl/SdlFiles.h"
#include "engine/platform/sdl/SdlMixer.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// The braces value-initialise the event, so a field that a case does not fill in holds its
// default. Mouse events rely on this, as they never set a pointerId.
InputEvent Event(InputEvent::Type type) {
    InputEvent e{};
    e.type = type;
    return e;
}
}  // namespace

SdlPlatform::SdlPlatform(const SdlWindowOptions& options) {
    // Audio is the mixer's to start: a machine without sound still gets its window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(fmt::format("SDL_Init failed: {}", SDL_GetError()));
    name_ = SDL_GetPlatform();
    // High-density screens draw at their real pixel size: the renderer's output, not the window's points.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.size.x, options.size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // The message is copied before SDL_Quit, which may discard it. The shutdown has to happen
        // here because a constructor that throws never gets its destructor run.
        std::string error = SDL_GetError();
        SDL_Quit();
        throw std::runtime_error(fmt::format("SDL_CreateWindow failed: {}", error));
    }
    if (!options.iconPath.empty()) {
        // A missing or unreadable icon only logs a warning. SDL keeps its own copy of the image,
        // so the surface can be freed straight after.
        if (SDL_Surface* icon = IMG_Load(options.iconPath.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        } else {
            Log::Warning("No window icon ({}): {}", options.iconPath, IMG_GetError());
        }
    }
    // SDL starts with typing on; it stays off until a text field asks, so a phone keeps its keyboard hidden.
    SDL_StopTextInput();
    renderer_ = CreateSdlWindowRenderer(window_);
    mixer_ = std::make_unique<SdlMixer>();
}

// Members are destroyed only after this body ends, when the window and SDL would already be gone,
// so the mixer and renderer are reset by hand first.
SdlPlatform::~SdlPlatform() {
    mixer_.reset();
    renderer_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Appends to `out` without clearing it. One SDL event may add nothing, one event or several:
// losing focus can add FocusLost and then Paused.
void SdlPlatform::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event, out);
}

void SdlPlatform::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(Event(Type::Quit));
            break;
        // Both events set the same bit, so the second changes nothing and Paused is sent at most
        // once for the pair.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetPauseReason(kBackground, true, out);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPauseReason(kBackground, false, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;  // held keys are the game's business, not the OS's auto-repeat
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode sym = event.key.keysym.sym;
            // F11 and Alt+Enter switch full screen on a desktop; Alt+Enter is not also an Enter.
            const bool altEnter =
                (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
            if (altEnter || sym == SDLK_F11) {
                // Switches on the press only, and reports Fullscreen only when the switch worked.
                // F11 then carries on below as an ordinary key, while Alt+Enter stops here for
                // press and release alike.
                if (down && SetFullscreen(!fullscreen_)) {
                    InputEvent e = Event(Type::Fullscreen);
                    e.fullscreen = fullscreen_;
                    out.push_back(e);
                }
                if (altEnter) break;
            }
            // SDL's name for the key is the bridge to the engine's KeyCode; a key whose name is
            // not recognised sends no key event.
            if (KeyCode key = KeyCodeFromName(SDL_GetKeyName(sym)); key != KeyCode::None) {
                InputEvent e = Event(down ? Type::KeyDown : Type::KeyUp);
                e.key = key;
                // Ctrl and the GUI key (Command on a Mac) count the same, so one shortcut check
                // serves every desktop.
                e.command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                out.push_back(e);
            }
            // Back comes in addition to any KeyDown for the same press, and never on release, so
            // one press goes back once. SDLK_AC_BACK is Android's back button.
            if (down && (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)) out.push_back(Event(Type::Back));
            break;
        }
        case SDL_TEXTINPUT: {
            InputEvent e = Event(Type::TextInput);
            e.text = event.text.text;
            out.push_back(e);
            break;
        }
        // Text still being composed in an input method, not yet committed; the cursor is where SDL
        // says the edit starts within it.
        case SDL_TEXTEDITING: {
            InputEvent e = Event(Type::TextEditing);
            e.text = event.edit.text;
            e.cursor = event.edit.start;
            out.push_back(e);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as fingers; the mouse copies SDL makes of them would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            InputEvent e = Event(event.type == SDL_MOUSEBUTTONDOWN ? Type::PointerDown : Type::PointerUp);
            e.position =
                WindowToOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            out.push_back(e);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            InputEvent e = Event(Type::PointerMove);
            e.position =
                WindowToOutput(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            out.push_back(e);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Type type = event.type == SDL_FINGERDOWN ? Type::PointerDown
                              : event.type == SDL_FINGERUP ? Type::PointerUp
                                                           : Type::PointerMove;
            InputEvent e = Event(type);
            e.pointerId = PointerForFinger(event.tfinger.fingerId);
            const Vector2Int size = OutputSize();
            const Vector2 origin = renderer_ ? renderer_->viewOrigin() : Vector2{};
            // SDL gives finger positions as fractions of the window, so they scale by the output
            // size directly, without going through window points. With an output 1080 high and a
            // view origin at y = 60, a touch at 0.5 lands at 540 - 60 = 480.
            e.position = {event.tfinger.x * static_cast<float>(size.x) - origin.x,
                          event.tfinger.y * static_cast<float>(size.y) - origin.y};
            // The id is freed only after the event has taken it, so the release carries the same
            // pointer id as the press.
            if (type == Type::PointerUp) fingers_.erase(event.tfinger.fingerId);
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // The game pauses while it is not in front: out of focus, minimised or hidden.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.push_back(Event(Type::FocusLost));
                    SetPauseReason(kUnfocused, true, out);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.push_back(Event(Type::FocusGained));
                    SetPauseReason(kUnfocused, false, out);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPauseReason(kMinimized, true, out);
                    break;
                // Either way the window is no longer minimised, so both clear the same reason.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetPauseReason(kMinimized, false, out);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    SetPauseReason(kHidden, true, out);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    SetPauseReason(kHidden, false, out);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    InputEvent e = Event(Type::Resized);
                    // Sends the size in output pixels, asked for afresh, because the numbers
                    // inside SDL's event are in window points.
                    e.size = OutputSize();
                    out.push_back(e);
                    break;
                }
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

// Reasons are bits, and an event goes out only when the set turns empty or stops being empty.
// Minimising an unfocused window takes it from 1 to 3 and sends nothing; restoring it goes back to
// 1, still silent; regaining focus reaches 0 and sends Resumed. Setting a bit twice is harmless.
void SdlPlatform::SetPauseReason(unsigned reason, bool on, std::vector<InputEvent>& out) {
    const bool wasPaused = pauseReasons_ != 0;
    pauseReasons_ = on ? pauseReasons_ | reason : pauseReasons_ & ~reason;
    const bool paused = pauseReasons_ != 0;
    // The app resumes only when every reason is gone: a window restored but still out of focus stays paused.
    if (paused != wasPaused)
        out.push_back(Event(paused ? InputEvent::Type::Paused : InputEvent::Type::Resumed));
}

// The whole drawable in pixels, letterbox bars included. The window's own pixel size stands in
// when it has no renderer or the query fails.
Vector2Int SdlPlatform::OutputSize() const {
    int w = 0, h = 0;
    if (SDL_Renderer* gpu = SDL_GetRenderer(window_); gpu && SDL_GetRendererOutputSize(gpu, &w, &h) == 0)
        return {w, h};
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

// Scales by output over window size, then subtracts the view origin. For a 1280x720 window with a
// 2560x1440 output and an origin of (0, 40), the point (100, 50) becomes (200, 60).
Vector2 SdlPlatform::WindowToOutput(float x, float y) const {
    // On high-density screens the drawable has more pixels than the window has points.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Vector2Int output = OutputSize();
    const Vector2 origin = renderer_ ? renderer_->viewOrigin() : Vector2{};  // a letterbox's top bar
    // A window with no area would mean dividing by zero, so the point is left unscaled.
    if (w <= 0 || h <= 0) return {x - origin.x, y - origin.y};
    return {x * static_cast<float>(output.x) / static_cast<float>(w) - origin.x,
            y * static_cast<float>(output.y) / static_cast<float>(h) - origin.y};
}

// A finger keeps its id until its release erases the entry. If fingers 1 and 2 are down and the
// first lifts, the next new finger gets 1 again while the other stays 2.
int SdlPlatform::PointerForFinger(long long fingerId) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    // The lowest free id, so pointer ids stay small whatever numbers the device gives its fingers.
    auto taken = [this](int pointer) {
        for (const auto& entry : fingers_)
            if (entry.second == pointer) return true;
        return false;
    };
    int id = 1;
    while (taken(id))
        ++id;
    fingers_[fingerId] = id;
    return id;
}

void SdlPlatform::Present() { renderer_->Present(); }

std::optional<std::vector<std::uint8_t>> SdlPlatform::ReadFile(const std::string& path) {
    return SdlReadFile(path);
}

bool SdlPlatform::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("OpenURL {} failed: {}", url, SDL_GetError());
    return false;
}

// Returns whether the window is now in the requested mode, so asking for the current one succeeds
// without touching SDL. No Fullscreen event is sent from here; only the keyboard shortcut in
// Translate adds one.
bool SdlPlatform::SetFullscreen(bool on) {
#ifdef __ANDROID__
    (void)on;
    return false;
#else
    if (on == fullscreen_) return true;
    // The desktop flavour of full screen covers the screen at its current resolution instead of
    // changing the display mode.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
        return false;
    }
    // Recorded only after SDL succeeds, so a failed switch leaves the flag matching the window.
    fullscreen_ = on;
    return true;
#endif
}

void SdlPlatform::StartTextInput() {
    Platform::StartTextInput();
    // From here SDL delivers the text and composition events that Translate handles, and shows the
    // on-screen keyboard where there is one.
    SDL_StartTextInput();
}

void SdlPlatform::StopTextInput() {
    Platform::StopTextInput();
    SDL_StopTextInput();
}

std::string SdlPlatform::ClipboardText() {
    char* text = SDL_GetClipboardText();  // an empty string, never null, when there is none
    std::string out = text ? text : "";
    // SDL allocated the string, so it goes back through SDL_free, after the copy is made.
    SDL_free(text);
    return out;
}

void SdlPlatform::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warning("Cannot set the clipboard: {}", SDL_GetError());
}

std::string ExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string dir = base;
    SDL_free(base);
    return dir;
}

std::string DefaultDataDirectory() {
#ifdef __ANDROID__
    // The app's private storage folder; the result is empty when SDL cannot name it.
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
    return {};
#else
    return DesktopDataDirectory();
#endif
}

}  // namespace engine
