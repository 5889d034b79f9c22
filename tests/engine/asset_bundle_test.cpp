/*
 * Builds bundles in memory or in temporary folders with AssetBundleWriter, then loads, unloads,
 * damages and recompresses them through AssetBundle. Loaded bundles sit in one registry keyed by
 * bundle name, which the tests share: a name must be unloaded before it can load again, and the
 * fixture empties the registry after each test. Async requests finish at frame boundaries, so
 * those tests run frames before they read a result. Expected content comes from rebuilding the
 * same fixed-seed sample, not from stored files.
 */
#include "engine/asset_bundle.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/asset_bundle_writer.h"
#include "engine/main_thread.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace {

using engine::Asset;
using engine::AssetBundle;
using engine::AssetBundleCompression;
using engine::AssetBundleLoadResult;
using engine::AssetBundleManifest;
using engine::AssetBundleWriter;
using engine::AssetType;
using engine::BuildCompression;
using engine::TemplateAsset;
using engine::TextAsset;
using qrva::test::TempDir;
using namespace std::chrono_literals;

BuildCompression SmallBlocks() {
  auto c = BuildCompression::LZ4Runtime();
  c.blockSize = 1024;  // several blocks even for small test bundles
  return c;
}

// One row of the table below; the name serves only to label failures.
struct Compression {
  const char* name;
  BuildCompression c;
};
// Tests that loop over this table cover each storage form. In the small-block row, block
// boundaries fall inside assets, for example within the 3000-byte blob.
const Compression kCompressions[] = {
    {"none", BuildCompression::Uncompressed()},
    {"lzma", BuildCompression::LZMA()},
    {"lz4", BuildCompression::LZ4Runtime()},
    {"lz4-small-blocks", SmallBlocks()},
};

// The same n and seed give the same bytes on each run, because the standard fixes the sequence of
// mt19937. Tests rely on this and call it again to get the expected content. The cast keeps the
// low 8 bits of each draw.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

// A small bundle with a compressible text, an incompressible blob and a template.
AssetBundleWriter SampleWriter(const std::string& name = "ui_login.assetbundle") {
  AssetBundleWriter w(name);
  std::string lua;
  // The text begins "local x0 = 0", "local x1 = 1", "local x2 = 4"; tests compare its first
  // characters, so a change here must be carried over to them.
  for (int i = 0; i < 200; ++i) lua += "local x" + std::to_string(i) + " = " + std::to_string(i * i) + "\n";
  w.AddText("main", lua);
  w.AddText("blob", RandomBytes(3000, 7));
  w.AddTemplate("LoginPanel", {{"name", "LoginPanel"}, {"children", nlohmann::json::array({{{"name", "Button"}}})}});
  // A zero-length asset shows that empty content is stored and found, not taken for a missing
  // asset.
  w.AddText("empty", "");
  return w;
}

class AssetBundleTest : public qrva::test::EngineTest {
 protected:
  // Bundles are unloaded before the base fixture is torn down. One left loaded could make a later
  // test fail, since many tests use the same default bundle name.
  void TearDown() override {
    AssetBundle::UnloadAllAssetBundles(true);
    EngineTest::TearDown();
  }
  // Only Error lines count, so a warning with the same words doesn't match; the part may stand
  // anywhere in the line.
  bool LoggedContaining(const std::string& part) const {
    for (auto& [type, line] : logged)
      if (type == engine::LogType::Error && line.find(part) != std::string::npos) return true;
    return false;
  }
  int Errors() const { return CountLogged(engine::LogType::Error); }
};

