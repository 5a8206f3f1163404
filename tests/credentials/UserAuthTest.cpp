// The sealed credential record, opened here as the controller opens it: the
// outer block with the master key (version, I), the inner block with the
// message key it carries, the plain record checked against its SHA-1 digest.
#include "credentials/UserAuth.h"
#include "credentials/ClientID.h"
#include "credentials/SHA1.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The record must open with the master key the controller holds; no
// deployment key file may stand in for it here.
const bool kNoKeyFile = setenv("KWO_KEY_FILE", "/nonexistent/vexta-test/keys.conf", 1) == 0;

// Passed to RunCipher as eight 32-bit words for the outer block, just as messageKey is passed for
// the inner one.
constexpr std::uint32_t kMasterKey[8] = {0x4E21, 0x07C3, 0x5AB9, 0x2F64,
                                         0x0D18, 0x6C7E, 0x3391, 0x58A2};

// Reads four bytes as one big-endian word, so bytes 00 00 00 31 give 49. The first byte is widened
// to uint32 before its shift by 24, so that shift is done on an unsigned type.
std::uint32_t Word(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

// Holds every part of a sealed record as Open decodes it. Open fills the fields in order and stops
// at the first check that fails, so after a failure only the fields before that point hold decoded
// values.
struct Opened {
    std::size_t textLength = 0;
    std::size_t outerSize = 0;
    std::uint32_t outerVersion = 0;
    std::uint32_t innerSize = 0;
    std::uint32_t messageKey[8] = {};
    std::uint32_t recordSize = 0;
    std::vector<std::uint8_t> record;
    bool digestMatches = false;
    bool innerTailZero = false;
    bool outerTailZero = false;
    // Fields of the plain record.
    std::uint32_t version = 0, u = 0, p = 0, d = 0, domainType = 0;
    // The 16 bytes at record offsets 20 to 35. User, password and domain follow them in that
    // order, with no terminators.
    std::vector<std::uint8_t> clientID;
    std::string user, password, domain;
};

::testing::AssertionResult Open(const char* text, Opened& o) {
    // A null text fails here instead of reaching strlen.
    if (!text)
        return ::testing::AssertionFailure() << "no text";
    o.textLength = std::strlen(text);
    // The whole text must consist of Base64 letters and padding only, so a line break or a
    // trailing newline in the output fails the test.
    if (std::strspn(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
        o.textLength)
        return ::testing::AssertionFailure() << "not plain Base64: " << text;

    std::uint8_t* sealed = nullptr;
    std::size_t sealedSize = 0;
    if (DecodePrintable(text, o.textLength, &sealed, &sealedSize) != 0)
        return ::testing::AssertionFailure() << "Base64";
    // The decoded bytes are deciphered into a buffer of the same size, so the outer layout checked
    // below is measured on sealedSize.
    std::vector<std::uint8_t> outer(sealedSize);
    int rc = RunCipher(1, kMasterKey, sealed, sealedSize, outer.data());
    // Freed before rc is looked at, so the decoded buffer is released on the failing path too.
    free(sealed);
    if (rc != 0)
        return ::testing::AssertionFailure() << "outer block of " << sealedSize << " bytes";
    o.outerSize = outer.size();
    o.outerVersion = Word(&outer[0]);
    o.innerSize = Word(&outer[4]);
    if (o.innerSize + 48 != outer.size())
        return ::testing::AssertionFailure() << "I = " << o.innerSize << ", O = " << outer.size();
    for (int i = 0; i < 8; ++i)
        o.messageKey[i] = Word(&outer[8 + 4 * i]);
    o.outerTailZero = std::all_of(outer.end() - 8, outer.end(), [](auto b) { return b == 0; });

    std::vector<std::uint8_t> inner(o.innerSize);
    // The inner block starts at offset 40, right after the header and the key, and is opened with
    // the key just read from the outer block.
    if (RunCipher(1, o.messageKey, &outer[40], o.innerSize, inner.data()) != 0)
        return ::testing::AssertionFailure() << "inner block";
    o.recordSize = Word(&inner[0]);
    if (o.recordSize + 24 > o.innerSize)
        return ::testing::AssertionFailure() << "S = " << o.recordSize;
    o.record.assign(&inner[4], &inner[4] + o.recordSize);
    SHA1 sha;
    sha.Input(o.record);
    std::uint32_t digest[5];
    sha.Result(digest);
    // The digest stored after the record is compared word by word with a fresh SHA-1 of the record
    // bytes. Any word that differs clears the flag.
    o.digestMatches = true;
    for (int i = 0; i < 5; ++i)
        o.digestMatches &= Word(&inner[4 + o.recordSize + 4 * i]) == digest[i];
    // Everything after the size word, the record and the digest is padding. With S = 49 and I = 80
    // that is bytes 73 to 79.
    o.innerTailZero =
        std::all_of(inner.begin() + 24 + o.recordSize, inner.end(), [](auto b) { return b == 0; });

    const std::uint8_t* r = o.record.data();
    // The five header words and the 16-byte client ID take 36 bytes, the least a record can have.
    if (o.recordSize < 36)
        return ::testing::AssertionFailure() << "short record";
    o.version = Word(r);
    o.u = Word(r + 4);
    o.p = Word(r + 8);
    o.d = Word(r + 12);
    o.domainType = Word(r + 16);
    o.clientID.assign(r + 20, r + 36);
    // The first term is widened to size_t, so U + P + D is summed in size_t rather than in 32
    // bits.
    if (36 + std::size_t{o.u} + o.p + o.d != o.recordSize)
        return ::testing::AssertionFailure() << "U + P + D";
    o.user.assign(reinterpret_cast<const char*>(r + 36), o.u);
    o.password.assign(reinterpret_cast<const char*>(r + 36 + o.u), o.p);
    o.domain.assign(reinterpret_cast<const char*>(r + 36 + o.u + o.p), o.d);
    return ::testing::AssertionSuccess();
}

// The expected sizes follow I = floor((S + 24) / 16) * 16 + 16 and O = I + 48, with 4 Base64
// characters per 3 bytes. S = 49 gives 73, then I = 80, O = 128 and 172 characters; S = 36 gives
// 60, then 64, 112 and 152. Since the domain is not packed, S is 36 plus the lengths of user and
// password.
TEST(UserAuthTest, SealedRecordOpensForEachSizeCase) {
    ASSERT_TRUE(kNoKeyFile);
    struct Case {
        const char* user;
        const char* password;
        std::uint32_t s, i, o;
        std::size_t text;
    };
    const Case cases[] = {
        {"alice", "pass1234", 49, 80, 128, 172},
        {"ab", "cd", 40, 80, 128, 172}, // S + 24 a multiple of 16 still gets 16 more
        {"", "ignored", 36, 64, 112, 152},
        {"a user", "", 42, 80, 128, 172},
    };
    // The record's client ID must start with the first six of these bytes and be zero from byte 10
    // on; bytes 6 to 9 are not checked.
    std::uint8_t mac[kMACAddressLength];
    goGetMACAddress(mac);
    for (const Case& c : cases) {
        char* text = nullptr;
        ASSERT_EQ(AUTH_packAndEncrypt(c.user, c.password, "domain", 2, 7, &text), 0) << c.user;
        Opened o;
        ASSERT_TRUE(Open(text, o)) << c.user;
        // AUTH_freeBuffer takes the pointer's address and is expected to set the pointer back to
        // null.
        AUTH_freeBuffer(&text);
        EXPECT_EQ(text, nullptr);

        EXPECT_EQ(o.recordSize, c.s) << c.user;
        EXPECT_EQ(o.innerSize, c.i) << c.user;
        EXPECT_EQ(o.outerSize, c.o) << c.user;
        EXPECT_EQ(o.textLength, c.text) << c.user;
        EXPECT_EQ(o.outerVersion, 1u);
        EXPECT_TRUE(o.digestMatches);
        EXPECT_TRUE(o.innerTailZero);
        EXPECT_TRUE(o.outerTailZero);
        EXPECT_EQ(o.version, 1u);
        EXPECT_EQ(o.domainType, 2u);
        EXPECT_EQ(o.user, c.user);
        // When the user is empty the password is dropped as well, which is why the third case has
        // S = 36.
        EXPECT_EQ(o.password, *c.user ? c.password : "");
        EXPECT_EQ(o.domain, ""); // the domain is never packed
        EXPECT_TRUE(std::equal(mac, mac + 6, o.clientID.begin()));
        EXPECT_TRUE(
            std::all_of(o.clientID.begin() + 10, o.clientID.end(), [](auto b) { return b == 0; }));
        // Word 1 of the message key is expected to be the process id, and word 7 to repeat word 0.
        // The other words are not checked here.
        EXPECT_EQ(o.messageKey[1], static_cast<std::uint32_t>(getpid()));
        EXPECT_EQ(o.messageKey[7], o.messageKey[0]);
    }
}

// Each case is sealed with the domain type given, yet the record must say 2 every time. For type 3
// both texts come out empty, and a null user or password empties both. Texts longer than 255 bytes
// are cut to 255, and multi-byte UTF-8 passes through byte for byte.
TEST(UserAuthTest, TextsAreTakenOnlyForDomainType2AndCutAt255) {
    struct Case {
        const char* user;
        const char* password;
        UAL_DomainType type;
        std::string expectUser, expectPassword;
    };
    const std::string longText(300, 'L');
    const Case cases[] = {
        {"bob", "pw", 3, "", ""},
        {"bob", nullptr, 2, "", ""},
        {nullptr, "pw", 2, "", ""},
        {longText.c_str(), longText.c_str(), 2, longText.substr(0, 255), longText.substr(0, 255)},
        {"\xc3\xa9t\xc3\xa9", "p\xc3\xa4ss", 2, "\xc3\xa9t\xc3\xa9", "p\xc3\xa4ss"},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        ASSERT_EQ(AUTH_packAndEncrypt(c.user, c.password, nullptr, c.type, 0, &text), 0);
        Opened o;
        ASSERT_TRUE(Open(text, o));
        AUTH_freeBuffer(&text);
        EXPECT_EQ(o.user, c.expectUser);
        EXPECT_EQ(o.password, c.expectPassword);
        EXPECT_EQ(o.domainType, 2u);
        EXPECT_TRUE(o.digestMatches);
    }
    // Freeing a null buffer, or passing no pointer at all, must both be accepted. A missing
    // out-pointer makes packing fail with -1.
    char* none = nullptr;
    AUTH_freeBuffer(&none);
    AUTH_freeBuffer(nullptr);
    EXPECT_EQ(AUTH_packAndEncrypt("a", "b", nullptr, 2, 0, nullptr), -1);
}

// Sealing the same inputs twice must give different texts and different message keys.
TEST(UserAuthTest, EveryRecordHasItsOwnMessageKey) {
    char* first = nullptr;
    char* second = nullptr;
    ASSERT_EQ(AUTH_packAndEncrypt("alice", "pass1234", "", 2, 0, &first), 0);
    ASSERT_EQ(AUTH_packAndEncrypt("alice", "pass1234", "", 2, 0, &second), 0);
    Opened a, b;
    ASSERT_TRUE(Open(first, a));
    ASSERT_TRUE(Open(second, b));
    EXPECT_STRNE(first, second);
    EXPECT_FALSE(std::equal(a.messageKey, a.messageKey + 8, b.messageKey));
    AUTH_freeBuffer(&first);
    AUTH_freeBuffer(&second);
}

// Unlike AUTH_packAndEncrypt, this entry keeps the domain and domain type it is given and takes
// the client ID from the caller. It writes 16 zero bytes when that ID is null, and its text is
// released with free.
TEST(UserAuthTest, PackAndEncryptWithGivenClientID) {
    const std::uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    char* text = nullptr;
    ASSERT_EQ(UAL_PackAndEncrypt("u", "p", "dom", 5, id, &text), 0);
    Opened o;
    ASSERT_TRUE(Open(text, o));
    free(text);
    EXPECT_EQ(o.domain, "dom");
    EXPECT_EQ(o.domainType, 5u);
    EXPECT_EQ(o.clientID, std::vector<std::uint8_t>(id, id + 16));

    ASSERT_EQ(UAL_PackAndEncrypt("u", "p", nullptr, 2, nullptr, &text), 0);
    ASSERT_TRUE(Open(text, o));
    free(text);
    EXPECT_EQ(o.clientID, std::vector<std::uint8_t>(16, 0));

    // text is preset to a non-null value, so the check below shows that the failing call clears
    // it.
    text = reinterpret_cast<char*>(1);
    EXPECT_EQ(UAL_PackAndEncrypt(nullptr, "p", "", 2, id, &text), -1);
    EXPECT_EQ(text, nullptr);
}

// The plain record before sealing: five big-endian words (version 1, U = 3, P = 4, D = 2, domain
// type 2), then the 16 client ID bytes, then usr, pwd! and dm with no terminators, 45 bytes in
// all.
TEST(UserAuthTest, PackData1Layout) {
    const std::uint8_t id[16] = {0xAA, 0xBB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11};
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(PackData1("usr", "pwd!", "dm", 2, id, &data, &size), 0);
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 4, 0,    0,   0,   2,   0,   0,   0,   2,   0xAA, 0xBB, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 'u', 's', 'r', 'p', 'w', 'd', '!', 'd',  'm'};
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), expected);
    free(data);
    // A null password fails with -1 and leaves the data pointer null.
    EXPECT_EQ(PackData1("u", nullptr, "", 2, id, &data, &size), -1);
    EXPECT_EQ(data, nullptr);
}

