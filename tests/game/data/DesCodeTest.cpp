// The document cipher: round trips, failures that must answer nothing, the per-device key, the
// default password asset, and interoperability with the openssl command line tool.
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/data/DesCode.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game::DesCode;
using testing_support::TempDir;
using testing_support::WorldFixture;

// base64_decode_update overwrites length with the number of bytes it wrote, and the buffer, sized
// for the largest possible result, is then cut to that. EXPECT_EQ records a bad text as a failure
// but lets the function go on, so the caller still gets a vector.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
    std::vector<std::uint8_t> out(BASE64_DECODE_LENGTH(text.size()) + 1);
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t length = out.size();
    EXPECT_EQ(base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()), 1);
    out.resize(length);
    return out;
}

// The raw encoder adds the = padding but writes no terminating zero, so the string is made at
// exactly the encoded length: 7 bytes give 12 characters.
std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The name becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores.
struct RoundTripCase {
    const char* name;
    std::string text;
    std::string password;
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would be shown as a dump of the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class DesRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DesRoundTrip, DecryptGivesBackWhatWasEncrypted) {
    const RoundTripCase& c = GetParam();
    auto cipher = DesCode::EncryptDES(c.text, c.password);
    ASSERT_TRUE(cipher.has_value());
    // PKCS#7 always adds 1 to 8 bytes, so even the empty text gives one block.
    const std::size_t blocks = c.text.size() / 8 + 1;
    // The size counts UTF-8 bytes, not characters. The 8 bytes of "12345678" give 8 / 8 + 1 = 2
    // blocks, so 16 bytes; the whole second block is padding.
    EXPECT_EQ(FromBase64(*cipher).size(), blocks * 8);
    // This rules out a result that is merely the Base64 form of the plain text, which the round
    // trip alone would accept.
    EXPECT_NE(*cipher, ToBase64(std::vector<std::uint8_t>(c.text.begin(), c.text.end())));
    EXPECT_EQ(DesCode::DecryptDES(*cipher, c.password), c.text);
}

