/*
 * Wraps one JSON object of a script and turns its fields into checked C++ values. The constructor
 * requires an object with a string 'cmd'; after that the typed getters go through Value for
 * presence, test kind and range, and end in FailField, which words the message, and Fail, which
 * throws it as a ScriptError. The getters leave the command unchanged, so a field can be read once
 * while loading and again while running.
 */
#include "engine/script/ScriptCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace engine {

ScriptCommand::ScriptCommand(int index, nlohmann::json json) : index_(index), json_(std::move(json)) {
    // name_ is still empty here, so these messages are built by hand; Fail would print empty
    // parentheses.
    if (!json_.is_object())
        throw ScriptError(ScriptExit::kBadScript,
                          fmt::format("script command {}: must be an object", index_));
    auto cmd = json_.find("cmd");
    if (cmd == json_.end() || !cmd->is_string())
        throw ScriptError(ScriptExit::kBadScript,
                          fmt::format("script command {}: field 'cmd' must be a command name", index_));
    name_ = cmd->get<std::string>();
}

bool ScriptCommand::Has(std::string_view field) const { return json_.contains(field); }

// The reference points into json_, so it lasts no longer than the command. A null field counts as
// present.
const nlohmann::json& ScriptCommand::Value(std::string_view field) const {
    auto it = json_.find(field);
    if (it == json_.end()) FailField(field, "is missing");
    return *it;
}

int ScriptCommand::PositiveInt(std::string_view field) const {
    const auto& v = Value(field);
    // A value of 3.0 is a float to the parser and fails; 3000000000 is above the int maximum and
    // fails too.
    if (v.is_number_integer() && v.get<long long>() > 0 &&
        v.get<long long>() <= std::numeric_limits<int>::max())
        return v.get<int>();
    FailField(field, "must be a positive integer");
}

std::uint64_t ScriptCommand::UnsignedInteger(std::string_view field) const {
    const auto& v = Value(field);
    // The unsigned kind is tested first, so values above the long long maximum pass without a
    // signed conversion.
    if (v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0))
        return v.get<std::uint64_t>();
    FailField(field, "must be a non-negative integer");
}

double ScriptCommand::PositiveNumber(std::string_view field) const {
    const auto& v = Value(field);
    if (v.is_number() && v.get<double>() > 0) return v.get<double>();
    FailField(field, "must be a positive number");
}

std::string ScriptCommand::String(std::string_view field) const {
    const auto& v = Value(field);
    if (v.is_string() && !v.get_ref<const std::string&>().empty()) return v.get<std::string>();
    FailField(field, "must be a non-empty string");
}

std::vector<std::string> ScriptCommand::Strings(std::string_view field) const {
    const auto& v = Value(field);
    // all_of holds for an empty array, hence the separate test.
    const bool ok = v.is_array() && !v.empty() &&
                    std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) { return e.is_string(); });
    if (!ok) FailField(field, "must be a non-empty array of strings");
    return v.get<std::vector<std::string>>();
}

void ScriptCommand::AllowOnly(std::initializer_list<std::string_view> fields) const {
    // Keys come in alphabetical order, so of two unknown fields the alphabetically first is
    // reported.
    for (const auto& [key, value] : json_.items()) {
        if (key == "cmd" || key == "comment") continue;
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            FailField(key, "is not a field of this command");
    }
}

void ScriptCommand::FailField(std::string_view field, std::string_view problem) const {
    Fail(fmt::format("field '{}' {}", field, problem));
}

void ScriptCommand::Fail(std::string_view problem, int exitCode) const {
    throw ScriptError(exitCode, fmt::format("script command {} ({}): {}", index_, name_, problem));
}

}  // namespace engine
