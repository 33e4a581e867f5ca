/*
 * Simulates voices without sound: StartVoice adds a Voice to a list, and AdvanceVoices counts down
 * its clip or fade time and erases it when that runs out. The other calls find a voice by handle,
 * and one that is gone is ignored or reads as silent and not paused. Starts and stops also go into
 * the record list; volume and pause changes alter only the Voice.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::vector<std::string> NullAudio::PlayedNames() const {
    std::vector<std::string> names;
    for (const AudioRecord& r : records) {
        if (r.kind == AudioRecord::Kind::Play) names.push_back(r.name);
    }
    return names;
}

// A negative or non-finite length becomes 0. StartVoice copies the length, so voices already
// playing keep theirs.
void NullAudio::SetClipLength(std::string itemName, float seconds) {
    clipLengths[std::move(itemName)] = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

float NullAudio::VoiceVolume(AudioHandle handle) const {
    const Voice* voice = FindVoice(handle);
    return voice ? voice->volume : 0.0f;
}

bool NullAudio::IsVoicePaused(AudioHandle handle) const {
    const Voice* voice = FindVoice(handle);
    return voice != nullptr && voice->paused;
}

bool NullAudio::StartVoice(AudioHandle handle, int item, float volume, bool /*music*/) {
    const AudioItem& info = Container().Items()[item];
    auto length = clipLengths.find(info.name);
    const float remaining = length == clipLengths.end() ? 0.0f : length->second;
    voices.push_back(Voice{handle, item, info.loop, remaining, false, 0.0f, false, volume});
    const auto& category = Container().Categories()[Container().CategoryOf(item)];
    Record(AudioRecord{AudioRecord::Kind::Play, handle, info.name, category.name, volume, info.loop, 0.0f});
    return true;
}

// The record takes the voice's volume at this moment, so it is written before the voice is erased.
// A fading voice stays in the list and still counts as active.
void NullAudio::StopVoice(AudioHandle handle, float fadeOut) {
    Voice* voice = FindVoice(handle);
    if (voice == nullptr) return;
    const AudioItem& info = Container().Items()[voice->item];
    const auto& category = Container().Categories()[Container().CategoryOf(voice->item)];
    Record(AudioRecord{AudioRecord::Kind::Stop, handle, info.name, category.name, voice->volume, info.loop,
                       fadeOut});
    if (fadeOut > 0.0f) {
        voice->fading = true;
        voice->fadeLeft = fadeOut;
    } else {
        std::erase_if(voices, [&](const Voice& v) { return v.handle == handle; });
    }
}

void NullAudio::SetVoiceVolume(AudioHandle handle, float volume) {
    if (Voice* voice = FindVoice(handle)) voice->volume = volume;
}

void NullAudio::SetVoicePaused(AudioHandle handle, bool paused) {
    if (Voice* voice = FindVoice(handle)) voice->paused = paused;
}

bool NullAudio::IsVoiceActive(AudioHandle handle) const {
    return FindVoice(handle) != nullptr;
}

void NullAudio::AdvanceVoices(float dt) {
    for (Voice& voice : voices) {
        // Pausing freezes both the clip and the fade countdown.
        if (voice.paused) continue;
        // Once fading, only the fade time counts, which is also how a looping voice ends. A
        // one-shot of 0.5 s goes on the second step of 0.25 s.
        if (voice.fading)
            voice.fadeLeft -= dt;
        else if (!voice.loop)
            voice.remaining -= dt;
    }
    std::erase_if(voices, [](const Voice& v) {
        return v.fading ? v.fadeLeft <= 0.0f : (!v.loop && v.remaining <= 0.0f);
    });
}

NullAudio::Voice* NullAudio::FindVoice(AudioHandle handle) {
    for (Voice& voice : voices) {
        if (voice.handle == handle) return &voice;
    }
    return nullptr;
}

const NullAudio::Voice* NullAudio::FindVoice(AudioHandle handle) const {
    for (const Voice& voice : voices) {
        if (voice.handle == handle) return &voice;
    }
    return nullptr;
}

// Records are added one at a time, so dropping a single old one keeps the limit.
void NullAudio::Record(AudioRecord record) {
    if (records.size() == kRecordLimit) records.pop_front();
    records.push_back(std::move(record));
}

}  // namespace engine
