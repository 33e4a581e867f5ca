// Assert: DINO_ASSERT guards an invariant (a bug when it breaks). A broken one goes to the assert
// handler: by default it prints the place and aborts, as the standard assert does; a test binary
// installs one that fails the current test instead of ending the whole run. Like assert it is
// compiled out under NDEBUG, so the condition must not have effects the program needs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {

/// What broke and where.
struct AssertFailure {
    const char* expression;
    const char* file;
    int line;
};

/// Called for each broken invariant; when it returns, the program carries on past the check.
using AssertHandler = void (*)(const AssertFailure& failure);

namespace assert_detail {
inline AssertHandler handler = nullptr;
}

/// The default: prints "ASSERT: file:line: expression" to standard error and aborts.
[[noreturn]] inline void AbortOnAssert(const AssertFailure& failure) {
    std::fprintf(stderr, "ASSERT: %s:%d: %s\n", failure.file, failure.line, failure.expression);
    std::fflush(stderr);
    std::abort();
}

/// Installs handler for the whole process (null: the default) and returns the one it replaces.
inline AssertHandler SetAssertHandler(AssertHandler handler) {
    return std::exchange(assert_detail::handler, handler);
}

/// What DINO_ASSERT calls when its condition is false.
inline void AssertFailed(const char* expression, const char* file, int line) {
    const AssertFailure failure{expression, file, line};
    if (assert_detail::handler != nullptr) {
        assert_detail::handler(failure);
    } else {
        AbortOnAssert(failure);
    }
}

}  // namespace engine

#ifdef NDEBUG
#define DINO_ASSERT(condition) static_cast<void>(0)
#else
/// Checks an invariant; a message rides along as `condition && "why"`.
#define DINO_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, __FILE__, __LINE__))
#endif
