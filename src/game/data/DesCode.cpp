/*
 * Encrypts and decrypts UTF-8 text with a password and supplies the passwords. Encryption checks
 * the key and text, pads, runs the cipher and encodes to Base64; decryption undoes these steps in
 * reverse and checks the outcome of each. The overloads without a password fetch the default one
 * and pass it to the two-argument forms. Failures come back as an empty optional, and only the
 * default password lookup logs them.
 */
#include "game/data/DesCode.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace game {
namespace {

constexpr std::string_view kKeyPref = "KeyString";

// Byte length of the UTF-8 sequence that starts with lead, 0 when lead cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; F5 and above
    // would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The UTF-8 bytes of the first 8 characters of password, or nothing unless they are exactly the
// 8 bytes of a DES key.
std::optional<std::array<std::uint8_t, DES_KEY_SIZE>> KeyFromPassword(std::string_view password) {
    // Must come first: in valid text no lead byte has length 0 and no sequence runs past the end,
    // so the loop below advances correctly.
    if (!DesCode::IsValidUtf8(password)) return std::nullopt;
    std::size_t bytes = 0;
    for (int chars = 0; chars < 8 && bytes < password.size(); ++chars) {
        bytes += SequenceLength(static_cast<unsigned char>(password[bytes]));
    }
    // Characters are counted but bytes decide: seven ASCII letters and one two-byte letter make 9
    // bytes and are refused, while a password of just four two-byte letters makes 8 and passes.
    // Anything after the eighth character is ignored.
    if (bytes != DES_KEY_SIZE) return std::nullopt;
    std::array<std::uint8_t, DES_KEY_SIZE> key{};
    for (std::size_t i = 0; i < DES_KEY_SIZE; ++i)
        key[i] = static_cast<std::uint8_t>(password[i]);
    return key;
}

// Key schedule and chaining block for one message. Nettle updates the chaining block as it works,
// so each encryption or decryption needs a new object.
struct DesCbc {
    struct CBC_CTX(struct des_ctx, DES_BLOCK_SIZE) cbc;

    explicit DesCbc(const std::array<std::uint8_t, DES_KEY_SIZE>& key) {
        // The result only says whether the key is weak; the schedule is built either way.
        (void)des_set_key(&cbc.ctx, key.data());
        CBC_SET_IV(&cbc, DesCode::kIv.data());
    }
};

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    // The raw length includes the '=' padding but no terminating zero, so the string is filled
    // exactly: 8 bytes give 12 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') compact += c;
    }
    // The macro gives an upper bound; the extra byte keeps the buffer non-empty even for empty
    // text.
    std::vector<std::uint8_t> out(BASE64_DECODE_LENGTH(compact.size()) + 1);
    struct base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, out.data(), compact.size(), compact.data())) return std::nullopt;
    // Rejects text that stops in the middle of a Base64 group, which the update step alone
    // accepts.
    if (!base64_decode_final(&ctx)) return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace

bool DesCode::IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = SequenceLength(lead);
        // The second test refuses a sequence cut off by the end and keeps the reads below in
        // bounds.
        if (n == 0 || i + n > bytes.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        if (n >= 3) {
            // Continuation bytes span 80 to BF, but these four leads allow only part of that
            // range; E0 80 80, for example, would be an overlong zero.
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            if (lead == 0xE0 && second < 0xA0) return false;  // overlong
            if (lead == 0xED && second > 0x9F) return false;  // surrogate
            if (lead == 0xF0 && second < 0x90) return false;  // overlong
            if (lead == 0xF4 && second > 0x8F) return false;  // above U+10FFFF
        }
        i += n;
    }
    return true;
}

// The stored text wins over the device id, so the key stays the same once saved. The overloads
// without a password use DefaultPassword, not this text.
std::string DesCode::PassWord() {
    engine::World& world = engine::World::Get();
    std::string key = world.GetPrefs().GetString(kKeyPref);
    if (key.empty()) {
        engine::Log::Info("key in null.");
        key = world.DeviceId().substr(0, 8);
        world.GetPrefs().SetString(kKeyPref, key);
    }
    return key;
}

std::optional<std::string> DesCode::DefaultPassword() {
    auto asset = engine::World::Get().GetResources().LoadText(kSecuritySettingPath, /*quiet=*/true);
    if (!asset) {
        engine::Log::ErrorF("CIPHER: [{}] missing: no default password", kSecuritySettingPath);
        return std::nullopt;
    }
    const auto parsed = engine::ParseJson(asset->text, nullptr);
    if (parsed && parsed->is_object()) {
        auto it = parsed->find("defaultDesPassword");
        // The text is not checked here; one that does not yield an 8-byte key fails later in
        // KeyFromPassword.
        if (it != parsed->end() && it->is_string()) return it->get<std::string>();
    }
    engine::Log::ErrorF("CIPHER: [{}] has no text \"defaultDesPassword\": no default password",
                        asset->file.string());
    return std::nullopt;
}

std::optional<std::string> DesCode::EncryptDES(std::string_view text, std::string_view password) {
    auto key = KeyFromPassword(password);
    if (!key || !IsValidUtf8(text)) return std::nullopt;
    // Always 1 to 8, never 0, so the last byte always tells the padding length: 13 bytes gain
    // three bytes of value 3, and 16 bytes gain a whole block of eights.
    const std::size_t pad = DES_BLOCK_SIZE - text.size() % DES_BLOCK_SIZE;
    std::vector<std::uint8_t> plain(text.begin(), text.end());
    plain.insert(plain.end(), pad, static_cast<std::uint8_t>(pad));
    std::vector<std::uint8_t> cipher(plain.size());
    DesCbc des(*key);
    CBC_ENCRYPT(&des.cbc, des_encrypt, plain.size(), cipher.data(), plain.data());
    return Base64Encode(cipher);
}

std::optional<std::string> DesCode::DecryptDES(std::string_view text, std::string_view password) {
    auto key = KeyFromPassword(password);
    if (!key) return std::nullopt;
    auto cipher = Base64Decode(text);
    // The cipher works on whole blocks only, and an empty result would leave no last byte to read
    // as the padding length.
    if (!cipher || cipher->empty() || cipher->size() % DES_BLOCK_SIZE != 0) return std::nullopt;
    std::vector<std::uint8_t> plain(cipher->size());
    DesCbc des(*key);
    CBC_DECRYPT(&des.cbc, des_decrypt, cipher->size(), plain.data(), cipher->data());
    const std::size_t pad = plain.back();
    if (pad < 1 || pad > DES_BLOCK_SIZE) return std::nullopt;
    // The start cannot underflow: pad is at most 8 and the text holds at least one block.
    for (std::size_t i = plain.size() - pad; i < plain.size(); ++i) {
        if (plain[i] != pad) return std::nullopt;
    }
    std::string result(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(pad));
    // A wrong key can produce valid padding by chance, for example a last byte of 1; this check
    // stops such results when they are not UTF-8.
    if (!IsValidUtf8(result)) return std::nullopt;
    return result;
}

std::optional<std::string> DesCode::EncryptDES(std::string_view text) {
    auto password = DefaultPassword();
    if (!password) return std::nullopt;
    return EncryptDES(text, *password);
}

std::optional<std::string> DesCode::DecryptDES(std::string_view text) {
    auto password = DefaultPassword();
    if (!password) return std::nullopt;
    return DecryptDES(text, *password);
}

}  // namespace game
