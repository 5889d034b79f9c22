/*
 * Checks the two lookups that LuaUtils offers for asset files: the MD5 digest of a file on disk,
 * and the digest that the update table holds for an asset path. The digest tests write real files
 * to a temporary folder and compare with known values or with Md5Hex. The path test fills the
 * update manager's shared table itself and empties it before and after. The last test repeats the
 * file digests from eight threads at once.
 */
#include "ui/lua_utils.h"

#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/md5_hex.h"
#include "content/update_manager.h"
#include "support/temp_dir.h"

using Assets::Code::_Manager::LuaUtils;

namespace {

TEST(LuaUtils, GetAssetMD5) {
  qrva::test::TempDir dir;
  EXPECT_EQ(LuaUtils::GetAssetMD5((dir / "missing.ab").string()), "");
  // An empty file has a digest of its own, so an empty answer is kept for paths with no file to
  // read.
  EXPECT_EQ(LuaUtils::GetAssetMD5(dir.Write("empty.ab", "").string()), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(LuaUtils::GetAssetMD5(dir.Write("hello.ab", "hello").string()), "5d41402abc4b2a76b9719d911017c592");
  // A folder is no file.
  std::filesystem::create_directories(dir / "d");
  EXPECT_EQ(LuaUtils::GetAssetMD5((dir / "d").string()), "");
  // A file that opens but fails to read (this one answers every read with an I/O error, whoever
  // the test runs as) is raised to the caller, never answered with a digest or "".
  EXPECT_THROW(LuaUtils::GetAssetMD5("/proc/self/mem"), std::system_error);
}

TEST(LuaUtils, ChangeAssetPathKeepsOnlyAssetBundlesAsItIs) {
  auto& table = VOVudu::Update::UpdateManager::AssetMd5Info();
  table.Clear();
  table.Add({"ui/main.assetbundle", "1", "m1"});
  table.Add({"AssetBundles", "1", "manifest"});
  table.Add({"assetbundles", "1", "lower"});
  // The path is lowered before the lookup, so it finds "ui/main.assetbundle". "ASSETBUNDLES" finds
  // nothing although its lowercase form is in the table, so that name is looked up as given in
  // whatever case it comes.
  EXPECT_EQ(LuaUtils::ChangeAssetPath("UI/Main.AssetBundle"), "m1");
  EXPECT_EQ(LuaUtils::ChangeAssetPath("AssetBundles"), "manifest");
  EXPECT_EQ(LuaUtils::ChangeAssetPath("ASSETBUNDLES"), std::nullopt);
  EXPECT_EQ(LuaUtils::ChangeAssetPath("assetbundles"), "lower");
  EXPECT_EQ(LuaUtils::ChangeAssetPath("AssetBundles2"), std::nullopt);
  table.Clear();
}

TEST(LuaUtilsThreaded, GetAssetMD5OnPoolThreads) {
  qrva::test::TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) files.push_back(dir.Write("f" + std::to_string(i), std::string(200000 + i, 'a' + i)).string());
  std::vector<std::string> got(files.size());
  std::vector<std::thread> threads;
  // Each thread writes only its own element of got, which has its full size already, so no lock is
  // needed. The index is captured by value because the loop goes on changing it. Files differ in
  // letter and length, so mixed-up digests would show.
  for (size_t i = 0; i < files.size(); ++i) threads.emplace_back([&, i] {
    for (int k = 0; k < 5; ++k) got[i] = LuaUtils::GetAssetMD5(files[i]);
  });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(got[i], VOVudu::Update::Md5Hex(std::string(200000 + i, 'a' + i)));
}

}  // namespace
