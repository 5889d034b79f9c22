/*
 * Exercises bundle loading from file to asset: bundles are built in memory, written to a temp
 * folder as downloads or packed into a zip as packaged files, and loaded through the static
 * manager. Asynchronous requests are answered while the tests step frames; reference counts, the
 * table of loaded bundles and the log then show what the manager kept. Manager, settings and
 * engine paths are global, so SetUp and TearDown reset them around each test, and a test has to
 * set its offset, paths and manifest before the load that depends on them.
 */
#include "content/asset_bundle_manager.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/asset_load_manager_plugins.h"
#include "content/content_settings.h"
#include "content/string_encrypt.h"
#include "core/event_manager.h"
#include "core/event_name.h"
#include "content/update_manager.h"
#include "device/java_bridge.h"
#include "device/load_file_plugin.h"
#include "engine/application.h"
#include "engine/asset_bundle_writer.h"
#include "engine/game_object.h"
#include "engine/package.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/package_builder.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

using namespace VOVudu::Manager;
using VOVudu::Update::ContentSettings;
using engine::AssetType;

namespace {

// The listener is made from a plain function, which cannot capture a local list, so it writes
// through this pointer. While it is null, events are ignored.
std::vector<std::string>* atlasEvents = nullptr;
void RecordAtlasEvent(const EventArg& tag) {
  if (atlasEvents) atlasEvents->push_back(EventArgText(tag));
}

// Bundle loads read and decompress on worker threads, so these tests start threads.
struct AssetBundleManagerThreaded : qrva::test::EngineTest {
  qrva::test::TempDir dir;
  std::string persistent;

  // PersistentRoot is read after the data path is set, because the folder it returns has to lie
  // inside this test's temp folder.
  void SetUp() override {
    EngineTest::SetUp();
    AssetBundleManager::Reset();
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
    engine::Application::SetPersistentDataPath((dir / "data").string());
    persistent = ContentSettings::PersistentRoot();
  }
  // The world goes before the manager, since its frame hook calls the manager. The settings are
  // process-wide statics: an offset or key left behind would change the paths and decoding in the
  // next test.
  void TearDown() override {
    engine::Player::Reset();
    AssetBundleManager::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    ContentSettings::EncryptOffset = 0;
    ContentSettings::isVerify = false;
    ContentSettings::assetNameKey.clear();
    ContentSettings::isDefaultCombineClientType = true;
    VOVudu::Update::UpdateManager::AssetMd5Info().Clear();
    VOVudu::Update::AssetLoadManagerPlugins::Reset();
    device::JavaRuntime::Reset();
    engine::Package::ClearShared();
    EngineTest::TearDown();
  }

