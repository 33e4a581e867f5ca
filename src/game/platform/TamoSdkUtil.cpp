/*
 * Connects advert requests and analytics events to string-named calls on the host activity.
 * CreateAd files a callback under the placement name and sends the host that name with the object
 * and method to answer to. The answer comes back through OnHostMessage, which hands it to
 * OnAdCallback to look the callback up by name. The bridge's object outlives scene loads, so the
 * callback map is still there when an answer arrives after a scene change.
 */
#include "game/platform/TamoSdkUtil.h"

#include "engine/core/Log.h"
#include "engine/platform/HostActivity.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/data/SingletonBase.h"

namespace game {

namespace {
constexpr std::string_view kShowAd = "queltShowAd";
constexpr std::string_view kIsEnabledAd = "queltIsEnabledAd";
constexpr std::string_view kLogEvent = "queltLogEvent";
constexpr std::string_view kLogEventMap = "queltLogEventMap";
constexpr std::string_view kAnswerMethod = "OnAdCallback";
}  // namespace

TamoSdkUtil* TamoSdkUtil::instance() {
    return SceneInstance<TamoSdkUtil>::Get();
}

TamoSdkUtil& TamoSdkUtil::GetInstance() {
    if (TamoSdkUtil* live = instance()) return *live;
    engine::SceneManager& scenes = engine::World::Get().Scenes();
    // Host messages are addressed by object name, so an object that already has this name is
    // reused, and so is a bridge already on it, before anything new is made.
    engine::GameObject* object = scenes.Find(CALLBACK_OBJ);
    if (object == nullptr) object = scenes.ActiveScene().CreateGameObject(std::string(CALLBACK_OBJ));
    if (auto* existing = object->GetComponent<TamoSdkUtil>()) return *existing;
    return *object->AddComponent<TamoSdkUtil>();
}

TamoSdkUtil::~TamoSdkUtil() {
    // Released here as well as in OnDestroy, so the scene instance does not keep pointing at a
    // bridge that was destroyed by either path.
    SceneInstance<TamoSdkUtil>::Release(this);
}

void TamoSdkUtil::Awake() {
    engine::World::Get().Scenes().DontDestroyOnLoad(&Owner());
    SceneInstance<TamoSdkUtil>::Set(this);
}

void TamoSdkUtil::OnDestroy() {
    SceneInstance<TamoSdkUtil>::Release(this);
}

void TamoSdkUtil::CreateAd(const std::string& adPostionName, AdCallback callback) {
    engine::Log::Info("CreateAd:" + adPostionName);
    // Stored before the host is called, so the answer finds its callback however soon it comes.
    callbackMap[adPostionName] = std::move(callback);
    const engine::HostCallResult result = engine::World::Get().Host().Call(
        kShowAd, {adPostionName, std::string(CALLBACK_OBJ), std::string(kAnswerMethod)});
    if (result.ok) return;
    engine::Log::Error("Quelt-ShowAD:" + result.error);
    // No answer will ever come for a request the host did not take: it counts as not watched
    // now, and the placement waits for nothing any more.
    auto it = callbackMap.find(adPostionName);
    // Moved out and erased before it is called: the callback may request the same placement again,
    // and erasing afterwards would remove that new entry.
    AdCallback answer = std::move(it->second);
    callbackMap.erase(it);
    if (answer) answer(false);
}

bool TamoSdkUtil::IsEnabledAd(const std::string& adPostionName) {
    const engine::HostCallResult result = engine::World::Get().Host().Call(kIsEnabledAd, {adPostionName});
    if (!result.ok) {
        engine::Log::Error("Quelt-IsEnabledAd:" + result.error);
        return isDefaultOk;
    }
    bool enabled = isDefaultOk;
    // An answer of the wrong type is treated like a failed call: it is logged and the default is
    // returned.
    if (!result.AsBool(&enabled)) {
        engine::Log::Error("Quelt-IsEnabledAd:the host answered " + engine::HostValueText(result.value) +
                           ", not a boolean");
        return isDefaultOk;
    }
    return enabled;
}

void TamoSdkUtil::OnAdCallback(std::string_view positionAdResult) {
    // "Coins|0|x" gives the name "Coins" and the code "0"; anything after a second bar is ignored.
    // Without a bar, find returns npos, so the whole text is the name and the code stays "0".
    // "Coins|" gives an empty code, which counts as not watched.
    const std::size_t bar = positionAdResult.find('|');
    const std::string_view name = positionAdResult.substr(0, bar);
    std::string_view code = "0";
    if (bar != std::string_view::npos) {
        const std::string_view rest = positionAdResult.substr(bar + 1);
        code = rest.substr(0, rest.find('|'));
    }
    auto it = callbackMap.find(name);
    // An answer for an unknown placement, or for one requested without a callback, is dropped
    // silently.
    if (it == callbackMap.end() || !it->second) return;
    // A copy: the callback may request the same placement again, which replaces the entry.
    AdCallback callback = it->second;
    callback(code == "0");
}

void TamoSdkUtil::LogEvent(const std::string& key, const std::string& value) {
    const engine::HostCallResult result = engine::World::Get().Host().Call(kLogEvent, {key, value});
    if (!result.ok) engine::Log::Error("Quelt-LogEvent:" + result.error);
}

void TamoSdkUtil::LogEvent(const std::string& key,
                           const std::vector<std::pair<std::string, std::string>>& dic) {
    engine::HostActivity& host = engine::World::Get().Host();
    // The host's answer holds the map object; its value is passed back as the first argument of
    // each put and finally as the event's value.
    const engine::HostCallResult map = host.Call(kLogEventMap, {});
    if (!map.ok) {
        engine::Log::Error("Quelt-LogEvent:" + map.error);
        return;
    }
    for (const auto& [name, value] : dic) {
        const engine::HostCallResult put = host.Call("put", {map.value, name, value});
        // One failed put abandons the whole event, so the host never logs a partly filled map.
        if (!put.ok) {
            engine::Log::Error("Quelt-LogEvent:" + put.error);
            return;
        }
    }
    const engine::HostCallResult sent = host.Call(kLogEvent, {key, map.value});
    if (!sent.ok) engine::Log::Error("Quelt-LogEvent:" + sent.error);
}

void TamoSdkUtil::OnHostMessage(std::string_view operation, std::string_view text) {
    if (operation == kAnswerMethod) {
        OnAdCallback(text);
        return;
    }
    engine::Log::Warning("HOST: TamoSdkUtil takes no message \"" + std::string(operation) + "\"; dropped");
}

bool TamoSdkUtil::HasCallback(std::string_view adPostionName) const {
    auto it = callbackMap.find(adPostionName);
    // CreateAd files an entry even for an empty callback, so finding the name is not enough.
    return it != callbackMap.end() && static_cast<bool>(it->second);
}

}  // namespace game
