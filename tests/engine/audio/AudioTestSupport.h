// Shared pieces of the audio tests: the game's container description and a tiny WAV writer.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace audio_test {

/// The game's items: eight sounds and the looping background music.
inline constexpr const char* kGameContainer = R"({
  "categories": [
    {"name": "Music", "volume": 1.0},
    {"name": "Sound", "volume": 1.0}
  ],
  "items": [
    {"name": "click", "file": "Audio/Sound/click", "category": "Sound"},
    {"name": "attack", "file": "Audio/Sound/attack", "category": "Sound"},
    {"name": "move", "file": "Audio/Sound/move", "category": "Sound", "loop": true, "fadeOut": 0.2},
    {"name": "roar", "file": "Audio/Sound/roar", "category": "Sound", "volume": 0.8},
    {"name": "skill1", "file": "Audio/Sound/skill1", "category": "Sound"},
    {"name": "skill2", "file": "Audio/Sound/skill2", "category": "Sound"},
    {"name": "die", "file": "Audio/Sound/die", "category": "Sound"},
    {"name": "eat", "file": "Audio/Sound/eat", "category": "Sound"},
    {"name": "BGM", "file": "Audio/Music/BGM", "category": "Music", "loop": true, "fadeOut": 1.0}
  ]
})";

/// A mono 16-bit PCM WAV file of a quiet 440 Hz tone, header written by hand.
inline std::string MakeWav(int sampleRate, int sampleCount) {
    std::string out;
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v & 0xffff));
        put16(static_cast<std::uint16_t>(v >> 16));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sampleCount) * 2;
    out += "RIFF";
    put32(36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    put32(16);                                          // format chunk size
    put16(1);                                           // PCM
    put16(1);                                           // mono
    put32(static_cast<std::uint32_t>(sampleRate));      // samples per second
    put32(static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    put16(2);                                           // bytes per frame
    put16(16);                                          // bits per sample
    out += "data";
    put32(dataBytes);
    for (int i = 0; i < sampleCount; ++i) {
        const double s = std::sin(2.0 * 3.14159265358979 * 440.0 * i / sampleRate);
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 2000.0)));
    }
    return out;
}

}  // namespace audio_test
