// UIPanelData: the panel configuration asset "Config/UIPanelData" — which panels exist, in which
// order they are created at start-up, and the canvas layer of each.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/DataError.h"
#include "game/data/GameEnums.h"

#include <vector>

namespace game {

struct UIPanelStruct {
    PanelType panelType = PanelType::None;
    PanelLayerType layerType = PanelLayerType::None;
};

class UIPanelData {
  public:
    DINO_TYPE_NAME(UIPanelData)

    static constexpr const char* kResourcePath = "Config/UIPanelData";

    UIPanelData();

    /// The asset, loaded on first use in the current World.
    static UIPanelData& Instance();
    /// Reloads the asset from the same path and replaces the held instance.
    static void RefreshData();

    /// The layer of the first entry of that type in MainSceneUIList, else GameSceneUIList, else None.
    PanelLayerType GetPanelLayerType(PanelType panelType) const;

    /// Problems found while loading (file, entry, message).
    const std::vector<DataError>& Errors() const { return errors; }

    std::vector<UIPanelStruct> MainSceneUIList;
    std::vector<UIPanelStruct> GameSceneUIList;

  private:
    std::vector<DataError> errors;
};

}  // namespace game
