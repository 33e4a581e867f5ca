// UGUISpriteAnimation: a frame-by-frame animation of a UI image, forward or backward, looping or
// stopping on its end frame. Each shown frame sizes the image to the sprite's native size.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "game/ui/UIWidgetTicks.h"

#include <vector>

namespace engine {
class UiImage;
struct Sprite;
}  // namespace engine

namespace game {

class UGUISpriteAnimation : public engine::Component, public UIWidgetTick {
  public:
    DINO_TYPE_NAME(UGUISpriteAnimation)

    engine::UiImage* ImageSource = nullptr;
    std::vector<const engine::Sprite*> SpriteFrames;
    float FPS = 5.0f;
    bool AutoPlay = false;
    bool Loop = false;
    bool IsPlaying = false;
    bool Foward = true;
    int mCurFrame = 0;
    float mDelta = 0.0f;

    int FrameCount() const { return static_cast<int>(SpriteFrames.size()); }

    void Play();
    void PlayReverse();
    void Pause();
    void Resume();
    /// Shows frame 0 and stops.
    void Stop();
    /// Shows frame 0 and plays forward.
    void Rewind();

    void UIUpdate(float dt) override;

    /// Prefab keys: "atlas" (UIAtlas or BigUIAtlas), "SpriteFrames" (sprite names of that
    /// atlas, in order), "FPS", "AutoPlay", "Loop", "Foward".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetSprite(int index);
};

}  // namespace game
