// The frame splitter must cut a stream into the same frames however the stream is chunked into
// reads: the whole stream fed at once and the same bytes fed in random chunks give the same
// frames, command errors, stream error and kept bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/frame_splitter.h"

namespace {

struct Events : FrameSplitter::Listener {
  std::vector<std::string> log;
  void OnFrame(uint16_t cmd, std::span<const uint8_t> body) override {
    log.push_back("F" + std::to_string(cmd) + ":" + std::string(body.begin(), body.end()));
  }
  void OnErrorCmd(uint16_t cmd) override { log.push_back("E" + std::to_string(cmd)); }
};

struct Outcome {
  std::vector<std::string> events;
  std::string error;
  size_t pending = 0;
};

Outcome Run(const std::vector<uint8_t>& stream, const std::vector<size_t>& cuts, uint64_t max) {
  FrameSplitter s(max);
  Events e;
  Outcome o;
  size_t at = 0;
  try {
    for (size_t cut : cuts) {
      s.Feed(std::span<const uint8_t>(stream.data() + at, cut - at), e);
      at = cut;
    }
    s.Feed(std::span<const uint8_t>(stream.data() + at, stream.size() - at), e);
    o.pending = s.PendingBytes();
  } catch (const FrameSplitter::FrameError& err) {
    o.error = err.what();
  }
  o.events = std::move(e.log);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint64_t max = in.ConsumeIntegralInRange<uint64_t>(7, 4096);
  const uint32_t seed = in.ConsumeIntegral<uint32_t>();
  std::vector<uint8_t> stream = in.ConsumeRemainingBytes<uint8_t>();

  std::vector<size_t> cuts;
  uint32_t r = seed | 1;
  for (size_t at = 0; !stream.empty();) {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    at += 1 + r % 64;
    if (at >= stream.size()) break;
    cuts.push_back(at);
  }

  Outcome whole = Run(stream, {}, max);
  Outcome chunked = Run(stream, cuts, max);
  if (whole.events != chunked.events || whole.error != chunked.error || whole.pending != chunked.pending) std::abort();
  return 0;
}
