/*
 * Draws the game's pictures pixel by pixel in code and gathers them, with their animation entries,
 * in an ArtSet. BuildSprites parses the palette and the glyph and emblem grids, calls the drawing
 * functions and stores the results, mostly through a Painter, which also turns one-letter palette
 * names into colours. The functions that draw a picture return a new Image and share no state, and
 * their noise starts from fixed seeds. Coordinates are written for 16-pixel cells and 32-pixel
 * tanks, and later shapes paint over earlier ones, so the order of the drawing calls matters.
 */
#include "content/tools/Sprites.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "content/tools/Drawing.h"

namespace vexmoor::content {
namespace {

constexpr int kTank = 2 * kCellPixels;  // a tank covers 2 x 2 cells
constexpr int kTreadFrames = 2;

// Holds references only, so the palette and the ArtSet must outlive it. Looking up a letter the
// palette lacks throws, which stops the build at the first misspelt colour.
class Painter {
public:
    Painter(const Palette& p, ArtSet& out) : p_(p), out_(out) {}
    Rgba operator[](char c) const { return p_[c]; }
    const Palette& palette() const { return p_; }
    void Add(const std::string& path, Image img) {
        out_.images.push_back({"sprites/" + path + ".png", std::move(img)});
    }
    // Frames are numbered from 0: four frames of "tiles/water" become sprites/tiles/water_0.png to
    // water_3.png. The animation entry keeps the bare name without folder prefix or ending, plus
    // the frame count.
    void AddAnimation(const std::string& name, const std::vector<Image>& frames, double fps, bool loop) {
        for (size_t i = 0; i < frames.size(); ++i)
            Add(fmt::format("{}_{}", name, i), frames[i]);
        out_.animations.push_back({name, static_cast<int>(frames.size()), fps, loop});
    }

private:
    const Palette& p_;
    ArtSet& out_;
};

// ---- tiles ------------------------------------------------------------------------------------

Image Brick(const Painter& P) {
    Image img(kCellPixels, kCellPixels);
    constexpr int kCourse = 4, kBrick = 8;
    for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x) {
            int course = y / kCourse, yy = y % kCourse;
            // Odd courses shift by half a brick: the upright joints fall at x = 7 and 15 in even
            // courses, and at 3 and 11 in odd ones. Two bricks and four courses fill the tile
            // exactly, so the pattern carries on into its neighbours.
            int xx = (x + (course % 2) * (kBrick / 2)) % kBrick;
            char c = 'o';
            // The joints are tested first, so they win over the light top row and the shaded
            // column where these cross.
            if (yy == kCourse - 1 || xx == kBrick - 1)
                c = 'q';
            else if (yy == 0)
                c = 's';
            else if (xx == kBrick - 2)
                c = 'r';
            img.Set(x, y, P[c]);
        }
    return img;
}

Image Steel(const Painter& P) {
    Image img(kCellPixels, kCellPixels, P['l']);
    FillRect(img, 0, 0, kCellPixels, 1, P['w']);
    FillRect(img, 0, 0, 1, kCellPixels, P['w']);
    // The dark edges come after the light ones and so own the top right and bottom left corners,
    // as if lit from the upper left.
    FillRect(img, 0, kCellPixels - 1, kCellPixels, 1, P['d']);
    FillRect(img, kCellPixels - 1, 0, 1, kCellPixels, P['d']);
    FillRect(img, 4, 4, 8, 8, P['w']);
    FillRect(img, 5, 11, 7, 1, P['m']);
    FillRect(img, 11, 5, 1, 7, P['m']);
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}})
        img.Set(x, y, P['m']);
    return img;
}

// Grass is drawn over the tanks: mostly leaves, with a few gaps so a hidden tank still shows a glint.
Image Grass(const Painter& P) {
    Image img(kCellPixels, kCellPixels);
    PixelNoise noise(7);
    for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x) {
            // Out of 16 values, 2 leave a gap, 4 give 'G', 7 give 'g' and 3 give 'h'; '.' is the
            // transparent colour.
            auto n = noise.Next() % 16;
            char c = n < 2 ? '.' : n < 6 ? 'G' : n < 13 ? 'g' : 'h';
            img.Set(x, y, P[c]);
        }
    return img;
}

Image Water(const Painter& P, int frame) {
    Image img(kCellPixels, kCellPixels, P['c']);
    constexpr int kWave = 8;
    for (int band = 0; band < 4; ++band) {
        int y = band * 4 + 1;
        for (int x = 0; x < kCellPixels; ++x) {
            // A frame moves the wave 2 pixels to the left, so four frames cover its full length of
            // 8 and the loop closes without a jump. The band term staggers the rows so the crests
            // do not line up.
            int phase = (x + frame * 2 + band * 3) % kWave;
            if (phase < 3) img.Set(x, y, P['a']);
            if (phase >= 3 && phase < 5) img.Set(x, y + 1, P['b']);
        }
    }
    return img;
}

Image Border(const Painter& P) {
    Image img(kCellPixels, kCellPixels, P['m']);
    // The tile's width is a multiple of 4, so the diagonals run on into the tile beside it. The
    // light and dark edge rows go on afterwards to cover them.
    for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x)
            if ((x + y) % 4 == 0) img.Set(x, y, P['d']);
    FillRect(img, 0, 0, kCellPixels, 1, P['l']);
    FillRect(img, 0, kCellPixels - 1, kCellPixels, 1, P['k']);
    return img;
}

