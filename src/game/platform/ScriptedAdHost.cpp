/*
 * Plays the host's side of the advert exchange with two queues: requests held for a later answer,
 * and messages waiting to be polled. Call records a show request first, then fails it, queues its
 * answer or holds it, depending on the answer setting at that moment. Held requests turn into
 * messages through AnswerPending, and PollMessage hands messages out in the order they were
 * queued.
 */
#include "game/platform/ScriptedAdHost.h"

#include <utility>

namespace game {

namespace {

// A missing argument, or one that is not a string, reads as empty text, so an incomplete call is
// still recorded.
std::string TextArg(const std::vector<engine::HostValue>& args, std::size_t i) {
    if (i >= args.size()) return {};
    if (const auto* text = std::get_if<std::string>(&args[i])) return *text;
    return {};
}

engine::HostCallResult NoHost(std::string_view method) {
    return engine::HostCallResult::Failure("no host activity to call " + std::string(method));
}

constexpr std::pair<ScriptedAdHost::AdAnswer, std::string_view> kAnswerNames[] = {
    {ScriptedAdHost::AdAnswer::Unavailable, "unavailable"},
    {ScriptedAdHost::AdAnswer::Watched, "watched"},
    {ScriptedAdHost::AdAnswer::NotWatched, "not-watched"},
    {ScriptedAdHost::AdAnswer::Pending, "pending"},
};

}  // namespace

std::string_view ScriptedAdHost::AnswerName(AdAnswer answer) {
    for (const auto& [value, name] : kAnswerNames)
        if (value == answer) return name;
    return {};
}

std::optional<ScriptedAdHost::AdAnswer> ScriptedAdHost::AnswerFromName(std::string_view name) {
    for (const auto& [value, text] : kAnswerNames)
        if (text == name) return value;
    return std::nullopt;
}

engine::HostCallResult ScriptedAdHost::Call(std::string_view method,
                                            const std::vector<engine::HostValue>& args) {
    if (method == "queltShowAd") {
        // The argument order must match what CreateAd sends: placement name, receiving object,
        // answer method.
        Request request{TextArg(args, 0), TextArg(args, 1), TextArg(args, 2)};
        requests.push_back(request.name);
        switch (answer) {
            case AdAnswer::Unavailable:
                return NoHost(method);
            case AdAnswer::Watched:
            case AdAnswer::NotWatched:
                // The answer is queued, not delivered inside Call, so it reaches the requester
                // only once someone polls for it.
                Answer(request, answer == AdAnswer::Watched);
                break;
            case AdAnswer::Pending:
                pending.push_back(std::move(request));
                break;
        }
        return engine::HostCallResult::Success();
    }
    if (method == "queltIsEnabledAd") {
        enabledChecks.push_back(TextArg(args, 0));
        if (answer == AdAnswer::Unavailable) return NoHost(method);
        return engine::HostCallResult::Success(enabled);
    }
    return NoHost(method);
}

void ScriptedAdHost::Answer(const Request& request, bool watched) {
    // For a placement named "Coins", watched gives "Coins|0" and not watched gives "Coins|1", the
    // form OnAdCallback splits at the bar.
    messages.push_back({request.objectName, request.method, request.name + (watched ? "|0" : "|1")});
}

std::size_t ScriptedAdHost::AnswerPending(bool watched) {
    // Counted before the queue is cleared, since the size is 0 afterwards.
    const std::size_t count = pending.size();
    for (const Request& request : pending)
        Answer(request, watched);
    pending.clear();
    return count;
}

bool ScriptedAdHost::PollMessage(engine::HostMessage* out) {
    if (messages.empty()) return false;
    *out = std::move(messages.front());
    messages.pop_front();
    return true;
}

std::vector<std::string> ScriptedAdHost::PendingRequests() const {
    std::vector<std::string> names;
    for (const Request& request : pending)
        names.push_back(request.name);
    return names;
}

}  // namespace game