// Every length from 0 to 39 bytes is encoded and decoded back. The text has 4 characters per
// started group of 3 bytes, so 4 bytes give (4 + 2) / 3 * 4 = 8.
TEST(UserAuthTest, PrintableRoundTripAndBufferSizes) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 40; ++n) {
        char* text = nullptr;
        std::size_t textLength = 0;
        ASSERT_EQ(EncodePrintable(bytes.data(), bytes.size(), &text, &textLength), 0);
        EXPECT_EQ(textLength, (bytes.size() + 2) / 3 * 4);
        EXPECT_EQ(std::strlen(text), textLength);
        std::uint8_t* back = nullptr;
        std::size_t backLength = 0;
        ASSERT_EQ(DecodePrintable(text, textLength, &back, &backLength), 0);
        EXPECT_EQ(std::vector<std::uint8_t>(back, back + backLength), bytes);
        free(text);
        free(back);
        // The byte appended after each round is n * 53 + 7, kept to its low 8 bits.
        bytes.push_back(static_cast<std::uint8_t>(n * 53 + 7));
    }
    std::uint8_t* out = nullptr;
    std::size_t length = 0;
    // Null input fails with -1 in both directions.
    EXPECT_EQ(DecodePrintable(nullptr, 0, &out, &length), -1);
    EXPECT_EQ(EncodePrintable(nullptr, 3, reinterpret_cast<char**>(&out), &length), -1);
}

} // namespace
