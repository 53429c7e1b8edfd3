/*
 * Runs UI code without a window and turns its output into values a test can compare.
 * RecordingRenderer hands out fake textures and fonts of predictable size and appends fills,
 * texture draws and clip changes to one list in the order they arrive. UIFixture sets up an engine
 * with a canvas, converts positions to screen pixels and queues pointer input. Queued input waits
 * for a frame: Drag and Tap run one themselves, but after Down, Move, Up or Send the caller has
 * to.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "support/TestEngine.h"

namespace vexmoor::test {

// A renderer that remembers what it was asked to draw, so layout and draw order can be checked without
// pixels. Text pictures are half the pixel size wide per byte and one pixel size high.
class RecordingRenderer final : public engine::Renderer {
public:
    // Carries the string it was rendered from, which is how a later draw of the picture can be
    // traced back to its text.
    struct FakeTexture : engine::Texture {
        int w = 0, h = 0;
        std::string text;
        int width() const override { return w; }
        int height() const override { return h; }
    };
    struct FakeFont : engine::Font {
        int px = 0;
        int pixelSize() const override { return px; }
        int lineHeight() const override { return px; }
    };
    // Which fields mean something depends on `kind`: a clip call sets only `clip`, where an empty
    // value stands for clipping switched off. Calls are built by position, so a reordered field
    // has to be reordered in every push_back too.
    struct Call {
        enum class Kind { Fill, Texture, Clip } kind;
        engine::Rect dst;
        engine::Color color;
        std::string text;  // a drawn text's string
        engine::RectInt src;
        std::optional<engine::RectInt> clip;
    };

    explicit RecordingRenderer(engine::Vector2Int size) : size_(size) {}

    engine::Vector2Int outputSize() const override { return size_; }
    std::shared_ptr<engine::Texture> LoadTexture(const std::string&) override { return Fake(64, 64, ""); }
    std::shared_ptr<engine::Texture> CreateTexture(int w, int h, const std::vector<std::uint8_t>&) override {
        return Fake(w, h, "");
    }
    std::shared_ptr<engine::Font> LoadFont(const std::string&, int pixelSize) override {
        // Logged on every request, so a caller that keeps its font shows up as a single entry.
        fontSizes.push_back(pixelSize);
        auto f = std::make_shared<FakeFont>();
        f->px = pixelSize;
        return f;
    }
    std::shared_ptr<engine::Texture> RenderText(engine::Font& font, const std::string& utf8,
                                                int wrapWidth) override {
        ++textRenders;
        // The width is only recorded. The fake picture stays one line high however narrow the wrap
        // is.
        wrapWidths.push_back(wrapWidth);
        auto size = MeasureText(font, utf8);
        return Fake(size.x, size.y, utf8);
    }
    engine::Vector2Int MeasureText(engine::Font& font, const std::string& utf8) override {
        // Counts bytes, not characters, so "é" in UTF-8 is as wide as two letters. Four bytes at
        // 20 pixels give 4 · 20 / 2 = 40; multiplying first keeps odd sizes from losing half a
        // pixel per byte.
        return {static_cast<int>(utf8.size()) * font.pixelSize() / 2, font.pixelSize()};
    }
    void Clear(engine::Color) override {}
    void DrawTexture(const engine::Texture& texture, engine::RectInt src, engine::Rect dst, float,
                     engine::Vector2, bool, bool, engine::Color tint) override {
        // The cast to a reference throws std::bad_cast for a texture that this renderer did not
        // make. The unnamed arguments are not recorded, so tests cannot check them.
        calls.push_back(
            {Call::Kind::Texture, dst, tint, dynamic_cast<const FakeTexture&>(texture).text, src, {}});
    }
    void FillRect(engine::Rect dst, engine::Color color) override {
        calls.push_back({Call::Kind::Fill, dst, color, "", {}, {}});
    }
    void SetClip(std::optional<engine::RectInt> clip) override {
        calls.push_back({Call::Kind::Clip, {}, {}, "", {}, clip});
    }
    std::vector<std::uint8_t> ReadPixels() override { return {}; }
    bool SavePNG(const std::string&) override { return false; }

    // Grows until the caller clears it.
    std::vector<Call> calls;
    std::vector<int> fontSizes;
    std::vector<int> wrapWidths;
    int textRenders = 0;

private:
    static std::shared_ptr<engine::Texture> Fake(int w, int h, std::string text) {
        auto t = std::make_shared<FakeTexture>();
        t->w = w, t->h = h, t->text = std::move(text);
        return t;
    }
    engine::Vector2Int size_;
};

// A headless engine with one canvas on its 960 × 540 screen: half a pixel per canvas unit, so the
// canvas is exactly the 1920 × 1080 reference. Pointer helpers inject events for the next frame.
class UIFixture {
public:
    // `t` is declared before `canvas_` and so is constructed first, which this initialiser relies
    // on. The frame lets the layout settle before a test starts.
    UIFixture() : canvas_(&engine::ui::CreateCanvas(t.scene(), "Canvas")) { t.Frame(); }

    engine::Transform& root() { return canvas_->transform(); }
    engine::Scene& scene() { return t.scene(); }

    // A point given from the canvas centre, in screen pixels.
    engine::Vector2 At(engine::Vector2 fromCentre) const {
        auto* canvas = canvas_->GetComponent<engine::Canvas>();
        // Adding half the size turns an offset from the centre into a canvas position: (100, 0)
        // becomes (1060, 540), which is pixel (530, 270).
        return canvas->CanvasToScreen(fromCentre + canvas->size() / 2);
    }
    static engine::Vector2 CentreOf(engine::Component& c) {
        auto& rt = dynamic_cast<engine::RectTransform&>(c.transform());
        engine::Rect r = rt.rect();
        // The rectangle's own middle is used because the local origin need not be there when the
        // pivot is off-centre.
        return rt.LocalToScreenPoint({r.x + r.width / 2, r.y + r.height / 2});
    }

    void Down(int id, engine::Vector2 p) { Send(engine::InputEvent::Type::PointerDown, id, p); }
    void Move(int id, engine::Vector2 p) { Send(engine::InputEvent::Type::PointerMove, id, p); }
    void Up(int id, engine::Vector2 p) { Send(engine::InputEvent::Type::PointerUp, id, p); }
    void Send(engine::InputEvent::Type type, int id = 0, engine::Vector2 p = {}) {
        engine::InputEvent e{};
        e.type = type;
        e.pointerId = id;
        e.position = p;
        t.engine().Inject(e);
    }
    // Press at `from`, move in steps to `to`, release there: all in one frame.
    void Drag(int id, engine::Vector2 from, engine::Vector2 to, int steps = 4) {
        Down(id, from);
        // With four steps the moves land at 1/4, 2/4, 3/4 and the end, so the pointer is already
        // at `to` when released. The cast prevents an integer division that would give 0 until the
        // last step.
        for (int i = 1; i <= steps; ++i)
            Move(id, from + (to - from) * (static_cast<float>(i) / steps));
        Up(id, to);
        t.Frame();
    }
    void Tap(engine::Vector2 p, int id = 0) {
        Down(id, p);
        Up(id, p);
        t.Frame();
    }

    TestEngine t;

private:
    engine::GameObject* canvas_;
};

}  // namespace vexmoor::test
