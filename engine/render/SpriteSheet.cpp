/*
 * Builds immutable sprites over a shared texture, either one covering the whole picture or a grid
 * of equal cells. Every sprite holds a shared pointer to its texture, so the texture lives at
 * least as long as the sprites cut from it.
 */
#include "engine/render/SpriteSheet.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<const Sprite> SpriteFromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                                std::string_view name) {
    if (!texture) return nullptr;
    // Measured before the texture pointer is moved into the sprite below.
    RectInt whole{0, 0, texture->width(), texture->height()};
    return std::make_shared<const Sprite>(
        Sprite{std::string(name), std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit});
}

std::vector<std::shared_ptr<const Sprite>> SliceGrid(std::shared_ptr<Texture> texture, int cellWidth,
                                                     int cellHeight, float pixelsPerUnit,
                                                     std::string_view baseName) {
    std::vector<std::shared_ptr<const Sprite>> sprites;
    if (!texture || cellWidth <= 0 || cellHeight <= 0 || pixelsPerUnit <= 0) {
        Log::Error("SliceGrid '{}': needs a texture and positive sizes (cell {}x{}, {} pixels per unit)",
                   baseName, cellWidth, cellHeight, pixelsPerUnit);
        return sprites;
    }
    // Integer division drops the remainder: a texture 100 pixels wide with 32 pixel cells gives 3
    // columns.
    int columns = texture->width() / cellWidth, rows = texture->height() / cellHeight;
    sprites.reserve(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            RectInt cell{column * cellWidth, row * cellHeight, cellWidth, cellHeight};
            // The count before the push is the index, so with 3 columns the second row starts at
            // _3.
            sprites.push_back(std::make_shared<const Sprite>(Sprite{
                fmt::format("{}_{}", baseName, sprites.size()), texture, cell, {0.5f, 0.5f}, pixelsPerUnit}));
        }
    }
    return sprites;
}

}  // namespace engine
