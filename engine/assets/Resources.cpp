/*
 * Finds shipped files by trying extensions through the platform, then turns them into sprites,
 * sheets, sounds, text or JSON. The static loaders go through Current, so they need a current
 * engine. Sprites, sheets and clips are looked up in their map first and stored there afterwards,
 * failures included; text and JSON skip the maps. A sheet is cut from the sprite LoadSprite
 * returns, so both share one texture. UnloadUnusedAssets later trims the maps by reference count.
 */
#include "engine/assets/Resources.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// "DailyLevel/lvl_daily_3" → "lvl_daily_3": assets are named after their file, as scripts compare them.
std::string FileName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Resources& Resources::Current() { return Engine::current().resources(); }

std::optional<std::pair<std::string, std::vector<std::uint8_t>>> Resources::ReadFirst(
    const std::string& path, const std::vector<std::string>& extensions) const {
    // The order of extensions is the order of preference: with {".json", ".txt"}, a readable .json
    // hides a .txt of the same name. The name returned includes the extension, which callers use
    // in messages and for the mixer.
    for (const auto& extension : extensions) {
        std::string file = path + extension;
        if (auto bytes = platform_->ReadFile(Application::ResourcePath(file)))
            return {{file, std::move(*bytes)}};
    }
    return std::nullopt;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(const std::string& path) {
    Resources& self = Current();
    // Tests whether the key exists, not whether the pointer is set, so a remembered miss returns
    // null here without another read or log line.
    if (auto it = self.sprites_.find(path); it != self.sprites_.end()) return it->second;
    // The renderer reads the picture by its file path; SDL's file layer reaches package assets too.
    auto texture = self.platform_->renderer().LoadTexture(Application::ResourcePath(path + ".png"));
    std::shared_ptr<const Sprite> sprite;
    if (texture) {
        auto made = std::make_shared<Sprite>();
        made->name = FileName(path);
        // The size is read before the next line moves the texture away.
        made->rect = {0, 0, texture->width(), texture->height()};
        made->texture = std::move(texture);
        sprite = std::move(made);
    } else {
        Log::Error("Resources.LoadSprite: no picture '{}' (resources/{}.png)", path, path);
    }
    self.sprites_[path] = sprite;
    return sprite;
}

std::vector<std::shared_ptr<const Sprite>> Resources::LoadSpriteSheet(const std::string& path, int cellWidth,
                                                                      int cellHeight) {
    // Checked before the cache and the divisions below, so a zero cell size never divides and a
    // bad size is logged on every call.
    if (cellWidth <= 0 || cellHeight <= 0) {
        Log::Error("Resources.LoadSpriteSheet: '{}' with cells of {} x {} pixels", path, cellWidth,
                   cellHeight);
        return {};
    }
    Resources& self = Current();
    // The cell size is part of the key, so one picture can be cached in several cuts.
    auto key = std::make_tuple(path, cellWidth, cellHeight);
    if (auto it = self.sheets_.find(key); it != self.sheets_.end()) return it->second;
    std::vector<std::shared_ptr<const Sprite>> cells;
    if (auto whole = LoadSprite(path)) {
        // Whole division drops the partial cells: a picture of 100 x 64 pixels in cells of 32 x 32
        // gives 3 columns and 2 rows, and the last 4 pixels of each line are unused.
        int columns = whole->rect.width / cellWidth, rows = whole->rect.height / cellHeight;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Copying the whole sprite carries over its texture pointer and other settings;
                // only the name and rect are replaced.
                auto cell = std::make_shared<Sprite>(*whole);
                // The count before the push is the cell's index: with 3 columns, the first cell of
                // the second row is number 3.
                cell->name = fmt::format("{}_{}", whole->name, cells.size());
                cell->rect = {column * cellWidth, row * cellHeight, cellWidth, cellHeight};
                cells.push_back(std::move(cell));
            }
        }
        if (cells.empty())
            Log::Error("Resources.LoadSpriteSheet: '{}' is smaller than one {} x {} cell", path, cellWidth,
                       cellHeight);
    }
    // An empty result is stored too, so the same missing or too small sheet is not tried again
    // until UnloadUnusedAssets runs.
    self.sheets_[key] = cells;
    return cells;
}

std::optional<std::string> Resources::LoadTextAsset(const std::string& path) {
    auto found = Current().ReadFirst(path, {".json", ".txt"});
    if (!found) {
        Log::Error("Resources.LoadTextAsset: no text '{}' (resources/{}.json or .txt)", path, path);
        return std::nullopt;
    }
    const auto& bytes = found->second;
    return std::string(bytes.begin(), bytes.end());
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    auto found = Current().ReadFirst(path, {".json"});
    if (!found) {
        Log::Error("Resources.LoadJson: no file '{}' (resources/{}.json)", path, path);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(found->second.begin(), found->second.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The reader's message carries the line and column where it stopped.
        Log::Error("Resources.LoadJson: resources/{} is not valid JSON: {}", found->first, e.what());
        return std::nullopt;
    }
}

std::shared_ptr<const AudioClip> Resources::LoadAudioClip(const std::string& path) {
    Resources& self = Current();
    if (auto it = self.clips_.find(path); it != self.clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (auto found = self.ReadFirst(path, {".wav", ".ogg"})) {
        // The mixer gets the name with its extension, while the clip's own path stays as the
        // caller wrote it. A .wav that can be read but not decoded ends the search; the .ogg is
        // not tried.
        if (auto data = self.platform_->mixer().LoadClip(found->first, found->second)) {
            auto made = std::make_shared<AudioClip>();
            made->name = FileName(path);
            made->path = path;
            // Must come before the move below, which empties data.
            made->length = data->length();
            made->data = std::move(data);
            clip = std::move(made);
        } else {
            Log::Error("Resources.LoadAudioClip: resources/{} is not a sound the mixer can play",
                       found->first);
        }
    } else {
        Log::Error("Resources.LoadAudioClip: no sound '{}' (resources/{}.wav or .ogg)", path, path);
    }
    self.clips_[path] = clip;
    return clip;
}

const PrefabRegistry::Builder* Resources::LoadPrefab(const std::string& name) {
    const auto* builder = Engine::current().prefabs().Find(name);
    if (!builder) Log::Error("Resources.LoadPrefab: no prefab '{}'", name);
    return builder;
}

void Resources::UnloadUnusedAssets() {
    Resources& self = Current();
    // A held cell keeps its sheet's texture alive through its own pointer, so sheets go first.
    std::erase_if(self.sheets_, [](const auto& entry) {
        // A count of 1 means only this map holds the cell. One cell in use keeps the whole sheet,
        // and a sheet without cells, a remembered miss, is dropped.
        for (const auto& cell : entry.second)
            if (cell.use_count() > 1) return false;
        return true;
    });
    // A null entry is a remembered miss; erasing it lets the next LoadSprite look for the file
    // again.
    std::erase_if(self.sprites_,
                  [](const auto& entry) { return !entry.second || entry.second.use_count() == 1; });
    std::erase_if(self.clips_,
                  [](const auto& entry) { return !entry.second || entry.second.use_count() == 1; });
}

}  // namespace engine
