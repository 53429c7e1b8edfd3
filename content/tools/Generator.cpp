/*
 * Builds the shipped files in memory and, as a separate step, writes them to disk.
 * GenerateResources appends data documents, sprite pictures with their manifest, level pictures
 * and sounds in that order, and writes nothing itself. A source error thrown while generating
 * therefore comes before WriteFiles has a list to write.
 */
#include "content/tools/Generator.h"

#include "content/tools/Sprites.h"
#include "content/tools/Thumbnails.h"

#include "content/tools/Sprites.h"
#include "content/tools/Thumbnails.h"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>

namespace vexmoor::content {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<GeneratedFile> GenerateResources(const ContentSources& sources) {
    std::vector<GeneratedFile> files;
    for (const auto& [path, doc] : BuildDataFiles(sources))
        files.push_back({path, Bytes(doc.dump(2) + "\n")});

    ArtSet art = BuildSprites(sources.art);
    Json manifest{{"cellPixels", kCellPixels}, {"animations", Json::array()}, {"sprites", Json::array()}};
    for (const auto& a : art.animations)
        manifest["animations"].push_back(
            Json{{"name", a.name}, {"frames", a.frames}, {"fps", a.fps}, {"loop", a.loop}});
    for (const auto& img : art.images) {
        // The manifest lists pictures without the folder prefix: "sprites/a.png" becomes "a.png".
        // Pictures in other folders are shipped but not listed.
        if (img.path.starts_with("sprites/"))
            manifest["sprites"].push_back(img.path.substr(std::string("sprites/").size()));
        files.push_back({img.path, EncodePng(img.image)});
    }
    // Must follow the loop above, which is still filling the manifest's sprite list.
    files.push_back({"sprites/sprites.json", Bytes(manifest.dump(2) + "\n")});

    Palette palette = Palette::Parse(sources.art.palette);
    // The tutorial gets no thumbnail, just as LevelCatalogue leaves it out of the level list.
    for (const auto& level : sources.campaign)
        if (level.id != "0")
            files.push_back(
                {"THUMBNAILS/lvl" + level.id + ".png", EncodePng(LevelThumbnail(palette, level.codes))});
    for (const auto& level : sources.daily)
        files.push_back({"DailyLevel/lvl_daily_" + level.id + ".png",
                         EncodePng(DailyPicture(palette, level.codes, std::stoi(level.id)))});
    auto sounds = BuildSounds(sources.sound);
    files.insert(files.end(), sounds.begin(), sounds.end());
    return files;
}

const std::vector<std::string>& GeneratedFolders() {
    static const std::vector<std::string> folders = {"THUMBNAILS", "AVATAR", "DailyLevel", "sprites",
                                                     "sounds"};
    return folders;
}

void WriteFiles(const std::vector<GeneratedFile>& files, const std::filesystem::path& outDir) {
    for (const auto& f : files) {
        auto path = outDir / f.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(f.bytes.data()),
                  static_cast<std::streamsize>(f.bytes.size()));
        // A failed open shows up here too, because writing to an unopened stream leaves it in a
        // failed state. Files written before the failure stay on disk.
        if (!out) throw std::runtime_error(fmt::format("cannot write {}", path.string()));
    }
}

}  // namespace vexmoor::content