TEST_F(AssetBundleTest, RoundTripsInEveryCompression) {
  auto w = SampleWriter();
  for (auto& [cname, c] : kCompressions) {
    SCOPED_TRACE(cname);
    TempDir dir;
    auto path = (dir / "ui_login.assetbundle").string();
    ASSERT_TRUE(w.WriteFile(path, c));
    auto b = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetName(), "ui_login.assetbundle");
    EXPECT_EQ(b->compression(), c.compression);
    // Names come back in byte order, which puts the capital L before the small letters, and not in
    // the order they were added.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"LoginPanel", "blob", "empty", "main"}));
    auto main = b->LoadAsset<TextAsset>("main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->text().substr(0, 12), "local x0 = 0");
    EXPECT_EQ(b->LoadAsset<TextAsset>("blob")->bytes(), RandomBytes(3000, 7));
    EXPECT_EQ(b->LoadAsset<TextAsset>("empty")->bytes(), "");
    auto panel = b->LoadAsset<TemplateAsset>("LoginPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->description()["children"][0]["name"], "Button");
    // Each pass loads the same bundle name, so the next load would be refused if this one stayed.
    b->Unload(true);
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(AssetBundleTest, WritingIsReproducible) {
  // The two writers get the same assets in opposite order, so equal output shows that the order of
  // the Add calls doesn't reach the file.
  AssetBundleWriter a("b"), b("b");
  a.AddText("x", "1");
  a.AddText("y", "2");
  b.AddText("y", "2");
  b.AddText("x", "1");
  for (auto& [cname, c] : kCompressions) {
    EXPECT_EQ(a.Build(c), b.Build(c)) << cname;
  }
  EXPECT_NE(a.Build(BuildCompression::LZMA()), a.Build(BuildCompression::LZ4Runtime()));
  // Names clash without regard to case: "X" meets the "x" added above.
  EXPECT_THROW(a.AddText("X", "dup"), std::invalid_argument);
}

TEST_F(AssetBundleTest, TruncatedShiftedAndExtendedFilesFail) {
  auto w = SampleWriter();
  for (auto& [cname, c] : kCompressions) {
    SCOPED_TRACE(cname);
    std::string file = w.Build(c);
    // Tries each length from 0 to 64, which covers cuts at any point of the checksummed header,
    // then goes on in steps of 37 (101, 138 and so on) through the rest.
    for (size_t len = 0; len < file.size(); len += (len < 64 ? 1 : 37)) {
      EXPECT_FALSE(AssetBundle::LoadFromMemory(file.substr(0, len))) << "length " << len;
    }
    std::string shifted = file;
    // Each byte moves up by 3 modulo 256, so 0xfe becomes 0x01 and no byte of the file keeps its
    // value.
    for (auto& ch : shifted) ch = static_cast<char>(static_cast<uint8_t>(ch) + 3);
    EXPECT_FALSE(AssetBundle::LoadFromMemory(shifted));
    // One extra byte behind or in front of a whole file must be refused too, so the loader can't
    // just ignore surplus data.
    EXPECT_FALSE(AssetBundle::LoadFromMemory(file + '\0'));
    EXPECT_FALSE(AssetBundle::LoadFromMemory(std::string(1, 'x') + file));
  }
  EXPECT_TRUE(LoggedContaining("Unable to read AssetBundle from memory: "));
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, EveryChangedByteFailsOrChangesNothing) {
  auto w = SampleWriter();
  // Reads each asset from an intact bundle as the standard of comparison: text as raw bytes, the
  // template as dumped JSON. The lambda runs at once and unloads its bundle, because the damaged
  // copies below carry the same name.
  auto reference = [&] {
    std::map<std::string, std::string> m;
    auto b = AssetBundle::LoadFromMemory(w.Build(BuildCompression::Uncompressed()));
    for (auto& n : b->GetAllAssetNames()) {
      auto a = b->LoadAsset(n);
      if (auto t = std::dynamic_pointer_cast<TextAsset>(a)) m[n] = t->bytes();
      if (auto t = std::dynamic_pointer_cast<TemplateAsset>(a)) m[n] = t->description().dump();
    }
    b->Unload(true);
    return m;
  }();
  for (auto& [cname, c] : kCompressions) {
    SCOPED_TRACE(cname);
    std::string file = w.Build(c);
    int loaded = 0;
    for (size_t i = 0; i < file.size(); i += (i < 64 ? 1 : 5)) {
      std::string bad = file;
      // Flips a single bit. In an ASCII letter this only switches the case, as 'a' (0x61) becomes
      // 'A' (0x41), so damaged names and text can still look valid and have to be caught by other
      // means.
      bad[i] = static_cast<char>(bad[i] ^ 0x20);
      auto b = AssetBundle::LoadFromMemory(bad);
      if (!b) continue;
      // Only a change that leaves every asset as it was may load (a different LZ4 match to
      // equal bytes, say); the checksum catches everything else.
      ++loaded;
      for (auto& [name, bytes] : reference) {
        auto a = b->LoadAsset(name);
        ASSERT_TRUE(a) << "byte " << i;
        if (auto t = std::dynamic_pointer_cast<TextAsset>(a)) {
          EXPECT_EQ(t->bytes(), bytes) << "byte " << i;
        }
      }
      // The name must be free again before the next damaged copy is tried, or that copy would be
      // refused for the clash and not for its damage.
      b->Unload(true);
    }
    // With no compression there is no second encoding of the same content, so each changed byte
    // has to make the load fail.
    if (c.compression == AssetBundleCompression::None) {
      EXPECT_EQ(loaded, 0);
    }
  }
}

TEST_F(AssetBundleTest, HeadersThatOverstateSizesFailWithoutAllocating) {
  namespace bf = engine::bundle_format;
  // A correct header checksum over lying sizes: the decoders must check against the real bytes.
  std::string body = bf::EncodeBody("liar", {{"a", 1, "abc"}});
  for (auto c : {BuildCompression::LZMA(), BuildCompression::LZ4Runtime(), BuildCompression::Uncompressed()}) {
    std::string file = bf::EncodeFile(body, c);
    uint64_t huge = bf::kMaxBodySize;
    // Overwrites the 64-bit size at offset 16, lowest byte first: byte i takes bits 8i to 8i+7.
    for (int i = 0; i < 8; ++i) file[16 + i] = static_cast<char>((huge >> (8 * i)) & 0xff);
    // The checksum covers the first 44 bytes and is stored in the next four, lowest byte first. It
    // has to be renewed after the size is changed; otherwise the load would fail on the checksum
    // and never reach the size.
    uint32_t crc = lzma_crc32(reinterpret_cast<const uint8_t*>(file.data()), 44, 0);
    for (int i = 0; i < 4; ++i) file[44 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    EXPECT_FALSE(AssetBundle::LoadFromMemory(file)) << AssetBundleCompressionName(c.compression);
  }
}

TEST_F(AssetBundleTest, ABundleNameLoadsOnceUntilUnloaded) {
  TempDir dir;
  auto path = (dir / "common.assetbundle").string();
  ASSERT_TRUE(SampleWriter("common.assetbundle").WriteFile(path, BuildCompression::LZ4Runtime()));
  auto first = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(first);
  EXPECT_FALSE(AssetBundle::LoadFromFile(path));
  EXPECT_TRUE(LoggedContaining("can't be loaded because another AssetBundle with the same name is already loaded"));
  // The name that clashes is the one stored in the bundle, not the path, so the same bytes from
  // memory are refused as well.
  EXPECT_FALSE(AssetBundle::LoadFromMemory(TempDir::Read(path)));
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  // Unload(false) keeps loaded assets alive but still frees the bundle name for the load below.
  first->Unload(false);
  auto again = AssetBundle::LoadFromFile(path);
  EXPECT_TRUE(again);
}

TEST_F(AssetBundleTest, UnloadTrueDestroysLoadedAssetsUnloadFalseKeepsThem) {
  auto bytes = SampleWriter().Build(BuildCompression::LZ4Runtime());
  auto b = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(b);
  auto main = b->LoadAsset<TextAsset>("main");
  EXPECT_EQ(b->LoadAsset<TextAsset>("MAIN"), main);  // case-insensitive, loaded once
  // The handle reads null once the bundle is unloaded, although b still points to the object.
  // Calls through b stay possible and find nothing.
  engine::Handle<AssetBundle> handle(b);
  b->Unload(false);
  EXPECT_FALSE(main->IsDestroyed());
  EXPECT_EQ(main->text().substr(0, 5), "local");
  EXPECT_FALSE(handle);
  EXPECT_FALSE(b->LoadAsset("main"));
  EXPECT_TRUE(b->GetAllAssetNames().empty());

  auto b2 = AssetBundle::LoadFromMemory(bytes);
  auto kept = b2->LoadAsset<TextAsset>("main");
  auto destroyed = b2->LoadAsset<TextAsset>("blob");
  // This handle must read null after Unload(true) even though the variable "destroyed" still holds
  // the asset: handles follow the engine's destruction, not the reference count.
  engine::Handle<TextAsset> weakBlob(destroyed);
  b2->Unload(true);
  EXPECT_TRUE(kept->IsDestroyed());
  EXPECT_FALSE(weakBlob);
}

TEST_F(AssetBundleTest, AssetsAreLoadedByNameAndKind) {
  AssetBundleWriter w("kinds");
  w.AddText("config", "{\"a\":1}");
  w.AddTemplate("Panel", {{"name", "Panel"}});
  // Add packs the bytes and the kind as given, so broken JSON and a kind without a reader both get
  // into the bundle and fail only when the asset is asked for.
  w.Add("Broken", AssetType::Template, "{not json");
  w.Add("Future", static_cast<AssetType>(99), "later");
  auto b = AssetBundle::LoadFromMemory(w.Build(BuildCompression::Uncompressed()));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->LoadAsset("config", AssetType::TextAsset));
  EXPECT_FALSE(b->LoadAsset("config", AssetType::Template));
  // Object as the requested kind accepts the text asset, while a definite but wrong kind gives
  // null.
  EXPECT_TRUE(b->LoadAsset("config", AssetType::Object));
  EXPECT_TRUE(b->LoadAsset("panel", AssetType::Template));
  EXPECT_FALSE(b->LoadAsset("missing"));
  EXPECT_TRUE(b->Contains("Panel"));
  EXPECT_FALSE(b->Contains("missing"));
  // Missing names and wrong kinds have returned null without logging an error; only the unreadable
  // assets below log one.
  EXPECT_EQ(Errors(), 0);
  EXPECT_FALSE(b->LoadAsset("Broken"));
  EXPECT_TRUE(LoggedContaining("cannot read asset 'Broken'"));
  EXPECT_FALSE(b->LoadAsset("Future"));
  EXPECT_TRUE(LoggedContaining("unknown kind 99"));
  EXPECT_EQ(b->LoadAllAssets(AssetType::TextAsset).size(), 1u);
  EXPECT_EQ(b->LoadAllAssets(AssetType::Template).size(), 1u);  // the broken one is left out

  // A kind that joins later registers its reader.
  AssetBundle::RegisterAssetType(static_cast<AssetType>(99), [](const std::string& name, std::string bytes, std::string&) {
    return std::make_shared<TextAsset>(name, "read:" + bytes);
  });
  // The failed attempt above isn't remembered, so the bundle that is already open now reads the
  // asset with the new reader.
  auto future = std::dynamic_pointer_cast<TextAsset>(b->LoadAsset("Future"));
  ASSERT_TRUE(future);
  EXPECT_EQ(future->text(), "read:later");
}

TEST_F(AssetBundleTest, AssetRequestsCompleteAtTheNextFrameBoundary) {
  auto b = AssetBundle::LoadFromMemory(SampleWriter().Build(BuildCompression::LZ4Runtime()));
  auto one = b->LoadAssetAsync("LoginPanel", AssetType::Template);
  auto texts = b->LoadAllAssetsAsync(AssetType::TextAsset);
  auto none = b->LoadAssetAsync("main", AssetType::Template);
  EXPECT_FALSE(one->isDone());
  EXPECT_FALSE(texts->isDone());
  Frames(1);
  ASSERT_TRUE(one->isDone());
  ASSERT_TRUE(one->asset());
  EXPECT_EQ(one->asset()->GetName(), "LoginPanel");
  ASSERT_TRUE(texts->isDone());
  // These are "main", "blob" and "empty"; the template is left out.
  EXPECT_EQ(texts->allAssets().size(), 3u);
  // A request for the wrong kind still completes, with a null asset, so a caller that waits for
  // isDone doesn't wait forever.
  EXPECT_TRUE(none->isDone());
  EXPECT_FALSE(none->asset());
}

TEST_F(AssetBundleTest, ManifestListsDependencies) {
  AssetBundleWriter w("AssetBundles");
  // The graph holds a diamond, with the shader bundle under both common and font, and a loop
  // between loop_a and loop_b.
  w.AddManifest({{"ui_login.assetbundle", {"common.assetbundle", "font.assetbundle"}},
                 {"common.assetbundle", {"shader.assetbundle"}},
                 {"font.assetbundle", {"shader.assetbundle"}},
                 {"shader.assetbundle", {}},
                 {"loop_a", {"loop_b"}},
                 {"loop_b", {"loop_a"}}});
  auto b = AssetBundle::LoadFromMemory(w.Build(BuildCompression::LZMA()));
  ASSERT_TRUE(b);
  auto m = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->assetType(), AssetType::Manifest);
  b->Unload(false);  // the manifest stays usable, as the bundle manager relies on
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"common.assetbundle", "font.assetbundle", "loop_a",
                                                               "loop_b", "shader.assetbundle", "ui_login.assetbundle"}));
  // Dependencies are listed depth first and once each: common, then its shader, then font, whose
  // shader is already in the list.
  EXPECT_EQ(m->GetAllDependencies("ui_login.assetbundle"),
            (std::vector<std::string>{"common.assetbundle", "shader.assetbundle", "font.assetbundle"}));
  EXPECT_EQ(m->GetDirectDependencies("ui_login.assetbundle"),
            (std::vector<std::string>{"common.assetbundle", "font.assetbundle"}));
  EXPECT_TRUE(m->GetAllDependencies("shader.assetbundle").empty());
  EXPECT_TRUE(m->GetAllDependencies("unknown").empty());
  // The walk ends at names it has already seen and leaves out the starting bundle, so a loop
  // neither runs on nor lists loop_a as its own dependency.
  EXPECT_EQ(m->GetAllDependencies("loop_a"), std::vector<std::string>{"loop_b"});
}

