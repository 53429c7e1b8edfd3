#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A condition over a snapshot, as scripts write it: `scene == 'Menu'`, `match.lives < 3`,
// `text ~ 'GAME OVER'`, joined with && and ||.
//
// Operands are dotted snapshot paths (a number segment indexes an array), numbers, 'strings' or "strings",
// true and false. Operators: == != < <= > >= and ~ (the left string contains the right one; `text ~ 's'`
// holds when any visible UI text contains s). A comparison with a path the snapshot lacks does not hold,
// and values of different kinds are never equal, so a script waits instead of passing by accident.
class Condition {
public:
    // Throws std::invalid_argument naming the column of the first error.
    static Condition Parse(std::string_view text);

    bool Evaluate(const nlohmann::json& snapshot) const;

    // The top-level snapshot sections the condition reads ("scene", "match", "ui" for text).
    std::vector<std::string> Sections() const;
    // The current value of every path it reads, for a time-out message: "scene = \"Menu\", match.lives = 3".
    std::string Describe(const nlohmann::json& snapshot) const;

    struct Node;  // the parsed tree; defined in the .cpp

    Condition(Condition&&) noexcept;
    Condition& operator=(Condition&&) noexcept;
    ~Condition();

private:
    explicit Condition(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};

}  // namespace engine
