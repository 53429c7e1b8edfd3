#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Graphic;
class Text;

// A one-line text box. A press selects it and turns the platform's text input on (a phone shows its
// keyboard); typed and pasted text (Ctrl+V) goes in at the caret, which Left, Right, Home and End move;
// Backspace and Delete take a character out. Return, or selecting something else, ends the edit and fires
// onEndEdit; Escape (the back key) cancels it and puts back the text the edit began with.
class InputField : public Selectable,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IKeyboardHandler {
public:
    enum class ContentType { Standard, IntegerNumber };  // IntegerNumber: digits and a leading minus
    static constexpr float kCaretBlinkSeconds = 0.5f;    // real time the caret is shown, then hidden

    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // enabled while the text is empty
    int characterLimit = 0;    // characters (not bytes); 0 for no limit
    ContentType contentType = ContentType::Standard;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& text);  // filtered and cut to the limit; fires onValueChanged on change
    void SetTextWithoutNotify(const std::string& text);
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }                     // characters before the caret
    const std::string& composition() const { return composition_; }  // an input method's unfinished text

    void OnSelect() override;
    void OnDeselect() override;
    void OnKeyboardEvent(const InputEvent& event) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // `current` with `typed` put in at `caret` (filtered, cut to the limit); moves `caret` past it.
    std::string Accept(const std::string& current, int& caret, const std::string& typed) const;
    void Insert(const std::string& typed);
    void Erase(int from, int to);  // characters [from, to)
    void Change(std::string text, bool notify);
    void EndFocus();
    void Cancel();

    std::string text_;
    std::string original_;     // the text when the edit began, for Escape
    std::string composition_;  // shown at the caret until the input method commits it
    int caret_ = 0;
    bool focused_ = false;
    double focusTime_ = 0;  // realtime at the last caret move, so the caret shows at once after one
};

}  // namespace engine
