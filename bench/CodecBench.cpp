// Decoding a stream of mixed codec values must cost in proportion to its length: a read
// takes its bytes from the front without moving the rest. BM_DecodeMixed shows the rate
// at each size; BM_DecodeRatio shows what 1 MiB costs against 64 KiB (16 for a linear
// cost; a read that shifted the whole buffer would make it about 256).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "core/codec/CBytesConvert.h"

namespace {

using Varnix::CBytesBuffer;
using C = Varnix::CBytesConvert;

// One record of the kinds of value a packet body carries.
void WriteRecord(CBytesBuffer& b, int i) {
    C::VX_writenumber(&b, static_cast<uint64_t>(i % 100));
    C::VX_writenumber(&b, 1000 + static_cast<uint64_t>(i % 1000));
    C::VX_writenumber(&b, 100000 + static_cast<uint64_t>(i));
    C::VX_writenumber(&b, (uint64_t{1} << 40) + static_cast<uint64_t>(i));
    C::VX_writestring(&b, "player-name");
    C::VX_writeboolean(&b, (i & 1) != 0);
    C::VX_writeuint32(&b, static_cast<uint32_t>(i));
    C::VX_writeuint16(&b, static_cast<uint32_t>(i));
}

int64_t ReadRecord(CBytesBuffer& b) {
    int64_t sum = C::VX_readnumber(&b);
    sum += C::VX_readnumber(&b);
    sum += C::VX_readnumber(&b);
    sum += C::VX_readnumber(&b);
    sum += static_cast<int64_t>(C::VX_readstring(&b).size());
    sum += C::VX_readboolean(&b) ? 1 : 0;
    sum += C::VX_readuint32(&b);
    sum += C::VX_readuint16(&b);
    return sum;
}

struct Stream {
    CBytesBuffer bytes;
    int records = 0;
};

Stream MakeStream(int targetBytes) {
    Stream s;
    while (s.bytes.DataSize() < targetBytes) WriteRecord(s.bytes, s.records++);
    return s;
}

int64_t DecodeAll(const Stream& s) {
    CBytesBuffer b(&s.bytes);
    int64_t sum = 0;
    for (int i = 0; i < s.records; ++i) sum += ReadRecord(b);
    return sum;
}

void BM_DecodeMixed(benchmark::State& state) {
    Stream s = MakeStream(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeAll(s));
    state.SetBytesProcessed(state.iterations() * s.bytes.DataSize());
    state.counters["records"] = s.records;
}
BENCHMARK(BM_DecodeMixed)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

double BestSeconds(const Stream& s, int reps) {
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeAll(s));
        std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
        best = std::min(best, dt.count());
    }
    return best;
}

void BM_DecodeRatio(benchmark::State& state) {
    Stream small = MakeStream(64 << 10);
    Stream large = MakeStream(1 << 20);
    double ratio = 0;
    for (auto _ : state) ratio = BestSeconds(large, 5) / BestSeconds(small, 80);
    state.counters["ratio_1MiB_to_64KiB"] = ratio;
}
BENCHMARK(BM_DecodeRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
