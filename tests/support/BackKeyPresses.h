#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "support/DataFixture.h"

namespace vexmoor::test {

// The buttons the back key pressed while `log` captured, in order: it names each in a log line.
inline std::vector<std::string> BackKeyPresses(const LineCapture& log) {
    constexpr std::string_view kPressed = "[BackKey] pressed ";
    std::vector<std::string> names;
    for (const std::string& line : log.lines)
        if (line.starts_with(kPressed)) names.push_back(line.substr(kPressed.size()));
    return names;
}

}  // namespace vexmoor::test
