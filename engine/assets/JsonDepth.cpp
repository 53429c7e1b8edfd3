/*
 * Measures nesting by running the JSON library's event parser over the text with a handler that
 * only counts. Openings raise the depth, closings lower it, and the first opening past the limit
 * ends the parse.
 */
#include "engine/assets/JsonDepth.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Counts open arrays and objects and stops the reader the moment there are too many.
struct DepthCounter {
    using Json = nlohmann::json;
    // Must stay the first field: JsonNestsDeeperThan sets it by position.
    int maxDepth = 0;
    int depth = 0;
    bool tooDeep = false;

    bool Open() {
        // With maxDepth 2, "[[],[]]" peaks at 2 and passes, while the third bracket of "[[[" makes
        // 3 and returns false, which stops the parser.
        if (++depth <= maxDepth) return true;
        tooDeep = true;
        return false;
    }
    bool Close() {
        --depth;
        return true;
    }
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return Open(); }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

}  // namespace

bool JsonNestsDeeperThan(std::string_view text, int maxDepth) {
    DepthCounter counter{maxDepth};
    // The result is ignored because it is false for malformed text too; only tooDeep tells the two
    // apart.
    nlohmann::json::sax_parse(text.begin(), text.end(), &counter);
    return counter.tooDeep;
}

}  // namespace engine
