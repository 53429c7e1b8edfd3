/*
 * Edits a single line of UTF-8 text from keyboard events, with the caret counted in characters
 * rather than bytes. Typed, pasted and assigned text is filtered by Accept, and Change stores the
 * result and tells listeners. OnSelect opens an edit and remembers the text; the edit ends through
 * OnDeselect, which fires onEndEdit, or through Cancel, which restores the remembered text.
 * LateUpdate copies the text, the composition and the caret into the text component.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The UTF-8 sequences of a string, one per character.
std::vector<std::string> Characters(const std::string& s) {
    // A byte such as 0xC3 opens an entry and the 0xA9 after it joins that entry, so the bytes C3
    // A9 31 give two characters. A continuation byte at the very start opens its own entry, so no
    // byte is dropped.
    std::vector<std::string> out;
    for (char c : s) {
        if (IsContinuationByte(c) && !out.empty())
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}

std::string Join(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to && i < characters.size(); ++i)
        out += characters[i];
    return out;
}

// Control characters never go into a one-line field (pasted text may carry newlines and tabs).
bool IsControl(const std::string& ch) {
    const auto c = static_cast<unsigned char>(ch[0]);
    return ch.size() == 1 && (c < 0x20 || c == 0x7f);
}

void SetTextInput(bool on) {
    if (!Engine::hasCurrent()) return;
    Platform& platform = Engine::current().platform();
    if (on)
        platform.StartTextInput();
    else
        platform.StopTextInput();
}
}  // namespace

// Splits the text at the caret, appends each accepted character to the head, then puts the tail
// back. With "abc", caret 1, limit 4 and typed "xy", x is taken and y meets the limit, giving
// "axbc" and caret 2. Text after the caret is never pushed out.
std::string InputField::Accept(const std::string& current, int& caret, const std::string& typed) const {
    std::vector<std::string> chars = Characters(current);
    const auto at = static_cast<std::size_t>(std::clamp(caret, 0, static_cast<int>(chars.size())));
    std::vector<std::string> head(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(at));
    const std::vector<std::string> tail(chars.begin() + static_cast<std::ptrdiff_t>(at), chars.end());
    for (const std::string& ch : Characters(typed)) {
        if (characterLimit > 0 && static_cast<int>(head.size() + tail.size()) >= characterLimit) break;
        if (IsControl(ch)) continue;
        if (contentType == ContentType::IntegerNumber) {
            const bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            // A minus is taken only as the first character, and not in front of one that is
            // already there.
            const bool leadingMinus = ch == "-" && head.empty() && (tail.empty() || tail.front() != "-");
            if (!digit && !leadingMinus) continue;
        }
        head.push_back(ch);
    }
    caret = static_cast<int>(head.size());
    head.insert(head.end(), tail.begin(), tail.end());
    return Join(head, 0, head.size());
}

void InputField::Insert(const std::string& typed) {
    std::string text = Accept(text_, caret_, typed);
    Change(std::move(text), true);
}

// Clamping lets callers pass a range that runs off either end: Backspace at caret 0 asks for [-1,
// 0), which becomes empty and returns without a notification.
void InputField::Erase(int from, int to) {
    const std::vector<std::string> chars = Characters(text_);
    const int count = static_cast<int>(chars.size());
    from = std::clamp(from, 0, count);
    to = std::clamp(to, from, count);
    if (from == to) return;
    caret_ = from;
    Change(Join(chars, 0, static_cast<std::size_t>(from)) +
               Join(chars, static_cast<std::size_t>(to), chars.size()),
           true);
}

void InputField::SetText(const std::string& text) {
    caret_ = 0;
    Change(Accept("", caret_, text), true);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    caret_ = 0;
    Change(Accept("", caret_, text), false);
}

void InputField::Change(std::string text, bool notify) {
    // Equal text stops here, so onValueChanged fires only for a real change; text_ is stored
    // first, so listeners that read text() get the new value.
    if (text == text_) return;
    text_ = std::move(text);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::OnSelect() {
    // A control that is not interactable starts no edit when selected, and the later OnDeselect
    // then fires nothing.
    focused_ = IsInteractable();
    if (!focused_) return;
    original_ = text_;
    caret_ = static_cast<int>(Characters(text_).size());
    composition_.clear();
    focusTime_ = Time::realtimeSinceStartup();
    SetTextInput(true);
}

void InputField::EndFocus() {
    focused_ = false;
    composition_.clear();
    SetTextInput(false);
}

void InputField::OnDeselect() {
    if (!focused_) return;
    EndFocus();
    onEndEdit.Invoke(text_);
}

// Focus ends before the selection is cleared, because OnDeselect returns early once focused_ is
// false; in the other order a cancelled edit would also fire onEndEdit. The restored text goes
// through Change, so listeners hear of it if it differs.
void InputField::Cancel() {
    EndFocus();
    caret_ = static_cast<int>(Characters(original_).size());
    Change(original_, true);
    EventSystem& events = EventSystem::current();
    events.UseBackKey();  // Escape closed the edit, not the panel under it
    if (events.currentSelectedGameObject() == &gameObject()) events.SetSelectedGameObject(nullptr);
}

void InputField::OnKeyboardEvent(const InputEvent& event) {
    using Type = InputEvent::Type;
    if (!focused_ || !IsInteractable()) return;
    const int length = static_cast<int>(Characters(text_).size());
    caret_ = std::clamp(caret_, 0, length);
    if (event.type == Type::TextInput) {
        composition_.clear();
        Insert(event.text);
    } else if (event.type == Type::TextEditing) {
        composition_ = event.text;
    } else if (event.type == Type::Back) {
        Cancel();
        return;
    } else if (event.type == Type::KeyDown) {
        switch (event.key) {
            case KeyCode::Escape:
                Cancel();
                return;
            case KeyCode::Return:
                EventSystem::current().SetSelectedGameObject(nullptr);  // ends the edit through OnDeselect
                return;
            case KeyCode::Backspace:
                Erase(caret_ - 1, caret_);
                break;
            case KeyCode::Delete:
                Erase(caret_, caret_ + 1);
                break;
            case KeyCode::Left:
                caret_ = std::max(0, caret_ - 1);
                break;
            case KeyCode::Right:
                caret_ = std::min(length, caret_ + 1);
                break;
            case KeyCode::Home:
                caret_ = 0;
                break;
            case KeyCode::End:
                caret_ = length;
                break;
            case KeyCode::V:
                if (event.command && Engine::hasCurrent())
                    Insert(Engine::current().platform().ClipboardText());
                break;
            default:
                return;
        }
    } else {
        return;
    }
    focusTime_ = Time::realtimeSinceStartup();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* shown = textComponent.get()) {
        if (focused_ && !composition_.empty()) {
            const std::vector<std::string> chars = Characters(text_);
            const auto at = static_cast<std::size_t>(std::clamp(caret_, 0, static_cast<int>(chars.size())));
            shown->text = Join(chars, 0, at) + composition_ + Join(chars, at, chars.size());
        } else {
            shown->text = text_;
        }
        const double sinceMove = Time::realtimeSinceStartup() - focusTime_;
        // One blink cycle lasts 1 second: the caret shows 0.3 s after a move, is hidden at 0.7 s
        // and shows again at 1.2 s.
        const bool blinkOn = std::fmod(sinceMove, 2.0 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
        // The caret sits after the composition: caret 1 with two unfinished characters gives index
        // 3. Without focus, or in the hidden half of the blink, the index is -1.
        shown->caretIndex =
            focused_ && blinkOn ? caret_ + static_cast<int>(Characters(composition_).size()) : -1;
        shown->editing = focused_;
    }
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty() && composition_.empty());
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Clearing the selection ends the edit through OnDeselect, so onEndEdit still fires; the check
    // after it covers a focused field that is not the selected object, which closes without that
    // signal.
    if (focused_ && EventSystem::current().currentSelectedGameObject() == &gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
    if (focused_) EndFocus();
}

}  // namespace engine
