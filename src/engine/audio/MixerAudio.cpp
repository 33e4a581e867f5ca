/*
 * Maps audio handles onto SDL2_mixer's one music stream and its pool of mixing channels. The
 * constructor tries to open the device, and without one the other methods return early. When the
 * container changes, each item's file is loaded under the item's index; StartVoice looks that
 * index up and notes the handle against the channel or the music. Later stop, volume, pause and
 * activity calls find the voice through that note. A note stays after its sound ends, until a
 * newer sound overwrites it or FreeAll clears it, so a match alone does not mean the voice still
 * sounds.
 */
#include "engine/audio/MixerAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Scales 0..1 to the mixer's 0..128, so 0.5 becomes 64. The clamp matters below zero: SDL_mixer
// takes a negative volume as a query and would leave the old level in place.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Rounds to the nearest millisecond, so 0.25 s gives 250; a negative time counts as 0.
int Milliseconds(float seconds) {
    return static_cast<int>(std::lround(std::max(0.0f, seconds) * 1000.0f));
}

}  // namespace

struct MixerAudio::Impl {
    Resources resources;
    MixerAudioOptions options;
    // Set only once the device has opened completely; it also tells the destructor whether there
    // is anything to undo.
    bool open = false;
    bool oggReady = false;
    /// Per item of the container: decoded sound or streamed music; both null when silent.
    std::vector<Mix_Chunk*> chunks;
    // Indexed by item like chunks; an item fills at most one of the two.
    std::vector<Mix_Music*> tracks;
    /// Handle playing on each channel (kNoAudio when free).
    std::vector<AudioHandle> channelHandle;
    // Handle of the music started last. It stays set after the track ends, so activity is asked of
    // the mixer.
    AudioHandle musicHandle = kNoAudio;
    bool warnedChannelsFull = false;

    Impl(const Resources& resources, MixerAudioOptions options) : resources(resources), options(options) {}

    // Returns -1 once a newer sound has taken over the channel. kNoAudio would match a free slot,
    // so IsVoiceActive rejects it beforehand.
    int ChannelOf(AudioHandle handle) const {
        for (std::size_t c = 0; c < channelHandle.size(); ++c) {
            if (channelHandle[c] == handle) return static_cast<int>(c);
        }
        return -1;
    }

    // Tries each extension in one root before moving to the next, so an earlier root wins whatever
    // the extension: "step" is looked for as "step", "step.wav" and "step.ogg" there first. With
    // the error code passed in, a path that cannot be examined counts as not found instead of
    // throwing.
    std::optional<std::filesystem::path> Resolve(const AudioItem& item) const {
        static const char* const kExtensions[] = {"", ".wav", ".ogg"};
        std::error_code ec;
        for (const std::filesystem::path& root : resources.Roots()) {
            for (const char* ext : kExtensions) {
                std::filesystem::path candidate = root / (item.file + ext);
                if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
            }
        }
        return std::nullopt;
    }

    // Must run while the device is still open. It empties the item tables but keeps the size of
    // channelHandle, which follows the channels and not the container.
    void FreeAll() {
        if (!open) return;
        Mix_HaltChannel(-1);
        // Halting first: freeing music that is fading out waits for the fade to end.
        Mix_HaltMusic();
        for (Mix_Chunk* chunk : chunks) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        for (Mix_Music* track : tracks) {
            if (track) Mix_FreeMusic(track);
        }
        chunks.clear();
        tracks.clear();
        std::fill(channelHandle.begin(), channelHandle.end(), kNoAudio);
        musicHandle = kNoAudio;
    }
};

MixerAudio::MixerAudio(const Resources& resources, MixerAudioOptions options)
    : impl(std::make_unique<Impl>(resources, options)) {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        // SDL_mixer has one device per process.
        Log::Warning("AUDIO: the audio device is already open for another player; sounds are silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::WarningF("AUDIO: no audio device ({}); sounds are silent", SDL_GetError());
        return;
    }
    // Missing OGG support is not fatal: the device still opens and other formats can play.
    impl->oggReady = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) != 0) {
        Log::WarningF("AUDIO: no audio device ({}); sounds are silent", Mix_GetError());
        // Undone here because the destructor returns early when open is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    impl->open = true;
    // The handle table takes its size from the count the mixer reports, which need not be the
    // count asked for.
    const int channels = Mix_AllocateChannels(std::max(1, options.channels));
    impl->channelHandle.assign(static_cast<std::size_t>(channels), kNoAudio);
    if (!impl->oggReady) Log::Warning("AUDIO: OGG decoding is not available; OGG files stay silent");
    Log::InfoF("AUDIO: device open through \"{}\", {} channels", SDL_GetCurrentAudioDriver(), channels);
}

