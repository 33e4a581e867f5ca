// HostMessageReceiver: a component that takes the host's messages addressed to its object by
// name ("PlatformSetting", "TamoSdkUtil", "PayBuildPayManage"). The game session delivers each
// queued message between frames to the receivers on the object of that name.
#pragma once

#include "engine/scene/Component.h"

#include <string_view>

namespace game {

class HostMessageReceiver : public engine::Component {
  public:
    /// operation: the method the host names ("OnAdCallback", "CallBack", ...); text: its argument.
    virtual void OnHostMessage(std::string_view operation, std::string_view text) = 0;
};

}  // namespace game
