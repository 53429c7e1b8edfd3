#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Image;
}

namespace vexmoor {

class DraggableTile;

// One cell of the editor's grid: the tile code it holds and the picture that shows it. A click paints it
// with the brush (the painting object decides how).
class Cell : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr const char* kTag = "cell";
    static constexpr int kProtectedPicture = 4;

    static inline engine::Ref<Cell> instance;  // the last cell created

    int row = 0, col = 0;  // 1 to 26: layout row from the top, column from the left
    int last_tile = 0;
    std::vector<std::shared_ptr<const engine::Sprite>> images;  // by tile code
    bool isClickable = true;
    int ref_tile = 0;  // not used
    engine::Ref<engine::Image> image;
    engine::Ref<DraggableTile> brush;

    void Awake() override { instance = this; }

    void createTile();       // next code, wrapping to 0 after the last picture
    void setTile(int tile);  // this code
    void clearTile();        // code 0
    void incrementLast();    // the brush takes this cell's code
    void setLast(int tile);  // the brush takes this code
    void MakeProtected();    // unclickable, with the protected picture
    // Shows the picture of a code; a code without a picture shows picture 0 and keeps its value.
    void ShowPicture(int code);

    void OnPointerClick(const engine::PointerEventData& data) override;
};

}  // namespace vexmoor
