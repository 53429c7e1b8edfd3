#pragma once
#include <cctype>
#include <string>

namespace vexmoor::test {

// Names a parameterised case after its `name` field ("half alpha tint" becomes half_alpha_tint), since
// Google Test takes only letters, digits and underscores: INSTANTIATE_TEST_SUITE_P(..., test::CaseName{}).
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    }
};

}  // namespace vexmoor::test