  static std::string Bundle(const std::string& name, const std::vector<std::pair<std::string, std::string>>& texts) {
    engine::AssetBundleWriter w(name);
    for (const auto& [n, t] : texts) w.AddText(n, t);
    return w.Build(engine::BuildCompression::LZ4Runtime());
  }
  // A downloaded bundle in the persistent folder.
  void Downloaded(const std::string& name, const std::vector<std::pair<std::string, std::string>>& texts = {{"a", "A"}}) {
    dir.Write("data/AssetBundles/Android/" + name, Bundle(name, texts));
  }
  // Writes the dependency lists as a bundle of their own and initializes the manager from it.
  // Bundles named in deps need no file, which lets a test describe a dependency that cannot be
  // loaded.
  void Manifest(const engine::AssetBundleManifest::Dependencies& deps) {
    engine::AssetBundleWriter w("AssetBundles");
    w.AddManifest(deps);
    dir.Write("data/AssetBundles/Android/AssetBundles", w.Build(engine::BuildCompression::LZ4Runtime()));
    AssetBundleManager::Initialize("AssetBundles", true);
  }
  // Gives -1 for a bundle that is not in the table, so that it can be told apart from one that is
  // loaded with a count of 0.
  int Count(const std::string& bundle) const {
    auto& loaded = AssetBundleManager::Impl()->LoadedAssetBundles();
    auto it = loaded.find(bundle);
    return it == loaded.end() ? -1 : it->second->m_ReferencedCount;
  }
  bool Loaded(const std::string& bundle) const { return AssetBundleManager::Impl()->LoadedAssetBundles().count(bundle) != 0; }
  // Counts log lines, not occurrences: a line holding the text twice still adds 1.
  int LoggedWith(const std::string& text) const {
    int n = 0;
    for (auto& [t, l] : logged) n += l.find(text) != std::string::npos;
    return n;
  }
  // The default argument is evaluated at the call, so a timeout is reported with the line of the
  // test that waited and not with this helper's.
  bool FramesUntil(const std::function<bool()>& done, std::source_location where = std::source_location::current()) {
    return qrva::test::FramesUntil(done, std::chrono::seconds(20), where);
  }
  // Gives "<null>" for a null pointer and also for an asset that is not a text, so a test can
  // compare plain strings in both cases.
  static std::string Text(const std::shared_ptr<engine::Asset>& a) {
    auto t = std::dynamic_pointer_cast<engine::TextAsset>(a);
    return t ? t->text() : "<null>";
  }
};

TEST_F(AssetBundleManagerThreaded, TwoRequestsInOneFrameShareOneLoadAndAreAnsweredInOrder) {
  // Packaged, shifted bytes loaded from memory: every open of the file is one LoadAB call.
  ContentSettings::EncryptOffset = 9;
  ContentSettings::isVerify = true;
  std::string bytes = Bundle("ui/main.assetbundle", {{"panel", "P"}, {"icon", "I"}});
  // The sum is cut back to one byte, so high values wrap: 250 + 9 = 259 is stored as 3.
  // Subtracting the same offset modulo 256 restores the byte.
  for (auto& c : bytes) c = static_cast<char>(static_cast<uint8_t>(c) + 9);
  qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/ui/main.assetbundle", bytes).Write((dir / "app.zip").string());
  engine::Application::SetDataPath((dir / "app.zip").string());

  std::vector<std::string> answers;
  AssetBundleManager::LoadAssetAsync("ui/main.assetbundle", "panel", AssetType::TextAsset,
                                     [&](const std::shared_ptr<engine::Asset>& a) { answers.push_back("1:" + Text(a)); }, nullptr);
  // This request uses the other callback form, which receives a LoadedAssets that can hold one
  // asset or an array. The missing "[]" in the expected answer shows that a single asset came
  // back.
  AssetBundleManager::LoadAssetAsync("ui/main.assetbundle", "icon", AssetType::Object, nullptr,
                                     [&](const LoadedAssets& r) { answers.push_back("2:" + Text(r.asset) + (r.isArray ? "[]" : "")); });
  // No answer may arrive inside the LoadAssetAsync call itself; callers can rely on their callback
  // running in a later step.
  EXPECT_TRUE(answers.empty());
  FramesUntil([&] { return answers.size() == 2; });
  EXPECT_EQ(answers, (std::vector<std::string>{"1:P", "2:I"}));
  EXPECT_EQ(device::JavaRuntime::JournalOf("LoadAB").size(), 1u);
  // The file was opened once, yet the count is 2: each request holds its own reference and needs
  // its own release.
  EXPECT_EQ(Count("ui/main.assetbundle"), 2);
}

TEST_F(AssetBundleManagerThreaded, EmptyNamesAndMissingAssetsAreAnsweredWithNullAndCount) {
  Downloaded("b.assetbundle", {{"x", "X"}, {"y", "Y"}});
  std::vector<std::string> answers;
  auto record = [&](const LoadedAssets& r) {
    if (r.isArray) {
      std::string s = "[";
      for (auto& a : r.assets) s += Text(a);
      answers.push_back(s + "]");
    } else {
      answers.push_back(Text(r.asset));
    }
  };
  AssetBundleManager::LoadAssetAsync("b.assetbundle", "", AssetType::Object, nullptr, record);
  AssetBundleManager::LoadAssetAsync("b.assetbundle", "nothere", AssetType::Object, nullptr, record);
  // An empty name means something else here: LoadAssetAsync answers it with null, while
  // LoadAllAssetAsync returns all the texts in the bundle, joined by the recorder as "[XY]".
  AssetBundleManager::LoadAllAssetAsync("b.assetbundle", "", AssetType::TextAsset, nullptr, record);
  FramesUntil([&] { return answers.size() == 3; });
  EXPECT_EQ(answers, (std::vector<std::string>{"<null>", "<null>", "[XY]"}));
  // The two null answers count as well, so a caller has to release the bundle even when the asset
  // was not found.
  EXPECT_EQ(Count("b.assetbundle"), 3);
}

TEST_F(AssetBundleManagerThreaded, AFailedDependencyFailsTheBundleWithoutAnyCallback) {
  Downloaded("a.assetbundle");
  // The manifest lists missing.assetbundle, but no such file is written, so the load of a fails
  // through its dependency alone.
  Manifest({{"a.assetbundle", {"missing.assetbundle"}}, {"missing.assetbundle", {}}});
  int calls = 0;
  AssetBundleManager::LoadAssetAsync("a.assetbundle", "a", AssetType::Object, [&](auto&) { ++calls; }, [&](auto&) { ++calls; });
  AssetBundleManager::LoadAssetAsync("a.assetbundle", "a", AssetType::Object, [&](auto&) { ++calls; }, nullptr);
  FramesUntil([&] { return LoggedWith("LoadAssetBundle fail: a.assetbundle") > 0; });
  // The extra frames give a late callback the chance to run and be counted; checking right after
  // the log line could miss it.
  Frames(3);
  // Both requests wait on the same load, so its failure is logged once and not once for each
  // request.
  EXPECT_EQ(LoggedWith("LoadAssetBundle fail: a.assetbundle"), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Loaded("a.assetbundle"));  // the bundle itself loaded; its dependency did not
  EXPECT_EQ(AssetBundleManager::GetAllDependencies("a.assetbundle"), (std::vector<std::string>{"missing.assetbundle"}));
}

TEST_F(AssetBundleManagerThreaded, ManifestLoadsDependenciesAndReleasesThemWithTheFirstRelease) {
  Downloaded("a.assetbundle");
  Downloaded("dep.assetbundle");
  Manifest({{"a.assetbundle", {"dep.assetbundle"}}, {"dep.assetbundle", {}}});
  EXPECT_EQ(LoggedWith("Initialize successfully!"), 1);
  EXPECT_FALSE(Loaded("AssetBundles"));  // unloaded again once the manifest was read
  // A bundle listed with no dependencies gives nullopt, not an empty list.
  EXPECT_EQ(AssetBundleManager::GetAllDependencies("dep.assetbundle"), std::nullopt);

  EXPECT_EQ(Text(AssetBundleManager::LoadAsset("a.assetbundle", "a", AssetType::TextAsset)), "A");
  EXPECT_TRUE(AssetBundleManager::LoadAsset("a.assetbundle", "a", AssetType::TextAsset));
  EXPECT_EQ(Count("a.assetbundle"), 2);
  // The dependency is counted with the first load of a and not again with the second, so it stands
  // at 1 while a stands at 2.
  EXPECT_EQ(Count("dep.assetbundle"), 1);

  // The first release finds the dependency list: the bundle stays (count 1) but its dependency goes.
  AssetBundleManager::UnloadAssetBundle("a.assetbundle", false);
  EXPECT_EQ(Count("a.assetbundle"), 1);
  EXPECT_FALSE(Loaded("dep.assetbundle"));
  EXPECT_EQ(LoggedWith("dep.assetbundle has been unloaded successfully"), 1);
  // Now a's recorded dependency is no longer loaded... but its list is gone, so the next release
  // finds a and unloads it without touching any dependency.
  AssetBundleManager::UnloadAssetBundle("a.assetbundle", false);
  EXPECT_FALSE(Loaded("a.assetbundle"));
  EXPECT_EQ(LoggedWith("a.assetbundle has been unloaded successfully"), 1);
  // A release of something not loaded changes nothing.
  AssetBundleManager::UnloadAssetBundle("a.assetbundle", false);
  EXPECT_EQ(LoggedWith("has been unloaded successfully"), 2 + 1 /* the manifest bundle */);
}

TEST_F(AssetBundleManagerThreaded, ReleaseDownToZeroUnloadsAndThoroughDestroysTheAssets) {
  Downloaded("c.assetbundle", {{"t", "T"}});
  auto asset = AssetBundleManager::LoadAsset("c.assetbundle", "t", AssetType::TextAsset);
  // GetAssetBundle takes a reference just as LoadAsset does, which brings the count to 2 and makes
  // two releases necessary.
  auto bundle = AssetBundleManager::GetAssetBundle("c.assetbundle");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(Count("c.assetbundle"), 2);
  // This release takes the count from 2 to 1. Asking for a thorough unload does not shorten the
  // way: the bundle stays until the count reaches zero.
  AssetBundleManager::UnloadAssetBundle("c.assetbundle", true);
  EXPECT_TRUE(Loaded("c.assetbundle"));
  AssetBundleManager::UnloadAssetBundle("c.assetbundle", true);
  EXPECT_FALSE(Loaded("c.assetbundle"));
  // The shared pointers held by the test keep both objects readable after the unload, so their
  // state can still be asked for.
  EXPECT_TRUE(bundle->isUnloaded());
  EXPECT_TRUE(asset->IsDestroyed());
  // Loaded again afterwards from the same file.
  EXPECT_EQ(Text(AssetBundleManager::LoadAsset("c.assetbundle", "t", AssetType::TextAsset)), "T");
}

TEST_F(AssetBundleManagerThreaded, NeverUnloadListAppliesToBundlesLoadedAfterIt) {
  Downloaded("early.assetbundle");
  Downloaded("ui/common_atlas.assetbundle");
  AssetBundleManager::LoadAsset("early.assetbundle", "a", AssetType::Object);
  // The entries are matched as parts of a name: "common" protects "ui/common_atlas.assetbundle".
  // "early" would match too, but that bundle was loaded before the list was set and can still be
  // unloaded.
  AssetBundleManager::SetDontUnloadList(std::vector<std::string>{"common", "early"});
  AssetBundleManager::LoadAsset("ui/common_atlas.assetbundle", "a", AssetType::Object);
  // One load stands against four releases, so a bundle outside the list would be gone after the
  // first of them.
  for (int i = 0; i < 4; ++i) AssetBundleManager::UnloadAssetBundle("ui/common_atlas.assetbundle", true);
  EXPECT_TRUE(Loaded("ui/common_atlas.assetbundle"));
  AssetBundleManager::UnloadAssetBundle("early.assetbundle", false);
  EXPECT_FALSE(Loaded("early.assetbundle"));
}

TEST_F(AssetBundleManagerThreaded, FullPathChoice) {
  engine::Application::SetDataPath("/apps/game.zip");
  // Starts as true so that the check below proves the call wrote false. This local hides the
  // fixture's member of the same name, which is why the folder is reached through
  // this->persistent.
  bool persistent = true;
  EXPECT_EQ(AssetBundleManager::GetAssetFullPath("x.assetbundle", persistent), "/apps/game.zip!assets/AssetBundles/Android/x.assetbundle");
  EXPECT_FALSE(persistent);
  // Once a downloaded copy exists, it wins over the packaged file, and the flag tells the caller
  // which of the two was chosen.
  Downloaded("x.assetbundle");
  EXPECT_EQ(AssetBundleManager::GetAssetFullPath("x.assetbundle", persistent), this->persistent + "x.assetbundle");
  EXPECT_TRUE(persistent);

  VOVudu::Update::UpdateManager::AssetMd5Info().Add({"y.assetbundle", "1", "0123456789abcdef0123456789abcdef"});
  ContentSettings::assetNameKey = "k3y9ab12";
  // With an offset set, the path is relative to the package and has no "zip!assets/" prefix. The
  // file name becomes the MD5 scrambled with the key, and "Y" finds the entry "y", so the lookup
  // ignores case.
  ContentSettings::EncryptOffset = 3;
  auto scrambled = *Assets::Plugins::Scripts::StringEncrypt::Encrypt("0123456789abcdef0123456789abcdef", "k3y9ab12");
  EXPECT_EQ(AssetBundleManager::GetAssetFullPath("Y.assetbundle", persistent), "AssetBundles/Android/" + scrambled);
  // Without a packaged MD5 the name stays.
  EXPECT_EQ(AssetBundleManager::GetAssetFullPath("z.assetbundle", persistent), "AssetBundles/Android/z.assetbundle");
  // With offset 0 the scrambled name stays the same, but the full path into the zip comes back in
  // front of it.
  ContentSettings::EncryptOffset = 0;
  EXPECT_EQ(AssetBundleManager::GetAssetFullPath("y.assetbundle", persistent), "/apps/game.zip!assets/AssetBundles/Android/" + scrambled);
  // With this setting off, the name is returned just as it was given, without folder, scrambling
  // or package path, although an MD5 entry exists for it.
  ContentSettings::isDefaultCombineClientType = false;
  EXPECT_EQ(AssetBundleManager::GetAssetFullPath("y.assetbundle", persistent), "y.assetbundle");
  EXPECT_FALSE(persistent);
}

TEST_F(AssetBundleManagerThreaded, ShiftedPackagedBundlesLoadFromMemoryOrFromThePlainCopy) {
  // A large offset makes many bytes wrap: 100 + 200 = 300 is stored as 44, so the reverse step has
  // to work modulo 256 too.
  ContentSettings::EncryptOffset = 200;
  std::string bytes = Bundle("p.assetbundle", {{"t", "T"}});
  std::string shifted = bytes;
  for (auto& c : shifted) c = static_cast<char>(static_cast<uint8_t>(c) + 200);
  qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/p.assetbundle", shifted).Write((dir / "app.zip").string());
  engine::Application::SetDataPath((dir / "app.zip").string());

  ContentSettings::isVerify = true;
  EXPECT_EQ(Text(AssetBundleManager::LoadAsset("p.assetbundle", "t", AssetType::TextAsset)), "T");
  // The plain copy was left for the next start, unshifted.
  EXPECT_EQ(qrva::test::TempDir::Read(persistent + "p.assetbundle"), bytes);
  AssetBundleManager::UnloadAssetBundle("p.assetbundle", true);

  // Without verification the bundle is loaded from that plain copy: damage it to see which is read.
  std::filesystem::remove(persistent + "p.assetbundle");
  ContentSettings::isVerify = false;
  bool isPersistent = false;
  std::string path = AssetBundleManager::GetAssetFullPath("p.assetbundle", isPersistent);
  EXPECT_EQ(path, "AssetBundles/Android/p.assetbundle");
  // The path and flag come from GetAssetFullPath, as the call expects them together. This load
  // works below the reference counts, so the bundle is left to TearDown, which unloads all of
  // them.
  auto bundle = AssetBundleManager::LoadFileInternal("p.assetbundle", path, false);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(std::filesystem::exists(persistent + "p.assetbundle"));
}

// A packaged ".ab" bundle gets no plain copy, so only a verified load (from memory) finds it: each
// of the three loads tells the two branches apart.
TEST_F(AssetBundleManagerThreaded, VerifiedShiftedBundlesLoadFromMemoryUnverifiedOnesOnlyFromThePlainCopy) {
  ContentSettings::EncryptOffset = 200;
  std::string shifted = Bundle("p.ab", {{"t", "T"}});
  for (auto& c : shifted) c = static_cast<char>(static_cast<uint8_t>(c) + 200);
  qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/p.ab", shifted).Write((dir / "app.zip").string());
  engine::Application::SetDataPath((dir / "app.zip").string());
  // A fresh world and manager between the loads (the world first: its frame hook calls the manager).
  auto clean = [&] {
    engine::Player::Reset();
    AssetBundleManager::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Application::SetPersistentDataPath((dir / "data").string());
    engine::Application::SetDataPath((dir / "app.zip").string());
  };
  qrva::test::LuaHarness lua(true);
  for (bool verify : {true, false}) {
    ContentSettings::isVerify = verify;
    const std::string expected = verify ? "T" : "<null>";

    // Stays empty when the load fails, because a failed bundle runs no callback. The wait
    // therefore also ends on the log line, and an empty string is then read as "<null>".
    std::string async;
    AssetBundleManager::LoadAssetAsync("p.ab", "t", AssetType::TextAsset,
                                       [&](const std::shared_ptr<engine::Asset>& a) { async = Text(a); }, nullptr);
    FramesUntil([&] { return !async.empty() || LoggedWith("LoadAssetBundle fail: p.ab") > 0; });
    EXPECT_EQ(async.empty() ? "<null>" : async, expected) << verify;
    clean();

    EXPECT_EQ(Text(AssetBundleManager::LoadAsset("p.ab", "t", AssetType::TextAsset)), expected) << verify;
    clean();

    auto bundle = AssetBundleManager::LoadLuaAssetBundle("p.ab");
    EXPECT_EQ(bundle != nullptr, verify);
    // A bundle from LoadLuaAssetBundle is not in the manager's table, so it is unloaded by hand.
    if (bundle) bundle->Unload(true);
    clean();

    // The request is kept in the Lua global req, so that later Run calls can poll it. It is set to
    // nil at the end of the turn to let go of it.
    lua.Run(R"(req = VOVudu.Manager.AssetBundleManager.LoadFileAsyncInternal("p.ab", "AssetBundles/Android/p.ab", false))");
    FramesUntil([&] { return lua.RunJoined("record(req.isDone)") == "true"; });
    // A failed request also becomes done, so Lua code has to look at assetBundle and not at isDone
    // alone to learn whether the load worked.
    EXPECT_EQ(lua.RunJoined("record(req.isDone, req.assetBundle ~= nil)"), verify ? "true true" : "true false");
    lua.Run("if req.assetBundle then req.assetBundle:Unload(true) end req = nil");
    clean();

    EXPECT_FALSE(std::filesystem::exists(persistent + "p.ab"));
    // The wait above also ends on a failure line, so a line kept from an earlier turn could end it
    // before the new load has finished.
    logged.clear();
  }
}

TEST_F(AssetBundleManagerThreaded, LuaBundle) {
  std::string lua = Bundle("luascript.assetbundle", {{"main", "print('hi')"}, {"game_login", "return 1"}});
  qrva::test::PackageBuilder().Add("assets/AssetBundles/Android/luascript.assetbundle", lua).Write((dir / "app.zip").string());
  engine::Application::SetDataPath((dir / "app.zip").string());
  auto bundle = AssetBundleManager::LoadLuaAssetBundle("luascript.assetbundle");
  ASSERT_TRUE(bundle);
  // No Initialize call was made in this test: loading the Lua bundle is enough for the manager to
  // count as initialized.
  EXPECT_TRUE(AssetBundleManager::IsInited());
  EXPECT_EQ(AssetBundleManager::LoadTextAsset(bundle, "game_login"), "return 1");
  EXPECT_EQ(AssetBundleManager::LoadTextAsset(bundle, "none"), std::nullopt);
  EXPECT_FALSE(Loaded("luascript.assetbundle"));  // not counted in the tables
  bundle->Unload(true);

  ContentSettings::isDefaultCombineClientType = false;
  // The name now stays bare, as in FullPathChoice, so it no longer leads to the file in the zip
  // and the result is null.
  EXPECT_EQ(AssetBundleManager::LoadLuaAssetBundle("luascript.assetbundle"), nullptr);
}

TEST_F(AssetBundleManagerThreaded, FrameHooksObjectAndAtlasRelay) {
  std::vector<std::string> events;
  auto listener = EventListener::Of(&RecordAtlasEvent);
  atlasEvents = &events;
  EventManager::Instance().AddEventListener(EventName::SpriteAtlasCallback, listener);
  // Without arguments, Initialize reads no manifest but still creates the object that carries the
  // frame hooks. It has to outlive scene changes, hence the dontDestroyOnLoad check.
  AssetBundleManager::Initialize();
  auto object = engine::GameObject::Find("AssetBundleManager");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->GetComponent<FrameHooks>());
  EXPECT_TRUE(object->dontDestroyOnLoad());

