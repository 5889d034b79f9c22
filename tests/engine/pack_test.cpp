// qrva-pack, run as the built program; what it writes is read back through the engine's readers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/asset_bundle.h"
#include "engine/package.h"
#include "support/engine_test.h"
#include "support/pack_tool.h"
#include "support/temp_dir.h"

namespace {

using engine::AssetBundle;
using engine::TextAsset;
using qrva::test::TempDir;
namespace fs = std::filesystem;

using qrva::test::Quoted;
using qrva::test::RunPack;

// Bundles are unloaded before the engine is torn down. The temporary folder is a member, so it
// lasts until the fixture itself is destroyed, after TearDown.
class PackTest : public qrva::test::EngineTest {
 protected:
  void TearDown() override {
    AssetBundle::UnloadAllAssetBundles(true);
    EngineTest::TearDown();
  }
  TempDir dir;
};

// A module's name is its path below the given folder, without .lua, in lower case and with slashes
// turned to underscores: ui/login/LoginPanel.lua becomes ui_login_loginpanel. The binding folder
// is its own root, so binding/binding/start.lua becomes binding_start. Files of other kinds are
// left out.
TEST_F(PackTest, LuaBundleNamesModulesByTheModuleRule) {
  dir.Write("game/Main.lua", "Main = function() end");
  dir.Write("game/a/b/C.lua", "return 'c'");
  dir.Write("game/ui/login/LoginPanel.lua", "return {}");
  dir.Write("game/readme.txt", "not Lua");
  dir.Write("binding/binding/start.lua", "-- binding start");
  dir.Write("binding/System/UpdateBeat.lua", "UpdateBeat = {}");
  auto out = dir / "out/luascript.assetbundle";
  auto r = RunPack("lua " + Quoted(dir / "game") + " --binding-dir " + Quoted(dir / "binding") + " -o " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.output;

  auto b = AssetBundle::LoadFromFile(out.string());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetName(), "luascript.assetbundle");
  // No -c was given, so this is the tool's default for Lua bundles.
  EXPECT_EQ(b->compression(), engine::AssetBundleCompression::LZ4);
  EXPECT_EQ(b->GetAllAssetNames(),
            (std::vector<std::string>{"a_b_c", "binding_start", "main", "system_updatebeat", "ui_login_loginpanel"}));
  EXPECT_EQ(b->LoadAsset<TextAsset>("main")->text(), "Main = function() end");
  EXPECT_EQ(b->LoadAsset<TextAsset>("ui_login_loginpanel")->text(), "return {}");
  EXPECT_EQ(b->LoadAsset<TextAsset>("system_updatebeat")->text(), "UpdateBeat = {}");
  b->Unload(true);

  // The same input gives the same bytes, so the bundle's MD5 in the asset lists stays put.
  auto again = dir / "again.assetbundle";
  // A bundle is otherwise named after its output file, so -n gives this one the first one's name
  // and leaves the output path as the sole difference between the runs.
  ASSERT_EQ(RunPack("lua " + Quoted(dir / "game") + " --binding-dir " + Quoted(dir / "binding") + " -n luascript.assetbundle -o " +
                 Quoted(again)).status,
            0);
  EXPECT_EQ(TempDir::Read(out), TempDir::Read(again));

  auto without = dir / "without.assetbundle";
  ASSERT_EQ(RunPack("lua " + Quoted(dir / "game") + " --no-binding -c lzma -o " + Quoted(without)).status, 0);
  auto w = AssetBundle::LoadFromFile(without.string());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->compression(), engine::AssetBundleCompression::LZMA);
  // Just main, a_b_c and ui_login_loginpanel remain; the two binding scripts are gone.
  EXPECT_EQ(w->GetAllAssetNames().size(), 3u);

  // The binding layer's scripts come from beside the program when no folder is given.
  auto beside = dir / "beside.assetbundle";
  ASSERT_EQ(RunPack("lua " + Quoted(dir / "game") + " -o " + Quoted(beside)).status, 0);
  auto bs = AssetBundle::LoadFromFile(beside.string());
  ASSERT_TRUE(bs);
  EXPECT_TRUE(bs->Contains("binding_start"));
  bs->Unload(true);

  // A binding folder that is missing, or is not the binding layer's, is an error naming it; so is
  // a game folder without its Main.
  dir.Write("other/x.lua", "return 1");
  dir.Write("nomain/game.lua", "return 1");
  // Arguments of a run that must fail, and the text its output must contain.
  struct Row {
    std::string args, said;
  } rows[] = {
      {Quoted(dir / "game") + " --binding-dir " + Quoted(dir / "none"), (dir / "none").string() + ": no such folder"},
      {Quoted(dir / "game") + " --binding-dir " + Quoted(dir / "other"), (dir / "other").string() + " has no binding/start.lua"},
      {Quoted(dir / "nomain") + " --no-binding", (dir / "nomain").string() + " has no Main.lua"},
  };
  for (const auto& row : rows) {
    auto r = RunPack("lua " + row.args + " -o " + Quoted(dir / "m.assetbundle"));
    EXPECT_EQ(r.status, 1) << row.args;
    EXPECT_NE(r.output.find(row.said), std::string::npos) << r.output;
    // All rows share this output path, so a file left behind by one failed run would show up in
    // the later rows as well.
    EXPECT_FALSE(fs::exists(dir / "m.assetbundle"));
  }
}

