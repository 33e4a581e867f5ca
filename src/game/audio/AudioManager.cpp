/*
 * Plays, stops and sets the volume of audio by turning enum values into item names and handing
 * them to the current World's audio system. The manager component sits on a persistent scene
 * object, while a slot in the World's singletons holds only a weak reference to it, which is how
 * Instance() knows when to build another. Play calls first ask the settings record whether their
 * kind is switched on; stop, pause and volume calls go straight through.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/data/SettingData.h"

#include <algorithm>
#include <string>

namespace game {
namespace {

struct Slot {
    engine::WeakRef<AudioManager> manager;
};
const std::string kSlotKey = "(Singleton)AudioManager";

// An object waiting to be destroyed still resolves through the weak reference, so without this
// check callers could get a manager that is about to vanish.
bool IsLeaving(const AudioManager& m) {
    return m.Owner().IsDestroyPendingInHierarchy();
}

}  // namespace

std::string_view SoundItemName(SoundName name) {
    return EnumName(name);
}

std::string_view MusicItemName(MusicName name) {
    return EnumName(name);
}

engine::AudioSystem& AudioManager::Audio() {
    return engine::World::Get().Audio();
}

// Reuses the slot's manager unless it is gone or leaving. Otherwise it loads the container, builds
// a new object and points the slot at it, so a reference kept from earlier calls may be outdated.
AudioManager& AudioManager::Instance() {
    engine::World& world = engine::World::Get();
    Slot& slot = world.Singletons().GetOrCreateKeyed<Slot>(kSlotKey);
    if (AudioManager* live = slot.manager.Get(); live != nullptr && !IsLeaving(*live)) return *live;
    world.Audio().LoadContainer(world.GetResources());
    engine::GameObject* pool = world.Scenes().ActiveScene().CreateGameObject(std::string(kContainerName));
    pool->SetActive(true);
    world.Scenes().DontDestroyOnLoad(pool);
    AudioManager* manager = pool->AddComponent<AudioManager>();
    slot.manager.Reset(manager);
    return *manager;
}

// Uses Current() and FindKeyed, so asking creates no slot and works without a World, where Get()
// would assert.
bool AudioManager::HasInstance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return false;
    Slot* slot = world->Singletons().FindKeyed<Slot>(kSlotKey);
    return slot != nullptr && slot->manager.Get() != nullptr && !IsLeaving(*slot->manager.Get());
}

// HasInstance() comes first because Instance() would create the object just to answer.
engine::GameObject* AudioManager::AudioPool() {
    return HasInstance() ? &Instance().Owner() : nullptr;
}

float AudioManager::MusicVolume() const {
    return Audio().GetCategoryVolume("Music");
}

// Only low values are changed: 0 becomes 0.001, 0.5 stays 0.5, and no upper limit is applied here.
void AudioManager::SetMusicVolume(float volume) {
    Audio().SetCategoryVolume("Music", std::max(volume, kMinVolume));
}

float AudioManager::SoundVolume() const {
    return Audio().GetCategoryVolume("Sound");
}

void AudioManager::SetSoundVolume(float volume) {
    Audio().SetCategoryVolume("Sound", std::max(volume, kMinVolume));
}

void AudioManager::ApplySettings() {
    const SettingDataParam& settings = SettingData::Instance().settingData;
    SetMusicVolume(settings.musicVol);
    SetSoundVolume(settings.soundVol);
}

void AudioManager::PlaySound(SoundName soundName) {
    PlaySound(SoundItemName(soundName));
}

// The switch is read at each call and gates new plays only; this check does not silence what is
// already playing.
void AudioManager::PlaySound(std::string_view audioName) {
    if (!SettingData::Instance().IsOpenSound()) return;
    Audio().Play(audioName);
}

void AudioManager::StopSound(SoundName soundName) {
    Audio().Stop(SoundItemName(soundName));
}

void AudioManager::StopSoundByName(std::string_view soundName) {
    if (soundName.empty()) return;
    Audio().Stop(soundName);
}

bool AudioManager::IsPlayingSound(SoundName soundName) const {
    return Audio().IsPlaying(SoundItemName(soundName));
}

void AudioManager::PlayMusic(MusicName musicName) {
    PlayMusic(MusicItemName(musicName));
}

void AudioManager::PlayMusic(std::string_view musicName) {
    if (!SettingData::Instance().IsOpenMusic()) return;
    Audio().Play(musicName);
}

void AudioManager::PauseSound() {
    Audio().PauseCategory("Sound");
}
void AudioManager::UnPauseSound() {
    Audio().ResumeCategory("Sound");
}
void AudioManager::PauseMusic() {
    Audio().PauseCategory("Music");
}
void AudioManager::UnPauseMusic() {
    Audio().ResumeCategory("Music");
}
void AudioManager::StopMusic() {
    Audio().StopCategory("Music", 0.0f);
}
void AudioManager::PauseAll() {
    Audio().PauseAll();
}
void AudioManager::UnPauseAll() {
    Audio().ResumeAll();
}
void AudioManager::StopAll() {
    Audio().StopAll();
}

}  // namespace game
