/*
 * Sends a line to standard error if the console settings let it through, then to each attached
 * sink whatever its level. One process-wide state holds the sinks and the console settings.
 * LogCapture attaches itself when built and detaches when destroyed, and its queries scan the
 * records it gathered in between.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

// Built on first use, so a line logged while other statics are being constructed still finds a
// ready state.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // The comparison relies on LogLevel listing its values from least to most severe.
    if (state.consoleEnabled && level >= state.consoleLevel) {
        // A string_view need not end in a zero byte, so the precision tells fprintf where to stop.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (state.sinks.empty()) return;
    LogRecord record{level, std::string(text)};
    // Copy: a sink may detach itself while writing.
    std::vector<LogSink*> sinks = state.sinks;
    // A sink attached during this loop gets its first line with the next Write.
    for (LogSink* sink : sinks) sink->Write(record);
}

// The pointer is not owned, so a sink has to be removed before it dies. One added twice gets each
// line twice, and a single RemoveSink drops both entries.
void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }

void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(records.begin(), records.end(),
                       [&](const LogRecord& r) { return r.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(records.begin(), records.end(), [&](const LogRecord& r) {
        return r.level == level && r.text.find(text) != std::string::npos;
    });
}

std::size_t LogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [&](const LogRecord& r) { return r.level == level; }));
}

// Counts records, not occurrences: a line holding the text twice counts once.
std::size_t LogCapture::CountContaining(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const LogRecord& r) {
        return r.text.find(text) != std::string::npos;
    }));
}

}  // namespace engine
