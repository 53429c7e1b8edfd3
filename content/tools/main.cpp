// vexmoor-content: builds resources/ from the sources under content/ and checks the result.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "content/tools/ContactSheet.h"
#include "content/tools/Generator.h"
#include "content/tools/Validator.h"

namespace {

constexpr const char* kUsage =
    "usage: vexmoor-content [--content DIR] [--out DIR] [--contact-sheet PATH] [--check]\n"
    "  --content DIR        content sources (default: <repo>/content)\n"
    "  --out DIR            where to write the shipped files (default: <repo>/resources)\n"
    "  --contact-sheet PATH also write one PNG of every sprite and thumbnail\n"
    "  --check              only validate the files already in --out\n";

// Problems from reading come first, then those from judging, so one run lists them all. The result
// is the process exit status: 0 when the list is empty, 1 otherwise.
int Check(const std::filesystem::path& out) {
    std::vector<vexmoor::content::Problem> problems;
    auto shipped = vexmoor::content::ReadShipped(out, problems);
    auto found = vexmoor::content::Validate(shipped);
    problems.insert(problems.end(), found.begin(), found.end());
    for (const auto& p : problems)
        fmt::print(stderr, "{}\n", p.Text());
    if (!problems.empty()) fmt::print(stderr, "{} problems\n", problems.size());
    return problems.empty() ? 0 : 1;
}

}  // namespace

// Exit status is 0 on success or for help, 1 when building fails or the check finds problems, and
// 2 for a bad command line. Options are read left to right, so a repeated one keeps its last
// value.
int main(int argc, char** argv) {
    std::filesystem::path content = std::filesystem::path(VEXMOOR_SOURCE_DIR) / "content";
    std::filesystem::path out = std::filesystem::path(VEXMOOR_SOURCE_DIR) / "resources";
    std::filesystem::path contactSheet;
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i onto the option's value, and the loop's own ++i then moves past it: with --out
        // at 1 and its directory at 2, i becomes 2 here and 3 for the next option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--help" || arg == "-h") {
                fmt::print("{}", kUsage);
                return 0;
            } else if (arg == "--content")
                content = value();
            else if (arg == "--out")
                out = value();
            else if (arg == "--contact-sheet")
                contactSheet = value();
            else if (arg == "--check")
                checkOnly = true;
            else
                throw std::invalid_argument("unknown option " + arg);
        } catch (const std::invalid_argument& e) {
            fmt::print(stderr, "{}\n{}", e.what(), kUsage);
            return 2;
        }
    }
    // With --check nothing is built, so --content and --contact-sheet have no effect.
    if (checkOnly) return Check(out);
    try {
        auto sources = vexmoor::content::LoadSources(content);
        auto files = vexmoor::content::GenerateResources(sources);
        vexmoor::content::WriteFiles(files, out);
        if (!contactSheet.empty()) {
            auto sheet = vexmoor::content::EncodePng(vexmoor::content::ContactSheet(files));
            // The sheet's path is split into file name and directory to suit WriteFiles; written
            // apart, it is not in `files` or in the count printed below.
            vexmoor::content::WriteFiles({{contactSheet.filename().string(), sheet}},
                                         contactSheet.parent_path());
            fmt::print(stderr, "contact sheet: {}\n", contactSheet.string());
        }
        fmt::print(stderr, "wrote {} files to {}\n", files.size(), out.string());
    } catch (const std::exception& e) {
        fmt::print(stderr, "{}\n", e.what());
        return 1;
    }
    // Reads the files back from disk, so a build that wrote everything still exits with 1 when its
    // content breaks a rule.
    return Check(out);
}
