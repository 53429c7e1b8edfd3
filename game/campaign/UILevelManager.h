#pragma once
#include <memory>
#include <string>

#include "game/campaign/Level.h"
#include "game/data/BaseConfig.h"

namespace vexmoor {

// The level catalogue "Levels": one entry per level the level selection shows.
class UILevelManager : public BaseConfig<UILevelManager, Level> {
public:
    static constexpr const char* kFile = "Levels";
    static constexpr const char* kRootKey = "Levels";

    std::string ResourceName() const override { return kFile; }
    std::optional<std::string> RootKey() const override { return std::string(kRootKey); }
    const Converter& ItemConverter() const override;
    void Save() override {}  // read-only at run time

    static std::shared_ptr<ItemList> AllLevels() { return Instance()->Items(); }
    static std::shared_ptr<Level> GetLevelById(const std::string& id);

    // A level is playable when its number is at most the stage reached.
    static bool IsUnlocked(int levelNumber, int stageNumber) { return levelNumber <= stageNumber; }
};

}  // namespace vexmoor