TEST_F(AssetBundleTest, ManifestTextIsCheckedWhenRead) {
  // Each text breaks one rule: empty input, a top level that is no object, "bundles" that is no
  // array, an entry without a name, "dependencies" that is no array, and a dependency that is no
  // string.
  for (const char* text : {"", "[]", "{\"bundles\":{}}", "{\"bundles\":[{\"dependencies\":[]}]}",
                           "{\"bundles\":[{\"name\":\"a\",\"dependencies\":\"b\"}]}",
                           "{\"bundles\":[{\"name\":\"a\",\"dependencies\":[1]}]}"}) {
    AssetBundleManifest::Dependencies deps;
    std::string error;
    EXPECT_FALSE(AssetBundleManifest::Parse(text, deps, error)) << text;
    // The last two texts hold a valid name "a" before the fault, and even then no partial entry
    // may remain.
    EXPECT_TRUE(deps.empty());
  }
}

TEST_F(AssetBundleTest, LoadsFromAPackageAddress) {
  TempDir dir;
  auto pkg = (dir / "app.zip").string();
  qrva::test::PackageBuilder()
      .Add("assets/AssetBundles/Android/ui.assetbundle", SampleWriter("ui.assetbundle").Build(BuildCompression::LZMA()))
      .Write(pkg);
  // The part behind the "!" is the entry's path inside the zip, written just as it was added, with
  // no leading slash.
  auto b = AssetBundle::LoadFromFile(pkg + "!assets/AssetBundles/Android/ui.assetbundle");
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->LoadAsset("main"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(pkg + "!assets/AssetBundles/Android/none.assetbundle"));
  EXPECT_TRUE(LoggedContaining("Unable to open AssetBundle "));
}

