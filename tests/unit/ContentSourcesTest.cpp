/*
 * Feeds small level and song sources, built in memory, to the content parsers and checks both the
 * results and the errors. A second group of tests runs the generator on the repository's content/
 * folder and inspects the generated files in memory, without writing them out. The level tests
 * share one header and one empty map; a case changes a single cell or cuts the text, which keeps
 * the expected line numbers and cell indexes easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

#include "content/tools/Generator.h"
#include "content/tools/LevelSource.h"
#include "content/tools/Sounds.h"
#include "content/tools/Synth.h"
#include "game/progress/ROTSecuredLocalStorage.h"

using vexmoor::content::ParseLevelSource;
using vexmoor::content::SourceError;

namespace {

constexpr const char* kHeader =
    "name: Test\nidea: a test\ngrunt: 1\nrunner: 0\nsly: 0\nbrawler: 0\norder: 0\nxp: 5\n\n";

// An empty field with the base marked, and one change at (row, col).
std::string Grid(int row = -1, int col = -1, char c = '.') {
    std::string text;
    for (int r = 0; r < 26; ++r) {
        std::string line(26, '.');
        if (r >= 24) line[12] = line[13] = 'E';
        // The default row of -1 matches no row, which leaves the map unchanged.
        if (r == row) line[col] = c;
        text += line + "\n";
    }
    return text;
}

TEST(ContentLevelSource, GridRowsRunFromTheTopLeftCell) {
    auto level = ParseLevelSource(kHeader + Grid(0, 0, 'X'), "t.txt", "4");
    EXPECT_EQ(level.codes[0], 2);  // value 0 is the top-left cell
    auto bottomRight = ParseLevelSource(kHeader + Grid(25, 25, '~'), "t.txt", "4");
    EXPECT_EQ(bottomRight.codes[675], 4);
    // The base fills columns 12 and 13 of rows 24 and 25: 24 * 26 + 12 is 636 and 25 * 26 + 12 is
    // 662.
    for (int e : {636, 637, 662, 663})
        EXPECT_EQ(level.codes[e], 0) << "the base stands on empty ground";
    EXPECT_EQ(level.counts[0], 1);
    EXPECT_EQ(level.spawnOrder, "0");
}

TEST(ContentLevelSource, RejectsMalformedSourcesWithFileAndLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    std::string shortRow = Grid();
    shortRow.erase(shortRow.find('\n'), 1);  // join the first two rows
    const Case cases[] = {
        {kHeader + Grid(3, 4, '?'), "t.txt:13: unknown map character '?'"},
        {kHeader + Grid(3, 4, 'E'), "t.txt:13: 'E' outside the base cells"},
        {kHeader + shortRow, "t.txt:10: row has 52 cells"},
        {std::string(kHeader).substr(std::string(kHeader).find('\n') + 1) + Grid(), "header lacks \"name\""},
        {std::string("name: a\nidea: b\ngrunt: many\n"), "grunt: \"many\" is not a count"},
        {kHeader + Grid().substr(0, 27 * 25), "25 rows, expected 26"},
    };
    for (const auto& c : cases) {
        try {
            ParseLevelSource(c.text, "t.txt", "1");
            ADD_FAILURE() << "accepted a source that should fail with " << c.message;
        } catch (const SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ContentSound, SongsKeepTimeAndLoopsKeepTheirLength) {
    const std::string song =
        "tempo: 120\nsteps: 8\nloop: yes\nvoice v wave=square decay=0.5 volume=0.5\nv: A4 - . . C5 . . E5\n";
    bool loops = false;
    auto samples = vexmoor::content::RenderSong(song, "t", &loops);
    EXPECT_TRUE(loops);
    // eight sixteenths at 120 beats a minute is one second; the last note's tail wraps to the start
    EXPECT_EQ(samples.size(), static_cast<size_t>(vexmoor::content::kSampleRate));
    EXPECT_NE(samples.front(), 0.0);

    // The only note sits on the last of eight steps and there is no loop line, so its tail must
    // run past the one second that the steps fill.
    auto sting = vexmoor::content::RenderSong(
        "tempo: 120\nsteps: 8\nvoice v wave=square decay=0.5\nv: . . . . . . . A4\n", "t");
    EXPECT_GT(sting.size(), static_cast<size_t>(vexmoor::content::kSampleRate))
        << "a sting lets its last note ring out";

    for (const char* bad : {"tempo: 120\nsteps: 4\nvoice v wave=square\nv: A4 . .\n",  // too few steps
                            "tempo: 120\nsteps: 2\nvoice v wave=square\nv: H4 .\n",    // not a note
                            "tempo: 120\nsteps: 1\nvoice v wave=organ\nv: A4\n",       // unknown wave
                            "tempo: 120\nsteps: 1\nvoice v wave=square\nw: A4\n"})     // unknown voice
        EXPECT_THROW(vexmoor::content::RenderSong(bad, "t"), std::runtime_error) << bad;
}

TEST(ContentSound, WavHeaderDescribesTheSamples) {
    auto wav = vexmoor::content::EncodeWav(std::vector<double>(100, 2.0));  // clipped to full scale
    // 100 samples of 16 bits take 200 bytes after the 44-byte header.
    ASSERT_EQ(wav.size(), 44u + 200u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    // The rate field is four bytes long, low byte first; reading two of them is enough only while
    // the rate stays below 65536.
    EXPECT_EQ(wav[24] | wav[25] << 8, vexmoor::content::kSampleRate);
    EXPECT_EQ(wav[44] | wav[45] << 8, 32767);
}

// The sprite manifest is what the scenes read to find animation frames; it must match the files.
TEST(ContentSprites, ManifestListsExactlyTheShippedSprites) {
    auto sources = vexmoor::content::LoadSources(std::filesystem::path(VEXMOOR_SOURCE_DIR) / "content");
    auto files = vexmoor::content::GenerateResources(sources);
    std::set<std::string> paths;
    const vexmoor::content::GeneratedFile* manifestFile = nullptr;
    for (const auto& f : files) {
        paths.insert(f.path);
        if (f.path == "sprites/sprites.json") manifestFile = &f;
    }
    ASSERT_NE(manifestFile, nullptr);
    auto manifest = nlohmann::json::parse(manifestFile->bytes);
    std::set<std::string> listed;
    for (const auto& s : manifest["sprites"]) {
        listed.insert("sprites/" + s.get<std::string>());
        EXPECT_TRUE(paths.contains("sprites/" + s.get<std::string>())) << s;
    }
    for (const auto& a : manifest["animations"])
        for (int i = 0; i < a["frames"].get<int>(); ++i) {
            // Frames count from zero: an animation with 3 frames needs the files ending in _0, _1
            // and _2.
            auto frame = "sprites/" + a["name"].get<std::string>() + "_" + std::to_string(i) + ".png";
            EXPECT_TRUE(listed.contains(frame)) << frame;
        }
    // The check in the other direction. The manifest lies in sprites/ as well, so the .png test
    // keeps it from being looked up in its own list.
    for (const auto& p : paths)
        if (p.starts_with("sprites/") && p.ends_with(".png")) {
            EXPECT_TRUE(listed.contains(p)) << p << " is not in the manifest";
        }
}

}  // namespace

// The save file's fixed hash text lives in the game's code; the content sources record the same text, so
// the two can never drift apart unnoticed.
TEST(ContentData, FixedHashTextMatchesTheSaveFile) {
    std::ifstream file(std::string(VEXMOOR_SOURCE_DIR) + "/content/data/cb_random.txt");
    std::string line;
    // Only the first line counts, and getline drops its newline, so one at the end of the file
    // does not spoil the comparison.
    std::getline(file, line);
    EXPECT_EQ(line, vexmoor::ROTSecuredLocalStorage::CB_RANDOM);
}
