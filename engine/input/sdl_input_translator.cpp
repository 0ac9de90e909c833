/*
 * Translates one SDL event at a time into at most two results, choosing by event type and
 * returning an empty set for whatever the game does not use. Mouse positions are divided by the
 * scale and touch fractions multiplied by the canvas size, so both arrive in canvas units and
 * depend on the mapping set beforehand. Two things persist between calls: the finger slots, taken
 * on touch down and freed on touch up, and the last mouse position, which wheel events borrow.
 */
#include "engine/input/sdl_input_translator.h"

#include <SDL.h>

namespace engine {

void set_input_hints() {
    // With emulation on, one tap reaches the river twice: once as a touch and once as a click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse emulation would make a mouse click arrive as finger events too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Untrapped, Android handles the button itself and may leave the app; trapped, it arrives as
    // SDLK_AC_BACK.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

Key key_from_sdl(std::int32_t code) {
    // The three range shortcuts need letters, digits and F1 to F12 to stay contiguous and in order
    // in Key: SDLK_c is SDLK_a + 2, which lands on Key::C.
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_RETURN:
        return Key::Enter;
    case SDLK_KP_ENTER:
        return Key::KpEnter;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_INSERT:
        return Key::Insert;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return Key::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT:
        return Key::Alt;
    case SDLK_LGUI:
    case SDLK_RGUI:
        return Key::Meta;
    case SDLK_MINUS:
        return Key::Minus;
    case SDLK_EQUALS:
        return Key::Equal;
    case SDLK_COMMA:
        return Key::Comma;
    case SDLK_PERIOD:
        return Key::Period;
    case SDLK_SLASH:
        return Key::Slash;
    // translate() turns this code into a notice before it looks up keys, so this case serves
    // direct callers.
    case SDLK_AC_BACK:
        return Key::Back;
    default:
        return Key::Unknown;
    }
}

int SdlInputTranslator::finger_index(std::int64_t finger_id) const {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingers_[i] == finger_id) return int(i);
    }
    return -1;
}

int SdlInputTranslator::acquire_finger(std::int64_t finger_id) {
    // A repeated down for a finger already held keeps its index instead of taking a second slot.
    if (int existing = finger_index(finger_id); existing >= 0) return existing;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // The lowest free slot wins: with fingers 0 and 1 down, lifting 0 lets the next finger
        // become 0 while the other stays 1.
        if (fingers_[i] == -1) {
            fingers_[i] = finger_id;
            return int(i);
        }
    }
    fingers_.push_back(finger_id);
    return int(fingers_.size() - 1);
}

int SdlInputTranslator::release_finger(std::int64_t finger_id) {
    int index = finger_index(finger_id);
    if (index < 0) return -1;
    // Freed in place, because erasing a middle slot would renumber the fingers still down. Only
    // free slots at the end are dropped: [5, 7] becomes [-1, 7] when 5 lifts, then empty when 7
    // does.
    fingers_[std::size_t(index)] = -1;
    while (!fingers_.empty() && fingers_.back() == -1) fingers_.pop_back();
    return index;
}