TEST_F(AssetBundleTest, RecompressesTransferToRunTimeForm) {
  TempDir dir;
  // The test creates neither "in" nor "out/deep", so writing and recompressing have to make the
  // parent folders themselves.
  auto in = (dir / "in/ui.ab").string();
  auto out = (dir / "out/deep/ui.ab").string();
  ASSERT_TRUE(SampleWriter("ui.ab").WriteFile(in, BuildCompression::LZMA()));
  std::string error;
  ASSERT_EQ(AssetBundle::Recompress(in, out, BuildCompression::LZ4Runtime(), &error), AssetBundleLoadResult::Success)
      << error;
  auto b = AssetBundle::LoadFromFile(out);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->compression(), AssetBundleCompression::LZ4);
  EXPECT_EQ(b->LoadAsset<TextAsset>("blob")->bytes(), RandomBytes(3000, 7));
  // The output equals a direct LZ4 build byte for byte, so nothing in it depends on the form it
  // was converted from.
  EXPECT_EQ(TempDir::Read(out), SampleWriter("ui.ab").Build(BuildCompression::LZ4Runtime()));
  // Nothing but the output is left in its folder.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "out/deep")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(AssetBundleTest, RecompressionFailuresNameTheirResultAndWriteNothing) {
  TempDir dir;
  auto good = SampleWriter("x.ab").Build(BuildCompression::LZMA());
  std::string damaged = good;
  // The middle of the file lies well past the header, because the random blob alone takes about
  // 3000 bytes. The file is therefore still recognised as a bundle and fails only when it is
  // decompressed.
  damaged[damaged.size() / 2] ^= 0x55;
  dir.Write("damaged.ab", damaged);
  dir.Write("junk.ab", "not a bundle at all, just text");
  dir.Write("good.ab", good);
  // A plain file stands where the last row needs a folder, which makes the write fail.
  dir.Write("blocker", "file");
  // Each row stops the work at a different stage: reading, recognising, decompressing, writing.
  struct Row {
    std::string in, out;
    AssetBundleLoadResult want;
  } rows[] = {
      {(dir / "missing.ab").string(), (dir / "o1.ab").string(), AssetBundleLoadResult::FailedRead},
      {(dir / "junk.ab").string(), (dir / "o2.ab").string(), AssetBundleLoadResult::NotValidAssetBundle},
      {(dir / "damaged.ab").string(), (dir / "o3.ab").string(), AssetBundleLoadResult::FailedDecompression},
      {(dir / "good.ab").string(), (dir / "blocker/o4.ab").string(), AssetBundleLoadResult::FailedWrite},
  };
  for (auto& r : rows) {
    std::string error;
    EXPECT_EQ(AssetBundle::Recompress(r.in, r.out, BuildCompression::LZ4Runtime(), &error), r.want) << r.in;
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(r.out)) << r.out;
  }
}

