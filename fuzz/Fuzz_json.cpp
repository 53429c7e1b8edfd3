// libFuzzer target: the JSON reader under the configs (plain text) and the save (ROT47), on arbitrary
// bytes. Nesting past the bound is refused without recursing; what is read can be written, and that text
// reads back to the same text. The chapter and stage rules then run over whatever records came out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/battlefield/TankLevel.h"
#include "game/campaign/Chapter.h"
#include "game/data/JsonValue.h"
#include "game/progress/ROT47.h"

namespace {

using namespace vexmoor;

void CheckRecords(const JsonDocument& doc) {
    (void)ChapterFileProblems(doc);
    if (const JsonValue* roster = doc->Find("TankLevels"); roster && roster->isArray())
        for (const JsonValue& record : roster->AsArray()->elements)
            if (record.isObject()) (void)TankLevel(record.AsObject()).Problem();
    // What the save's typed reads do with each stored value.
    for (const auto& [key, value] : doc->members) {
        try {
            (void)value.TextForm();
        } catch (const JsonValueError&) {
        }
    }
}

void Read(const std::string& text) {
    std::string why;
    const auto parsed = ParseJson(text, &why);
    if (!parsed) {
        if (why.empty()) std::abort();  // a refusal always says why
        return;
    }
    const std::string written = WriteJson(*parsed);  // throws only past the bound, which was refused
    const auto again = ParseJson(written);
    if (!again || WriteJson(*again) != written) std::abort();
    if (const JsonDocument doc = parsed->AsObject()) CheckRecords(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Read(text);         // a config copy in the data folder
    Read(ROT47(text));  // the save file
    return 0;
}
