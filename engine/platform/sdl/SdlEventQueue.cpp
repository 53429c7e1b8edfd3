/*
 * Builds SDL events by hand and queues them. Each function starts from a zeroed event, fills in
 * the type and payload, and hands it to Push, which turns SDL's answer into a bool. Key, text,
 * mouse and window events look up the target window afresh, so a window should exist by then;
 * otherwise they carry id 0. App changes carry no window.
 */
#include "engine/platform/sdl/SdlEventQueue.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine::sdl_queue {
namespace {
// SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
// number on error, so only 1 counts as success.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

Uint32 FirstWindowId() {
    // Tests run one window; its id is 1 unless SDL was restarted, so ask rather than assume.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_GetWindowFromID(id)) return id;
    return 0;
}
}  // namespace

bool PushKey(KeyCode key, bool down, bool command, bool alt) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = FirstWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // The key is translated through its name, so this works only for keys whose KeyCodeName is
    // also a name SDL knows. Others come back as SDLK_UNKNOWN and are refused below before
    // anything is queued.
    event.key.keysym.sym = SDL_GetKeyFromName(std::string(KeyCodeName(key)).c_str());
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    event.key.keysym.mod =
        static_cast<Uint16>((command ? KMOD_LCTRL : KMOD_NONE) | (alt ? KMOD_LALT : KMOD_NONE));
    return event.key.keysym.sym != SDLK_UNKNOWN && Push(event);
}

bool PushText(const std::string& utf8) {
    // One byte is kept for the terminating zero, which the zeroed event already supplies.
    constexpr std::size_t kMaxBytes = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    for (std::size_t at = 0; at < utf8.size();) {
        // The loop below backs off to the start of a character: if 31 bytes fit and a three-byte
        // character begins at offset 30, n drops to 30 and the next event opens with that
        // character.
        std::size_t n = std::min(kMaxBytes, utf8.size() - at);
        // Never split a character between two events.
        while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
            --n;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = FirstWindowId();
        std::memcpy(event.text.text, utf8.data() + at, n);
        // Pieces queued before a refusal stay on the queue, so false can mean that part of the
        // text was delivered.
        if (!Push(event)) return false;
        at += n;
    }
    return true;
}

bool PushComposition(const std::string& utf8, int cursor) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = FirstWindowId();
    std::memcpy(event.edit.text, utf8.data(),
                std::min(utf8.size(), std::size_t{SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1}));
    event.edit.start = cursor;
    event.edit.length = 0;
    return Push(event);
}

bool PushMouseButton(Vector2 windowPoint, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = FirstWindowId();
    // An ordinary mouse id; SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID
    // instead.
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // The cast drops the fraction: 10.9 becomes 10.
    event.button.x = static_cast<Sint32>(windowPoint.x);
    event.button.y = static_cast<Sint32>(windowPoint.y);
    return Push(event);
}

bool PushWindowChange(WindowChange change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = FirstWindowId();
    switch (change) {
        case WindowChange::FocusLost:
            event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case WindowChange::FocusGained:
            event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case WindowChange::Minimized:
            event.window.event = SDL_WINDOWEVENT_MINIMIZED;
            break;
        case WindowChange::Restored:
            event.window.event = SDL_WINDOWEVENT_RESTORED;
            break;
        case WindowChange::Hidden:
            event.window.event = SDL_WINDOWEVENT_HIDDEN;
            break;
        case WindowChange::Shown:
            event.window.event = SDL_WINDOWEVENT_SHOWN;
            break;
    }
    return Push(event);
}

bool PushAppChange(AppChange change) {
    SDL_Event event{};
    // The type is set only in this switch, so a new AppChange value needs its own case or the
    // event goes out with type 0.
    switch (change) {
        case AppChange::WillEnterBackground:
            event.type = SDL_APP_WILLENTERBACKGROUND;
            break;
        case AppChange::DidEnterBackground:
            event.type = SDL_APP_DIDENTERBACKGROUND;
            break;
        case AppChange::WillEnterForeground:
            event.type = SDL_APP_WILLENTERFOREGROUND;
            break;
        case AppChange::DidEnterForeground:
            event.type = SDL_APP_DIDENTERFOREGROUND;
            break;
    }
    return Push(event);
}

}  // namespace engine::sdl_queue