  std::vector<AssetBundleManager::SpriteAtlasRef> got;
  AssetBundleManager::RequestAtlas("icons", [&](const AssetBundleManager::SpriteAtlasRef& a) { got.push_back(a); });
  // A second request while the first waits joins it: Lua is asked once, both get the answer.
  AssetBundleManager::RequestAtlas("icons", [&](const AssetBundleManager::SpriteAtlasRef& a) { got.push_back(a); });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "icons");
  auto atlas = std::make_shared<engine::Object>("icons");
  AssetBundleManager::SpriteAtlasCallback("icons", atlas);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], atlas);
  EXPECT_EQ(got[1], atlas);
  // The first answer used up the waiting requests, so a second one for the same name finds none
  // and throws.
  EXPECT_THROW(AssetBundleManager::SpriteAtlasCallback("icons", atlas), std::invalid_argument);
  AssetBundleManager::UnInitialize();
  // After UnInitialize, a request no longer raises an event, so the number of events stays at 1.
  AssetBundleManager::RequestAtlas("late", [&](const AssetBundleManager::SpriteAtlasRef& a) { got.push_back(a); });
  EXPECT_EQ(events.size(), 1u);
  // The list is a local of this test, so the listener is removed and the pointer cleared before
  // the list goes out of scope.
  EventManager::Instance().RemoveEventListener(EventName::SpriteAtlasCallback, listener);
  atlasEvents = nullptr;
}

