// Asset-list reading against a bare simdjson parse of the same bytes, list writing against a JSON
// document's dump, and the file MD5 against a bare OpenSSL loop over the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <simdjson.h>
#include <unistd.h>

#include <memory>
#include <random>

#include "content/asset_update_info.h"
#include "content/md5_hex.h"
#include "engine/log.h"
#include <filesystem>
#include <fstream>

namespace {

// Measures reading and writing a 50,000-entry asset list and hashing a 100 MiB file, each beside a
// plain library version of the same job. The list text is generated once, by the serializer
// itself, and is both the parser's input and the length that the writers' output must match. The
// file is likewise created once, shared by both hash benchmarks and deleted at exit. Setup such as
// parsing the table to be written stays outside the timed loops.
const std::string& List50k() {
  static const std::string text = [] {
    VOVudu::Update::AssetInfoTable t;
    std::mt19937 rng(7);
    for (int i = 0; i < 50000; ++i) {
      std::string md5 = VOVudu::Update::Md5Hex(std::to_string(i));
      // The path carries the first six digits of the entry's MD5, and the size is a decimal string
      // from 0 to 4999999. Both come from fixed input, so the text is the same in every run.
      t.Add({"ui/prefabs/panel_" + std::to_string(i) + "_" + md5.substr(0, 6) + ".assetbundle", std::to_string(rng() % 5000000), md5});
    }
    return VOVudu::Update::SerializeAssetList(t);
  }();
  return text;
}

void BM_ParseAssetList(benchmark::State& state) {
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
  const std::string& text = List50k();
  for (auto _ : state) {
    auto table = VOVudu::Update::ParseAssetList(text);
    // A reader that gave up early would look fast.
    if (table.size() != 50000) state.SkipWithError("the list did not read whole");
    benchmark::DoNotOptimize(table.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  // The silent sink set above is global, so it is put back before other benchmarks run.
  engine::Log::ResetSink();
}
BENCHMARK(BM_ParseAssetList)->Unit(benchmark::kMillisecond);

// Writing a 50,000-entry list, and the yardstick: the same entries built as a JSON document and dumped.
void BM_SerializeAssetList(benchmark::State& state) {
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
  const auto table = VOVudu::Update::ParseAssetList(List50k());
  engine::Log::ResetSink();
  for (auto _ : state) {
    auto text = VOVudu::Update::SerializeAssetList(table);
    // The table was read from this same text, so writing it back must give the same length; a
    // dropped entry would show here.
    if (text.size() != List50k().size()) state.SkipWithError("wrong text");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 50000);
}
BENCHMARK(BM_SerializeAssetList)->Unit(benchmark::kMillisecond);

void BM_SerializeAssetListAsDocument(benchmark::State& state) {
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
  const auto table = VOVudu::Update::ParseAssetList(List50k());
  engine::Log::ResetSink();
  for (auto _ : state) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Each inner pair starts with a string, so the braces make an object, not an array.
    // ordered_json keeps the keys in the order given: Path, Size, Md5.
    for (const auto& info : table) list.push_back({{"Path", info.Path}, {"Size", info.Size}, {"Md5", info.Md5}});
    // Indent -1 gives the compact form, without which the length check below would fail. The
    // replace handler substitutes invalid UTF-8 where the default would throw.
    auto text = list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (text.size() != List50k().size()) state.SkipWithError("wrong text");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 50000);
}
BENCHMARK(BM_SerializeAssetListAsDocument)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes, copied to padded memory and parsed by a reused parser, as the reader
// does with its own.
void BM_SimdjsonParseOnly(benchmark::State& state) {
  const std::string& text = List50k();
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::padded_string padded(text);
    simdjson::dom::element doc;
    // doc points into the parser's own storage and is valid only until the next parse.
    auto err = parser.parse(padded).get(doc);
    benchmark::DoNotOptimize(err);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonParseOnly)->Unit(benchmark::kMillisecond);

struct BigFile {
  std::string dir;
  std::string path;
  ~BigFile() { std::filesystem::remove_all(dir); }
  BigFile() {
    dir = (std::filesystem::temp_directory_path() / "qrva-bench-XXXXXX").string();
    // There is nothing to measure without the folder, so the run stops here.
    if (!mkdtemp(dir.data())) std::abort();
    std::string data(100u << 20, '\0');
    std::mt19937_64 rng(1);
    // 104,857,600 bytes divide evenly by 8, so the 13,107,200 steps leave no unfilled tail.
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
      uint64_t v = rng();
      memcpy(&data[i], &v, 8);
    }
    path = dir + "/big.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anyone reads the file.
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
};

BigFile& File100M() {
  static BigFile f;
  return f;
}

void BM_Md5OfFile100M(benchmark::State& state) {
  auto& f = File100M();
  for (auto _ : state) benchmark::DoNotOptimize(VOVudu::Update::Md5OfFile(f.path));
  state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
}
BENCHMARK(BM_Md5OfFile100M)->Unit(benchmark::kMillisecond);

void BM_Md5OfFile100M_OpenSSL(benchmark::State& state) {
  auto& f = File100M();
  // One 1 MiB buffer serves all passes, so its allocation is not timed; full reads take the file
  // in 100 steps.
  std::unique_ptr<uint8_t[]> buf(new uint8_t[1 << 20]);
  for (auto _ : state) {
    int fd = ::open(f.path.c_str(), O_RDONLY);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    ssize_t n;
    while ((n = ::read(fd, buf.get(), 1 << 20)) > 0) EVP_DigestUpdate(ctx, buf.get(), static_cast<size_t>(n));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    // MD5 fills 16 bytes of the array, which is sized for the largest digest OpenSSL has.
    EVP_DigestFinal_ex(ctx, digest, &len);
    EVP_MD_CTX_free(ctx);
    ::close(fd);
    benchmark::DoNotOptimize(digest[0]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * (100 << 20));
}
BENCHMARK(BM_Md5OfFile100M_OpenSSL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
