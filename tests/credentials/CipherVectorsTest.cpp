// Each cipher and the digest as this system applies them, against published
// known-answer vectors: Twofish-256 ECB (the algorithm's own vectors, through
// the key words of RunCipher), AES-256-CBC (NIST SP 800-38A F.2.5), DES (FIPS
// 81 era vectors, weak keys included), SHA-1 (FIPS 180 examples).
#include "credentials/AES256CBC.h"
#include "credentials/DES.h"
#include "credentials/SHA1.h"
#include "credentials/UserAuth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes two hex digits at a time; because the loop needs i + 1 < size, an odd last digit is
// ignored. std::stoi with base 16 accepts either letter case.
std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// Output is uppercase with no separators, so the expected strings compared against it must be
// uppercase.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Key words as the algorithm reads key bytes: least significant byte first.
std::vector<std::uint32_t> KeyWords(std::string_view hex) {
    std::vector<std::uint8_t> key = FromHex(hex);
    std::vector<std::uint32_t> words(key.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = key[4 * i] | key[4 * i + 1] << 8 | key[4 * i + 2] << 16 |
                   std::uint32_t{key[4 * i + 3]} << 24;
    return words;
}

// RunCipher is called with 0 to encrypt and 1 to decrypt; decrypting must give the plain text
// back.
TEST(CipherVectorsTest, TwofishThroughRunCipher) {
    struct Vector {
        std::string_view key, plain, cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "00000000000000000000000000000000", "57FF739D4DC92C1BD7FC01700CC8216F"},
        {"0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
         "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
    };
    for (const Vector& v : vectors) {
        std::vector<std::uint32_t> words = KeyWords(v.key);
        // Two blocks: ECB treats each alone.
        std::vector<std::uint8_t> plain = FromHex(std::string(v.plain) + std::string(v.plain));
        std::vector<std::uint8_t> cipher(plain.size());
        ASSERT_EQ(RunCipher(0, words.data(), plain.data(), plain.size(), cipher.data()), 0);
        EXPECT_EQ(Hex(cipher), std::string(v.cipher) + std::string(v.cipher));
        std::vector<std::uint8_t> back(plain.size());
        ASSERT_EQ(RunCipher(1, words.data(), cipher.data(), cipher.size(), back.data()), 0);
        EXPECT_EQ(back, plain);
    }
}

// A length that is not a multiple of 16, or a null key, input or output, gives -1.
TEST(CipherVectorsTest, RunCipherRefusesPartialBlocksAndNulls) {
    std::uint32_t words[8] = {};
    std::uint8_t in[32] = {};
    std::uint8_t out[32] = {};
    EXPECT_EQ(RunCipher(0, words, in, 15, out), -1);
    EXPECT_EQ(RunCipher(0, words, in, 17, out), -1);
    EXPECT_EQ(RunCipher(0, nullptr, in, 16, out), -1);
    EXPECT_EQ(RunCipher(1, words, nullptr, 16, out), -1);
    EXPECT_EQ(RunCipher(1, words, in, 16, nullptr), -1);
}

const std::string_view kAESKey = "603e01f07fb708a8cd9928c3910cfcdb4f14896a908d0f7920f142acd9071d5f";
const std::string_view kAESIV = "000102030405060708090a0b0c0d0e0f";

TEST(CipherVectorsTest, AES256CBCMatchesNIST) {
    std::vector<std::uint8_t> key = FromHex(kAESKey);
    std::vector<std::uint8_t> iv = FromHex(kAESIV);
    std::vector<std::uint8_t> plain =
        FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string expected = "F58C4C04D6E5F1BA779EABFB5F7BFBD69CFC4E967EDB808D679F777BC6702C7D"
                                 "39F23369A9D9BACFA530E26304231461B2EB05E2C39BE9FCDA6C19078C6A9D1B";
    AES256CBC aes;
    // MakeKey takes the key and IV lengths; only 32 and 16 are accepted.
    ASSERT_TRUE(aes.MakeKey(key.data(), iv.data(), 32, 16));
    std::vector<std::uint8_t> cipher(plain.size());
    // In two calls: the chain runs on.
    ASSERT_TRUE(aes.Encrypt(plain.data(), cipher.data(), 16));
    ASSERT_TRUE(aes.Encrypt(plain.data() + 16, cipher.data() + 16, 48));
    EXPECT_EQ(Hex(cipher), expected);

    // Twenty bytes is not whole blocks, so the call is refused. A refused MakeKey then leaves no
    // usable key, so Encrypt fails as well.
    EXPECT_FALSE(aes.Encrypt(plain.data(), cipher.data(), 20));
    EXPECT_FALSE(aes.MakeKey(key.data(), iv.data(), 16, 16));
    EXPECT_FALSE(aes.MakeKey(key.data(), iv.data(), 32, 8));
    EXPECT_FALSE(aes.Encrypt(plain.data(), cipher.data(), 16)); // refused key leaves none
}

// DoAES256Encrypt against CBC of the plain text built by hand: text, its zero
// byte, then f bytes of value f - 1.
TEST(CipherVectorsTest, DoAES256EncryptFill) {
    std::vector<std::uint8_t> key = FromHex(kAESKey);
    std::vector<std::uint8_t> iv = FromHex(kAESIV);
    struct Case {
        std::string text;
        std::size_t fill;
    };
    // Fill rounds text plus its zero byte up to a multiple of 16, and adds a whole block when that
    // already lands on a boundary: "" gives 1 byte and 15 fill; "abcd" gives 5 and 11; the
    // 15-character text gives 16 and 16; 16 x's give 17 and 15; 31 y's give 32 and 16.
    const Case cases[] = {{"", 15},
                          {"abcd", 11},
                          {"fifteen chars..", 16},
                          {std::string(16, 'x'), 15},
                          {std::string(31, 'y'), 16}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> plain(c.text.begin(), c.text.end());
        plain.push_back(0);
        // Each fill byte holds fill - 1: for example, 11 bytes of value 10.
        plain.insert(plain.end(), c.fill, static_cast<std::uint8_t>(c.fill - 1));
        ASSERT_EQ(plain.size() % 16, 0u);
        std::vector<std::uint8_t> expected(plain.size());
        AES256CBC aes;
        ASSERT_TRUE(aes.MakeKey(key.data(), iv.data(), 32, 16));
        ASSERT_TRUE(aes.Encrypt(plain.data(), expected.data(), plain.size()));

        // The output starts as 0xAA everywhere; every byte past the returned length must come back
        // zero.
        std::vector<std::uint8_t> out(128, 0xAA);
        // length is in and out: the buffer's capacity on entry, and the bytes written on return.
        std::size_t length = out.size();
        AES256CBC::DoAES256Encrypt(key.data(), iv.data(), c.text.c_str(), out.data(), &length);
        ASSERT_EQ(length, plain.size()) << c.text;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << c.text;
        EXPECT_TRUE(std::all_of(out.begin() + length, out.end(), [](auto b) { return b == 0; }));
    }
}

TEST(CipherVectorsTest, DoAES256EncryptHonoursBufferAndNulls) {
    std::vector<std::uint8_t> key = FromHex(kAESKey);
    std::vector<std::uint8_t> iv = FromHex(kAESIV);
    std::uint8_t whole[48];
    std::size_t wholeLength = sizeof whole;
    // Twenty letters plus the zero byte make 21, rounded up to 32.
    AES256CBC::DoAES256Encrypt(key.data(), iv.data(), "a text of 20 letters", whole, &wholeLength);
    ASSERT_EQ(wholeLength, 32u);

    // A 24-byte buffer holds one whole block only. In CBC the first cipher block does not depend
    // on later ones, so it matches the first 16 bytes of the full result.
    std::uint8_t cut[24];
    std::size_t cutLength = sizeof cut;
    AES256CBC::DoAES256Encrypt(key.data(), iv.data(), "a text of 20 letters", cut, &cutLength);
    EXPECT_EQ(cutLength, 16u); // whole blocks that fit, never more
    EXPECT_EQ(std::memcmp(cut, whole, 16), 0);

    std::uint8_t untouched[16];
    std::memset(untouched, 0x5A, sizeof untouched);
    std::size_t length = sizeof untouched;
    // A null IV or a null text leaves both the buffer and length unchanged.
    AES256CBC::DoAES256Encrypt(key.data(), nullptr, "x", untouched, &length);
    AES256CBC::DoAES256Encrypt(key.data(), iv.data(), nullptr, untouched, &length);
    EXPECT_EQ(length, sizeof untouched);
    EXPECT_EQ(untouched[0], 0x5A);
}

TEST(CipherVectorsTest, DESVectorsAndSavedSchedules) {
    struct Vector {
        std::string_view key, plain, cipher;
    };
    const Vector vectors[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"}, // "Now is t"
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"}, // a weak key
    };
    for (const Vector& v : vectors) {
        std::vector<std::uint8_t> key = FromHex(v.key);
        std::vector<std::uint8_t> plain = FromHex(v.plain);
        std::uint8_t out[8];
        // deskey builds a schedule for EN0 (encrypt) or DE1 (decrypt) that des then uses without a
        // key argument, so each deskey must come before its des call.
        deskey(key.data(), EN0);
        des(plain.data(), out);
        EXPECT_EQ(Hex(out), v.cipher) << v.key;
        std::vector<std::uint8_t> cipher = FromHex(v.cipher);
        deskey(key.data(), DE1);
        des(cipher.data(), out);
        EXPECT_EQ(Hex(out), v.plain) << v.key;
    }

    // A saved schedule comes back after another one was built.
    std::vector<std::uint8_t> first = FromHex("0123456789ABCDEF");
    std::vector<std::uint8_t> second = FromHex("133457799BBCDFF1");
    std::vector<std::uint8_t> plain = FromHex("4E6F772069732074");
    // cpkey copies the current schedule into saved, and usekey restores it over the DE1 schedule
    // built in between, so des encrypts with the first key again.
    DESKeySchedule saved;
    deskey(first.data(), EN0);
    cpkey(&saved);
    deskey(second.data(), DE1);
    usekey(&saved);
    std::uint8_t out[8];
    des(plain.data(), out);
    EXPECT_EQ(Hex(out), "3FA40E8A984D4815");
}

// Result yields five words, each printed as eight lowercase hex digits into 41 bytes. Each write's
// terminator is overwritten by the next word's first digit, leaving one at the end.
std::string Digest(SHA1& sha) {
    std::uint32_t words[5];
    if (!sha.Result(words))
        return "<failed>";
    char text[41];
    for (int i = 0; i < 5; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", words[i]);
    return text;
}

TEST(CipherVectorsTest, SHA1Vectors) {
    struct Vector {
        std::string message;
        std::string digest;
    };
    const Vector vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    SHA1 sha;
    for (const Vector& v : vectors) {
        // One object is reused, with Reset before each message; the string operator and
        // byte-by-byte Input must give the same digest.
        sha.Reset();
        sha << v.message;
        EXPECT_EQ(Digest(sha), v.digest) << v.message;
        sha.Reset();
        for (char c : v.message)
            sha.Input(static_cast<std::uint8_t>(c));
        EXPECT_EQ(Digest(sha), v.digest) << v.message;
    }
    sha.Reset();
    // A thousand 1000-byte pieces make one million 'a's in total.
    const std::string thousand(1000, 'a');
    for (int i = 0; i < 1000; ++i)
        sha.Input(thousand.data(), thousand.size());
    EXPECT_EQ(Digest(sha), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    // A second Result call on the same object returns the same digest.
    EXPECT_EQ(Digest(sha), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"); // Result repeats
}

// Input after Result makes the next Result fail; Reset clears that state.
TEST(CipherVectorsTest, SHA1InputAfterResultIsCorruption) {
    SHA1 sha;
    sha << "abc";
    EXPECT_EQ(Digest(sha), "a9993e364706816aba3e25717850c26c9cd0d89d");
    sha << "d";
    EXPECT_EQ(Digest(sha), "<failed>");
    sha.Reset();
    sha << "abc";
    EXPECT_EQ(Digest(sha), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

} // namespace