Image Ground(const Painter& P) {
    Image img(kCellPixels, kCellPixels, P['f']);
    PixelNoise noise(11);
    for (int i = 0; i < 6; ++i)
        img.Set(static_cast<int>(noise.Next() % 16), static_cast<int>(noise.Next() % 16), P['k']);
    return img;
}

// ---- tanks ------------------------------------------------------------------------------------

struct TankLook {
    // These looks are filled in by position, so moving or inserting a field changes the meaning of
    // the lists in PlayerLook, EnemyLook and MiniTank. The letters are palette names, the tread
    // fields describe the left tread, and the bottom rows are inclusive.
    char dark, main, light;
    int treadX, treadW, treadTop, treadBottom;
    int hullTop, hullBottom;
    double turretY, turretR;
    int barrelW, barrelTop;
    bool twin = false, plates = false, nose = false, stripe = false, emblem = false;
};

// Draws a tank facing up, from back to front: treads, hull, barrels, turret, emblem. The look sets
// the shape and colours, and frame changes nothing but the tread links.
Image Tank(const Painter& P, const TankLook& t, int frame) {
    Image img(kTank, kTank);
    // Draws a rectangle and its mirror image about the middle of the tank: x0 = 3 with width 6
    // covers columns 3 to 8 and 23 to 28.
    auto symmetricRect = [&](int x0, int y0, int w, int h, char c) {
        FillRect(img, x0, y0, w, h, P[c]);
        FillRect(img, kTank - x0 - w, y0, w, h, P[c]);
    };
    // treads, with links that move one step between the two frames
    symmetricRect(t.treadX, t.treadTop, t.treadW, t.treadBottom - t.treadTop + 1, 'd');
    // Links lie 4 rows apart and frame 1 shifts them by 2, half the spacing, so two frames are
    // enough for a steady roll. With treadTop 4, frame 0 has links at rows 8, 12, 16 and so on,
    // and frame 1 at 6, 10, 14.
    for (int y = t.treadTop + 1; y < t.treadBottom; ++y)
        if ((y + frame * 2) % 4 == 0) symmetricRect(t.treadX + 1, y, t.treadW - 2, 1, 'm');
    for (int side = 0; side < 2; ++side) {
        int x = side ? kTank - t.treadX - t.treadW : t.treadX;
        FrameRect(img, x, t.treadTop, t.treadW, t.treadBottom - t.treadTop + 1, P['k']);
    }
    // hull
    int hx = t.treadX + t.treadW - 1, hw = kTank - 2 * hx;
    // The hull overlaps the treads' inner outline by one column, so the two share a single dark
    // line. For the player, treadX 3 and treadW 6 give hx 8 and hw 16, columns 8 to 23.
    FillRect(img, hx, t.hullTop, hw, t.hullBottom - t.hullTop + 1, P[t.main]);
    FillRect(img, hx + 1, t.hullTop + 1, hw - 2, 1, P[t.light]);
    FillRect(img, hx + 1, t.hullTop + 1, 1, t.hullBottom - t.hullTop - 1, P[t.light]);
    FillRect(img, hx + 1, t.hullBottom - 1, hw - 2, 1, P[t.dark]);
    FillRect(img, hx + hw - 2, t.hullTop + 1, 1, t.hullBottom - t.hullTop - 1, P[t.dark]);
    FrameRect(img, hx, t.hullTop, hw, t.hullBottom - t.hullTop + 1, P['k']);
    if (t.nose)  // a wedge front for the quick ones
        for (int i = 0; i < 3; ++i) {
            // Clears 3, 2, then 1 pixels from the hull's front corners and puts a dark pixel
            // beside each cut, which redraws the outline along the slope.
            symmetricRect(hx, t.hullTop + i, 3 - i, 1, '.');
            symmetricRect(hx + 3 - i, t.hullTop + i, 1, 1, 'k');
        }
    if (t.stripe) symmetricRect(hx + 2, t.hullTop + 4, 2, t.hullBottom - t.hullTop - 8, t.light);
    if (t.plates) {
        // The offsets leave the same two rows free at both ends: a hull from 7 to 27 gets plates
        // on rows 9 to 12 and 22 to 25.
        for (int y : {t.hullTop + 2, t.hullBottom - 5}) {
            symmetricRect(hx + 2, y, 4, 4, t.dark);
            symmetricRect(hx + 3, y + 1, 1, 1, t.light);
        }
    }
    // turret and barrel(s)
    double cx = kTank / 2.0;
    int turretTop = static_cast<int>(t.turretY - t.turretR);
    // The twin positions mirror each other about the centre: width 2 gives columns 12-13 and
    // 18-19, width 3 gives 12-14 and 17-19. A single barrel of width 2 takes columns 15-16.
    std::vector<int> barrels =
        t.twin ? std::vector<int>{12 - (t.barrelW - 2) / 2, 20 - t.barrelW + (t.barrelW - 2) / 2}
               : std::vector<int>{kTank / 2 - t.barrelW / 2};
    for (int bx : barrels) {
        // The dark rectangle is one pixel larger at the sides and the muzzle and forms the rim,
        // which is why barrelTop has to be at least 1 to show it. The barrels run on past
        // turretTop so that the turret, drawn next, covers their lower ends.
        FillRect(img, bx - 1, t.barrelTop - 1, t.barrelW + 2, turretTop - t.barrelTop + 3, P['k']);
        FillRect(img, bx, t.barrelTop, t.barrelW, turretTop - t.barrelTop + 2, P[t.light]);
        FillRect(img, bx + t.barrelW - 1, t.barrelTop, 1, turretTop - t.barrelTop + 2, P[t.main]);
        FillRect(img, bx, t.barrelTop, t.barrelW, 1, P[t.dark]);
    }
    FillDisc(img, cx, t.turretY, t.turretR + 1, P['k']);
    FillDisc(img, cx, t.turretY, t.turretR, P[t.main]);
    // The light disc sits up and to the left, and the next one covers its middle, leaving a thin
    // lit crescent on the turret.
    FillDisc(img, cx - 1, t.turretY - 1, t.turretR - 2, P[t.light]);
    FillDisc(img, cx, t.turretY, t.turretR - 2.5, P[t.main]);
    if (t.emblem) {
        img.Set(15, static_cast<int>(t.turretY) - 1, P['R']);
        img.Set(16, static_cast<int>(t.turretY) - 1, P['R']);
        img.Set(15, static_cast<int>(t.turretY), P['R']);
        img.Set(16, static_cast<int>(t.turretY), P['R']);
    }
    Outline(img, P['k']);
    return img;
}

