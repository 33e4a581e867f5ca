// DesCode: the document cipher — DES in CBC mode with PKCS#7 padding over UTF-8 text, Base64
// output, through Nettle. The key is the UTF-8 bytes of the first 8 characters of a password;
// the initialisation vector is a fixed constant of the program.
//
// Weak and semi-weak DES keys are used as they are: Nettle builds the key schedule for them and
// only reports the weakness, and documents written with such a key must stay readable. Parity
// bits are ignored by DES, so two passwords that differ only in the lowest bit of each byte are
// the same key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class DesCode {
  public:
    /// The fixed initialisation vector, the same for encryption and decryption.
    static constexpr std::array<std::uint8_t, 8> kIv = {0x3C, 0x91, 0x5E, 0x07, 0xA2, 0x6B, 0xD4, 0x18};
    /// Resource holding the built-in default password ("defaultDesPassword").
    static constexpr std::string_view kSecuritySettingPath = "Config/SecuritySetting";

    /// The per-device key text (8 characters), made once from the device id and kept in the
    /// preference "KeyString"; logs "key in null." when it makes it.
    static std::string PassWord();

    /// Base64 of the DES-CBC encryption of text; nothing on any failure (password not 8 bytes
    /// long in its first 8 characters, text not UTF-8).
    static std::optional<std::string> EncryptDES(std::string_view text, std::string_view password);
    /// As above with the built-in default password; nothing when it is not configured.
    static std::optional<std::string> EncryptDES(std::string_view text);

    /// The plain text of a Base64 DES-CBC cipher text (white space ignored); nothing on bad
    /// Base64, a bad length, bad padding (a wrong key), a result that is not UTF-8 or a bad password.
    static std::optional<std::string> DecryptDES(std::string_view text, std::string_view password);
    /// As above with the built-in default password; nothing when it is not configured.
    static std::optional<std::string> DecryptDES(std::string_view text);

    /// The built-in default password from the security setting asset; nothing (and an error log)
    /// when the asset or its key is missing.
    static std::optional<std::string> DefaultPassword();

    /// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
    static bool IsValidUtf8(std::string_view bytes);
};

}  // namespace game
