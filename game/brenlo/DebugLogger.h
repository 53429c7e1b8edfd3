#pragma once
#include <exception>
#include <string_view>

#include "engine/core/Log.h"

namespace vexmoor::brenlo {

// The library's loggers: DebugLogger forwards to the engine's log, DummyLogger keeps nothing. The context
// object is accepted for symmetry with callers that pass one and is not printed.
struct DebugLogger {
    static constexpr const char* DEBUG_FLAG = "DEBUG";
    static void Log(std::string_view message, const void* /*context*/ = nullptr) {
        engine::Log::Debug("{}", message);
    }
    static void LogWarning(std::string_view message, const void* /*context*/ = nullptr) {
        engine::Log::Warning("{}", message);
    }
    static void LogError(std::string_view message, const void* /*context*/ = nullptr) {
        engine::Log::Error("{}", message);
    }
    static void LogException(const std::exception& e, const void* /*context*/ = nullptr) {
        engine::Log::Error("{}", e.what());
    }
};

struct DummyLogger {
    static constexpr const char* DUMMY_LOGGER_FLAG = "ENABLE_DUMMY_LOGGER";
    static void Log(std::string_view, const void* = nullptr) {}
    static void LogWarning(std::string_view, const void* = nullptr) {}
    static void LogError(std::string_view, const void* = nullptr) {}
    static void LogException(const std::exception&, const void* = nullptr) {}
};

}  // namespace vexmoor::brenlo
