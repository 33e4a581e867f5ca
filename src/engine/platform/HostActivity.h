// HostActivity: the boundary to the host app around the game (adverts, payments, analytics,
// configuration). The game calls methods by name with plain values; a call can fail, and the
// failure comes back as a result the caller checks. The host sends messages (object name,
// operation, text) that are queued and delivered between frames.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// A plain value crossing the boundary; monostate is "no value".
using HostValue = std::variant<std::monostate, bool, std::int32_t, float, std::string>;

std::string HostValueText(const HostValue& value);

struct HostCallResult {
    bool ok = false;
    HostValue value;
    std::string error;  ///< why the call failed, when !ok

    static HostCallResult Success(HostValue v = {}) { return HostCallResult{true, std::move(v), {}}; }
    static HostCallResult Failure(std::string why) { return HostCallResult{false, {}, std::move(why)}; }

    /// The answer as a whole number; fails (ok stays false in the returned copy) for other kinds.
    bool AsInt(std::int32_t* out) const;
    bool AsBool(bool* out) const;
    bool AsFloat(float* out) const;
    bool AsString(std::string* out) const;
};

struct HostMessage {
    std::string objectName;
    std::string operation;
    std::string text;
};

class HostActivity {
public:
    virtual ~HostActivity() = default;
    /// Calls a method on the host's current activity.
    virtual HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) = 0;
    /// Takes the next queued message from the host; false when there is none.
    virtual bool PollMessage(HostMessage* out) = 0;
};

/// No host app: every call fails, so the game runs on its defaults.
class NullHost : public HostActivity {
public:
    HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) override;
    bool PollMessage(HostMessage* out) override;
};

/// A host for tests: records every call, answers from a table, and queues injected messages.
class ScriptedHost : public HostActivity {
public:
    struct CallRecord {
        std::string method;
        std::vector<HostValue> args;
    };

    HostCallResult Call(std::string_view method, const std::vector<HostValue>& args) override;
    bool PollMessage(HostMessage* out) override;

    /// Calls to method answer value from now on.
    void SetAnswer(std::string_view method, HostValue value);
    /// Calls to method fail with the reason from now on.
    void SetFailure(std::string_view method, std::string reason);
    void InjectMessage(std::string objectName, std::string operation, std::string text);

    const std::vector<CallRecord>& Calls() const { return calls; }
    std::size_t CountCalls(std::string_view method) const;
    void ClearCalls() { calls.clear(); }

    /// What a method without an answer does: succeed with no value (true) or fail (false).
    bool answerUnknownWithSuccess = true;

private:
    std::vector<CallRecord> calls;
    std::map<std::string, HostCallResult, std::less<>> answers;
    std::deque<HostMessage> messages;
};

}  // namespace engine