TEST_F(AssetBundleManagerThreaded, AnErrorInALuaFunctionEndsTheBatch) {
  Downloaded("e.assetbundle", {{"x", "X"}});
  int later = 0;
  AssetBundleManager::LoadAssetAsync("e.assetbundle", "x", AssetType::Object, nullptr,
                                     [](const LoadedAssets&) { throw std::runtime_error("lua error"); });
  AssetBundleManager::LoadAssetAsync("e.assetbundle", "x", AssetType::Object, [&](auto&) { ++later; }, nullptr);
  FramesUntil([&] { return CountLogged(engine::LogType::Exception) > 0; });
  Frames(3);
  EXPECT_EQ(later, 0);
  // The bundle is in the table with a count of 0, not -1: it was loaded, but the batch broke off
  // before its references were added. Had both callbacks returned, the count would be 2.
  EXPECT_EQ(Count("e.assetbundle"), 0);
}

TEST_F(AssetBundleManagerThreaded, AReleaseWhileTheBundleStillLoadsIsCarriedOutByTheFrameStep) {
  Downloaded("a.assetbundle");
  Downloaded("d.assetbundle");
  Manifest({{"a.assetbundle", {"d.assetbundle"}}, {"d.assetbundle", {}}});
  // a's serving routine starts the asynchronous loads of a and its dependency d.
  AssetBundleManager::LoadAssetAsync("a.assetbundle", "a", AssetType::Object, nullptr, nullptr);
  // The loads start inside the LoadAssetAsync call, before any frame has run, so d is already in
  // flight here.
  ASSERT_TRUE(AssetBundleManager::Impl()->IsLoading("d.assetbundle"));
  // d is also loaded synchronously meanwhile, and released down to zero while its load is in flight.
  ASSERT_TRUE(AssetBundleManager::GetAssetBundle("d.assetbundle"));
  // The count goes from 1 to 0, yet d must stay in the table while its asynchronous load runs. The
  // unload is put off until a frame step finds that load finished.
  AssetBundleManager::UnloadAssetBundle("d.assetbundle", false);
  EXPECT_TRUE(Loaded("d.assetbundle"));
  EXPECT_EQ(LoggedWith("d.assetbundle has been unloaded successfully"), 0);
  FramesUntil([&] { return LoggedWith("d.assetbundle has been unloaded successfully") > 0; });
  EXPECT_FALSE(AssetBundleManager::Impl()->IsLoading("d.assetbundle"));
  EXPECT_FALSE(Loaded("d.assetbundle"));
  EXPECT_EQ(LoggedWith("d.assetbundle has been unloaded successfully"), 1);
}

