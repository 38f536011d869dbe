/*
 * Checks the package format from both sides: PackageWriter builds packages, and
 * PackageFormat::ReadIndex or a full Package load reads them back. SampleWriter gives the sound
 * package which the tests read, scramble, cut short or flip bits in. MemoryStream feeds damaged
 * bytes straight to the reader, while the scrambling test goes through real files in the fixture's
 * temporary directory. Refusals are checked by their reason, so that a package turned down on
 * other grounds does not pass.
 */
#include "engine/assets/PackageFormat.h"

#include <gtest/gtest.h>

#include <random>

#include "AssetTestSupport.h"
#include "engine/assets/Asset.h"
#include "engine/assets/PackageStream.h"

namespace Pellor {
namespace {

using AssetTest::Bytes;

// A stream over bytes in memory, so that damaged packages need no files.
class MemoryStream : public PackageStream {
public:
    explicit MemoryStream(std::vector<uint8_t> b) : m_Bytes(std::move(b)) {}
    size_t Read(uint64_t offset, std::span<uint8_t> out) override {
        // The offset has to be checked first: past the end, the subtraction below would wrap round
        // to a huge count. A closed stream reads as 0 bytes, the same as one at its end.
        if (!m_Open || offset >= m_Bytes.size()) return 0;
        size_t n = std::min<size_t>(out.size(), m_Bytes.size() - offset);
        std::copy_n(m_Bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
        return n;
    }
    uint64_t Size() const override { return m_Bytes.size(); }
    // Only the flag changes. The bytes stay, so Size still answers after closing.
    void Close() override { m_Open = false; }
    bool isOpen() const override { return m_Open; }
    const std::string& label() const override { return m_Label; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_Open = true;
    std::string m_Label = "memory";
};

PackageWriter SampleWriter() {
    PackageWriter w("hero");
    w.AddDependency("common");
    w.AddDependency("fx");
    w.AddDependency("common");  // repeats are ignored
    w.AddAsset("hero@body", AssetKind::Bytes, Bytes("body bytes"));
    w.AddAsset("hero", AssetKind::Template, Bytes(R"({"name": "hero"})"));
    w.AddAsset("hero@stats", AssetKind::Data, Bytes(R"({"type": "BytesAsset"})"));
    return w;
}

class PackageFormatTest : public AssetTest::Fixture {};

TEST_F(PackageFormatTest, IndexReadsBackWhatTheWriterWrote) {
    PackageWriter w = SampleWriter();
    // The refused second "hero" must not replace the first: the index below still has three
    // entries.
    EXPECT_FALSE(w.AddAsset("hero", AssetKind::Bytes, {}));  // a name is added once
    EXPECT_FALSE(w.AddAsset("", AssetKind::Bytes, {}));
    MemoryStream s(w.Build());
    PackageIndex index;
    std::string error;
    ASSERT_TRUE(PackageFormat::ReadIndex(s, index, error)) << error;
    EXPECT_EQ(index.name, "hero");
    EXPECT_EQ(index.dependencies, (std::vector<std::string>{"common", "fx"}));
    ASSERT_EQ(index.entries.size(), 3u);
    const PackageEntry* body = index.Find("hero@body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->kind, AssetKind::Bytes);
    // "body bytes" is 10 characters long.
    EXPECT_EQ(body->size, 10u);
    EXPECT_EQ(index.Find("hero@stats")->kind, AssetKind::Data);
    // Only the whole name matches. Both of these are beginnings of names that do exist, which a
    // prefix search would wrongly find.
    EXPECT_EQ(index.Find("hero@"), nullptr);
    EXPECT_EQ(index.Find("her"), nullptr);
}

// Equal bytes for equal content mean that packages can be compared or cached by content; the order
// of AddAsset calls and a second Build must leave no trace.
TEST_F(PackageFormatTest, SameInputGivesSameBytesWhateverTheOrderOfAssets) {
    PackageWriter a("p"), b("p");
    a.AddAsset("x", AssetKind::Bytes, Bytes("1"));
    a.AddAsset("y", AssetKind::Bytes, Bytes("2"));
    b.AddAsset("y", AssetKind::Bytes, Bytes("2"));
    b.AddAsset("x", AssetKind::Bytes, Bytes("1"));
    EXPECT_EQ(a.Build(), b.Build());
    EXPECT_EQ(a.Build(), a.Build());
    std::string first = Write(a, "a.pkg"), second = Write(b, "b.pkg");
    EXPECT_EQ(TestSupport::ReadFile(first), TestSupport::ReadFile(second));
    // No temporary file may remain beside the finished package.
    EXPECT_FALSE(std::filesystem::exists(first + ".tmp"));
}

TEST_F(PackageFormatTest, RefusesPackagesThatAreNotWhole) {
    std::vector<uint8_t> good = SampleWriter().Build();
    // Changes one byte in a fresh copy, so the cases do not add up and `good` stays whole.
    auto with = [&](size_t at, uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    // One byte more and one byte less are both refused: the file's size has to match exactly what
    // the package says of itself.
    auto padded = good;
    padded.push_back(0);
    auto shortened = good;
    shortened.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "shorter than the header"},
        {"text", Bytes("hello, this is not a package at all"), "wrong magic"},
        {"version", with(4, 9), "version 9"},
        {"index checksum", with(PackageFormat::kHeaderSize + 2, 'X'), "checksum"},
        {"one byte short", shortened, "truncated"},
        {"one byte more", padded, "truncated or padded"},
        {"index larger than the file", with(11, 0x7F), "truncated"},
    };
    for (const Case& c : cases) {
        MemoryStream s(c.bytes);
        PackageIndex index;
        std::string error;
        EXPECT_FALSE(PackageFormat::ReadIndex(s, index, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(PackageFormatTest, ScrambledStreamUnscramblesAtAnyOffset) {
    std::vector<uint8_t> plain = SampleWriter().Build();
    const int32_t key = 0x1234, ofs = 77;
    std::vector<uint8_t> scrambled = plain;
    // Scramble works in place, so `plain` is kept apart to compare with.
    ScrambledPackageStream::Scramble(scrambled, key, ofs);
    EXPECT_NE(scrambled, plain);
    TestSupport::WriteFile(temp.path() / "s.pkg", std::string(scrambled.begin(), scrambled.end()));

    auto s = ScrambledPackageStream::Open(temp / "s.pkg", key, ofs);
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> part(5);
    // Reading begins in the middle, so the stream cannot depend on having delivered the bytes
    // before.
    ASSERT_EQ(s->Read(30, part), 5u);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), plain.begin() + 30));
    std::vector<uint8_t> tail(100);
    EXPECT_EQ(s->Read(plain.size() - 3, tail), 3u);  // short at the end

    auto pkg = Package::LoadFromStream(s);
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->LoadAsset<BytesAsset>("hero@body")->text(), "body bytes");

    // The mask: offset's low byte, and the key's complement's low byte for a key not 0.
    struct {
        // The two parts are joined by XOR: key 0x12 has the complement's low byte 0xED, and 0xED ^
        // 0x34 = 0xD9. Key 0 has to be the exception, since its complement would give 0xFF and
        // change plain files.
        int32_t key, ofs;
        uint8_t mask;
    } masks[] = {{0, 0, 0x00},    {0, 0x1FF, 0xFF}, {0x00FF, 0, 0x00},
                 {0x0F, 0, 0xF0}, {-1, 3, 0x03},    {0x12, 0x34, 0xED ^ 0x34}};
    for (const auto& m : masks) EXPECT_EQ(ScrambledPackageStream::Mask(m.key, m.ofs), m.mask) << m.key << " " << m.ofs;

    // Key and offset 0 deliver the file unchanged: plain files read through the same class.
    TestSupport::WriteFile(temp.path() / "p.pkg", std::string(plain.begin(), plain.end()));
    auto p = ScrambledPackageStream::Open(temp / "p.pkg", 0, 0);
    std::vector<uint8_t> all(plain.size());
    ASSERT_EQ(p->Read(0, all), plain.size());
    EXPECT_EQ(all, plain);
}

// Every prefix and many random byte flips of a real package, through the whole load:
// each is refused or loads, and nothing crashes or allocates beyond the file's size.
TEST_F(PackageFormatTest, DamagedPackagesAreRefusedNeverCrash) {
    std::vector<uint8_t> good = SampleWriter().Build();
    int refused = 0, loaded = 0;
    auto tryLoad = [&](std::vector<uint8_t> bytes) {
        auto pkg = Package::LoadFromStream(std::make_shared<MemoryStream>(std::move(bytes)));
        if (!pkg) {
            ++refused;
            return;
        }
        ++loaded;
        // The result is dropped on purpose. A damaged asset may come back null; what counts is
        // that the attempt returns.
        for (const std::string& n : pkg->GetAllAssetNames()) (void)pkg->LoadAsset(n);
    };
    for (size_t n = 0; n < good.size(); ++n) tryLoad(std::vector<uint8_t>(good.begin(), good.begin() + n));
    EXPECT_EQ(refused, static_cast<int>(good.size()));  // every proper prefix

    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int i = 0; i < 3000; ++i) {
        auto b = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        // One flip changes a single bit. The right side of ^= is evaluated first, so the bit is
        // drawn before the position. Two flips can hit the same bit and cancel out, which leaves a
        // whole package that may load.
        for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        tryLoad(std::move(b));
    }
    // Flips in the header or the index are caught by the index's checksum, flips in the
    // data by the asset's: the asset is refused, the package still opens.
    EXPECT_GT(loaded, 0);
    // The prefixes alone account for good.size() refusals, so more than that proves some flips
    // were refused too.
    EXPECT_GT(refused, static_cast<int>(good.size()));
    Scene::Get().FlushDestroyed();
}

}  // namespace
}  // namespace Pellor