// Player upgrade levels 0 to 3: one barrel, two, armour plates, then the heavy barrels.
TankLook PlayerLook(int level) {
    TankLook t{'Y', 'y', 'e', 3, 6, 4, 28, 7, 27, 18.0, 5.0, 2, 2};
    // The steps add up: level 3 keeps the twin barrels and plates of the levels below it. Levels
    // above 3 look like 3.
    if (level >= 1) t.twin = true, t.turretR = 5.5;
    if (level >= 2) t.plates = true, t.turretR = 6.0;
    if (level >= 3) t.barrelW = 3, t.barrelTop = 1, t.emblem = true;
    return t;
}

// The kind numbers follow the order Grunt, Runner, Sly, Brawler, and a number outside 0 to 2 gives
// the Brawler.
TankLook EnemyLook(int kind) {
    switch (kind) {
        case 0:
            return {'m', 'l', 'w', 5, 5, 6, 27, 8, 26, 18.0, 4.5, 2, 4};  // Grunt: light
        case 1:
            return {'T',  't', 'u', 6, 4,     3,     29,   5,   28,
                    19.0, 4.0, 2,   2, false, false, true, true};  // Runner: fast
        case 2:
            return {'V', 'v', 'x', 1, 7, 3, 29, 5, 28, 18.0, 7.0, 4, 1};  // Sly: big
        default:
            return {'N', 'n', 'j', 2, 7, 2, 30, 4, 29, 18.0, 6.0, 4, 3, false, true};  // Brawler: armoured
    }
}

// Indexed by the same kind number as EnemyLook; the file names come from here, so the two orders
// must stay in step.
constexpr const char* kEnemyNames[] = {"grunt", "runner", "sly", "brawler"};

void Cracks(Image& img, const Painter& P, int count, std::uint32_t seed) {
    PixelNoise noise(seed);
    for (int c = 0; c < count; ++c) {
        // Cracks start in columns 9 to 22 and rows 8 to 23. Five steps down with at most one
        // column of drift each keep them within columns 5 to 26 and rows 8 to 27, inside the tank
        // picture.
        int x = 9 + static_cast<int>(noise.Next() % 14), y = 8 + static_cast<int>(noise.Next() % 16);
        for (int step = 0; step < 5; ++step) {
            // Skipping transparent pixels keeps a crack from drawing outside the tank's
            // silhouette.
            if (img.At(x, y).a != 0) img.Set(x, y, P['k']);
            x += static_cast<int>(noise.Next() % 3) - 1;
            y += 1;
        }
    }
}

void DrawTanks(Painter& P) {
    for (int level = 0; level < 4; ++level) {
        std::vector<Image> frames;
        for (int f = 0; f < kTreadFrames; ++f)
            frames.push_back(Tank(P, PlayerLook(level), f));
        // The frames are stored as copies, so recolouring them in place below does not touch the
        // player's pictures.
        P.AddAnimation(fmt::format("tanks/player_{}", level), frames, 8, true);
        // The co-op partner's tank: the player's shape in sky blue, a colour no enemy kind wears.
        for (Image& frame : frames)
            Recolour(frame, {{'Y', 'c'}, {'y', 'i'}, {'e', 'z'}}, P.palette());
        P.AddAnimation(fmt::format("tanks/partner_{}", level), frames, 8, true);
    }
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<Image> frames, marked;
        for (int f = 0; f < kTreadFrames; ++f) {
            frames.push_back(Tank(P, EnemyLook(kind), f));
            Image red = frames.back();
            auto look = EnemyLook(kind);
            // Matching is by colour, not by part: the Grunt's dark shade 'm' is also the colour of
            // the tread links, so its links turn red as well.
            Recolour(red, {{look.dark, 'q'}, {look.main, 'R'}, {look.light, 'P'}}, P.palette());
            marked.push_back(red);
        }
        P.AddAnimation(fmt::format("tanks/{}", kEnemyNames[kind]), frames, 8, true);
        // the tank that carries the power-up alternates with these
        P.AddAnimation(fmt::format("tanks/{}_marked", kEnemyNames[kind]), marked, 8, true);
    }
    // the Brawler's four damage pictures, from whole (4) to nearly broken (1)
    for (int hp = 4; hp >= 1; --hp) {
        Image img = Tank(P, EnemyLook(3), 0);
        // At 2 and below each body colour moves one shade darker: main becomes dark and light
        // becomes main.
        if (hp <= 2) Recolour(img, {{'n', 'N'}, {'j', 'n'}}, P.palette());
        // Whole gets no cracks and hp 1 gets three. The seed is the hp value, so each picture
        // places its own cracks instead of adding to those of the one before.
        Cracks(img, P, 4 - hp, static_cast<std::uint32_t>(hp));
        P.Add(fmt::format("tanks/brawler_hp{}", hp), img);
    }
}

