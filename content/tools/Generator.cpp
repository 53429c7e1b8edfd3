#include "content/tools/Generator.h"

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
        if (!out) throw std::runtime_error(fmt::format("cannot write {}", path.string()));
    }
}

}  // namespace vexmoor::content