TranslatedEvents SdlInputTranslator::translate(const SDL_Event& event) {
    TranslatedEvents out;
    switch (event.type) {
    case SDL_QUIT:
        out.push(AppNotice::CloseRequest);
        return out;
    case SDL_APP_WILLENTERBACKGROUND:
        out.push(AppNotice::Paused);
        return out;
    case SDL_APP_DIDENTERFOREGROUND:
        out.push(AppNotice::Resumed);
        return out;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) out.push(AppNotice::CloseRequest);
        // SIZE_CHANGED also comes when the program itself resizes the window, which SDL's RESIZED
        // event does not cover.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.push(AppNotice::ViewportResized);
        return out;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.keysym.sym == SDLK_AC_BACK) {
            // The back button is a request to go back, not a key the game binds.
            if (event.type == SDL_KEYDOWN && !event.key.repeat) out.push(AppNotice::GoBackRequest);
            return out;
        }
        InputEventKey key;
        key.keycode = key_from_sdl(event.key.keysym.sym);
        key.pressed = event.type == SDL_KEYDOWN;
        // Auto-repeat is passed on as a further press marked as an echo, so handlers that want one
        // action per press must test it.
        key.echo = event.key.repeat != 0;
        Uint16 mod = event.key.keysym.mod;
        // Each KMOD mask covers the left and right key, so either one sets the flag.
        key.modifiers = {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0};
        out.push(PlatformEvent{InputEvent{key}});
        return out;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return out;
        MouseButton button = MouseButton::None;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            button = MouseButton::Left;
            break;
        case SDL_BUTTON_RIGHT:
            button = MouseButton::Right;
            break;
        case SDL_BUTTON_MIDDLE:
            button = MouseButton::Middle;
            break;
        default:
            // Other buttons, such as side buttons, produce nothing and leave last_mouse_ as it
            // was.
            return out;
        }
        InputEventMouseButton b;
        b.button = button;
        b.pressed = event.type == SDL_MOUSEBUTTONDOWN;
        b.position = window_to_canvas(event.button.x, event.button.y);
        // The release carries a click count as well, so only the press is flagged; a third quick
        // click counts as a double click too.
        b.double_click = b.pressed && event.button.clicks >= 2;
        last_mouse_ = b.position;
        out.push(PlatformEvent{InputEvent{b}});
        return out;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return out;
        InputEventMouseMotion m;
        m.position = window_to_canvas(event.motion.x, event.motion.y);
        // A movement scales like a position: 30 window units at scale 1.5 are 20 canvas units.
        m.relative = {event.motion.xrel / scale_, event.motion.yrel / scale_};
        Uint32 state = event.motion.state;
        // The bits are mapped one by one because the orders differ: SDL has middle as 2 and right
        // as 4, ours has right as 2 and middle as 4.
        if (state & SDL_BUTTON_LMASK) m.button_mask |= MOUSE_BUTTON_MASK_LEFT;
        if (state & SDL_BUTTON_RMASK) m.button_mask |= MOUSE_BUTTON_MASK_RIGHT;
        if (state & SDL_BUTTON_MMASK) m.button_mask |= MOUSE_BUTTON_MASK_MIDDLE;
        last_mouse_ = m.position;
        out.push(PlatformEvent{InputEvent{m}});
        return out;
    }
    case SDL_MOUSEWHEEL: {
        // A purely sideways scroll has y == 0 and is dropped. Only the sign of y is used, so any
        // vertical amount becomes one notch.
        if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0) return out;
        // A notch is a press and at once its release, as the interface expects of a wheel "button".
        InputEventMouseButton b;
        b.button = event.wheel.y > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
        // With flipped ("natural") scrolling SDL reports the opposite sign; swapping gives the
        // same button for the same turn of the wheel.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            b.button = b.button == MouseButton::WheelUp ? MouseButton::WheelDown : MouseButton::WheelUp;
        }
        b.pressed = true;
        // The notch is placed where the last accepted button or motion event left the pointer, (0,
        // 0) before the first.
        b.position = last_mouse_;
        out.push(PlatformEvent{InputEvent{b}});
        b.pressed = false;
        out.push(PlatformEvent{InputEvent{b}});
        return out;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        InputEventScreenTouch t;
        bool down = event.type == SDL_FINGERDOWN;
        // release_finger returns the index the finger had before its slot was freed, so the lift
        // carries the same index as its press.
        t.index = down ? acquire_finger(event.tfinger.fingerId) : release_finger(event.tfinger.fingerId);
        // A lift for an unknown finger, for example after reset_fingers(), is dropped.
        if (t.index < 0) return out;
        t.pressed = down;
        // SDL gives touches as fractions of the window: x of 0.5 on a canvas 1280 wide is 640.
        t.position = {event.tfinger.x * canvas_size_.x, event.tfinger.y * canvas_size_.y};
        out.push(PlatformEvent{InputEvent{t}});
        return out;
    }
    case SDL_FINGERMOTION: {
        // Motion only looks the finger up and never takes a slot, so a drag is reported only for a
        // finger whose press was seen.
        int index = finger_index(event.tfinger.fingerId);
        if (index < 0) return out;
        InputEventScreenDrag d;
        d.index = index;
        d.position = {event.tfinger.x * canvas_size_.x, event.tfinger.y * canvas_size_.y};
        d.relative = {event.tfinger.dx * canvas_size_.x, event.tfinger.dy * canvas_size_.y};
        out.push(PlatformEvent{InputEvent{d}});
        return out;
    }
    default:
        return out;
    }
}

} // namespace engine
