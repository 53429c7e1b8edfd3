/*
 * Turns a JSON settings file into ServerSettings or into a single error text. LoadSettings starts
 * from the defaults and passes each numeric key through Read, which overwrites a field only when
 * the value is present, of the right type and within its bounds. The region is handled apart
 * because it is text, and unknown keys are refused last. The first problem ends the load, so a
 * caller gets a complete set of settings or a message, not a partly filled struct.
 */
#include "rooms/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace rooms {

namespace {

using nlohmann::json;

// An absent key is a success and leaves the default in place. Both bounds are inclusive, and on
// failure the field is untouched while error names the key; LoadSettings puts the path in front.
template <class T>
bool Read(const json& doc, const char* key, T& field, double min, double max, std::string& error) {
    const auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number()) {
        error = std::string(key) + ": expected a number";
        return false;
    }
    // A double represents whole numbers exactly up to 2^53, well above the largest bound used
    // here, 2^40, so byte counts lose nothing on the way.
    const double v = it->get<double>();
    // Integer fields also refuse numbers written with a fraction, so 4.0 fails for maxDepth just
    // as 4.5 does. The range is tested before the cast, because converting a double that does not
    // fit the target integer is undefined.
    if (v < min || v > max || (std::is_integral_v<T> && !it->is_number_integer())) {
        error = std::string(key) + ": out of range";
        return false;
    }
    field = static_cast<T>(v);
    return true;
}

}  // namespace

std::variant<ServerSettings, std::string> LoadSettings(const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot open";
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next line catches together with valid JSON that is not an object, such as a list.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return path + ": not a JSON object";

    ServerSettings s;
    std::string error;
    // The ceiling for counts and rates that have no tighter limit of their own; it still fits a
    // 32-bit integer.
    constexpr double kBig = 1e9;
    // The && chain stops at the first bad key, so error holds one message. A file with
    // "maxClients": 5000 ends here with "maxClients: out of range", since 4095 is the top.
    const bool ok = Read(doc, "maxClients", s.maxClients, 1, 4095, error) &&
                    Read(doc, "maxClientsPerAddress", s.maxClientsPerAddress, 1, 4095, error) &&
                    Read(doc, "maxPlayersPerRoom", s.maxPlayersPerRoom, 1, 255, error) &&
                    Read(doc, "maxMessageBytes", s.maxMessageBytes, 64, 1 << 20, error) &&
                    Read(doc, "maxStringBytes", s.maxStringBytes, 1, 65535, error) &&
                    Read(doc, "maxKeyBytes", s.maxKeyBytes, 1, 65535, error) &&
                    Read(doc, "maxBytes", s.maxBytes, 1, 65535, error) &&
                    Read(doc, "maxItems", s.maxItems, 1, 65535, error) &&
                    Read(doc, "maxDepth", s.maxDepth, 1, 16, error) &&
                    Read(doc, "maxProperties", s.maxProperties, 1, 65535, error) &&
                    Read(doc, "maxArgs", s.maxArgs, 0, 65535, error) &&
                    Read(doc, "maxBufferedCalls", s.maxBufferedCalls, 0, kBig, error) &&
                    Read(doc, "maxBufferedBytesPerRoom", s.maxBufferedBytesPerRoom, 1024, 1 << 30, error) &&
                    Read(doc, "maxBufferedBytes", s.maxBufferedBytes, 1024, 1ull << 40, error) &&
                    Read(doc, "rateMessagesPerSecond", s.rateMessagesPerSecond, 0.1, kBig, error) &&
                    Read(doc, "rateBurst", s.rateBurst, 1, kBig, error) &&
                    Read(doc, "overloadSeconds", s.overloadSeconds, 0, 3600, error) &&
                    Read(doc, "maxBadMessages", s.maxBadMessages, 0, kBig, error) &&
                    Read(doc, "badMessageWindowSeconds", s.badMessageWindowSeconds, 0.001, 3600, error) &&
                    Read(doc, "peerTimeoutMs", s.peerTimeoutMs, 100, 600000, error) &&
                    Read(doc, "helloTimeoutMs", s.helloTimeoutMs, 100, 600000, error) &&
                    Read(doc, "busyPassMicros", s.busyPassMicros, 0, 100000, error);
    if (!ok) return path + ": " + error;
    if (const auto it = doc.find("region"); it != doc.end()) {
        if (!it->is_string() || it->get<std::string>().empty()) return path + ": region: expected a name";
        s.region = it->get<std::string>();
    }
    // Refusing unknown keys keeps a misspelt one from silently leaving its default in force. A new
    // setting therefore needs an entry in kKnown as well as a Read above; without it, each file
    // that uses the key is rejected.
    for (const auto& [key, value] : doc.items()) {
        static const char* const kKnown[] = {"region",
                                             "maxClients",
                                             "maxClientsPerAddress",
                                             "maxPlayersPerRoom",
                                             "maxMessageBytes",
                                             "maxStringBytes",
                                             "maxKeyBytes",
                                             "maxBytes",
                                             "maxItems",
                                             "maxDepth",
                                             "maxProperties",
                                             "maxArgs",
                                             "maxBufferedCalls",
                                             "maxBufferedBytesPerRoom",
                                             "maxBufferedBytes",
                                             "rateMessagesPerSecond",
                                             "rateBurst",
                                             "overloadSeconds",
                                             "maxBadMessages",
                                             "badMessageWindowSeconds",
                                             "peerTimeoutMs",
                                             "helloTimeoutMs",
                                             "busyPassMicros"};
        bool known = false;
        for (const char* k : kKnown)
            known = known || key == k;
        if (!known) return path + ": " + key + ": unknown key";
    }
    return s;
}

}  // namespace rooms
