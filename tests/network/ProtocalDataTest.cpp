/*
 * Checks the packet format of ProtocalData in both directions, and the pool its records come from.
 * Expected bytes come from NetTest::Packet, which builds them independently of the code under
 * test. Feed puts raw bytes into a CBytesBuffer, and Drain reads records from it until no whole
 * packet is left, as a receiver has to do with a stream. Records from VX_Acquire must go back with
 * VX_Release after their contents are copied.
 */
#include "network/ProtocalData.h"

#include <gtest/gtest.h>

#include <vector>

#include "NetTestSupport.h"
#include "core/TestSupport.h"

namespace Varnix {
namespace {

using NetTest::Packet;

void Feed(CBytesBuffer& buffer, const std::string& bytes) {
    // Cutting at the first or last byte gives an empty piece, which isn't written at all.
    if (!bytes.empty()) buffer.VX_write(std::string_view(bytes));
}

std::string Body(ProtocalData& p) {
    auto parts = p.BodyBuffer()->Peek(0, p.BodyBuffer()->DataSize());
    std::string s(parts[0].begin(), parts[0].end());
    s.append(parts[1].begin(), parts[1].end());
    return s;
}

struct Parsed {
    int32_t id;
    int16_t ret;
    int32_t cor;
    std::string body;
    bool operator==(const Parsed&) const = default;
};

// Stops when less than a header is left, or when VX_Read fails because the body isn't complete.
// The record is released in that case too, and the bytes stay in the buffer for the next call.
std::vector<Parsed> Drain(CBytesBuffer& buffer) {
    std::vector<Parsed> out;
    while (buffer.DataSize() >= ProtocalData::HEAD_SIZE) {
        ProtocalData* p = ProtocalData::VX_Acquire();
        if (!p->VX_Read(&buffer)) {
            p->VX_Release();
            break;
        }
        out.push_back({p->id, p->retCode, p->corCode, Body(*p)});
        p->VX_Release();
    }
    return out;
}

TEST(ProtocalDataTest, WritesTheHeartbeatAndAPacketByteForByte) {
    ProtocalData beat;
    beat.id = 10001000;
    CBytesBuffer raw(16);
    ASSERT_TRUE(beat.VX_Write(&raw));
    // All fields are big-endian: magic, then the id 10001000 as 00 98 9A 68, then 2 bytes of
    // return code, 4 of cor code and 4 of body size, 18 in all.
    const uint8_t expected[18] = {0xC0, 0x07, 0x43, 0x45, 0x00, 0x98, 0x9A, 0x68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto span = raw.Buffer();
    ASSERT_EQ(raw.DataSize(), 18);
    EXPECT_TRUE(std::equal(expected, expected + 18, span.begin()));

    ProtocalData login;
    login.VX_SetID(-2);
    login.VX_SetCorCode(7);
    const uint8_t body[] = {'a', 'b', 'c', 'd'};
    // The length counts, not the array: with 3 of 4 bytes taken, "d" must not appear in the
    // packet.
    ASSERT_TRUE(login.VX_SetBodyBuffer(body, 3));
    EXPECT_FALSE(login.VX_SetBodyBuffer(static_cast<const uint8_t*>(nullptr), 3));
    EXPECT_FALSE(login.VX_Write(nullptr));
    CBytesBuffer out;
    login.VX_Write(&out);
    EXPECT_EQ(login.size, 3);
    auto bytes = out.Buffer();
    // The id -2 is written as its 32-bit pattern, 0xFFFFFFFE.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + out.DataSize()), Packet(0xFFFFFFFE, 0, 7, "abc"));
}

// Three packets, as one stream, cut in two at every byte, and also fed a byte at a time:
// each arrives once, whole and in order, and nothing is consumed before it is complete.
TEST(ProtocalDataTest, PacketsSplitAtAnyByteOrJoinedArriveWholeAndInOrder) {
    std::string body300(300, 'x');
    // The values run from 0 to 255 and then from 0 to 43, so zero bytes and bytes above 127 must
    // pass through unchanged.
    for (size_t i = 0; i < body300.size(); ++i) body300[i] = static_cast<char>(i);
    // 18 + 23 + 318 = 359 bytes, which makes 360 cuts. The codes are read back as signed: 0xFFFF
    // gives -1 and 0x80000000 gives INT32_MIN.
    std::string stream = Packet(1, 0, 10, "") + Packet(2, 0xFFFF, 0x80000000u, "hello") + Packet(3, 5, 30, body300);
    std::vector<Parsed> expected = {{1, 0, 10, ""}, {2, -1, INT32_MIN, "hello"}, {3, 5, 30, body300}};

    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        CBytesBuffer buffer(256);
        Feed(buffer, stream.substr(0, cut));
        std::vector<Parsed> got = Drain(buffer);
        Feed(buffer, stream.substr(cut));
        for (Parsed& p : Drain(buffer)) got.push_back(p);
        ASSERT_EQ(got, expected) << "cut at " << cut;
        EXPECT_EQ(buffer.DataSize(), 0);
    }

    CBytesBuffer trickle(256);
    std::vector<Parsed> got;
    for (char c : stream) {
        Feed(trickle, std::string(1, c));
        for (Parsed& p : Drain(trickle)) got.push_back(p);
    }
    EXPECT_EQ(got, expected);
}

TEST(ProtocalDataTest, SizeFieldsThatCannotBeTrusted) {
    // Top bit set: an empty body, 18 bytes consumed, the next header read.
    std::string negative = Packet(4, 0, 0, "");
    // The size field begins at offset 14, after 4 + 4 + 2 + 4 bytes. Its top bit makes the size
    // negative when read as signed.
    negative[14] = static_cast<char>(0x80);
    CBytesBuffer buffer;
    Feed(buffer, negative + Packet(5, 0, 0, "ok"));
    std::vector<Parsed> got = Drain(buffer);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Parsed{4, 0, 0, ""}));
    EXPECT_EQ(got[1], (Parsed{5, 0, 0, "ok"}));