TEST_F(PackTest, LuaModulesThatCollideAreRefused) {
  dir.Write("game/Main.lua", "Main = function() end");
  dir.Write("game/Login.lua", "a");
  // Differs from the file above in case alone, and both reduce to the module name login. The test
  // needs a case-sensitive file system, since elsewhere this write would replace the first file.
  dir.Write("game/login.lua", "b");
  auto r = RunPack("lua " + Quoted(dir / "game") + " --no-binding -o " + Quoted(dir / "x.assetbundle"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("'login'"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "x.assetbundle"));
}

TEST_F(PackTest, BundleOfTextsAndTemplates) {
  dir.Write("in/LoginPanel.json", R"({"name":"LoginPanel","components":[]})");
  dir.Write("in/Shop.json", R"({"name":"Shop"})");
  dir.Write("in/words.txt", "hello");
  auto out = dir / "ui.ab";
  // The type given with -t applies to the plain file arguments, which are named after the file
  // without its extension. --text takes name=path, so words is named by hand and stays a text
  // among templates.
  auto r = RunPack("bundle -t template " + Quoted(dir / "in/LoginPanel.json") + " " + Quoted(dir / "in/Shop.json") + " --text words=" +
                (dir / "in/words.txt").string() + " -c lz4 -o " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.output;
  auto b = AssetBundle::LoadFromFile(out.string());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetName(), "ui.ab");
  auto panel = b->LoadAsset<engine::TemplateAsset>("LoginPanel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->description()["name"], "LoginPanel");
  EXPECT_TRUE(b->LoadAsset("Shop", engine::AssetType::Template));
  EXPECT_EQ(b->LoadAsset<TextAsset>("words")->text(), "hello");

  dir.Write("in/bad.json", "[1,2]");
  // Valid JSON is not enough for a template: an array at the top is refused. The next two runs
  // fail on an input file that does not exist and on an unknown compression name.
  EXPECT_EQ(RunPack("bundle -t template " + Quoted(dir / "in/bad.json") + " -o " + Quoted(dir / "bad.ab")).status, 1);
  EXPECT_EQ(RunPack("bundle " + Quoted(dir / "in/none.txt") + " -o " + Quoted(dir / "none.ab")).status, 1);
  EXPECT_EQ(RunPack("bundle -c zip " + Quoted(dir / "in/words.txt") + " -o " + Quoted(dir / "z.ab")).status, 1);
}

TEST_F(PackTest, ManifestBundleCarriesTheDependencies) {
  auto out = dir / "AssetBundles";
  // Each argument is a bundle, optionally followed by a colon and its direct dependencies,
  // separated by commas.
  auto r = RunPack("manifest ui.ab:common.ab,font.ab common.ab:shader.ab lone.ab -o " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.output;
  auto b = AssetBundle::LoadFromFile(out.string());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetName(), "AssetBundles");
  // The manifest asset has this fixed name, whatever the bundle around it is called.
  auto m = b->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(m);
  // font.ab and shader.ab were named only as dependencies, yet they count as bundles too. The list
  // is sorted, not in argument order.
  EXPECT_EQ(m->GetAllAssetBundles(),
            (std::vector<std::string>{"common.ab", "font.ab", "lone.ab", "shader.ab", "ui.ab"}));
  // Dependencies are followed through, depth first: common.ab, then the shader.ab it needs, then
  // font.ab, the second direct one.
  EXPECT_EQ(m->GetAllDependencies("ui.ab"), (std::vector<std::string>{"common.ab", "shader.ab", "font.ab"}));
  EXPECT_TRUE(m->GetAllDependencies("lone.ab").empty());
  // A bundle that depends on itself is refused.
  EXPECT_EQ(RunPack("manifest a.ab:a.ab -o " + Quoted(dir / "self")).status, 1);
}

TEST_F(PackTest, PackageZipsAFolderReproducibly) {
  dir.Write("app/assets/config.txt", "{\"Env\":\"demo\"}");
  dir.Write("app/assets/launchConfig.txt", "{}");
  dir.Write("app/assets/AssetBundles/Android/luascript.assetbundle", std::string(10000, 'L'));
  auto out = dir / "app.zip";
  auto r = RunPack("package " + Quoted(dir / "app") + " -o " + Quoted(out));
  ASSERT_EQ(r.status, 0) << r.output;
  auto pkg = engine::Package::Open(out.string());
  ASSERT_TRUE(pkg);
  // Names are relative to the packed folder, so app does not appear in them. They are sorted by
  // byte value, which puts the capital A of AssetBundles before the c of config.txt.
  EXPECT_EQ(pkg->List(), (std::vector<std::string>{"assets/AssetBundles/Android/luascript.assetbundle",
                                                   "assets/config.txt", "assets/launchConfig.txt"}));
  std::string bytes;
  ASSERT_TRUE(engine::ReadPackageAddress("jar:file://" + out.string() + "!/assets/config.txt", bytes));
  EXPECT_EQ(bytes, "{\"Env\":\"demo\"}");

  // File times do not reach the archive.
  fs::last_write_time(dir / "app/assets/config.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
  auto again = dir / "again.zip";
  // The file time was moved by two days, far more than the two-second steps a zip can record, so
  // equal bytes show that it is not used.
  ASSERT_EQ(RunPack("package " + Quoted(dir / "app") + " -o " + Quoted(again)).status, 0);
  EXPECT_EQ(TempDir::Read(out), TempDir::Read(again));

  // A link in the folder fails the whole run instead of being skipped, and no archive is left
  // behind.
  fs::create_symlink("/etc/hostname", dir / "app/assets/link.txt");
  r = RunPack("package " + Quoted(dir / "app") + " -o " + Quoted(dir / "evil.zip"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("symlink"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir / "evil.zip"));
}

}  // namespace
