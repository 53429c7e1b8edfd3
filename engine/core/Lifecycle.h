#pragma once
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

// Runs one script callback; an exception is logged with the class and method, and the caller goes on.
template <typename F>
void CallSafely(const Component& component, const char* method, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("{}.{} threw: {}", component.TypeName(), method, e.what());
    } catch (...) {
        Log::Error("{}.{} threw an unknown exception", component.TypeName(), method);
    }
}

}  // namespace engine