// ---- the base and the gate --------------------------------------------------------------------

Image Gate(const Painter& P, int frame) {
    Image img(kTank, kTank, P['d']);
    FrameRect(img, 0, 0, kTank, kTank, P['k']);
    FillRect(img, 3, 3, kTank - 6, kTank - 6, P['f']);
    // The glow grows with the frame, radius 3, 6, then 9, and is drawn before the doors so that
    // they hide what they still cover.
    if (frame > 0) FillDisc(img, 16, 16, 3.0 * frame, P['G']);
    if (frame == 3) FillDisc(img, 16, 16, 4, P['h']);
    int slide = frame * 4;  // each door slides this far into the wall
    // Frames 0 to 3 give door widths of 13, 9, 5 and 1. The left door keeps its left end at column
    // 3 and the right door its right end at column 28, so both shrink outwards.
    int doorW = 13 - slide;
    for (int side = 0; side < 2; ++side) {
        if (doorW <= 0) break;
        int x = side ? 16 + slide : 3;
        FillRect(img, x, 3, doorW, kTank - 6, P['m']);
        // The stripes depend on the position in the picture, not in the door, so they stay in
        // place while the door's edge moves across them.
        for (int y = 3; y < kTank - 3; ++y)
            for (int i = 0; i < doorW; ++i)
                if ((x + i + y) % 6 < 2) img.Set(x + i, y, P['y']);
        FillRect(img, side ? x : x + doorW - 1, 3, 1, kTank - 6, P['k']);
    }
    FrameRect(img, 2, 2, kTank - 4, kTank - 4, P['k']);
    return img;
}

// ---- effects ----------------------------------------------------------------------------------

// A ragged fireball: layers of colour out from a white core, edges bent by fixed noise.
Image Blast(const Painter& P, int size, double radius, std::uint32_t seed, bool smoke) {
    Image img(size, size);
    constexpr int kSpokes = 16;
    PixelNoise noise(seed);
    double bend[kSpokes];
    for (double& b : bend)
        b = 0.7 + 0.3 * noise.Unit();
    // Listed from the rim to the centre, one letter per layer; count must match the length of the
    // string.
    const char* layers = smoke ? "mdk" : "RoyeW";
    int count = smoke ? 3 : 5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            double angle = std::atan2(dy, dx) + std::numbers::pi;
            // The remainder catches an angle of exactly two pi, which would otherwise give spoke
            // 16, one past the end of bend.
            int spoke = static_cast<int>(angle / (2 * std::numbers::pi) * kSpokes) % kSpokes;
            double d = std::sqrt(dx * dx + dy * dy) / (radius * bend[spoke]);
            if (d > 1.0) continue;
            // d runs from 0 at the centre to 1 at the bent edge. With five layers, d = 0.5 gives
            // layer 2, 'y'; d = 0 would give 5 and is pulled back to the last layer.
            int layer = static_cast<int>((1.0 - d) * count);
            if (layer >= count) layer = count - 1;
            char c = layers[layer] == 'W' ? 'w' : layers[layer];
            // Drops about a third of the smoke's pixels to make it thin. The numbers continue the
            // sequence that made the spokes, one for each pixel inside the cloud, so changing the
            // scan order changes the picture.
            if (smoke && noise.Next() % 3 == 0) continue;
            img.Set(x, y, P[c]);
        }
    return img;
}

std::vector<Image> Explosion(const Painter& P, int size, std::uint32_t seed) {
    std::vector<Image> frames;
    // Radii as a share of the picture size: for 32 pixels they are 5.76, 10.24, 14.4 and 16. Each
    // frame has its own seed, so the ragged edge changes as the fire grows, and a smoke frame ends
    // the series.
    const double steps[] = {0.18, 0.32, 0.45, 0.5};
    for (int i = 0; i < 4; ++i)
        frames.push_back(Blast(P, size, size * steps[i], seed + i, false));
    frames.push_back(Blast(P, size, size * 0.45, seed + 9, true));
    return frames;
}

std::vector<Image> Spark(const Painter& P) {
    std::vector<Image> frames;
    for (int f = 0; f < 3; ++f) {
        Image img(kCellPixels, kCellPixels);
        int arm = 2 + 2 * f;
        char c = f == 2 ? 'o' : 'y';
        for (int i = -arm; i <= arm; ++i) {
            // The last frame leaves out the middle five pixels, so the cross breaks into four
            // strokes flying apart.
            if (f < 2 || std::abs(i) > 2) {
                img.Set(8 + i, 8, P[c]);
                img.Set(8, 8 + i, P[c]);
            }
        }
        if (f < 2) FillDisc(img, 8.5, 8.5, 1.5 + f, P[f ? 'e' : 'w']);
        frames.push_back(img);
    }
    return frames;
}

