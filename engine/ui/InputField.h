#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class Graphic;
class Text;

// A one-line text box. A press selects it; typed text goes in while it is selected, Backspace takes the
// last character out, Return (or selecting something else) ends the edit and fires onEndEdit.
class InputField : public Selectable,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IKeyboardHandler {
public:
    enum class ContentType { Standard, IntegerNumber };  // IntegerNumber: digits and a leading minus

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

    void OnSelect() override;
    void OnDeselect() override;
    void OnKeyboardEvent(const InputEvent& event) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    std::string Accept(const std::string& current, const std::string& typed) const;
    void Change(std::string text, bool notify);

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
