// Crypto strings of job-note preset values: the key derivation against the
// RFC 6070 vectors, and whole strings against the openssl command line as the
// independent peer (same Base64 text both ways), plus the failure paths.
#include "KWOUtils/CSSM/KWCFCrypto.h"
#include "KWOUtils/KWCFBase64.h"
#include "platform/Log.h"
#include "platform/crypto/CSSMCryptoString.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Views the text's bytes as unsigned bytes without copying.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes each byte as two lowercase hex digits, high half first: 0xA7 becomes "a7".
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

cf::Ref<const cf::String> StringOf(std::string_view utf8) {
    return cf::Adopt(cf::String::CreateWithUTF8(utf8));
}

// A null result becomes "<null>" so a failed call shows in the comparison instead of matching
// empty text.
std::string Encrypt(std::string_view text, std::string_view pass) {
    auto result = cf::Adopt(KWCFCreateEncryptedString(StringOf(text).get(), StringOf(pass).get()));
    return result ? result->ToUTF8() : "<null>";
}

std::string Decrypt(std::string_view text, std::string_view pass) {
    auto result = cf::Adopt(KWCFCreateDecryptedString(StringOf(text).get(), StringOf(pass).get()));
    return result ? result->ToUTF8() : "<null>";
}

TEST(CryptoStringTest, PBKDF2MatchesRFC6070) {
    struct Vector {
        std::string_view pass;
        std::string_view salt;
        unsigned iterations;
        std::size_t length;
        std::string_view key;
    };
    // PBKDF2 with HMAC-SHA1 vectors; the last has NUL bytes inside pass and salt, so lengths must
    // come from the views and not from a terminator.
    const Vector vectors[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string_view("pass\0word", 9), std::string_view("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Vector& v : vectors) {
        std::vector<std::uint8_t> key(v.length);
        // The size of key sets the output length: 20, 25 or 16 bytes here.
        ASSERT_TRUE(platform::DerivePBKDF2SHA1(Bytes(v.pass), Bytes(v.salt), v.iterations, key));
        EXPECT_EQ(Hex(key), v.key) << v.pass << " " << v.iterations;
    }
}

TEST(CryptoStringTest, RoundTripsAndRefusesAnotherPassPhrase) {
    const std::string_view pass = "7E3A1C52-94D0-4B6F-A1E8-0C5D29F7B346";
    // Lengths 0, 1, 15 and 16 sit around the 16-byte block size, and the non-ASCII text checks
    // that its UTF-8 bytes come back unchanged.
    for (std::string_view text :
         {"", "x", "0123456789abcde", "0123456789abcdef", "Gr\u00fc\u00dfe \u65e5\u672c",
          "a longer job note value, 40+ bytes"}) {
        std::string sealed = Encrypt(text, pass);
        ASSERT_NE(sealed, "<null>");
        // Padding always adds at least one byte, so 15 bytes give 16 and 16 bytes give 32; empty
        // text gives one whole block.
        std::size_t cipherBytes = (text.size() / 16 + 1) * 16;
        // Base64 of n bytes takes (n + 2) / 3 * 4 characters without line breaks: 16 bytes give
        // 24, 32 bytes give 44.
        EXPECT_EQ(sealed.size(), (cipherBytes + 2) / 3 * 4) << text;
        EXPECT_EQ(Decrypt(sealed, pass), text);
        // Under another pass phrase decryption either fails with "<null>" or gives other text;
        // both differ from the original.
        std::string other = Decrypt(sealed, "another pass phrase");
        EXPECT_NE(other, text);
    }
}

TEST(CryptoStringTest, FailuresGiveNullAndLogOnlyTheLabel) {
    platform::LogCapture log;
    // "YWJj" decodes to 3 bytes, not a whole 16-byte block; "YQ" has under 4 characters, which the
    // data form turns into no bytes.
    EXPECT_EQ(Decrypt("YWJj", "secret-pass"), "<null>"); // 3 bytes: not whole blocks
    EXPECT_EQ(Decrypt("YQ", "secret-pass"), "<null>");   // no bytes at all
    EXPECT_TRUE(log.Contains("cdsaDecrypt"));
    // The pass phrase must appear in no log line.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("secret-pass"), std::string::npos) << line;

    // A null text or pass phrase gives a null result.
    EXPECT_EQ(KWCFCreateEncryptedString(nullptr, StringOf("p").get()), nullptr);
    EXPECT_EQ(KWCFCreateEncryptedString(StringOf("t").get(), nullptr), nullptr);
    EXPECT_EQ(KWCFCreateDecryptedString(nullptr, StringOf("p").get()), nullptr);
    auto data = cf::Adopt(cf::Data::Create(std::string_view("x")));
    // The lower-level call with a null pass phrase also returns null.
    EXPECT_EQ(
        platform::CSSMCreateCryptoString(data.get(), nullptr, platform::CryptoDirection::kEncrypt),
        nullptr);
}

// The openssl command line as the peer. Inputs travel in files of a private
// temporary folder; nothing of a test value reaches the command text.
class OpenSSLPeer : public ::testing::Test {
protected:
    // Skipped, not failed, where openssl is absent; dir then stays empty, which TearDown checks
    // before removing anything.
    void SetUp() override {
        if (std::system("openssl version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "openssl is not installed (scripts/setup installs it)";
        std::string pattern = (fs::temp_directory_path() / "vexta-crypto-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty())
            fs::remove_all(dir);
    }

    // Binary mode keeps the bytes of the value as given, with no newline added.
    void Write(const char* name, std::string_view content) {
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string Read(const char* name) {
        std::ifstream file(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // Runs openssl inside the folder so the arguments name only files there; stderr is dropped,
    // and success means exit status 0.
    bool Run(const std::string& arguments) {
        std::string command = "cd '" + dir.string() + "' && openssl " + arguments + " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }

    // openssl's Base64 text of `text` under `pass` with the crypto-string parameters.
    std::string PeerEncrypt(std::string_view text, std::string_view pass) {
        // The pass phrase and text go into files; "-pass file:pass" reads the pass phrase from the
        // first.
        Write("pass", pass);
        Write("plain", text);
        if (!Run(kEnc + " -in plain -out cipher"))
            return "<failed>";
        std::string cipher = Read("cipher");
        // Some versions put their salt header first even with -S.
        if (cipher.rfind("Salted__", 0) == 0)
            cipher.erase(0, 16);
        // The cipher file is rewritten without those 16 bytes, "Salted__" and the 8-byte salt, so
        // the Base64 covers the ciphertext alone.
        Write("cipher", cipher);
        // -A writes the Base64 on one line, with no breaks, the form the crypto strings use.
        return Run("base64 -A -in cipher -out text") ? Read("text") : "<failed>";
    }

    std::string PeerDecrypt(std::string_view base64, std::string_view pass) {
        Write("pass", pass);
        Write("text", base64);
        // "-a -A" reads single-line Base64 before decrypting.
        return Run(kEnc + " -d -a -A -in text -out plain") ? Read("plain") : "<failed>";
    }

    // The crypto-string parameters: AES-128 in CBC mode, key from PBKDF2 with SHA-1 and 1000
    // iterations over the fixed salt, and a fixed IV. With salt and IV fixed, the same text and
    // pass phrase always give the same bytes, which the exact comparisons below rely on.
    const std::string kEnc = "enc -aes-128-cbc -pbkdf2 -iter 1000 -md sha1 -S " +
                             Hex(Bytes(platform::kCryptoStringSalt)) +
                             " -iv 00000000000000000000000000000000 -pass file:pass";
    fs::path dir;
};

TEST_F(OpenSSLPeer, SameTextBothWays) {
    struct Case {
        std::string_view text;
        std::string_view pass;
    };
    const Case cases[] = {
        {"", "7E3A1C52-94D0-4B6F-A1E8-0C5D29F7B346"},
        {"Cost centre 4711", "7E3A1C52-94D0-4B6F-A1E8-0C5D29F7B346"},
        {"exactly sixteen.", "short"},
        {"Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u65e5\u672c\u8a9e", "pass phr\u00e4se"},
    };
    for (const Case& c : cases) {
        std::string ours = Encrypt(c.text, c.pass);
        // Our text must equal openssl's exactly; then each side decrypts what the other produced.
        EXPECT_EQ(ours, PeerEncrypt(c.text, c.pass)) << c.text;
        EXPECT_EQ(PeerDecrypt(ours, c.pass), c.text);
        EXPECT_EQ(Decrypt(PeerEncrypt(c.text, c.pass), c.pass), c.text);
    }
}

} // namespace
