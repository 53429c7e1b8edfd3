#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"

namespace engine {

class GameObject;
class Text;

// A control showing one of several options. A click opens a list of the options over the canvas, just
// below the control; picking one sets the value, a press anywhere else closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;  // shows the chosen option
    float itemHeight = 60;  // canvas units per entry of the open list
    int itemFontSize = 36;
    Signal<int> onValueChanged;

    int value() const { return value_; }
    void SetValue(int index);  // clamped to the options; fires onValueChanged on change
    void SetValueWithoutNotify(int index);
    std::string captionString() const;  // the chosen option, empty when there are none

    bool isExpanded() const { return list_ != nullptr; }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Set(int index, bool notify);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
