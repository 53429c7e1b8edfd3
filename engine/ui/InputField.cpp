#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CodePoints(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (!IsContinuationByte(c)) ++n;
    return n;
}

// The UTF-8 sequences of a string, one per character.
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) {
        if (IsContinuationByte(c) && !out.empty())
            out.back() += c;
        else
            out.emplace_back(1, c);
    }
    return out;
}
}  // namespace

std::string InputField::Accept(const std::string& current, const std::string& typed) const {
    std::string result = current;
    for (const std::string& ch : Characters(typed)) {
        if (characterLimit > 0 && CodePoints(result) >= characterLimit) break;
        if (ch == "\n" || ch == "\r") continue;  // one line only
        if (contentType == ContentType::IntegerNumber) {
            bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            bool leadingMinus = ch == "-" && result.empty();
            if (!digit && !leadingMinus) continue;
        }
        result += ch;
    }
    return result;
}

void InputField::SetText(const std::string& text) { Change(Accept("", text), true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Change(Accept("", text), false); }

void InputField::Change(std::string text, bool notify) {
    if (text == text_) return;
    text_ = std::move(text);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::OnSelect() { focused_ = IsInteractable(); }

void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnKeyboardEvent(const InputEvent& event) {
    if (!focused_ || !IsInteractable()) return;
    if (event.type == InputEvent::Type::TextInput) {
        Change(Accept(text_, event.text), true);
    } else if (event.type == InputEvent::Type::KeyDown && event.key == KeyCode::Backspace && !text_.empty()) {
        std::string shorter = text_;
        while (!shorter.empty() && IsContinuationByte(shorter.back()))
            shorter.pop_back();
        if (!shorter.empty()) shorter.pop_back();
        Change(std::move(shorter), true);
    } else if (event.type == InputEvent::Type::KeyDown && event.key == KeyCode::Return) {
        EventSystem::current().SetSelectedGameObject(nullptr);  // ends the edit through OnDeselect
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* shown = textComponent.get()) shown->text = text_;
    if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty());
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    if (focused_ && EventSystem::current().currentSelectedGameObject() == &gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
}

}  // namespace engine