// The long case repeats a piece of 23 bytes 2000 times: 46000 bytes fill 5750 blocks exactly, and
// padding makes it 5751. The lambda at the end turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Texts, DesRoundTrip,
    ::testing::Values(RoundTripCase{"ascii", R"({"coin":100,"level":3})", "abcdefgh"},
                      RoundTripCase{"chinese", "初始化任务：霸王龙的岛屿", "abcdefgh"},
                      RoundTripCase{"emoji", "\xF0\x9F\xA6\x96 rawr \xF0\x9F\x8C\x8B", "abcdefgh"},
                      RoundTripCase{"empty", "", "abcdefgh"},
                      RoundTripCase{"exactly_one_block", "12345678", "abcdefgh"},
                      RoundTripCase{"long", Repeat("恐龙 dino 0123456789;", 2000), "abcdefgh"},
                      RoundTripCase{"only_first_eight_chars_of_password_count", "same key",
                                    "abcdefgh-and-more"},
                      RoundTripCase{"device_key", "text", "0123abcd"},
                      // A weak DES key must still work: documents written with it stay readable.
                      RoundTripCase{"weak_key", "weak key text", std::string(8, '\x01')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesCode, OnlyTheFirstEightCharactersOfThePasswordFormTheKey) {
    // Whole optionals are compared, so two failures would also count as equal. The round trip
    // cases show separately that this password does encrypt.
    EXPECT_EQ(DesCode::EncryptDES("payload", "abcdefgh"), DesCode::EncryptDES("payload", "abcdefghXYZ"));
    // DES ignores the lowest bit of each key byte, so the changed character must differ in another
    // bit. h (0x68) and X (0x58) do; h and i (0x69) would form the same key.
    EXPECT_NE(DesCode::EncryptDES("payload", "abcdefgh"), DesCode::EncryptDES("payload", "abcdefgX"));
    // The cipher is deterministic (fixed vector), so the same input gives the same text.
    EXPECT_EQ(DesCode::EncryptDES("payload", "abcdefgh"), DesCode::EncryptDES("payload", "abcdefgh"));
}

TEST(DesCode, WhiteSpaceInTheBase64IsIgnored) {
    auto cipher = DesCode::EncryptDES("a saved document body", "abcdefgh");
    ASSERT_TRUE(cipher.has_value());
    std::string spaced = *cipher;
    // Position 4 lies between two Base64 groups of four characters. After this insert the rest has
    // moved by one, so position 10 is the tenth character of the original text, in the middle of a
    // group. Both kinds of place must be skipped by the decoder.
    spaced.insert(4, "\n");
    spaced.insert(10, " \t");
    spaced = "  " + spaced + "\r\n";
    EXPECT_EQ(DesCode::DecryptDES(spaced, "abcdefgh"), "a saved document body");
}

// There is no field for the expected result because every case must give nullopt.
struct FailureCase {
    const char* name;
    std::string cipherText;
    std::string password;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// A valid cipher text of "secret document" under "abcdefgh", and variants of it.
std::string ValidCipher() {
    // The text has 15 bytes, so one padding byte 0x01 completes the second block and the cipher
    // has 16 bytes. The byte positions and lengths in the failure cases rest on this. It also runs
    // while the parameters are being built, outside a test body, where value() would throw if
    // encryption failed.
    return DesCode::EncryptDES("secret document", "abcdefgh").value();
}

// byteIndex may run from 0 to 15; at() throws beyond that. In CBC a changed bit in one cipher
// block garbles that block's plain text and flips the same bit in the next block. Index 7 with
// mask 0x80 therefore turns the final padding byte from 0x01 into 0x81, which is 129 and far above
// 8.
std::string TamperedCipher(std::size_t byteIndex, std::uint8_t mask) {
    std::vector<std::uint8_t> bytes = FromBase64(ValidCipher());
    bytes.at(byteIndex) ^= mask;
    return ToBase64(bytes);
}

class DesDecryptFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DesDecryptFailure, AnswersNothing) {
    const FailureCase& c = GetParam();
    // The comparison is with nullopt and not with an empty string, because an empty string is the
    // correct answer for an encrypted empty text.
    EXPECT_EQ(DesCode::DecryptDES(c.cipherText, c.password), std::nullopt);
}

// Key, IV and text are fixed, so the noise from a wrong key or a changed block is the same on each
// run and these cases cannot pass or fail by chance. The 16 cipher bytes encode to 24 characters
// ending in two = signs, which is what cutting two characters removes.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DesDecryptFailure,
    ::testing::Values(FailureCase{"not_base64", "this is not base64!", "abcdefgh"},
                      FailureCase{"base64_without_padding", ValidCipher().substr(0, ValidCipher().size() - 2),
                                  "abcdefgh"},
                      FailureCase{"empty_text", "", "abcdefgh"},
                      FailureCase{"blank_text", " \n ", "abcdefgh"},
                      FailureCase{"not_a_whole_block", ToBase64({1, 2, 3, 4, 5, 6, 7}), "abcdefgh"},
                      FailureCase{"wrong_key", ValidCipher(), "wrongkey"},
                      FailureCase{"short_password", ValidCipher(), "abcdefg"},
                      FailureCase{"empty_password", ValidCipher(), ""},
                      // Eight characters but 24 bytes: no DES key.
                      FailureCase{"multibyte_password", ValidCipher(), "密码密码密码密码"},
                      // Flipping the top bit of the last byte of the first block flips the last plain byte:
                      // the padding byte becomes larger than a block.
                      FailureCase{"tampered_padding", TamperedCipher(7, 0x80), "abcdefgh"},
                      // A changed last cipher block decrypts to noise.
                      FailureCase{"tampered_last_block", TamperedCipher(12, 0x5A), "abcdefgh"},
                      FailureCase{"truncated_by_a_block", ToBase64([] {
                                      auto b = FromBase64(ValidCipher());
                                      // The first block alone decrypts to "secret d". Its last
                                      // byte, d, is 0x64 or 100, which is no padding length, so a
                                      // document cut at a block border is still refused.
                                      b.resize(8);
                                      return b;
                                  }()),
                                  "abcdefgh"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cipher text of raw bytes, made with Nettle directly (EncryptDES itself only takes UTF-8 and
// always pads correctly). addPadding false encrypts the bytes as they are (whole blocks).
std::string RawCipher(std::string bytes, const std::string& password, bool addPadding = true) {
    // "plain ascii" has 11 bytes, so pad is 8 - 3 = 5 and five bytes of value 5 are added. A
    // length that is already a multiple of 8 gets a full block of eights, so the last byte can
    // always be read as a padding length.
    if (addPadding) {
        const std::size_t pad = 8 - bytes.size() % 8;
        bytes.append(pad, static_cast<char>(pad));
    }
    // CBC works on whole blocks only. A caller that turns padding off must pass a multiple of 8
    // bytes.
    std::vector<std::uint8_t> plain(bytes.begin(), bytes.end()), cipher(plain.size());
    struct CBC_CTX(struct des_ctx, DES_BLOCK_SIZE) ctx;
    // Nettle reads eight bytes from this pointer without knowing the length, so the password must
    // hold at least eight.
    des_set_key(&ctx.ctx, reinterpret_cast<const std::uint8_t*>(password.data()));
    // The IV has to be set before encrypting, and encryption then replaces it in the context with
    // the last cipher block. A new context for each call keeps the results independent.
    CBC_SET_IV(&ctx, DesCode::kIv.data());
    CBC_ENCRYPT(&ctx, des_encrypt, plain.size(), cipher.data(), plain.data());
    return ToBase64(cipher);
}

TEST(DesCode, DecryptRefusesAResultThatIsNotUtf8) {
    // This control shows that RawCipher and DecryptDES agree on key, IV and padding, so the
    // nullopt results below come from the UTF-8 check and not from a mismatch between the two.
    ASSERT_EQ(DesCode::DecryptDES(RawCipher("plain ascii", "abcdefgh"), "abcdefgh"), "plain ascii");
    // In order: C3 is followed by a byte that continues nothing; ED A0 80 encodes the surrogate
    // U+D800; C0 AF is an overlong form of a slash (0x2F); F4 90 80 80 is U+110000, one past the
    // last code point; and E6 81 lacks the third byte of its sequence.
    for (const char* bytes :
         {"ok \xC3\x28 no", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "cut \xE6\x81"}) {
        SCOPED_TRACE(bytes);
        EXPECT_FALSE(DesCode::IsValidUtf8(bytes));
        EXPECT_EQ(DesCode::DecryptDES(RawCipher(bytes, "abcdefgh"), "abcdefgh"), std::nullopt);
        // Encryption refuses the same bytes, so a document that could not be read back is not
        // produced in the first place.
        EXPECT_EQ(DesCode::EncryptDES(bytes, "abcdefgh"), std::nullopt);
    }
}

TEST(DesCode, DecryptChecksEveryPaddingByte) {
    // An empty expected string means success with an empty text, while nullopt means the block is
    // refused.
    struct Case {
        std::string block;
        std::optional<std::string> expected;
    };
    // A last byte n is valid from 1 to 8 and requires the last n bytes all to be n. In the fourth
    // block the last byte is 7 but the byte at index 4 is 1, so it is refused. The length 8 is
    // passed explicitly so that the block with a zero byte keeps it.
    const std::vector<Case> cases = {
        {std::string("abcdef\x02\x02", 8), "abcdef"},
        {std::string("abcdef\x05\x02", 8), std::nullopt},  // last byte fine, the one before is not
        {std::string("a\x07\x07\x07\x07\x07\x07\x07", 8), "a"},
        {std::string("a\x07\x07\x07\x01\x07\x07\x07", 8), std::nullopt},
        {std::string(8, '\x08'), ""},
        {std::string("abcdefg\x00", 8), std::nullopt},  // zero is no padding length
        {std::string("abcdefg\x09", 8), std::nullopt},  // longer than a block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.block));
        // With padding on, RawCipher would append a correct block of eights and the bytes under
        // test would become ordinary text.
        EXPECT_EQ(DesCode::DecryptDES(RawCipher(c.block, "abcdefgh", /*addPadding=*/false), "abcdefgh"),
                  c.expected);
    }
}

TEST(DesCode, EncryptFailsWithoutAnEightByteKey) {
    // The last password is longer than eight bytes, as is the accepted "abcdefgh-and-more", so a
    // length of at least eight bytes is not enough: the first eight characters must also take up
    // exactly eight bytes.
    for (const char* password : {"", "short", "abcdefg", "密码密码密码密码"}) {
        SCOPED_TRACE(password);
        EXPECT_EQ(DesCode::EncryptDES("text", password), std::nullopt);
    }
}

class DesCodeWorld : public WorldFixture {};

TEST_F(DesCodeWorld, PassWordIsMadeOnceFromTheDeviceIdAndKeptOverRelaunch) {
    // The capture must exist before the first PassWord call, since that call is the one expected
    // to log the message.
    engine::LogCapture log;
    EXPECT_EQ(DesCode::PassWord(), "01234567");
    EXPECT_EQ(world->GetPrefs().GetString("KeyString"), "01234567");
    // The second call finds the key under KeyString, which is why the message count below stays at
    // one.
    EXPECT_EQ(DesCode::PassWord(), "01234567");
    EXPECT_EQ(log.CountContaining("key in null."), 1u);

    Relaunch();
    // Counts add up over the life of the capture, so the line from the first run has to go before
    // the second run is checked.
    log.Clear();
    EXPECT_EQ(DesCode::PassWord(), "01234567");
    EXPECT_EQ(log.CountContaining("key in null."), 0u);
}

TEST_F(DesCodeWorld, PassWordKeepsAStoredKey) {
    // The stored value differs from the "01234567" made for the fixture's device, so the result
    // shows which source was used. It must be set before PassWord is called.
    world->GetPrefs().SetString("KeyString", "storedK1");
    engine::LogCapture log;
    EXPECT_EQ(DesCode::PassWord(), "storedK1");
    EXPECT_FALSE(log.Contains("key in null."));
}

TEST_F(DesCodeWorld, DefaultPasswordComesFromTheSecuritySetting) {
    // This replaces the world with one that reads its assets from the fixture folder, so the
    // expected password is a known test value.
    MakeWorld(testing_support::FixtureDir() / "json");
    ASSERT_EQ(DesCode::DefaultPassword(), "fixture9");
    // The overload without a password must equal the call with the default one; the next line
    // checks the same for decryption.
    EXPECT_EQ(DesCode::EncryptDES("text"), DesCode::EncryptDES("text", "fixture9"));
    EXPECT_EQ(DesCode::DecryptDES(DesCode::EncryptDES("text", "fixture9").value()), "text");
}

TEST_F(DesCodeWorld, TheShippedSecuritySettingGivesAWorkingDefaultPassword) {
    auto password = DesCode::DefaultPassword();
    ASSERT_TRUE(password.has_value());
    // Only the length and a working round trip are checked, so the test stays valid when the
    // shipped value changes.
    EXPECT_EQ(password->size(), 8u);
    EXPECT_EQ(DesCode::DecryptDES(DesCode::EncryptDES("shipped").value()), "shipped");
}

TEST_F(DesCodeWorld, WithoutTheSecuritySettingTheDefaultOverloadsFail) {
    TempDir emptyRoot;
    MakeWorld(emptyRoot.Path());
    engine::LogCapture log;
    EXPECT_EQ(DesCode::EncryptDES("text"), std::nullopt);
    // The inner call names its password and needs no setting, so it succeeds and logs nothing.
    // Only the two default overloads log, one error each, which gives the total of 2; the failed
    // lookup in the first is reported again in the second.
    EXPECT_EQ(DesCode::DecryptDES(DesCode::EncryptDES("text", "abcdefgh").value()), std::nullopt);
    EXPECT_EQ(log.CountContaining("Config/SecuritySetting"), 2u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST_F(DesCodeWorld, ASecuritySettingWithoutThePasswordKeyFails) {
    TempDir root;
    // The file exists and parses but lacks the key. The error must name defaultDesPassword, so
    // that this case can be told from a missing file.
    root.Write("Config/SecuritySetting.json", R"({"somethingElse": "abcdefgh"})");
    MakeWorld(root.Path());
    engine::LogCapture log;
    EXPECT_EQ(DesCode::DefaultPassword(), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "defaultDesPassword"));
}

// ---- Interoperability with the openssl command line tool ----

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    // The openssl options for key and IV take hex. Two digits per byte keep a leading zero, so
    // 0x05 becomes 05 and later bytes do not shift; "abcdefgh" becomes 6162636465666768.
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += fmt::format("{:02x}", bytes[i]);
    return out;
}

// The added redirection applies to the last command of a pipeline, and the status is that
// command's too. Compare the result with 0 only, since other values are a system status and not
// the plain exit code.
int RunShell(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

class DesOpensslInterop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (RunShell("command -v openssl >/dev/null") != 0) DINO_SKIP_OR_FAIL("no openssl command");
        // The tool may exist without offering DES, which OpenSSL 3 keeps in its legacy provider.
        // The probe uses the same command line as the tests, so an unsupported option is also
        // found here.
        const std::string probe = "printf abc | " + Openssl("-e") + " >/dev/null";
        if (RunShell(probe) != 0) DINO_SKIP_OR_FAIL("openssl has no DES-CBC (legacy provider missing)");
    }

    // Both tests build their command here, so key, IV and encoding cannot drift apart. Naming one
    // provider stops the automatic loading of the default one, so both are listed. -K passes the
    // key bytes as they are, without deriving them from a password, and -A keeps the Base64 on one
    // line.
    std::string Openssl(const std::string& direction) const {
        const std::string key = "abcdefgh";
        return "openssl enc " + direction + " -des-cbc -provider legacy -provider default -K " +
               Hex(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()) + " -iv " +
               Hex(DesCode::kIv.data(), DesCode::kIv.size()) + " -base64 -A";
    }

    TempDir dir;
};

const std::vector<std::string>& InteropTexts() {
    // The last text has 3000 bytes, exactly 375 blocks, so like "12345678" and the empty text it
    // ends in a full block of padding. The second has 14 bytes and needs only two.
    static const std::vector<std::string> texts = {"{\"coin\":100}", "恐龙岛 \xF0\x9F\xA6\x96", "12345678",
                                                   "", Repeat("long text ", 300)};
    return texts;
}

TEST_F(DesOpensslInterop, OpensslDecryptsWhatEncryptDesWrites) {
    for (const std::string& text : InteropTexts()) {
        SCOPED_TRACE(text.substr(0, 20));
        auto cipher = DesCode::EncryptDES(text, "abcdefgh");
        ASSERT_TRUE(cipher.has_value());
        // The line feed gives openssl the cipher text in the form in which the document store
        // saves it.
        const auto in = dir.Write("cipher.txt", *cipher + "\n");
        const auto out = dir.Path() / "plain.txt";
        // The output file has the same name for every text, so a failed run must stop the test;
        // otherwise the result of the previous text would be compared.
        ASSERT_EQ(RunShell(Openssl("-d") + " -in " + in.string() + " -out " + out.string()), 0);
        EXPECT_EQ(testing_support::ReadText(out), text);
    }
}

TEST_F(DesOpensslInterop, DecryptDesReadsWhatOpensslWrites) {
    for (const std::string& text : InteropTexts()) {
        SCOPED_TRACE(text.substr(0, 20));
        const auto in = dir.Write("plain.txt", text);
        const auto out = dir.Path() / "cipher.txt";
        ASSERT_EQ(RunShell(Openssl("-e") + " -in " + in.string() + " -out " + out.string()), 0);
        // The file content goes to DecryptDES untrimmed, exactly as openssl left it.
        EXPECT_EQ(DesCode::DecryptDES(testing_support::ReadText(out), "abcdefgh"), text);
    }
}

}  // namespace
