// Asset bundles of 10 MB: loading each compression (read, decompress, every asset read), and
// writing the transfer (LZMA) and run-time (LZ4) forms, and the recompression between them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/asset_bundle.h"
#include "engine/asset_bundle_writer.h"
#include "engine/log.h"

namespace {

// Times loading, writing and recompressing one generated set of assets. The benchmarks share two
// objects that are built on first use: the writer holding the assets, and a temporary folder with
// that content saved in three compressions. The load and recompress benchmarks read those files,
// while the write benchmarks build the bundle in memory. Rates are counted in uncompressed bytes,
// so the results of the different compressions compare directly.
constexpr size_t kAssets = 100;
constexpr size_t kAssetSize = 100 * 1024;  // 100 x 100 KiB, about 10 MB

// Half script-like text, half noisy binary (as texture data is), so neither compressor is flattered.
const engine::AssetBundleWriter& Writer() {
  // The lambda runs once, at the first call. The seed is fixed, so every run packs the same bytes
  // and sizes can be compared between runs.
  static engine::AssetBundleWriter w = [] {
    engine::AssetBundleWriter w("bench.assetbundle");
    std::mt19937 rng(1);
    for (size_t i = 0; i < kAssets; ++i) {
      std::string bytes;
      bytes.reserve(kAssetSize);
      if (i % 2 == 0) {
        while (bytes.size() < kAssetSize)
          bytes += "local value_" + std::to_string(rng() % 5000) + " = UI.Find(\"panel/" + std::to_string(rng() % 300) + "\")\n";
      } else {
        while (bytes.size() < kAssetSize) bytes.push_back(static_cast<char>((rng() % 64) + (bytes.size() % 7)));
      }
      // The text loop stops only after passing kAssetSize, so the last line is cut here to make
      // each asset exactly 102,400 bytes.
      bytes.resize(kAssetSize);
      w.AddText("asset_" + std::to_string(i), std::move(bytes));
    }
    return w;
  }();
  return w;
}

size_t FileSize(const std::string& path) {
  // With the error code a missing file gives size 0 instead of an exception.
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<size_t>(n);
}

struct Files {
  std::filesystem::path dir;
  std::string none, lzma, lz4;
  Files() {
    engine::Log::SetSink([](engine::LogType, const std::string&) {});
    std::string tmpl = (std::filesystem::temp_directory_path() / "qrva-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own mutable
    // buffer.
    if (mkdtemp(tmpl.data())) dir = tmpl;
    none = (dir / "none.assetbundle").string();
    lzma = (dir / "lzma.assetbundle").string();
    lz4 = (dir / "lz4.assetbundle").string();
    Writer().WriteFile(none, engine::BuildCompression::Uncompressed());
    Writer().WriteFile(lzma, engine::BuildCompression::LZMA());
    Writer().WriteFile(lz4, engine::BuildCompression::LZ4Runtime());
  }
  ~Files() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Files& GetFiles() {
  static Files f;
  return f;
}

void Load(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto b = engine::AssetBundle::LoadFromFile(path);
    if (!b) {
      state.SkipWithError("load failed");
      // Leaving here matters: the next lines would dereference the null bundle.
      return;
    }
    benchmark::DoNotOptimize(b->LoadAllAssets().size());
    // Unloading inside the loop makes the next pass start again from the file.
    b->Unload(true);
  }
  // 100 x 102,400 = 10,240,000 bytes a pass, whatever the file's size on disk; file_MB below shows
  // that size against 10.24.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssets * kAssetSize));
  state.counters["file_MB"] = static_cast<double>(FileSize(path)) / 1e6;
}

void BM_LoadUncompressed(benchmark::State& state) { Load(state, GetFiles().none); }
void BM_LoadTransferLZMA(benchmark::State& state) { Load(state, GetFiles().lzma); }
void BM_LoadRuntimeLZ4(benchmark::State& state) { Load(state, GetFiles().lz4); }

void Write(benchmark::State& state, const engine::BuildCompression& c) {
  size_t out = 0;
  for (auto _ : state) {
    auto file = Writer().Build(c);
    out = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssets * kAssetSize));
  state.counters["file_MB"] = static_cast<double>(out) / 1e6;
}

void BM_WriteTransferLZMA(benchmark::State& state) { Write(state, engine::BuildCompression::LZMA()); }
void BM_WriteRuntimeLZ4(benchmark::State& state) { Write(state, engine::BuildCompression::LZ4Runtime()); }

void BM_RecompressLZMAToLZ4(benchmark::State& state) {
  // This first GetFiles() call writes the three files before the loop starts, so that work is not
  // timed.
  auto out = (GetFiles().dir / "recompressed.assetbundle").string();
  for (auto _ : state) {
    if (engine::AssetBundle::Recompress(GetFiles().lzma, out, engine::BuildCompression::LZ4Runtime()) !=
        engine::AssetBundleLoadResult::Success) {
      state.SkipWithError("recompression failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssets * kAssetSize));
}

BENCHMARK(BM_LoadUncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTransferLZMA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRuntimeLZ4)->Unit(benchmark::kMillisecond);
// Iterations(2) fixes the number of passes, where the library would otherwise repeat until its
// minimum time is reached.
BENCHMARK(BM_WriteTransferLZMA)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteRuntimeLZ4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecompressLZMAToLZ4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
