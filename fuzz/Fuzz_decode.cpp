// libFuzzer target: the message decoder on arbitrary bytes, with the server's default limits and tight
// ones. Anything it accepts must survive encoding and decoding again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> in(data, size);
    const net::Decoded decoded = net::Decode(in);
    if (decoded.error == net::DecodeError::None) {
        const net::Decoded again = net::Decode(net::Encode(decoded.message));
        if (again.error != net::DecodeError::None || !(again.message == decoded.message)) std::abort();
    }
    net::DecodeLimits tight{8, 8, 4, 2};
    (void)net::Decode(in, tight);
    return 0;
}
