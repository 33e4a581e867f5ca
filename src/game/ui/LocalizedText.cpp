/*
 * Fills a text or an image from LocalizationManager and refills it on each language change. Both
 * components refresh and then subscribe on enable, and unsubscribe on disable; a handle of 0 means
 * not subscribed.
 */
#include "game/ui/LocalizedText.h"

#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/data/LocalizationManager.h"

namespace game {
namespace {

/// Subscribes refresh to the language change once; the handle is cleared by Unsubscribe.
template <typename T>
void Listen(T& self, engine::EventHandle& handle) {
    if (handle != 0) return;
    // The handler holds a plain reference to the component, so the subscription must end before
    // the component does.
    handle = LocalizationManager::Instance().languageChangeEvent.Subscribe([&self] { self.Refresh(); });
}

void StopListening(engine::EventHandle& handle) {
    // Checks for the manager first, as it may be gone at teardown; the handle is zeroed either
    // way, so the next enable subscribes again.
    if (handle != 0 && LocalizationManager::HasInstance())
        LocalizationManager::Instance().languageChangeEvent.Unsubscribe(handle);
    handle = 0;
}

}  // namespace

void LocalizedText::ReadPrefabFields(engine::PrefabFields& fields) {
    key = fields.String("key", key);
    format = fields.String("format", format);
}

void LocalizedText::OnEnable() {
    // Catches up with a language change made while the object was inactive and not listening.
    Refresh();
    Listen(*this, languageHandle);
}

void LocalizedText::OnDisable() {
    StopListening(languageHandle);
}

void LocalizedText::Refresh() {
    if (auto* text = Owner().GetComponent<engine::UiText>())
        text->text = engine::Format(format, LocalizationManager::Instance().GetText(key));
}

void LocalizedSprite::ReadPrefabFields(engine::PrefabFields& fields) {
    atlas =
        fields.Enum("atlas", atlas, {{"UIAtlas", AtlasType::UIAtlas}, {"BigUIAtlas", AtlasType::BigUIAtlas}});
    sprite = fields.String("sprite", sprite);
    nativeSize = fields.Bool("nativeSize", nativeSize);
}

void LocalizedSprite::OnEnable() {
    Refresh();
    Listen(*this, languageHandle);
}

void LocalizedSprite::OnDisable() {
    StopListening(languageHandle);
}

void LocalizedSprite::Refresh() {
    auto* image = Owner().GetComponent<engine::UiImage>();
    if (image == nullptr || sprite.empty()) return;
    if (const engine::Sprite* found = LocalizationManager::Instance().GetSprite(atlas, sprite)) {
        image->sprite = found;
        // Runs after the new sprite is set, since the size has to come from that picture.
        if (nativeSize) image->SetNativeSize();
    }
}

}  // namespace game