TEST(AssetBundleManager, DescyptLuaBytesSubtractsTheSetting) {
  std::vector<uint8_t> data{0x17, 0x18, 0x00};
  AssetBundleManager::DescyptLuaBytes(data);
  // 0x17 is subtracted from each byte modulo 256: 0x17 gives 0x00, 0x18 gives 0x01, and 0x00 wraps
  // round to 0xe9.
  EXPECT_EQ(data, (std::vector<uint8_t>{0x00, 0x01, 0xe9}));
}

}  // namespace

#include "support/lua_harness.h"

namespace {

// Goes through the same calls from Lua. The C++ out parameter of GetAssetFullPath comes back as a
// second return value, a missing dependency list arrives as nil, and SetDontUnloadList accepts a
// table as well as nil.
TEST_F(AssetBundleManagerThreaded, LuaFace) {
  Downloaded("b.assetbundle", {{"x", "X"}, {"y", "Y"}});
  qrva::test::LuaHarness lua(true);
  EXPECT_EQ(lua.RunJoined(R"(
    local M = VOVudu.Manager.AssetBundleManager
    M.Initialize()
    local path, persistent = M.GetAssetFullPath("b.assetbundle", nil)
    record(path:sub(-13), persistent, M.GetAllDependencies("b.assetbundle"))
    record(M.LoadAsset("b.assetbundle", "x", 1).text)
    M.LoadAssetAsync("b.assetbundle", "y", 1, nil, function(a) ONE = a.text end)
    M.LoadAllAssetAsync("b.assetbundle", "", 1, nil, function(all) ALL = #all end)
    M.SetDontUnloadList({"keep"})
    M.SetDontUnloadList(nil)
    record(M.SimulateAssetBundleInEditor)
  )"),
            "b.assetbundle true nil X false");
  // Waiting for ALL is enough to read ONE as well, because requests for the same bundle are
  // answered in the order they were made.
  FramesUntil([&] { return lua.RunJoined("record(ALL ~= nil)") == "true"; });
  EXPECT_EQ(lua.RunJoined("record(ONE, ALL)"), "Y 2");
  // The synchronous load and the two asynchronous ones hold one reference each; the release from
  // Lua below brings 3 down to 2.
  EXPECT_EQ(Count("b.assetbundle"), 3);
  lua.Run(R"(VOVudu.Manager.AssetBundleManager.UnloadAssetBundle("b.assetbundle", false))");
  EXPECT_EQ(Count("b.assetbundle"), 2);
  // The C++ exception for an atlas nobody asked for reaches the script as a Lua error, and its
  // text names the atlas.
  EXPECT_NE(lua.RunError(R"(VOVudu.Manager.AssetBundleManager.SpriteAtlasCallback("none", nil))").find("none"), std::string::npos);
}

}  // namespace