    // A claimed body of 4 GiB - 1 with nothing behind it: the record waits without
    // allocating anything for it, and the buffer is left as it was.
    std::string huge = Packet(6, 0, 0, "");
    // Sets the whole size field to 0x7F7F7F7F, or 2139062143, which is still positive as a signed
    // number.
    huge[14] = huge[15] = huge[16] = huge[17] = static_cast<char>(0x7F);
    CBytesBuffer pending;
    Feed(pending, huge + "abc");
    ProtocalData record;
    EXPECT_FALSE(record.VX_Read(&pending));
    // The 18 header bytes and "abc" are all still there.
    EXPECT_EQ(pending.DataSize(), 21);
    EXPECT_EQ(record.BodyBuffer()->Length(), CBytesBuffer::MAX_INCREASE_SIZE);
}

TEST(ProtocalDataTest, BadMagicEmptiesTheBufferAndShortInputWarns) {
    Debugger::IsActive = true;
    // The log outlives a single test, so errors are counted from here.
    int errors = Support::TagCount("Error");
    CBytesBuffer buffer;
    Feed(buffer, Packet(1, 0, 0, "x", 0x12345678) + Packet(2, 0, 0, "lost"));
    ProtocalData record;
    EXPECT_FALSE(record.VX_Read(&buffer));
    // The second packet is valid but is dropped too: after a wrong magic, the whole buffer is
    // cleared.
    EXPECT_EQ(buffer.DataSize(), 0);
    EXPECT_EQ(Support::TagCount("Error"), errors + 1);
    EXPECT_NE(Support::TagText("Error").find("discard package: magic<305419896> | MAGIC<3221701445>,RawBuffer Clear"),
              std::string::npos);

    // Five bytes are less than a header. Unlike a bad magic, this keeps them, since the rest may
    // still come.
    Feed(buffer, "short");
    EXPECT_FALSE(record.VX_Read(&buffer));
    EXPECT_EQ(buffer.DataSize(), 5);
    EXPECT_NE(Support::TagText("Warn").find("NetPacket Buffer Size[5] not Long enought to read"), std::string::npos);
    Debugger::IsActive = false;
}

TEST(ProtocalDataTest, ThePoolReusesRecordsAndKeepsAtMost512) {
    ProtocalData* a = ProtocalData::VX_Acquire();
    a->id = 9;
    a->BodyBuffer()->VX_write(std::string_view("body"));
    a->VX_Release();
    a->VX_Release();  // a second release is ignored: the record is in the pool once
    int idle = ProtocalData::StaticBufferCount();
    ProtocalData* b = ProtocalData::VX_Acquire();
    // The record released last is handed out first, and it comes back cleared.
    EXPECT_EQ(b, a);
    EXPECT_FALSE(b->isReleased);
    EXPECT_EQ(b->id, 0);
    EXPECT_EQ(b->BodyBuffer()->DataSize(), 0);
    EXPECT_EQ(ProtocalData::StaticBufferCount(), idle - 1);
    b->VX_Release();

    std::vector<ProtocalData*> many;
    // All 600 are held at once, so the releases overfill the pool whatever it held before, and
    // only POOL_SIZE records stay.
    for (int i = 0; i < 600; ++i) many.push_back(ProtocalData::VX_Acquire());
    for (ProtocalData* p : many) p->VX_Release();
    EXPECT_EQ(ProtocalData::StaticBufferCount(), ProtocalData::POOL_SIZE);
}

}  // namespace
}  // namespace Varnix