std::vector<Image> BrickBurst(const Painter& P) {
    std::vector<Image> frames;
    for (int f = 0; f < 3; ++f) {
        Image img(kCellPixels, kCellPixels);
        // Restarting from the same seed in each frame gives a chip the same angle and jitter each
        // time. Only the f * 2.5 term then moves it outwards; one generator shared by the frames
        // would make the chips jump about.
        PixelNoise noise(21);
        for (int i = 0; i < 8; ++i) {
            double angle = 2 * std::numbers::pi * i / 8 + noise.Unit() * 0.5;
            double dist = 2.0 + f * 2.5 + noise.Unit();
            int x = 7 + static_cast<int>(std::lround(std::cos(angle) * dist));
            int y = 7 + static_cast<int>(std::lround(std::sin(angle) * dist));
            int s = f == 2 ? 1 : 2;
            FillRect(img, x, y, s, s, P[i % 3 == 0 ? 's' : i % 3 == 1 ? 'o' : 'r']);
        }
        if (f == 0) FillDisc(img, 8, 8, 2, P['e']);
        frames.push_back(img);
    }
    return frames;
}

std::vector<Image> SpawnSparkle(const Painter& P) {
    std::vector<Image> frames;
    // The arms grow and shrink again, and as the last length equals the second, the loop runs back
    // to 3 smoothly.
    const int arms[] = {3, 7, 11, 7};
    for (int f = 0; f < 4; ++f) {
        Image img(kTank, kTank);
        int a = arms[f];
        for (int i = -a; i <= a; ++i) {
            char c = std::abs(i) < a / 2 ? 'z' : 'i';
            img.Set(15 + (i > 0), 16, P[c]);
            img.Set(16 + i - (i > 0), 15, P[c]);
            img.Set(15, 16 + i - (i > 0), P[c]);
            img.Set(16, 16 + i - (i > 0), P[c]);
        }
        // Diagonal rays half as long as the arms. The centre lies between pixels 15 and 16, so
        // negative directions take one more off: i = 1 gives 17 on one side and 14 on the other.
        for (int i = 1; i <= a / 2; ++i)
            for (auto [sx, sy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}})
                img.Set(16 + sx * i - (sx < 0), 16 + sy * i - (sy < 0), P['i']);
        FillDisc(img, 16, 16, 1.5 + f % 2, P['w']);
        frames.push_back(img);
    }
    return frames;
}

std::vector<Image> Shield(const Painter& P) {
    std::vector<Image> frames;
    // Must be even, so that the two colours still alternate where the circle closes. The second
    // frame swaps them, which makes the ring shimmer.
    constexpr int kDashes = 12;
    for (int f = 0; f < 2; ++f) {
        Image img(kTank, kTank);
        for (int y = 0; y < kTank; ++y)
            for (int x = 0; x < kTank; ++x) {
                double dx = x + 0.5 - 16, dy = y + 0.5 - 16, d = std::sqrt(dx * dx + dy * dy);
                if (d < 13.5 || d > 15.5) continue;
                int dash = static_cast<int>((std::atan2(dy, dx) + std::numbers::pi) / (2 * std::numbers::pi) *
                                            kDashes);
                img.Set(x, y, P[(dash + f) % 2 ? 'z' : 'i']);
            }
        frames.push_back(img);
    }
    return frames;
}

Image Shell(const Painter& P, char body, char tip) {
    Image img(8, 8);
    FillRect(img, 3, 2, 2, 5, P[body]);
    FillRect(img, 3, 1, 2, 1, P[tip]);
    Outline(img, P['k']);
    return img;
}

// ---- interface --------------------------------------------------------------------------------

Image Badge(const Painter& P, const Image& glyph, char face) {
    Image img(kCellPixels, kCellPixels);
    FillRect(img, 1, 1, 14, 14, P[face]);
    FillRect(img, 2, 1, 12, 1, P['m']);
    FrameRect(img, 0, 0, 16, 16, P['k']);
    // The corners are cleared after the frame is drawn, because the frame would fill them again;
    // this rounds the badge.
    img.Set(0, 0, {});
    img.Set(15, 0, {});
    img.Set(0, 15, {});
    img.Set(15, 15, {});
    // A 12-pixel glyph at offset 2 leaves two pixels on each side of the 16-pixel badge.
    Blit(img, glyph, 2, 2);
    return img;
}

// Also crops: a 16-pixel picture in a size of 12 gets offset -2, so two pixels on each side fall
// outside.
Image Centered(const Image& glyph, int size) {
    Image img(size, size);
    Blit(img, glyph, (size - glyph.width) / 2, (size - glyph.height) / 2);
    return img;
}

// Rounded plate with a dark outline and a light top edge; 16-pixel corners so it can be stretched.
Image Plate(const Painter& P, int w, int h, char face, char light, char shade) {
    Image img(w, h);
    FillRect(img, 1, 1, w - 2, h - 2, P[face]);
    FillRect(img, 2, 1, w - 4, 1, P[light]);
    FillRect(img, 2, h - 2, w - 4, 1, P[shade]);
    FrameRect(img, 0, 0, w, h, P['k']);
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        img.Set(x, y, {});
    return img;
}

