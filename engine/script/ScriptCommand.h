#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Exit codes of a scripted run.
namespace ScriptExit {
inline constexpr int kDone = 0;       // the script ended or quit
inline constexpr int kBadScript = 2;  // a bad command or field, or an action that could not be done
inline constexpr int kTimedOut = 3;   // an `until` whose condition did not come true in time
}  // namespace ScriptExit

// Stops a scripted run: the exit code and the line for standard error.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int exitCode, const std::string& message)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// One command of a script: its place in the script, its name and its fields. The typed getters check the
// field and stop the run with a message naming the command and the field ("script command 3 (keys):
// field 'frames' must be a positive integer"), which is how every command checks its input.
class ScriptCommand {
public:
    ScriptCommand(int index, nlohmann::json json);

    int index() const { return index_; }  // 0-based position in the script's array
    const std::string& name() const { return name_; }
    const nlohmann::json& json() const { return json_; }
    bool Has(std::string_view field) const;

    const nlohmann::json& Value(std::string_view field) const;  // any kind, but present
    int PositiveInt(std::string_view field) const;
    std::uint64_t UnsignedInteger(std::string_view field) const;
    double PositiveNumber(std::string_view field) const;
    std::string String(std::string_view field) const;                // non-empty
    std::vector<std::string> Strings(std::string_view field) const;  // a non-empty array of strings

    // Fails on any field but "cmd", "comment" and these, so a misspelt field is not silently ignored.
    void AllowOnly(std::initializer_list<std::string_view> fields) const;

    [[noreturn]] void FailField(std::string_view field, std::string_view problem) const;
    [[noreturn]] void Fail(std::string_view problem, int exitCode = ScriptExit::kBadScript) const;

private:
    int index_;
    std::string name_;
    nlohmann::json json_;
};

}  // namespace engine
