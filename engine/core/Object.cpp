#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;  // ids only need to be unique within the process
}

Object::Object() : anchor_(std::make_shared<detail::Anchor>()), id_(nextInstanceId++) {}

Object::~Object() { anchor_->alive = false; }

}  // namespace engine
