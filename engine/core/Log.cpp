#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

// The sink and its replacement are guarded by the lock.
struct LogState {
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
    std::mutex lock;  // worker threads (analytics uploads) log too
};

LogState& State() {
    // Built on first use, so logging works even from the constructors of other static objects.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& state = State();
    if (level < state.minimum) return;
    std::lock_guard guard(state.lock);
    // The sink runs with the lock held, and the mutex is not recursive: a sink must not call Write
    // or SetSink, but may call Print, which takes no lock.
    if (state.sink) {
        state.sink(level, line);
        return;
    }
    Print(level, line);
}

void Log::Print(LogLevel level, std::string_view line) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard guard(State().lock);
    // Hands back the old sink so that a caller can restore it later.
    return std::exchange(State().sink, std::move(sink));
}
void Log::SetMinimumLevel(LogLevel level) { State().minimum = level; }

}  // namespace engine
