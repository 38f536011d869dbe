/*
 * Tests how numbers, texts, booleans, sizes and raw bytes are laid out in a CBytesBuffer and read
 * back. Reading consumes the buffer, so the tests that check both directions copy it first,
 * compare the drained bytes of one with the expected wire form and decode the other. Hand-made
 * wire bytes, put in with Holding, cover input that is cut short or that the writers would not
 * produce. Texts and booleans build on the tagged number, so its rules carry over to them.
 */
#include "core/codec/CBytesConvert.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Varnix {
namespace {

using C = CBytesConvert;

// Takes everything out and leaves the buffer empty, so a test can go on writing to it. An empty
// buffer gives no value, which becomes an empty array here.
Bytes Drain(CBytesBuffer& b) { return b.VX_getRawData().value_or(Bytes{}); }

CBytesBuffer Holding(const Bytes& bytes) {
    CBytesBuffer b;
    b.VX_write(&bytes, static_cast<int>(bytes.size()));
    return b;
}

// Values up to 121 are a single byte. From 122, which is 0x7A and thus the first tag itself, a tag
// comes first: 0x7A for one byte, 0x7B for two, 0x7C for four and 0x7D for eight, high byte first.
// The largest value of a signed width already takes the next form: 32766 fits in two bytes, 32767
// uses four.
TEST(CBytesConvertTest, TaggedNumbersOnTheWire) {
    struct Case {
        uint64_t value;
        Bytes wire;
        int result;
    };
    const Case cases[] = {
        {0, {0x00}, 1},
        {121, {0x79}, 1},
        {122, {0x7A, 0x7A}, 2},
        {127, {0x7A, 0x7F}, 2},
        {128, {0x7B, 0x00, 0x80}, 2},
        {32766, {0x7B, 0x7F, 0xFE}, 2},
        {32767, {0x7C, 0x00, 0x00, 0x7F, 0xFF}, 4},
        {2147483646, {0x7C, 0x7F, 0xFF, 0xFF, 0xFE}, 4},
        {2147483647, {0x7D, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, 8},
        {static_cast<uint64_t>(-1), {0x7D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 8},
    };
    for (const Case& c : cases) {
        CBytesBuffer b;
        // The result is not always the length on the wire: 128 takes three bytes and returns 2,
        // while 122 takes two and returns 2.
        EXPECT_EQ(C::VX_writenumber(&b, c.value), c.result) << c.value;
        CBytesBuffer copy(&b);
        EXPECT_EQ(Drain(b), c.wire) << c.value;
        EXPECT_EQ(C::VX_readnumber(&copy), static_cast<int64_t>(c.value)) << c.value;
        EXPECT_EQ(copy.DataSize(), 0);
    }
}

TEST(CBytesConvertTest, TaggedNumbersReadBackSignedIncludingNegatives) {
    for (int64_t v : {int64_t{-1}, int64_t{-128}, int64_t{-40000}, std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::max()}) {
        CBytesBuffer b;
        // The cast sets the high bits of a negative number, so even -1 takes the eight-byte form.
        C::VX_writenumber(&b, static_cast<uint64_t>(v));
        EXPECT_EQ(C::VX_readnumber(&b), v);
    }
    CBytesBuffer big;
    C::VX_writenumber(&big, uint64_t{1} << 63);
    EXPECT_LT(C::VX_readnumber(&big), 0) << "2^63 and above read back negative";

    struct Case {
        Bytes wire;
        int64_t value;
    };
    // Bytes without a tag and payloads are read as signed: 0xFF is -1, and 0x7B 0xFF 0xFE is -2.
    // 0x7E is no tag and reads as plain 126. An empty buffer, or the tag 0x7A with nothing behind
    // it, gives 0 instead of an error.
    const Case reads[] = {
        {{}, 0}, {{0xFF}, -1}, {{0x80}, -128}, {{0x7E}, 126}, {{0x7A, 0xFF}, -1}, {{0x7A}, 0}, {{0x7B, 0xFF, 0xFE}, -2},
    };
    for (const Case& c : reads) {
        CBytesBuffer b = Holding(c.wire);
        EXPECT_EQ(C::VX_readnumber(&b), c.value);
    }
}

TEST(CBytesConvertTest, NumbersCutShortAreErrorsAndConsumeWhatWasThere) {
    // Each row is one byte short of what its tag calls for: 1 of 2, 3 of 4 and 7 of 8.
    for (const Bytes& wire : {Bytes{0x7B, 0x01}, Bytes{0x7C, 0, 0, 0}, Bytes{0x7D, 1, 2, 3, 4, 5, 6, 7}}) {
        CBytesBuffer b = Holding(wire);
        EXPECT_THROW(C::VX_readnumber(&b), CBytesError);
        // The bytes that were there are gone after the error, so a caller cannot add the rest and
        // read again.
        EXPECT_EQ(b.DataSize(), 0);
    }
    CBytesBuffer one = Holding({0x01});
    EXPECT_THROW(C::VX_readuint16(&one), CBytesError);
    EXPECT_EQ(one.DataSize(), 0);
    CBytesBuffer three = Holding({1, 2, 3});
    EXPECT_THROW(C::VX_readuint32(&three), CBytesError);
    EXPECT_EQ(three.DataSize(), 0);
    CBytesBuffer empty;
    // Empty is an error for this width, whereas a single byte from an empty buffer reads as 0.
    EXPECT_THROW(C::VX_readuint64(&empty), CBytesError);
}

TEST(CBytesConvertTest, FixedWidthIntegersAreBigEndian) {
    CBytesBuffer b;
    EXPECT_EQ(C::VX_writeuint32(&b, 258), 4);
    // Values too large for the width keep their low bits: 70000 is 0x11170 and leaves 0x1170, and
    // 0x1FF leaves 0xFF.
    EXPECT_EQ(C::VX_writeuint16(&b, 70000), 2);
    EXPECT_EQ(C::VX_writeuint8(&b, 0x1FF), 1);
    // 64-bit values go in and come out as decimal text; this one is the largest. No value at all
    // is written as zero.
    EXPECT_EQ(C::writeuint64(&b, "18446744073709551615"), 8);
    EXPECT_EQ(C::writeuint64(&b, std::nullopt), 8);
    CBytesBuffer copy(&b);
    EXPECT_EQ(Drain(b), (Bytes{0,    0,    1,    2, 0x11, 0x70, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0, 0,    0,    0,    0,    0,    0,    0}));
    EXPECT_EQ(C::VX_readuint32(&copy), 258u);
    EXPECT_EQ(C::VX_readuint16(&copy), 0x1170);
    EXPECT_EQ(C::VX_readuint8(&copy), 0xFF);
    EXPECT_EQ(C::VX_readuint64(&copy), "18446744073709551615");
    EXPECT_EQ(C::VX_readuint64(&copy), "0");
    EXPECT_EQ(C::VX_readuint8(&copy), 0) << "an empty buffer reads 0";

    CBytesBuffer w;
    // Spaces around the digits are accepted, and the text read back has none.
    C::writeuint64(&w, " 258 ");
    EXPECT_EQ(C::VX_readuint64(&w), "258");
    // The last text is 2^64, one above the range. A rejected text must leave no partial bytes
    // behind.
    for (const char* bad : {"", "abc", "-1", "12x", "18446744073709551616"}) {
        EXPECT_THROW(C::writeuint64(&w, bad), CBytesError) << bad;
        EXPECT_EQ(w.DataSize(), 0) << bad;
    }
}

TEST(CBytesConvertTest, StringsCarryATaggedLength) {
    CBytesBuffer b;
    // The result counts the bytes of the text only; the length prefix, here a single 0x00, is left
    // out.
    EXPECT_EQ(C::VX_writestring(&b, ""), 0);
    EXPECT_EQ(C::VX_writestring(&b, "abc"), 3);
    EXPECT_EQ(Drain(b), (Bytes{0x00, 0x03, 'a', 'b', 'c'}));

    std::string long300(300, 'x');
    EXPECT_EQ(C::VX_writestring(&b, long300), 300);
    Bytes wire = Drain(b);
    ASSERT_EQ(wire.size(), 303u);
    // 300 is 0x012C and above 127, so the length needs the 0x7B form: 3 + 300 = 303 bytes.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 3), (Bytes{0x7B, 0x01, 0x2C}));

    std::string text = "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C";
    C::VX_writestring(&b, text);
    // Two texts stand back to back, so the first read must stop exactly at its length for the
    // second to decode.
    C::VX_writestring(&b, long300);
    EXPECT_EQ(C::VX_readstring(&b), text);
    EXPECT_EQ(C::VX_readstring(&b), long300);
    EXPECT_EQ(C::VX_readstring(&b), "") << "empty buffer";
}

// The length is only an upper limit on what is taken, and bytes that are not valid UTF-8 become
// U+FFFD. The last field is what remains for the next read: a length of 3 takes 'a', 0xE4 and 0xB8
// and leaves 0x96 behind.
TEST(CBytesConvertTest, StringLengthsFromThePeerAreNotTrusted) {
    struct Case {
        Bytes wire;
        std::string text;
        int left;
    };
    const Case cases[] = {
        {{0x05, 'a', 'b'}, "ab", 0},
        {{0x00, 'a'}, "", 1},
        // A length of 2^31 - 1 with two bytes behind it: the two bytes, nothing allocated for the rest.
        {{0x7C, 0x7F, 0xFF, 0xFF, 0xFF, 'o', 'k'}, "ok", 0},
        // A negative length (all 64 bits set) reads as the empty text.
        {{0x7D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'z'}, "", 1},
        // A length that cuts a three-byte character: what is there becomes U+FFFD.
        {{0x03, 'a', 0xE4, 0xB8, 0x96}, "a\xEF\xBF\xBD", 1},
        {{0x02, 0xFF, 'b'},
         "\xEF\xBF\xBD"
         "b",
         0},
    };
    for (const Case& c : cases) {
        CBytesBuffer b = Holding(c.wire);
        EXPECT_EQ(C::VX_readstring(&b), c.text);
        EXPECT_EQ(b.DataSize(), c.left);
    }
}

TEST(CBytesConvertTest, BooleansAreTaggedNumbers) {
    CBytesBuffer b;
    EXPECT_EQ(C::VX_writeboolean(&b, true), 1);
    C::VX_writeboolean(&b, false);
    EXPECT_EQ(Drain(b), (Bytes{0x01, 0x00}));
    struct Case {
        Bytes wire;
        bool value;
    };
    // The reader accepts more than the 0 and 1 that are written: 0xFF is -1 and counts as true.
    // The long row is 2^32, whose low half is zero, so it reads as false.
    const Case cases[] = {{{0x01}, true},
                          {{0x00}, false},
                          {{0xFF}, true},
                          {{0x7C, 0, 0, 0, 0}, false},
                          {{0x7D, 0, 0, 0, 1, 0, 0, 0, 0}, false},  // only the low 32 bits count
                          {{}, false}};
    for (const Case& c : cases) {
        CBytesBuffer r = Holding(c.wire);
        EXPECT_EQ(C::VX_readboolean(&r), c.value);
    }
}

// Sizes up to 254 are one byte. 0xFF announces two bytes, low byte first, and 0xFF 0xFF in those
// announces four more. That is why 65535 needs the long form, while 300, or 0x012C, is 0xFF 0x2C
// 0x01.
TEST(CBytesConvertTest, SizePrefixIsLittleEndianAndEscapedWith255) {
    struct Case {
        int size;
        Bytes wire;
    };
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65534, {0xFF, 0xFE, 0xFF}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
        {std::numeric_limits<int>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        CBytesBuffer b;
        // Unlike the tagged number, the result here is the full length on the wire, escapes
        // included.
        EXPECT_EQ(C::VX_writesize(&b, c.size), static_cast<int>(c.wire.size())) << c.size;
        EXPECT_EQ(C::VX_getSize(c.size), c.wire) << c.size;
        CBytesBuffer copy(&b);
        EXPECT_EQ(Drain(b), c.wire) << c.size;
        EXPECT_EQ(C::VX_readsize(&copy), c.size) << c.size;
    }
    CBytesBuffer neg;
    EXPECT_EQ(C::VX_writesize(&neg, -1), 1);
    EXPECT_EQ(Drain(neg), Bytes{0xFF});
    EXPECT_FALSE(C::VX_getSize(-1));

    CBytesBuffer empty;
    EXPECT_EQ(C::VX_readsize(&empty), 0);
    // The escape calls for two bytes and only one follows, which is an error; a wholly empty
    // buffer just reads as size 0.
    CBytesBuffer cut = Holding({0xFF, 0x01});
    EXPECT_THROW(C::VX_readsize(&cut), CBytesError);
}

TEST(CBytesConvertTest, RawBytes) {
    CBytesBuffer b;
    Bytes five{1, 2, 3, 4, 5};
    C::VX_writebytes(&b, &five);
    EXPECT_EQ(C::VX_get_buffer_size(&b), 5);
    // A request for 0 bytes gives no value rather than an empty array, and takes nothing.
    EXPECT_FALSE(C::VX_readbytes(&b, 0));
    EXPECT_EQ(C::VX_readbytes(&b, 2), (Bytes{1, 2}));
    EXPECT_EQ(C::VX_readFixedbytes(&b, 1), (Bytes{3, 4, 5})) << "size does not limit it";
    // The read before emptied the buffer, so both calls now give no value and do not throw.
    EXPECT_FALSE(C::VX_readbytes(&b, 3));
    EXPECT_FALSE(C::VX_readFixedbytes(&b, 3));
    EXPECT_THROW(C::VX_writebytes(&b, nullptr), CBytesError);
}

TEST(CBytesConvertTest, AMissingBufferIsAnErrorNeverACrash) {
    struct Case {
        std::function<void()> call;
        // A null text marks calls for which only the error type matters. The exact messages differ
        // between functions, "read" in some and "reading" in others, and are compared word for
        // word.
        const char* text;  // null: any text
    };
    const Case cases[] = {
        {[] { C::VX_readuint8(nullptr); }, "read buffer is null"},
        {[] { C::VX_readsize(nullptr); }, "read buffer is null"},
        {[] { C::VX_writeuint8(nullptr, 1); }, "writing buffer is null"},
        {[] { C::VX_writestring(nullptr, "a"); }, "writing buffer is null"},
        {[] { C::VX_writesize(nullptr, 1); }, "writing buffer is null"},
        {[] { C::VX_readstring(nullptr); }, "reading buffer is null"},
        {[] { C::VX_readboolean(nullptr); }, "reading buffer is null"},
        {[] { C::VX_readuint16(nullptr); }, nullptr},
        {[] { C::VX_writeuint16(nullptr, 1); }, nullptr},
        {[] { C::VX_readuint32(nullptr); }, nullptr},
        {[] { C::VX_writeuint32(nullptr, 1); }, nullptr},
        {[] { C::VX_readuint64(nullptr); }, nullptr},
        {[] { C::writeuint64(nullptr, "1"); }, nullptr},
        {[] { C::VX_readnumber(nullptr); }, nullptr},
        {[] { C::VX_writenumber(nullptr, 1); }, nullptr},
        {[] { C::VX_writeboolean(nullptr, true); }, nullptr},
        {[] {
             // A real array, so that the missing buffer is the only thing wrong with the call.
             Bytes a{1};
             C::VX_writebytes(nullptr, &a);
         },
         nullptr},
        {[] { C::VX_readbytes(nullptr, 1); }, nullptr},
        {[] { C::VX_readFixedbytes(nullptr, 1); }, nullptr},
        {[] { C::VX_get_buffer_size(nullptr); }, nullptr},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Records the failure without leaving the loop, so the remaining calls are still
            // tried.
            ADD_FAILURE() << "no error" << (c.text ? c.text : "");
        } catch (const CBytesError& e) {
            if (c.text) {
                EXPECT_STREQ(e.what(), c.text);
            }
        }
    }
}

}  // namespace
}  // namespace Varnix
