/*
 * Steps an index through a list of sprites. The tick gathers time in mDelta and, past one frame's
 * duration, moves the index by one in the direction of Foward; at either end it wraps or stops,
 * depending on Loop. The play controls mostly set the flags that the tick reads; Stop and Rewind
 * also show frame 0 at once.
 */
#include "game/ui/UGUISpriteAnimation.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiImage.h"
#include "game/data/AtlasManager.h"

#include <string>

namespace game {

void UGUISpriteAnimation::ReadPrefabFields(engine::PrefabFields& fields) {
    const AtlasType atlas =
        fields.Enum("atlas", AtlasType::UIAtlas,
                    {{"UIAtlas", AtlasType::UIAtlas}, {"BigUIAtlas", AtlasType::BigUIAtlas}});
    SpriteFrames.clear();
    for (const std::string& name : fields.StringList("SpriteFrames")) {
        const engine::Sprite* sprite = AtlasManager::Instance().GetSprite(atlas, name);
        // A name without a sprite is dropped, so later frames move up and the list can be shorter
        // than the one in the prefab.
        if (sprite != nullptr) SpriteFrames.push_back(sprite);
    }
    FPS = fields.Float("FPS", FPS);
    AutoPlay = fields.Bool("AutoPlay", AutoPlay);
    Loop = fields.Bool("Loop", Loop);
    Foward = fields.Bool("Foward", Foward);
}

void UGUISpriteAnimation::Awake() {
    ImageSource = Owner().GetComponent<engine::UiImage>();
}

void UGUISpriteAnimation::Start() {
    if (AutoPlay) {
        Play();
    } else {
        IsPlaying = false;
    }
}

void UGUISpriteAnimation::OnEnable() {
    UIWidgetTicks::Instance().Add(*this, *this);
}

void UGUISpriteAnimation::OnDisable() {
    UIWidgetTicks::Instance().Remove(*this);
}

void UGUISpriteAnimation::SetSprite(int index) {
    // The range test also covers an empty list, where Stop and Rewind ask for frame 0.
    if (index < 0 || index >= FrameCount() || ImageSource == nullptr) return;
    ImageSource->sprite = SpriteFrames[static_cast<std::size_t>(index)];
    ImageSource->SetNativeSize();
}

void UGUISpriteAnimation::UIUpdate(float dt) {
    if (!IsPlaying || FrameCount() == 0) return;
    mDelta += dt;
    // At 5 FPS a step needs more than 0.2 s: with ticks of 0.06 s it comes on the fourth, at 0.24.
    // The excess is dropped, and a long tick still moves one frame only.
    if (mDelta <= 1.0f / FPS) return;
    mDelta = 0.0f;
    mCurFrame += Foward ? 1 : -1;
    if (mCurFrame >= FrameCount()) {
        if (Loop) {
            mCurFrame = 0;
        } else {
            // Brought back into range, so that a later Resume or PlayReverse starts from a valid
            // frame: of 4 frames, index 4 becomes 3.
            mCurFrame = FrameCount() - 1;
            IsPlaying = false;
            return;
        }
    } else if (mCurFrame < 0) {
        if (Loop) {
            mCurFrame = FrameCount() - 1;
        } else {
            mCurFrame = 0;
            IsPlaying = false;
            return;
        }
    }
    SetSprite(mCurFrame);
}

void UGUISpriteAnimation::Play() {
    IsPlaying = true;
    Foward = true;
}

void UGUISpriteAnimation::PlayReverse() {
    IsPlaying = true;
    Foward = false;
}

void UGUISpriteAnimation::Pause() {
    IsPlaying = false;
}

void UGUISpriteAnimation::Resume() {
    // Keeps the direction, unlike Play, so a paused backward run goes on backward.
    IsPlaying = true;
}

void UGUISpriteAnimation::Stop() {
    mCurFrame = 0;
    SetSprite(mCurFrame);
    IsPlaying = false;
}

void UGUISpriteAnimation::Rewind() {
    mCurFrame = 0;
    SetSprite(mCurFrame);
    Play();
}

}  // namespace game