// A default argument is evaluated at the call, so "where" names the calling test's line. Passing
// it on lets a failure be reported there and not in this helper.
bool PumpUntil(const std::function<bool()>& pred, std::source_location where = std::source_location::current()) {
  return qrva::test::FramesUntil(pred, 20s, where);
}

using AssetBundleThreaded = AssetBundleTest;

TEST_F(AssetBundleThreaded, AsyncLoadsCompleteOnTheMainThread) {
  TempDir dir;
  auto path = (dir / "ui.assetbundle").string();
  ASSERT_TRUE(SampleWriter("ui.assetbundle").WriteFile(path, BuildCompression::LZMA()));
  auto req = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(req->isDone());
  // The load gets 20 ms of real time, but no frame runs, so the request must stay open however far
  // the work has come.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(req->isDone()) << "completion waits for a frame boundary";
  ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
  ASSERT_TRUE(req->assetBundle());
  EXPECT_TRUE(req->assetBundle()->LoadAsset("main"));

  // A second load of the same name fails once it completes.
  auto twice = AssetBundle::LoadFromMemoryAsync(TempDir::Read(path));
  // The first bundle is still loaded, so the clash shows up as a completed request with a null
  // bundle and a logged error.
  ASSERT_TRUE(PumpUntil([&] { return twice->isDone(); }));
  EXPECT_FALSE(twice->assetBundle());
  EXPECT_TRUE(LoggedContaining("already loaded"));

  dir.Write("bad.assetbundle", "garbage");
  auto bad = AssetBundle::LoadFromFileAsync((dir / "bad.assetbundle").string());
  ASSERT_TRUE(PumpUntil([&] { return bad->isDone(); }));
  EXPECT_FALSE(bad->assetBundle());
  EXPECT_TRUE(LoggedContaining("bad.assetbundle"));
}

