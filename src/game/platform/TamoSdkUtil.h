// TamoSdkUtil: the bridge from the game's adverts and analytics to the host app. It asks the host
// activity to show an advert by placement name, keeps the last answer callback of each placement,
// and takes the host's answer ("name|code") as a message to its object "TamoSdkUtil". A show
// request the host cannot take (no host, or the call fails) is answered "not watched" at once, so
// a caller that paused the game for it always goes on.
#pragma once

#include "engine/core/TypeName.h"
#include "game/core/HostMessageReceiver.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class TamoSdkUtil : public HostMessageReceiver {
  public:
    DINO_TYPE_NAME(TamoSdkUtil)

    using AdCallback = std::function<void(bool)>;

    /// The object the host sends its answers to.
    static constexpr std::string_view CALLBACK_OBJ = "TamoSdkUtil";
    /// The enabled check's answer when the host cannot be asked.
    static constexpr bool isDefaultOk = false;

    /// The live bridge, or null.
    static TamoSdkUtil* instance();
    /// The live bridge; made on first use on a kept object "TamoSdkUtil" (the one that exists, if
    /// any).
    static TamoSdkUtil& GetInstance();

    ~TamoSdkUtil() override;

    /// Asks the host to show the placement's advert; callback (may be empty) replaces the
    /// placement's earlier one and learns whether the advert counts as watched.
    void CreateAd(const std::string& adPostionName, AdCallback callback = {});
    /// Whether the host offers the placement now; isDefaultOk when it cannot be asked.
    bool IsEnabledAd(const std::string& adPostionName);
    /// The host's answer: "name|code", code "0" (or none) meaning watched.
    void OnAdCallback(std::string_view positionAdResult);

    /// An analytics event with one value.
    void LogEvent(const std::string& key, const std::string& value = "");
    /// An analytics event with named values, put into a host map object in the given order.
    void LogEvent(const std::string& key, const std::vector<std::pair<std::string, std::string>>& dic);

    /// "OnAdCallback" from the host; anything else is logged and dropped.
    void OnHostMessage(std::string_view operation, std::string_view text) override;

    /// Whether the placement has a callback waiting for an answer.
    bool HasCallback(std::string_view adPostionName) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::map<std::string, AdCallback, std::less<>> callbackMap;
};

}  // namespace game
