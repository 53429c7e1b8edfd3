/*
 * Builds roster JSON by joining strings, without a JSON library, so tests can also feed a reader
 * wrong types or broken text. Layout() makes the level string, Record() wraps it and the other
 * fields into one object, and Roster() joins such objects into the document. GruntRoster() runs
 * all three for simple cases.
 */
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace vexmoor::test {

// A "LevelData" string: 676 codes, 0 except the given value indices.
inline std::string Layout(const std::map<int, int>& codes, int count = 26 * 26) {
    std::string csv;
    // Layout({{1, 5}}, 3) gives "0,5,0". Indices outside the range are ignored.
    for (int e = 0; e < count; ++e) {
        if (e) csv += ",";
        auto it = codes.find(e);
        csv += std::to_string(it == codes.end() ? 0 : it->second);
    }
    return csv;
}

struct RecordFields {
    // Pasted in as it stands, so a JSON string must bring its own quotes. The layout is the
    // exception: Record() adds them.
    std::string id = "\"1\"";  // JSON text of "Id"
    std::string layout = Layout({});
    // The counts mix numbers and a quoted number, so the defaults exercise both forms.
    std::string grunt = "{\"campaign\": 2}", runner = "{\"campaign\": \"1\"}", sly = "{\"campaign\": 0}",
                brawler = "{\"campaign\": 1}";
    std::string spawnOrder = "\"0312\"";
    std::string name = "\"Stage\"";
};

inline std::string Record(const RecordFields& r) {
    return "{\"Id\": " + r.id + ", \"name\": " + r.name + ", \"LevelData\": \"" + r.layout +
           "\", \"GruntTanks\": " + r.grunt + ", \"RunnerTanks\": " + r.runner + ", \"SlyTanks\": " + r.sly +
           ", \"BrawlerTanks\": " + r.brawler + ", \"SpawnOrder\": " + r.spawnOrder +
           ", \"LevelXP\": \"10\"}";
}

inline std::string Roster(const std::vector<std::string>& records) {
    std::string out = "{\"TankLevels\": [";
    // The separator goes before all but the first record, so an empty list gives an empty array.
    for (std::size_t i = 0; i < records.size(); ++i)
        out += (i ? ", " : "") + records[i];
    return out + "]}";
}

// Plain stages, one per id, each of `grunts` Grunts and nothing else.
inline std::string GruntRoster(std::initializer_list<const char*> ids, int grunts) {
    std::vector<std::string> records;
    for (const char* id : ids) {
        RecordFields f;
        f.id = std::string("\"") + id + "\"";
        f.grunt = "{\"campaign\": " + std::to_string(grunts) + "}";
        // The defaults for these kinds are not all zero, so they are cleared here.
        f.runner = f.sly = f.brawler = "{\"campaign\": 0}";
        f.spawnOrder = "\"0\"";
        records.push_back(Record(f));
    }
    return Roster(records);
}

}  // namespace vexmoor::test
