/*
 * Turns bridge arguments into log text and gives the desktop bridge its one real action, logging a
 * call it does not make.
 */
#include "engine/device/AndroidBridge.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Inherits the call operator of each lambda, so std::visit picks one by the type the variant
// holds; an alternative that no lambda accepts does not compile.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

std::string DescribeBridgeArgs(const std::vector<BridgeArg>& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += std::visit(Overloaded{[](const std::string& s) { return fmt::format("\"{}\"", s); },
                                     [](std::int64_t n) { return std::to_string(n); },
                                     [](const AndroidObject& o) { return fmt::format("<{}>", o.handle); }},
                          args[i]);
    }
    return out + ")";
}

std::optional<std::string> DesktopAndroidBridge::CallStatic(const std::string& className,
                                                            const std::string& method,
                                                            const std::vector<BridgeArg>& args) {
    Log::Info("[AndroidBridge] not on Android; skipped {}.{}{}", className, method, DescribeBridgeArgs(args));
    // An empty result, not an exception, tells the caller that nothing ran.
    return std::nullopt;
}

}  // namespace engine
