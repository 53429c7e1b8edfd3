#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Prefabs.h"

namespace engine {

class Platform;
struct Sprite;
struct AudioClip;

// Loads shipped assets by path under resources/, as scripts name them: without the extension, '/' between
// folders ("AVATAR/3", "jsons/analytics"). Every file is read through the platform, so the same paths work
// inside an Android package. Pictures and sounds are cached for the engine's life (shipped assets never
// change while the game runs), misses included, so a missing asset is reported once. Texts and JSON are
// read afresh on each call: callers own and may change what they get.
//
// The engine owns the one instance; scripts use the static functions.
class Resources {
public:
    explicit Resources(Platform& platform) : platform_(&platform) {}

    // "<path>.png" as one sprite covering the whole picture, pivot in the middle. Null, logged, when missing.
    static std::shared_ptr<const Sprite> LoadSprite(const std::string& path);
    // "<path>.png" cut into cells of cellWidth × cellHeight pixels, left to right, then top to bottom, named
    // "<name>_<index>". Cells cut off by the picture's edge are left out. Empty, logged, when missing.
    static std::vector<std::shared_ptr<const Sprite>> LoadSpriteSheet(const std::string& path, int cellWidth,
                                                                      int cellHeight);
    // The bytes of "<path>.json" or else "<path>.txt", as a string. Nullopt, logged, when neither exists.
    static std::optional<std::string> LoadTextAsset(const std::string& path);
    // "<path>.json" parsed. Nullopt when missing or invalid; the log names the file and where parsing
    // stopped.
    static std::optional<nlohmann::json> LoadJson(const std::string& path);
    // "<path>.wav" or "<path>.ogg", decoded by the platform's mixer. Null, logged, when missing or
    // undecodable.
    static std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& path);
    // The builder of a registered prefab (Engine::prefabs()); null, logged, when none has that name.
    // Instantiate(name) builds it.
    static const PrefabRegistry::Builder* LoadPrefab(const std::string& name);

    // Forgets cached pictures and sounds that nothing else holds any more, and every remembered miss.
    static void UnloadUnusedAssets();

private:
    static Resources& Current();
    // The first of path + each extension that can be read, with the file name it was found under.
    std::optional<std::pair<std::string, std::vector<std::uint8_t>>> ReadFirst(
        const std::string& path, const std::vector<std::string>& extensions) const;

    Platform* platform_;
    std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::map<std::tuple<std::string, int, int>, std::vector<std::shared_ptr<const Sprite>>> sheets_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

}  // namespace engine
