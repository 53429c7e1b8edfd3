/*
 * Turns the arguments into a LaunchOptions in one left-to-right pass, then checks which flags may
 * go together. Each argument is split into a flag and an optional inline value, and the matching
 * branch asks for the value or refuses one. Numbers go through one strict parser, so a bad value
 * fails with the flag's name instead of being cut short. Every failure is a std::invalid_argument,
 * which main prints above the usage text. Strings are copied into the options, so the result does
 * not depend on the argument views.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

namespace vexmoor::app {
namespace {

// The whole text must be one decimal number of type T: "12" passes, while "", "12px", "+12" and a
// number too large for T are refused. For an unsigned T, "-1" fails in from_chars itself, so it
// cannot wrap to a huge value.
template <typename T>
T Number(std::string_view flag, std::string_view text, T minimum) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use, so the end check is
    // what rejects "12px".
    if (error != std::errc() || end != text.data() + text.size() || value < minimum)
        throw std::invalid_argument(
            fmt::format("{} needs a whole number of at least {}, not '{}'", flag, minimum, text));
    return value;
}

constexpr int kMinSize = 64;  // pixels a side: smaller than that shows nothing of use

}  // namespace

LaunchOptions ParseCommandLine(const std::vector<std::string_view>& args) {
    // A flag given twice keeps its last value, since each branch simply assigns.
    LaunchOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view flag = args[i];
        std::optional<std::string_view> inlineValue;  // --flag=value
        // Only the first '=' splits, so --data-dir=a=b gives the value "a=b". A short flag is
        // never split, which leaves "-h=1" an unknown flag.
        if (auto eq = flag.find('='); flag.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // Without an inline value this moves i on to the next argument, so the loop does not read
        // that argument as a flag. Each call may consume one, so a branch must call it once and
        // keep the result.
        auto value = [&]() -> std::string_view {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw std::invalid_argument(fmt::format("{} needs a value", flag));
            return args[++i];
        };
        // Refuses --headless=false, which would otherwise switch the mode on.
        auto on = [&] {
            if (inlineValue) throw std::invalid_argument(fmt::format("{} takes no value", flag));
            return true;
        };

        if (flag == "--headless")
            o.headless = on();
        else if (flag == "--realtime")
            o.realtime = on();
        else if (flag == "--editor")
            o.editor = on();
        else if (flag == "--dev")
            o.developer = on();
        else if (flag == "--help" || flag == "-h")
            o.help = on();
        else if (flag == "--data-dir")
            o.dataDir = value();
        else if (flag == "--resources")
            o.resourcesDir = value();
        else if (flag == "--script")
            o.script = value();
        else if (flag == "--screenshot")
            o.screenshot = value();
        else if (flag == "--frames")
            o.frames = Number<int>(flag, value(), 1);
        else if (flag == "--seed")
            o.seed = Number<std::uint64_t>(flag, value(), 0);
        else if (flag == "--size") {
            // For "500x700" the 'x' is at index 3, giving 500 and 700. In "500x700x2" the second
            // part is "700x2", which Number refuses.
            const std::string_view text = value();
            const auto x = text.find('x');
            if (x == std::string_view::npos)
                throw std::invalid_argument("--size takes WIDTHxHEIGHT, as 500x700");
            o.size = std::pair{Number<int>(flag, text.substr(0, x), kMinSize),
                               Number<int>(flag, text.substr(x + 1), kMinSize)};
        } else
            throw std::invalid_argument(fmt::format("unknown flag '{}'", args[i]));
    }
    // Help skips the combination checks below, but an unknown flag or bad value anywhere on the
    // line has already thrown.
    if (o.help) return o;
    if (!o.screenshot.empty() && !o.frames) throw std::invalid_argument("--screenshot needs --frames N");
    // --frames and --screenshot become a script of their own in main, so a script file would
    // compete with them for the run.
    if (!o.script.empty() && (o.frames || !o.screenshot.empty()))
        throw std::invalid_argument("--script cannot be combined with --frames or --screenshot");
    return o;
}

// Defaults and exit codes are written out by hand, so a change to them elsewhere must be repeated
// here.
std::string Usage() {
    return "usage: vexmoor [--headless] [--realtime] [--data-dir DIR] [--resources DIR] [--seed N] [--size "
           "WxH]\n"
           "               [--script FILE | --screenshot PATH --frames N | --frames N] [--editor] [--dev]\n"
           "\n"
           "  --headless         no window or sound; simulated time, 1/60 s per frame\n"
           "  --realtime         headless frames follow the wall clock (network peers)\n"
           "  --data-dir DIR     persistent data (default $XDG_DATA_HOME/vexmoor or ~/.local/share/vexmoor)\n"
           "  --resources DIR    shipped resources (default: resources/ next to the program)\n"
           "  --seed N           seed of the game's random generator\n"
           "  --size WxH         headless output size in pixels (default 960x540)\n"
           "  --script FILE      run a JSON array of commands; snapshots go to standard output\n"
           "  --screenshot PATH  render frame N of the start-up to a PNG (with --frames N)\n"
           "  --frames N         run N frames of the start-up, then exit\n"
           "  --editor           start with the level editor\n"
           "  --dev              developer aids (debug log, start-up timing)\n"
           "  --help             this text\n"
           "\n"
           "exit codes: 0 done, 1 could not start, 2 bad flag or script, 3 a script's until timed out\n";
}

}  // namespace vexmoor::app
