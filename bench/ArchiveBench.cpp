// The archive library against the standard tools on the same input: extracting 200 MB in
// 2,000 files (against `unzip` plus `sync`), and the size of a patch (against
// `zstd --patch-from` at the same level). Counters give the ratios; nothing asserts a time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "archive/NKCore.h"

namespace fs = std::filesystem;

namespace {

// The archive built here stays on disk between runs; only the extracted tree is removed.
const fs::path kRoot = fs::temp_directory_path() / "varnix-archive-bench";

// Game-like bytes: runs of repeated structure with noise, compressing about 3:1.
std::string Bytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    // In each 97 bytes the first 60 are letters from 'a' to 'm' chosen by position, and the other
    // 37 are random. The generator advances only for the random ones.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i % 97 < 60) ? 'a' + (i % 13) : rng() & 0xFF);
    return s;
}

// Builds the archive on the first call and returns the same path afterwards. A big.zip left by an
// earlier run is reused as it is, so a change to the contents below shows only once that file is
// deleted.
const fs::path& Archive() {
    static const fs::path zip = [] {
        fs::create_directories(kRoot);
        fs::path p = kRoot / "big.zip";
        if (fs::exists(p)) return p;
        std::mt19937 rng(3);
        int err = 0;
        zip_t* za = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        // libzip does not copy these buffers and reads them when zip_close writes the archive, so
        // they must live until then. The last argument 0 of zip_source_buffer leaves their
        // ownership here.
        std::vector<std::string> keep;
        keep.reserve(2000);
        for (int i = 0; i < 2000; ++i) {
            keep.push_back(Bytes(rng, 100 * 1024));
            zip_source_t* s = zip_source_buffer(za, keep.back().data(), keep.back().size(), 0);
            // Twenty folders of 100 files each: file 43 becomes BundleAssets/d3/f43.
            zip_file_add(za, ("BundleAssets/d" + std::to_string(i % 20) + "/f" + std::to_string(i)).c_str(), s, 0);
        }
        zip_close(za);
        return p;
    }();
    return zip;
}

// Measures elapsed time rather than processor time, since unzip works in a child process.
double Seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Extract200MBIn2000Files(benchmark::State& state) {
    const fs::path zip = Archive(), out = kRoot / "out";
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        // Both extractions start without an output folder, and the removals stay outside the timed
        // calls.
        fs::remove_all(out);
        ours = Seconds([&] { Varnix::NKCore::NKFileExtract(zip.c_str(), out.c_str(), nullptr, nullptr); });
        fs::remove_all(out);
        std::string cmd = "unzip -q -o " + zip.string() + " -d " + out.string() + " && sync";
        theirs = Seconds([&] { (void)std::system(cmd.c_str()); });
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["ours_s"] = ours;
    state.counters["unzip_sync_s"] = theirs;
    state.counters["ratio"] = ours / theirs;
    // Linux gives ru_maxrss in kilobytes. It is this process's peak since it started, so it
    // includes building the archive if this run did so, but not the unzip child.
    state.counters["max_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    fs::remove_all(out);
}
BENCHMARK(BM_Extract200MBIn2000Files)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PatchSizeAgainstZstdPatchFrom(benchmark::State& state) {
    std::mt19937 rng(5);
    std::string a = Bytes(rng, 4 << 20), b = a;
    // Each edit swaps 40 bytes for 60, so b ends 200 * 20 = 4000 bytes longer than a. Keeping 100
    // bytes clear of the end leaves room for the replaced span. At length 60 Bytes never reaches
    // its random part, so every insert is the same run of letters.
    for (int i = 0; i < 200; ++i) b.replace(rng() % (b.size() - 100), 40, Bytes(rng, 60));
    fs::create_directories(kRoot);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // diff reads it.
    std::ofstream(kRoot / "a", std::ios::binary) << a;
    std::ofstream(kRoot / "b", std::ios::binary) << b;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        Varnix::NKCore::NKFileDiff((kRoot / "a").c_str(), (kRoot / "b").c_str(), (kRoot / "p").c_str());
        std::string cmd = "zstd -q -f -19 --patch-from=" + (kRoot / "a").string() + " " + (kRoot / "b").string() +
                          " -o " + (kRoot / "z").string();
        (void)std::system(cmd.c_str());
        // The patch's own fixed header is left out, so the ratio compares the rest of the patch
        // with zstd's whole file.
        ours = static_cast<double>(fs::file_size(kRoot / "p") - Varnix::NKCore::kPatchHeaderSize);
        theirs = static_cast<double>(fs::file_size(kRoot / "z"));
    }
    state.counters["ours_bytes"] = ours;
    state.counters["zstd_bytes"] = theirs;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_PatchSizeAgainstZstdPatchFrom)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