TEST_F(AssetBundleThreaded, AsyncRecompressionReportsItsResult) {
  TempDir dir;
  auto in = (dir / "a.ab").string();
  ASSERT_TRUE(SampleWriter("a.ab").WriteFile(in, BuildCompression::LZMA()));
  auto ok = AssetBundle::RecompressAssetBundleAsync(in, (dir / "out/a.ab").string(), BuildCompression::LZ4Runtime(), 2);
  auto bad = AssetBundle::RecompressAssetBundleAsync((dir / "none.ab").string(), (dir / "out/b.ab").string(),
                                                     BuildCompression::LZ4Runtime());
  EXPECT_FALSE(ok->isDone());
  EXPECT_EQ(ok->priority(), 2);
  ASSERT_TRUE(PumpUntil([&] { return ok->isDone() && bad->isDone(); }));
  EXPECT_TRUE(ok->success());
  EXPECT_EQ(ok->humanReadableResult(), "Success");
  EXPECT_FALSE(bad->success());
  EXPECT_EQ(bad->result(), AssetBundleLoadResult::FailedRead);
  // rfind with position 0 can match only at the start, so this is a test for a prefix; more detail
  // may follow the result's name.
  EXPECT_EQ(bad->humanReadableResult().rfind("FailedRead", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a.ab"));
}

TEST_F(AssetBundleThreaded, DroppingARequestBeforeItCompletesIsSafe) {
  auto bytes = SampleWriter("drop.ab").Build(BuildCompression::LZMA());
  { auto req = AssetBundle::LoadFromMemoryAsync(bytes); }
  // The request is gone before any frame has run. Even if its work ends during these three frames,
  // no bundle may be registered that nobody asked to keep.
  Frames(3);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

}  // namespace
