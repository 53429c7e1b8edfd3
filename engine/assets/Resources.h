#pragma once

namespace engine {

class Platform;

// Loads shipped assets by path under resources/.
class Resources {
public:
    explicit Resources(Platform& platform) : platform_(&platform) {}

private:
    Platform* platform_;
};

}  // namespace engine