Image MiniTank(const Painter& P, char dark, char main, char light) {
    TankLook t{dark, main, light, 3, 6, 4, 28, 7, 27, 18.0, 5.0, 2, 2};
    Image big = Tank(P, t, 0);
    Image img(kCellPixels, kCellPixels);
    for (int y = 0; y < kCellPixels; ++y)
        for (int x = 0; x < kCellPixels; ++x) {
            // keep the darker of the four pixels so the outline survives the halving
            Rgba best{};
            // A start value above the largest possible sum, 3 * 255 = 765; if it is unchanged
            // after the loop, all four pixels were transparent.
            int bestLight = 1 << 30;
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                Rgba c = big.At(2 * x + dx, 2 * y + dy);
                if (c.a == 0) continue;
                int l = c.r + c.g + c.b;
                if (l < bestLight) bestLight = l, best = c;
            }
            // A block also needs an opaque pixel at its top left or bottom right. Blocks touched
            // only at the other two corners stay clear, which keeps the outline thin.
            if (bestLight != 1 << 30 && (big.At(2 * x, 2 * y).a || big.At(2 * x + 1, 2 * y + 1).a))
                img.Set(x, y, best);
        }
    // re-light the faces so the little tank reads as coloured, not black
    for (int y = 2; y < 14; ++y)
        for (int x = 5; x < 11; ++x)
            if (img.At(x, y).a && !(img.At(x, y) == P['k'])) img.Set(x, y, P[main]);
    return img;
}

Image Joystick(const Painter& P, int size, bool knob) {
    Image img(size, size);
    double c = size / 2.0;
    if (knob) {
        FillDisc(img, c, c, c - 0.5, P['k']);
        FillDisc(img, c, c, c - 1.5, P['m']);
        FillDisc(img, c - 2, c - 2, c - 6, P['l']);
        FillDisc(img, c - 3, c - 3, 3, P['w']);
    } else {
        FillDisc(img, c, c, c - 0.5, P['k']);
        FillDisc(img, c, c, c - 1.5, P['d']);
        // The marks sit 9 pixels in from the rim and the ring 4 to 6, so the marks stay inside the
        // ring: with size 64 they are 23 from the centre and the ring is 26 to 28.
        FillRing(img, c, c, c - 6, c - 4, P['m']);
        for (int i = 0; i < 4; ++i) {  // direction marks
            int d = static_cast<int>(c) - 9;
            int ox = i == 0 ? d : i == 1 ? -d : 0, oy = i == 2 ? d : i == 3 ? -d : 0;
            FillRect(img, static_cast<int>(c) + ox - 1, static_cast<int>(c) + oy - 1, 2, 2, P['l']);
        }
    }
    return img;
}

Image FireButton(const Painter& P, int size) {
    Image img(size, size);
    double c = size / 2.0;
    FillDisc(img, c, c, c - 0.5, P['k']);
    FillDisc(img, c, c, c - 1.5, P['R']);
    // The light disc is off-centre and the red one after it covers all but a crescent at the upper
    // left. The ring and the cross hairs have fixed sizes and do not scale with the button.
    FillDisc(img, c - 2, c - 2, c - 8, P['P']);
    FillDisc(img, c, c, c - 9, P['R']);
    FillRing(img, c, c, 6, 8, P['w']);
    FillRect(img, static_cast<int>(c) - 1, static_cast<int>(c) - 12, 2, 24, P['w']);
    FillRect(img, static_cast<int>(c) - 12, static_cast<int>(c) - 1, 24, 2, P['w']);
    return img;
}

Image Avatar(const Painter& P, char backdrop, char uniform, char helmet) {
    Image img(kTank, kTank, P[backdrop]);
    FrameRect(img, 0, 0, kTank, kTank, P['k']);
    FillDisc(img, 16, 34, 13, P[uniform]);  // shoulders
    FillRect(img, 13, 20, 6, 4, P['p']);    // neck
    FillDisc(img, 16, 15, 7.5, P['p']);     // face
    FillRect(img, 8, 6, 16, 5, P[helmet]);  // helmet
    FillDisc(img, 16, 10, 8.5, P[helmet]);
    FillRect(img, 7, 15, 18, 30, {});  // trim the helmet disc below the brim
    // The clearing rectangle also takes away the lower face, so the face is painted a second time,
    // and the brim, goggles and eyes have to come after it.
    FillDisc(img, 16, 15, 7.5, P['p']);
    FillRect(img, 7, 11, 18, 2, P['k']);  // brim
    FillRect(img, 9, 12, 6, 3, P['k']);   // goggles on the brim
    FillRect(img, 17, 12, 6, 3, P['k']);
    FillRect(img, 10, 13, 4, 1, P['a']);
    FillRect(img, 18, 13, 4, 1, P['a']);
    img.Set(13, 17, P['k']);  // eyes and mouth
    img.Set(18, 17, P['k']);
    FillRect(img, 14, 20, 4, 1, P['H']);
    FillRect(img, 14, 24, 4, 2, P['y']);  // badge
    Outline(img, P['k']);
    // The outline needs the gaps left by the trimming to find the figure's edge, so they are
    // filled with the backdrop only after it has run.
    for (int y = 1; y < kTank - 1; ++y)
        for (int x = 1; x < kTank - 1; ++x)
            if (img.At(x, y).a == 0) img.Set(x, y, P[backdrop]);
    // The clearing rectangle reaches past the bottom of the picture and cuts the frame there, and
    // the fill above skips the border pixels, so the frame is drawn again.
    FrameRect(img, 0, 0, kTank, kTank, P['k']);
    return img;
}

Image Pointer(const Painter& P) {
    Image img(kCellPixels, kCellPixels);
    // Seven rows, each two pixels narrower than the last, from 14 down to 2: a triangle pointing
    // down.
    for (int row = 0; row < 7; ++row)
        FillRect(img, 1 + row, 4 + row, 14 - 2 * row, 1, P['y']);
    Outline(img, P['k']);
    return img;
}

