/*
 * Draws whole-pixel shapes and copies on an Image, and turns text grids into pictures. Shapes
 * write through Image::Set, which ignores positions outside the picture, so they may run over an
 * edge. Image::At has no such check, so reads must stay inside. GridBook::Parse verifies every
 * grid's size once, and Draw relies on that when it indexes the rows.
 */
#include "content/tools/Drawing.h"

#include <sstream>
#include <stdexcept>

namespace vexmoor::content {

void FillRect(Image& img, int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            img.Set(i, j, c);
}

void FrameRect(Image& img, int x, int y, int w, int h, Rgba c) {
    FillRect(img, x, y, w, 1, c);
    FillRect(img, x, y + h - 1, w, 1, c);
    FillRect(img, x, y, 1, h, c);
    FillRect(img, x + w - 1, y, 1, h, c);
}

void FillRing(Image& img, double cx, double cy, double inner, double outer, Rgba c) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Distances are measured from pixel centres. A disc of radius 1 around (16, 16) covers
            // the four pixels that meet there, each at a squared distance of 0.5.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d2 = dx * dx + dy * dy;
            if (d2 <= outer * outer && d2 >= inner * inner) img.Set(x, y, c);
        }
}

void FillDisc(Image& img, double cx, double cy, double r, Rgba c) { FillRing(img, cx, cy, 0.0, r, c); }

void Outline(Image& img, Rgba c) {
    // The tests read this copy; on the live picture, fresh outline pixels would count as part of
    // the shape.
    Image copy = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (copy.At(x, y).a != 0) continue;
            bool touches = false;
            // Neighbours that already have colour c do not count, so parts drawn in the outline
            // colour get no second outline.
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (copy.Contains(x + dx, y + dy) && copy.At(x + dx, y + dy).a != 0 &&
                    copy.At(x + dx, y + dy) != c)
                    touches = true;
            if (touches) img.Set(x, y, c);
        }
}

void Blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            if (src.At(i, j).a != 0) dst.Set(x + i, y + j, src.At(i, j));
}

// Integer division repeats each source pixel: with factor 3, columns 3 to 5 all come from column
// 1.
Image Scaled(const Image& src, int factor) {
    Image out(src.width * factor, src.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.Set(x, y, src.At(x / factor, y / factor));
    return out;
}

void Recolour(Image& img, const std::map<char, char>& swaps, const Palette& palette) {
    std::vector<std::pair<Rgba, Rgba>> table;
    for (auto [from, to] : swaps)
        table.emplace_back(palette[from], palette[to]);
    // Each pixel is swapped at most once, so a pair of swaps a to b and b to a exchanges the
    // colours instead of undoing itself.
    for (auto& p : img.pixels)
        for (auto& [from, to] : table)
            if (p == from) {
                p = to;
                break;
            }
}

// Overwrites the right half. With an odd width the middle column stays: at width 5, columns 0 and
// 1 go to 4 and 3.
void MirrorLeftToRight(Image& img) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width / 2; ++x)
            img.Set(img.width - 1 - x, y, img.At(x, y));
}

GridBook GridBook::Parse(const std::string& text, int defaultSize) {
    GridBook book;
    std::istringstream in(text);
    std::string line;
    Grid* current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.starts_with("== ")) {
            std::istringstream head(line.substr(3));
            std::string name, word;
            head >> name;
            Grid g;
            g.width = g.height = defaultSize;
            // With only a name on the line the default size stays. The word "mirror" is read only
            // after both numbers.
            if (head >> g.width >> g.height) {
                head >> word;
                g.mirror = word == "mirror";
            }
            // Map elements do not move, so the pointer survives later insertions. A repeated name
            // replaces the earlier grid.
            current = &(book.grids_[name] = g);
            continue;
        }
        if (!current) throw std::runtime_error("grid rows before any \"== name\" line");
        if (static_cast<int>(line.size()) != current->width)
            throw std::runtime_error("grid row \"" + line + "\" has the wrong width");
        current->rows.push_back(line);
    }
    for (auto& [name, g] : book.grids_)
        if (static_cast<int>(g.rows.size()) != g.height)
            throw std::runtime_error("grid " + name + " has the wrong height");
    return book;
}

Image GridBook::Draw(const std::string& name, const Palette& palette) const {
    auto it = grids_.find(name);
    if (it == grids_.end()) throw std::runtime_error("no grid named " + name);
    const Grid& g = it->second;
    // A mirrored grid holds just the left half, so 8 columns give a picture 16 wide.
    Image img(g.mirror ? 2 * g.width : g.width, g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            img.Set(x, y, palette[g.rows[y][x]]);
    if (g.mirror) MirrorLeftToRight(img);
    return img;
}

}  // namespace vexmoor::content