// Undoes the constructor in reverse order; sounds and tracks are freed before the device closes.
MixerAudio::~MixerAudio() {
    if (!impl->open) return;
    impl->FreeAll();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Also true when another player already held the device.
bool MixerAudio::IsSilent() const {
    return !impl->open;
}

// Reloads everything from the new container. Both tables get one slot per item, so an item index
// is valid in either, and a file that is missing or unreadable leaves a null that StartVoice turns
// into false.
void MixerAudio::OnContainerChanged() {
    if (!impl->open) return;
    impl->FreeAll();
    const AudioContainer& container = Container();
    const auto items = container.Items();
    impl->chunks.assign(items.size(), nullptr);
    impl->tracks.assign(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AudioItem& item = items[i];
        auto file = impl->Resolve(item);
        if (!file) {
            Log::WarningF("AUDIO: [{}] file \"{}\" not found under {}; it stays silent", item.name, item.file,
                          impl->resources.Root().string());
            continue;
        }
        const std::string path = file->string();
        if (container.IsMusic(static_cast<int>(i))) {
            impl->tracks[i] = Mix_LoadMUS(path.c_str());
            if (!impl->tracks[i])
                Log::WarningF("AUDIO: [{}] {}: cannot be read ({}); it stays silent", item.name, path,
                              Mix_GetError());
        } else {
            impl->chunks[i] = Mix_LoadWAV(path.c_str());
            if (!impl->chunks[i])
                Log::WarningF("AUDIO: [{}] {}: cannot be read ({}); it stays silent", item.name, path,
                              Mix_GetError());
        }
    }
}

bool MixerAudio::StartVoice(AudioHandle handle, int item, float volume, bool music) {
    if (!impl->open) return false;
    const bool loop = Container().Items()[item].loop;
    if (music) {
        Mix_Music* track = impl->tracks[item];
        if (track == nullptr) return false;
        Mix_HaltMusic();  // never wait for a fade of the old track
        // Set before playing so that the track starts at its own level, not at that of the
        // previous one.
        Mix_VolumeMusic(MixerVolume(volume));
        if (Mix_PlayMusic(track, loop ? -1 : 0) != 0) {
            Log::WarningF("AUDIO: [{}] cannot play: {}", Container().Items()[item].name, Mix_GetError());
            return false;
        }
        // Noted only after a successful start.
        impl->musicHandle = handle;
        return true;
    }
    Mix_Chunk* chunk = impl->chunks[item];
    if (chunk == nullptr) return false;
    // Channel -1 asks for any free channel; a loop count of -1 repeats without end and 0 plays
    // once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= impl->channelHandle.size()) {
        if (!impl->warnedChannelsFull) {
            impl->warnedChannelsFull = true;
            Log::WarningF("AUDIO: [{}] every channel is busy; the sound is dropped (warned once)",
                          Container().Items()[item].name);
        }
        return false;
    }
    // A channel keeps the volume of its previous sound, so each start must set it, and the channel
    // is known only after playing.
    Mix_Volume(channel, MixerVolume(volume));
    impl->channelHandle[static_cast<std::size_t>(channel)] = handle;
    return true;
}

// The handle stays noted during a fade, so IsVoiceActive remains true until the fade has ended. A
// handle whose channel was reused is ignored.
void MixerAudio::StopVoice(AudioHandle handle, float fadeOut) {
    if (!impl->open) return;
    if (handle == impl->musicHandle) {
        if (fadeOut > 0.0f && Mix_PlayingMusic())
            Mix_FadeOutMusic(Milliseconds(fadeOut));
        else
            Mix_HaltMusic();
        return;
    }
    const int channel = impl->ChannelOf(handle);
    if (channel < 0) return;
    if (fadeOut > 0.0f && Mix_Playing(channel))
        Mix_FadeOutChannel(channel, Milliseconds(fadeOut));
    else
        Mix_HaltChannel(channel);
}

void MixerAudio::SetVoiceVolume(AudioHandle handle, float volume) {
    if (!impl->open) return;
    if (handle == impl->musicHandle) {
        Mix_VolumeMusic(MixerVolume(volume));
        return;
    }
    const int channel = impl->ChannelOf(handle);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void MixerAudio::SetVoicePaused(AudioHandle handle, bool paused) {
    if (!impl->open) return;
    if (handle == impl->musicHandle) {
        if (paused)
            Mix_PauseMusic();
        else
            Mix_ResumeMusic();
        return;
    }
    const int channel = impl->ChannelOf(handle);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

bool MixerAudio::IsVoiceActive(AudioHandle handle) const {
    // musicHandle is kNoAudio before any music starts, so without this check kNoAudio would pass
    // for the music.
    if (!impl->open || handle == kNoAudio) return false;
    if (handle == impl->musicHandle) return Mix_PlayingMusic() != 0;
    const int channel = impl->ChannelOf(handle);
    // Mix_Playing counts paused channels too; a channel handed to a newer sound has a new handle.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