// The score card's arrow from a kind's count to its points: a gold shaft and head, outlined.
Image ScoreArrow(const Painter& P) {
    constexpr int w = 24, h = 12, mid = h / 2;
    Image img(w, h);
    FillRect(img, 1, mid - 2, 14, 4, P['y']);
    FillRect(img, 1, mid - 2, 14, 1, P['e']);
    // Integer division makes the height change on every second column: 8, 8, 6, 6, 4, 4, 2, 2,
    // centred on the shaft.
    for (int col = 0; col < 8; ++col)  // the head narrows one pixel a side per column
        FillRect(img, 14 + col, mid - 5 + col / 2 + 1, 1, 2 * (5 - col / 2) - 2, P[col < 2 ? 'e' : 'y']);
    Outline(img, P['k']);
    return img;
}

// A bar's empty track and its fill (the revive countdown, the chapter progress): the fill is drawn
// over the track and cut to the share still left.
Image BarTrack(const Painter& P) {
    Image img(3 * kCellPixels, 8);
    FillRect(img, 0, 0, 3 * kCellPixels, 8, P['k']);
    FillRect(img, 1, 1, 3 * kCellPixels - 2, 6, P['d']);
    FillRect(img, 1, 6, 3 * kCellPixels - 2, 1, P['m']);
    return img;
}

Image BarFill(const Painter& P) {
    Image img(3 * kCellPixels, 8);
    // Spans the full width with no dark ends, so a cut at any point looks the same, and leaves
    // rows 0 and 7 free for the track's edges to show.
    FillRect(img, 0, 1, 3 * kCellPixels, 6, P['y']);
    FillRect(img, 0, 1, 3 * kCellPixels, 1, P['e']);
    FillRect(img, 0, 5, 3 * kCellPixels, 2, P['Y']);
    for (int x = 3; x < 3 * kCellPixels; x += 6)  // notches so the shrinking reads as a countdown
        FillRect(img, x, 2, 1, 3, P['e']);
    return img;
}

// The celebration banner: a red ribbon with gold edges and folded tails.
Image Banner(const Painter& P) {
    constexpr int w = 8 * kCellPixels, h = 2 * kCellPixels, tail = 10;
    Image img(w, h);
    for (int side = 0; side < 2; ++side) {  // the tails sit lower, behind the ribbon's ends
        const int x0 = side == 0 ? 0 : w - 2 * tail;
        FillRect(img, x0, 8, 2 * tail, h - 10, P['q']);
        // The cut starts from the outer end on both sides and gets deeper downwards: 1, 1, 2, 2,
        // 3, 3 pixels. On the right the start moves left with the width so that it still ends at
        // the last column.
        for (int y = 0; y < 6; ++y)  // the swallow-tail notch
            FillRect(img, side == 0 ? x0 : w - 1 - y / 2, 14 + y, 1 + y / 2, 1, {});
    }
    // Drawn over the tails, which are 20 pixels wide and reach 10 under the ribbon at each end;
    // the other 10 stick out.
    FillRect(img, tail, 2, w - 2 * tail, h - 8, P['R']);
    FillRect(img, tail, 2, w - 2 * tail, 2, P['y']);
    FillRect(img, tail, h - 8, w - 2 * tail, 2, P['Y']);
    FillRect(img, tail, 4, w - 2 * tail, 1, P['P']);
    Outline(img, P['k']);
    return img;
}

}  // namespace

