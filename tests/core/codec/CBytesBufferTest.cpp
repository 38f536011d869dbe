/*
 * Tests a byte queue kept in a ring that grows by doubling. Writes append at the end, reads and
 * pops take from the front, and packing cuts the storage to the bytes held. The first tests pin
 * return values, limits and storage sizes one by one, with Data showing the contents. The last one
 * runs a long random mix of the same operations beside a std::deque, which catches errors that
 * depend on where the data lies in the ring.
 */
#include "core/codec/CBytesBuffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace Varnix {
namespace {

// Copies the held bytes in queue order. It reads from index 0, so it relies on Buffer handing the
// data over unwrapped, even when the ring had wrapped.
Bytes Data(CBytesBuffer& b) {
    auto storage = b.Buffer();
    return Bytes(storage.begin(), storage.begin() + b.DataSize());
}

TEST(CBytesBufferTest, StorageDoublesFrom1024AndOnlyPackShrinksIt) {
    CBytesBuffer b;
    EXPECT_EQ(b.Length(), 1024);
    Bytes big(1500, 7);
    EXPECT_EQ(b.VX_write(&big, 1500), 1500);
    EXPECT_EQ(b.Length(), 2048);
    EXPECT_EQ(b.DataSize(), 1500);
    Bytes more(600, 8);
    b.VX_write(&more, 600);
    // 1500 + 600 = 2100 bytes no longer fit in 2048, so the storage doubles once more.
    EXPECT_EQ(b.Length(), 4096);
    EXPECT_EQ(b.FreeLen(), 4096 - 2100);

    std::optional<Bytes> out;
    b.VX_read(out, 2000);
    EXPECT_EQ(b.Length(), 4096) << "reads never shrink the storage";
    // 2100 - 2000 leaves 100 bytes, and packing makes the storage exactly that long.
    b.VX_pack();
    EXPECT_EQ(b.Length(), 100);
    EXPECT_EQ(b.FreeLen(), 0);
    EXPECT_EQ(Data(b), Bytes(100, 8));

    b.VX_clear();
    b.VX_pack();
    EXPECT_EQ(b.Length(), 0);
    // Doubling cannot grow a storage of 0, so the first write after such a pack starts again at
    // 1024.
    b.VX_write(uint8_t{5});
    EXPECT_EQ(b.Length(), 1024);
    EXPECT_EQ(b.DataSize(), 1);

    // A size of zero or less falls back to the default of 1024.
    EXPECT_EQ(CBytesBuffer(0).Length(), 1024);
    EXPECT_EQ(CBytesBuffer(-3).Length(), 1024);
    EXPECT_EQ(CBytesBuffer(256).Length(), 256);
}

TEST(CBytesBufferTest, ReadsOfAnEmptyBufferGiveNeutralValues) {
    CBytesBuffer b;
    uint8_t v = 9;
    EXPECT_EQ(b.VX_read(v), -1);
    // A failed read still overwrites its target: the byte becomes 0, and the optional below loses
    // its old value.
    EXPECT_EQ(v, 0);
    std::optional<Bytes> out = Bytes{1};
    EXPECT_EQ(b.VX_read(out, 4), -1);
    EXPECT_FALSE(out);
    EXPECT_FALSE(b.VX_getRawData());

    b.VX_write("abc");
    // Asking for 0 bytes counts as a failed read even though three are held.
    EXPECT_EQ(b.VX_read(out, 0), -1);
    EXPECT_FALSE(out);
    // Asking for too many gives what is there. The result is 0 for success, not the number of
    // bytes.
    EXPECT_EQ(b.VX_read(out, 10), 0);
    EXPECT_EQ(out, (Bytes{'a', 'b', 'c'}));
}

TEST(CBytesBufferTest, WritesOfArraysAndTexts) {
    CBytesBuffer b;
    Bytes a{1, 2, 3, 4};
    // A null source or a count of zero or less writes nothing and returns 0; only a count beyond
    // the array's end throws.
    EXPECT_EQ(b.VX_write(nullptr, 3), 0);
    EXPECT_EQ(b.VX_write(&a, 0), 0);
    EXPECT_EQ(b.VX_write(&a, -1), 0);
    EXPECT_EQ(b.VX_write(&a, 2), 2);
    EXPECT_THROW(b.VX_write(&a, 5), CBytesError);
    EXPECT_EQ(b.VX_write(""), 0);
    // The result counts UTF-8 bytes, not characters: this single letter gives 2.
    EXPECT_EQ(b.VX_write("\xC3\xA9"), 2);
    EXPECT_EQ(Data(b), (Bytes{1, 2, 0xC3, 0xA9}));
}

TEST(CBytesBufferTest, PopBytesAndReverse) {
    struct Case {
        int held, pop, result, left;
    };
    // The result is the number of bytes dropped, capped at what is held (10 asked, 4 dropped), or
    // -1 for a count that is not positive.
    for (Case c : {Case{4, 0, -1, 4}, Case{4, -2, -1, 4}, Case{4, 10, 4, 0}, Case{4, 4, 4, 0}, Case{4, 1, 1, 3}}) {
        CBytesBuffer b;
        Bytes a{1, 2, 3, 4};
        b.VX_write(&a, c.held);
        EXPECT_EQ(b.VX_popBytes(c.pop), c.result) << c.pop;
        EXPECT_EQ(b.DataSize(), c.left) << c.pop;
    }

    CBytesBuffer b;
    Bytes a{0, 1, 2, 3, 4};
    b.VX_write(&a, 5);
    // Moves the start of the data off index 0, so the reversal must cover the held bytes only and
    // not bring back the popped 0.
    b.VX_popBytes(1);
    b.VX_reverse();
    EXPECT_EQ(Data(b), (Bytes{4, 3, 2, 1}));
}

// Peek sees the held bytes across the ring's wrap and moves nothing.
TEST(CBytesBufferTest, PeekReadsAcrossTheWrapWithoutMovingTheData) {
    CBytesBuffer b(8);
    Bytes a{0, 1, 2, 3, 4, 5, 6, 7};
    b.VX_write(&a, 6);
    b.VX_popBytes(5);   // the data starts at storage index 5
    // One byte is left, so six more make 7 and fit in 8 without growth, which is what forces the
    // wrap.
    b.VX_write(&a, 6);  // and wraps: 5 | 0 1 2 3 4 5
    // Skips the leading 5. Bytes 0 and 1 lie at indexes 6 and 7, 2 and 3 at indexes 0 and 1, hence
    // two parts.
    auto parts = b.Peek(1, 4);
    Bytes seen(parts[0].begin(), parts[0].end());
    seen.insert(seen.end(), parts[1].begin(), parts[1].end());
    EXPECT_EQ(seen, (Bytes{0, 1, 2, 3}));
    EXPECT_FALSE(parts[1].empty());
    auto past = b.Peek(5, 100);  // clamped to what is held
    EXPECT_EQ(past[0].size() + past[1].size(), 2u);
    // An offset equal to the seven bytes held gives an empty part, not an error.
    EXPECT_EQ(b.Peek(7, 1)[0].size(), 0u);
    EXPECT_EQ(Data(b), (Bytes{5, 0, 1, 2, 3, 4, 5}));
}

TEST(CBytesBufferTest, CopyTakesTheOthersDataAndStorageSize) {
    CBytesBuffer src(16);
    Bytes a{1, 2, 3, 4, 5};
    src.VX_write(&a, 5);
    src.VX_popBytes(2);

    CBytesBuffer dst;
    dst.VX_write("old");
    // Copying replaces "old" instead of appending to it, and takes over the storage size of 16 in
    // place of 1024.
    EXPECT_EQ(dst.VX_write(&src), 3);
    EXPECT_EQ(dst.Length(), 16);
    EXPECT_EQ(dst.FreeLen(), 13);
    EXPECT_EQ(Data(dst), (Bytes{3, 4, 5}));
    dst.VX_write(uint8_t{6});
    EXPECT_EQ(src.DataSize(), 3) << "the copy is independent";

    CBytesBuffer copy(&src);
    EXPECT_EQ(Data(copy), (Bytes{3, 4, 5}));
    try {
        // The cast selects the overload that takes a buffer.
        dst.VX_write(static_cast<const CBytesBuffer*>(nullptr));
        FAIL();
    } catch (const CBytesError& e) {
        EXPECT_STREQ(e.what(), "Parameter in Constructor is Null");
    }
    EXPECT_THROW(CBytesBuffer(static_cast<const CBytesBuffer*>(nullptr)), CBytesError);
}

// Against a plain queue, under a long random mix of operations: the data, and the storage
// size the growth rule gives, must agree at every step, whatever the internal layout.
TEST(CBytesBufferTest, BehavesAsAQueueWhateverTheMixOfOperations) {
    // The fixed seed repeats the same sequence on each run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(1234);
    CBytesBuffer b(64);
    std::deque<uint8_t> model;
    int modelLen = 64;
    // Counts through the byte values and wraps after 255, so lost or swapped bytes show up in the
    // comparisons.
    uint8_t next = 0;
    for (int step = 0; step < 20000; ++step) {
        int op = static_cast<int>(rng() % 100);
        int n = static_cast<int>(rng() % 40);
        if (op < 45) {
            Bytes w(static_cast<size_t>(n));
            for (auto& x : w) x = next++;
            b.VX_write(&w, n);
            // Mirrors the growth rule: with 64 long and 50 held, a write of 20 finds 14 free and
            // doubles to 128. A write of nothing must not grow, not even from 0.
            if (n > 0)
                while (modelLen - static_cast<int>(model.size()) < n) modelLen = modelLen == 0 ? 1024 : modelLen * 2;
            model.insert(model.end(), w.begin(), w.end());
        } else if (op < 80) {
            std::optional<Bytes> out;
            b.VX_read(out, n);
            int k = std::min<int>(n, static_cast<int>(model.size()));
            if (n <= 0 || model.empty()) {
                ASSERT_FALSE(out);
            } else {
                ASSERT_TRUE(out);
                ASSERT_EQ(*out, Bytes(model.begin(), model.begin() + k)) << step;
                model.erase(model.begin(), model.begin() + k);
            }
        } else if (op < 88) {
            b.VX_popBytes(n);
            if (n > 0) model.erase(model.begin(), model.begin() + std::min<int>(n, static_cast<int>(model.size())));
        } else if (op < 93) {
            ASSERT_EQ(Data(b), Bytes(model.begin(), model.end())) << step;
        } else if (op < 96) {
            b.VX_reverse();
            std::reverse(model.begin(), model.end());
        } else if (op < 97) {
            b.VX_pack();
            if (modelLen != static_cast<int>(model.size())) modelLen = static_cast<int>(model.size());
        } else {
            // A round trip through a copy must keep both data and storage size, so the model stays
            // as it is.
            CBytesBuffer copy(&b);
            b.VX_write(&copy);
        }
        ASSERT_EQ(b.DataSize(), static_cast<int>(model.size())) << step;
        ASSERT_EQ(b.Length(), modelLen) << step;
    }
}

}  // namespace
}  // namespace Varnix
