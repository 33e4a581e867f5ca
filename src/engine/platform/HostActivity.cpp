/*
 * Implements the value helpers of the host boundary and two hosts that need no real app. NullHost
 * refuses every call and has no messages. ScriptedHost logs each call, then answers from the table
 * that SetAnswer and SetFailure fill, and hands out injected messages in the order they came.
 */
#include "engine/platform/HostActivity.h"

#include "engine/core/Format.h"

namespace engine {

std::string HostValueText(const HostValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return FormatGeneral(f); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

// On false, out is left as it was, so a caller can put its default there first. The same holds for
// the other As methods.
bool HostCallResult::AsInt(std::int32_t* out) const {
    if (!ok) return false;
    if (auto v = std::get_if<std::int32_t>(&value)) {
        *out = *v;
        return true;
    }
    return false;
}

bool HostCallResult::AsBool(bool* out) const {
    if (!ok) return false;
    if (auto v = std::get_if<bool>(&value)) {
        *out = *v;
        return true;
    }
    return false;
}

bool HostCallResult::AsFloat(float* out) const {
    if (!ok) return false;
    if (auto v = std::get_if<float>(&value)) {
        *out = *v;
        return true;
    }
    // A whole number is accepted as well, so 3 gives 3.0; beyond 2^24 it may be rounded, as
    // 16777217 becomes 16777216. AsInt does not convert the other way.
    if (auto i = std::get_if<std::int32_t>(&value)) {
        *out = static_cast<float>(*i);
        return true;
    }
    return false;
}

bool HostCallResult::AsString(std::string* out) const {
    if (!ok) return false;
    if (auto v = std::get_if<std::string>(&value)) {
        *out = *v;
        return true;
    }
    return false;
}

HostCallResult NullHost::Call(std::string_view method, const std::vector<HostValue>&) {
    return HostCallResult::Failure("no host activity to call " + std::string(method));
}

bool NullHost::PollMessage(HostMessage*) { return false; }

HostCallResult ScriptedHost::Call(std::string_view method, const std::vector<HostValue>& args) {
    // Recorded before the lookup, so calls that fail are counted too.
    calls.push_back(CallRecord{std::string(method), args});
    auto it = answers.find(method);
    // The answer is copied and stays in the table, so repeated calls get the same one.
    if (it != answers.end()) return it->second;
    if (answerUnknownWithSuccess) return HostCallResult::Success();
    return HostCallResult::Failure("no scripted answer for " + std::string(method));
}

bool ScriptedHost::PollMessage(HostMessage* out) {
    // out is written only when a message is there.
    if (messages.empty()) return false;
    *out = std::move(messages.front());
    messages.pop_front();
    return true;
}

void ScriptedHost::SetAnswer(std::string_view method, HostValue value) {
    // Replaces what was set for the method before, a failure included; the last setting wins.
    answers.insert_or_assign(std::string(method), HostCallResult::Success(std::move(value)));
}

void ScriptedHost::SetFailure(std::string_view method, std::string reason) {
    answers.insert_or_assign(std::string(method), HostCallResult::Failure(std::move(reason)));
}

void ScriptedHost::InjectMessage(std::string objectName, std::string operation, std::string text) {
    messages.push_back(HostMessage{std::move(objectName), std::move(operation), std::move(text)});
}

std::size_t ScriptedHost::CountCalls(std::string_view method) const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c.method == method ? 1 : 0;
    return n;
}

}  // namespace engine
