// libFuzzer target: the lobby filter parser on arbitrary text, and evaluation of what it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rooms/LobbyFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = rooms::LobbyFilter::Parse(text);
    if (auto* filter = std::get_if<rooms::LobbyFilter>(&parsed)) {
        rooms::FilterSlots slots;
        for (int i = 0; i < rooms::kFilterSlots; i += 2)
            slots[static_cast<std::size_t>(i)] = i * 7 - 20;
        (void)filter->Matches(slots);
        (void)filter->Matches(rooms::FilterSlots{});
    }
    return 0;
}
