#pragma once
#include <string_view>

namespace engine {

// Whether JSON text nests arrays and objects more than `maxDepth` deep, found by reading it once
// without building anything. Text that stops being JSON before that depth is not deeper (a parse then
// refuses it anyway). Used before a whole document is built from a file anyone could have edited: the
// reader copes with any depth, but writing such a document back recurses once per level.
bool JsonNestsDeeperThan(std::string_view text, int maxDepth);

}  // namespace engine
