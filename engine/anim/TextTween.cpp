// The text tween: writes a string over the old one, character by character.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/TweenBuild.h"
#include "engine/anim/Tweens.h"
#include "engine/ui/Text.h"

namespace engine::tween {
namespace {

// Characters as UTF-8 sequences, so that a name with accents is never cut inside a character.
std::vector<std::string> SplitCharacters(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length. A byte that fits no pattern, such as
        // a stray continuation byte, counts as one character, so the loop always moves on.
        std::size_t len = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 1;
        // Text that ends inside a sequence yields a shorter last piece.
        len = std::min(len, s.size() - i);
        out.emplace_back(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view ScrambleCharacters(ScrambleMode mode) {
    switch (mode) {
        case ScrambleMode::None:
            return "";
        case ScrambleMode::Uppercase:
            return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        case ScrambleMode::Lowercase:
            return "abcdefghijklmnopqrstuvwxyz";
        case ScrambleMode::Numerals:
            return "0123456789";
        case ScrambleMode::All:
            break;
    }
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
}

// Data shared by a text tween's capture and apply: both texts split into characters, and the state
// of the noise generator.
struct TextRange {
    std::vector<std::string> from, to;
    std::uint32_t noise = 1;  // scramble characters come from here, not from the game's random sequence

    // One xorshift step, reduced to an index below `below`, which must not be 0. A state of 0
    // would stay 0 forever, so the seed must not be 0 either.
    std::size_t NextNoise(std::size_t below) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return noise % below;
    }
};

}  // namespace

Tween TextTo(Text& text, std::string end, float duration, ScrambleMode scramble) {
    auto tween = detail::NewTween(&text, duration);
    auto range = std::make_shared<TextRange>();
    range->to = SplitCharacters(end);
    // Seeding from the end text avoids drawing from the game's random numbers; setting the lowest
    // bit keeps the seed from being 0.
    range->noise = static_cast<std::uint32_t>(std::hash<std::string>{}(end)) | 1u;
    tween->capture = [range, &text] { range->from = SplitCharacters(text.text); };
    tween->apply = [range, scramble, end = std::move(end), &text](float p) {
        // Writes the end text whole, which also drops the tail of a longer old text.
        if (p >= 1) {
            text.text = end;
            return;
        }
        std::size_t total = range->to.size();
        // The clamp matters for eases that go below 0, because a negative float must not be cast
        // to an unsigned count.
        auto shown = static_cast<std::size_t>(Mathf::Clamp01(p) * static_cast<float>(total));
        std::string out;
        for (std::size_t i = 0; i < shown; ++i)
            out += range->to[i];
        std::string_view pool = ScrambleCharacters(scramble);
        if (!pool.empty()) {
            // Noise stands in for each character still to come, so the text has its final
            // character count from the first update. Fresh noise is drawn on every update, which
            // makes it flicker.
            for (std::size_t i = shown; i < total; ++i)
                out += pool[range->NextNoise(pool.size())];
        } else {
            // The old text shows through behind the new one: "Hello" to "Bye" at 0.7 has 2
            // characters written and reads "Byllo".
            for (std::size_t i = shown; i < range->from.size(); ++i)
                out += range->from[i];
        }
        text.text = std::move(out);
    };
    return detail::StartTween(std::move(tween));
}

// Needs no capture, because the start number is given by the caller and not read from the text.
Tween CountTo(Text& text, long from, long to, float duration, std::string prefix) {
    auto tween = detail::NewTween(&text, duration);
    tween->apply = [&text, from, to, prefix = std::move(prefix)](float p) {
        // Subtracting as doubles avoids overflow of long when the two ends are far apart.
        const double span = static_cast<double>(to) - static_cast<double>(from);
        // The cast cuts towards zero, so 0 to 10 at 0.59 shows 5. `to` itself is used at the end,
        // so rounding can't miss it.
        const long value = p >= 1 ? to : from + static_cast<long>(span * Mathf::Clamp01(p));
        text.text = prefix + std::to_string(value);
    };
    return detail::StartTween(std::move(tween));
}

}  // namespace engine::tween
