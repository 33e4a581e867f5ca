// ScriptedAdHost: the host app of scripts and tests, for the advert bridge. It answers the bridge's
// advert calls as it is told (no advert service, every advert watched, none watched, or answers
// held back until asked for), says whether placements are enabled, and lists every advert
// request and enabled check by placement name. Its answers come back as host messages, delivered
// between frames as a real host's would. Every other host call fails as with no host at all.
#pragma once

#include "engine/platform/HostActivity.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class ScriptedAdHost : public engine::HostActivity {
  public:
    /// How a request to show an advert is answered.
    enum class AdAnswer {
        Unavailable,  ///< the show call fails: no advert service (the default, as with no host)
        Watched,      ///< answered "name|0" at the next frame
        NotWatched,   ///< answered "name|1" at the next frame
        Pending,      ///< taken; answered only by AnswerPending
    };

    static std::string_view AnswerName(AdAnswer answer);
    static std::optional<AdAnswer> AnswerFromName(std::string_view name);

    AdAnswer answer = AdAnswer::Unavailable;
    /// The enabled check's answer while an advert service exists.
    bool enabled = false;

    engine::HostCallResult Call(std::string_view method, const std::vector<engine::HostValue>& args) override;
    bool PollMessage(engine::HostMessage* out) override;

    /// Answers every held request, oldest first; the number answered.
    std::size_t AnswerPending(bool watched);

    /// Placement names of every show request, in order.
    const std::vector<std::string>& Requests() const { return requests; }
    /// Placement names of every enabled check, in order.
    const std::vector<std::string>& EnabledChecks() const { return enabledChecks; }
    /// Placement names of the held requests, oldest first.
    std::vector<std::string> PendingRequests() const;

  private:
    struct Request {
        std::string name;
        std::string objectName;
        std::string method;
    };
    void Answer(const Request& request, bool watched);

    std::vector<std::string> requests;
    std::vector<std::string> enabledChecks;
    std::deque<Request> pending;
    std::deque<engine::HostMessage> messages;
};

}  // namespace game