ArtSet BuildSprites(const ArtSources& sources) {
    ArtSet art;
    Palette palette = Palette::Parse(sources.palette);
    // The Painter refers to both locals, palette and art, so both are declared before it and art
    // is returned only once the drawing is done.
    Painter P(palette, art);
    GridBook glyphs = GridBook::Parse(sources.glyphs, 12);
    GridBook emblems = GridBook::Parse(sources.emblems, 16);

    P.Add("tiles/brick", Brick(P));
    P.Add("tiles/steel", Steel(P));
    P.Add("tiles/grass", Grass(P));
    P.AddAnimation("tiles/water", {Water(P, 0), Water(P, 1), Water(P, 2), Water(P, 3)}, 3, true);
    P.Add("tiles/border", Border(P));
    P.Add("tiles/ground", Ground(P));

    DrawTanks(P);
    P.Add("base/eagle", emblems.Draw("eagle", palette));
    P.Add("base/eagle_destroyed", emblems.Draw("eagle_destroyed", palette));
    P.AddAnimation("base/gate", {Gate(P, 0), Gate(P, 1), Gate(P, 2), Gate(P, 3)}, 8, false);

    P.Add("fx/shell_player", Shell(P, 'y', 'w'));
    P.Add("fx/shell_enemy", Shell(P, 'R', 'P'));
    P.AddAnimation("fx/spark", Spark(P), 15, false);
    P.AddAnimation("fx/brick_burst", BrickBurst(P), 15, false);
    P.AddAnimation("fx/explosion", Explosion(P, kTank, 100), 12, false);
    P.AddAnimation("fx/big_explosion", Explosion(P, 3 * kCellPixels, 200), 10, false);
    P.AddAnimation("fx/spawn", SpawnSparkle(P), 10, true);
    P.AddAnimation("fx/shield", Shield(P), 10, true);

    // power-up pictures, in the order of their picture slots where the game has one
    P.Add("powerups/grenade", Badge(P, glyphs.Draw("grenade", palette), 'd'));
    P.Add("powerups/shield", Badge(P, glyphs.Draw("shield", palette), 'd'));
    P.Add("powerups/shovel", Badge(P, glyphs.Draw("shovel", palette), 'd'));
    P.Add("powerups/star", Badge(P, glyphs.Draw("star", palette), 'd'));
    // The 16-pixel tank is cropped to 12 so that it fits the badge like the glyphs.
    P.Add("powerups/life", Badge(P, Centered(MiniTank(P, 'Y', 'y', 'e'), 12), 'd'));
    P.Add("powerups/timer", Badge(P, glyphs.Draw("timer", palette), 'd'));
    P.Add("powerups/key", Badge(P, glyphs.Draw("key", palette), 'd'));

    P.Add("ui/Icon_Star", Centered(glyphs.Draw("star", palette), kCellPixels));
    // Drawn afresh, so the recolouring to grey shades does not affect the lit star stored above.
    Image emptyStar = Centered(glyphs.Draw("star", palette), kCellPixels);
    Recolour(emptyStar, {{'y', 'd'}, {'e', 'm'}}, palette);
    P.Add("ui/star_empty", emptyStar);
    P.Add("ui/coin", Centered(glyphs.Draw("coin", palette), kCellPixels));
    P.Add("ui/life", MiniTank(P, 'Y', 'y', 'e'));
    P.Add("ui/life_lost", MiniTank(P, 'k', 'd', 'm'));
    for (int kind = 0; kind < 4; ++kind) {
        auto look = EnemyLook(kind);
        // The counters share the player's basic shape; only the colours tell the kinds apart.
        P.Add(fmt::format("ui/counter_{}", kEnemyNames[kind]), MiniTank(P, look.dark, look.main, look.light));
    }
    P.Add("ui/lock", Centered(glyphs.Draw("lock", palette), kCellPixels));
    // the stage-select page dots: the current page lit, the others dim
    Image dotOn(kCellPixels, kCellPixels), dotOff(kCellPixels, kCellPixels);
    FillDisc(dotOn, 8, 8, 6, P['k']);
    FillDisc(dotOn, 8, 8, 5, P['y']);
    FillDisc(dotOff, 8, 8, 6, P['k']);
    FillDisc(dotOff, 8, 8, 5, P['m']);
    P.Add("ui/page_dot", dotOn);
    P.Add("ui/page_dot_off", dotOff);
    Image unlocked = Plate(P, 3 * kCellPixels, 3 * kCellPixels, 'y', 'e', 'Y');
    // Empties the middle, columns and rows 3 to 44, so this plate is a border with a see-through
    // window; the locked one stays solid.
    FillRect(unlocked, 3, 3, 42, 42, {});
    FrameRect(unlocked, 3, 3, 42, 42, P['k']);
    P.Add("ui/LevelSelection_Unlocked", unlocked);
    Image locked = Plate(P, 3 * kCellPixels, 3 * kCellPixels, 'd', 'm', 'k');
    // The 12-pixel lock doubles to 24, and an offset of 12 centres it in the 48-pixel plate.
    Blit(locked, Scaled(glyphs.Draw("lock", palette), 2), 12, 12);
    P.Add("ui/LevelSelection_Locked", locked);
    P.Add("ui/button", Plate(P, 3 * kCellPixels, kCellPixels, 'y', 'e', 'Y'));
    P.Add("ui/button_pressed", Plate(P, 3 * kCellPixels, kCellPixels, 'Y', 'y', 'k'));
    P.Add("ui/button_disabled", Plate(P, 3 * kCellPixels, kCellPixels, 'm', 'l', 'd'));
    Image panel = Plate(P, 3 * kCellPixels, 3 * kCellPixels, 'd', 'm', 'k');
    for (auto [x, y] : {std::pair{3, 3}, {44, 3}, {3, 44}, {44, 44}})
        panel.Set(x, y, P['l']);
    P.Add("ui/panel", panel);
    P.Add("ui/joystick_base", Joystick(P, 4 * kCellPixels, false));
    P.Add("ui/joystick_knob", Joystick(P, 2 * kCellPixels, true));
    P.Add("ui/fire_button", FireButton(P, 3 * kCellPixels));
    for (const char* name : {"sound", "music", "pause", "back"})
        P.Add(fmt::format("ui/{}", name), Centered(glyphs.Draw(name, palette), kCellPixels));
    for (const char* name : {"sound", "music"}) {
        Image off = Centered(glyphs.Draw(name, palette), kCellPixels);
        // The cross goes over a fresh copy of the icon, centred in the same way, so the two line
        // up and the plain icon stays as it is.
        Blit(off, Centered(glyphs.Draw("cross", palette), kCellPixels), 0, 0);
        P.Add(fmt::format("ui/{}_off", name), off);
    }
    P.Add("ui/pointer", Pointer(P));
    P.Add("ui/score_arrow", ScoreArrow(P));
    P.Add("ui/bar_track", BarTrack(P));
    P.Add("ui/bar_fill", BarFill(P));
    P.Add("ui/banner", Banner(P));

    // Added directly because the Painter would put "sprites/" in front, and these paths start at
    // AVATAR/.
    art.images.push_back({"AVATAR/Avatar_1.png", Avatar(P, 't', 'G', 'g')});
    art.images.push_back({"AVATAR/Avatar_2.png", Avatar(P, 'v', 'N', 'n')});
    art.images.push_back({"AVATAR/Avatar_3.png", Avatar(P, 'Y', 'b', 'c')});
    return art;
}

}  // namespace vexmoor::content
