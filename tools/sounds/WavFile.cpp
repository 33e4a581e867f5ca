/*
 * Writes a 44-byte header followed by the samples, lowest byte first, into a string used as a byte
 * buffer. Put32 is built on Put16, so the byte order is set in one place.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sounds {
namespace {

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xffu));
    out.push_back(static_cast<char>(v >> 8u));
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffffu));
    Put16(out, static_cast<std::uint16_t>(v >> 16u));
}

}  // namespace

std::string EncodeWav(const SoundBuffer& sound) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kFrameBytes = kChannels * kBits / 8;
    const auto dataBytes = static_cast<std::uint32_t>(sound.Size() * kFrameBytes);

    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    Put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, kChannels);
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * kFrameBytes);
    Put16(out, kFrameBytes);
    Put16(out, kBits);
    out += "data";
    Put32(out, dataBytes);
    for (std::size_t i = 0; i < sound.Size(); ++i) {
        // Scaling by 32767 on both sides keeps 1.0 inside the 16-bit range; -1.0 becomes -32767.
        const double scaled = std::clamp(sound[i], -1.0, 1.0) * 32767.0;
        const auto value = static_cast<std::int16_t>(std::lround(scaled));
        Put16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

}  // namespace sounds
