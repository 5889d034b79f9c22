/*
 * Exercises reading and writing zip packages: opening an archive, listing and reading its entries,
 * resolving addresses that join a package path and an entry name, and writing new archives.
 * PackageBuilder makes the inputs, including ones with entry names the reader must refuse. One
 * name rule runs through it all: the reader hides entries that break it, addresses with such names
 * fail, and the writer throws on them. Failed reads are checked by their false result and, in most
 * cases, by the error text or the emptied output.
 */
#include "engine/package.h"

#include <gtest/gtest.h>

#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace {

using engine::Package;
using qrva::test::PackageBuilder;
using qrva::test::TempDir;

TEST(Package, ReadsEntriesAndListsThemInOrder) {
  TempDir dir;
  auto path = (dir / "app.zip").string();
  PackageBuilder().Add("assets/config.txt", "{\"a\":1}").Add("assets/AssetBundles/Android/x.ab", std::string(5000, 'x')).Write(path);

  std::string error;
  auto pkg = Package::Open(path, &error);
  ASSERT_TRUE(pkg) << error;
  // This is the order in which the entries were added; sorted by bytes, AssetBundles would come
  // before config.txt.
  EXPECT_EQ(pkg->List(), (std::vector<std::string>{"assets/config.txt", "assets/AssetBundles/Android/x.ab"}));
  std::string bytes;
  ASSERT_TRUE(pkg->Read("assets/config.txt", bytes, &error)) << error;
  EXPECT_EQ(bytes, "{\"a\":1}");
  ASSERT_TRUE(pkg->Read("assets/AssetBundles/Android/x.ab", bytes));
  EXPECT_EQ(bytes, std::string(5000, 'x'));
  EXPECT_TRUE(pkg->Exists("assets/config.txt"));
  EXPECT_FALSE(pkg->Exists("assets/missing.txt"));
  EXPECT_FALSE(pkg->Read("assets/missing.txt", bytes, &error));
  EXPECT_NE(error.find("assets/missing.txt"), std::string::npos);
}

// Entries with refused names, and symlinks, do not stop the archive from opening. They are left
// out of the list, and asking for one by its exact name fails as well.
TEST(Package, RefusesHostileEntries) {
  TempDir dir;
  auto path = (dir / "evil.zip").string();
  PackageBuilder()
      .Add("assets/ok.txt", "ok")
      .Add("../outside.txt", "x")
      .Add("assets/../../outside.txt", "x")
      .Add("/etc/abs.txt", "x")
      .Add("assets\\win.txt", "x")
      .Add("C:/drive.txt", "x")
      .AddSymlink("assets/link.txt", "/etc/passwd")
      .Write(path);
  auto pkg = Package::Open(path);
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->List(), std::vector<std::string>{"assets/ok.txt"});
  for (const char* name : {"../outside.txt", "assets/../../outside.txt", "/etc/abs.txt", "assets\\win.txt",
                           "C:/drive.txt", "assets/link.txt"}) {
    // Fresh strings for each name, so nothing left from the previous one can satisfy the checks
    // below.
    std::string bytes, error;
    EXPECT_FALSE(pkg->Read(name, bytes, &error)) << name;
    EXPECT_TRUE(bytes.empty()) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_FALSE(pkg->Exists(name)) << name;
  }
}

TEST(Package, EntryNameRule) {
  // Dots are refused only as a whole segment, so a..b passes while a/../b does not. Empty
  // segments, backslashes, a leading slash and a drive letter are refused too. One trailing slash
  // is allowed, as in a folder's entry.
  struct Row {
    const char* name;
    bool ok;
  } rows[] = {
      {"assets/a.txt", true},       {"a", true},
      {"assets/a..b.txt", true},    {"assets/dir/", true},
      {"", false},                  {"/a", false},
      {"..", false},                {"a/../b", false},
      {"a/./b", false},             {"./a", false},
      {"a//b", false},              {"a\\b", false},
      {"c:/x", false},              {"Z:x", false},
  };
  for (auto& r : rows) EXPECT_EQ(Package::IsSafeEntryName(r.name), r.ok) << r.name;
  // The length is given because a plain C string would end at the zero byte and be judged as "a",
  // which is allowed.
  EXPECT_FALSE(Package::IsSafeEntryName(std::string_view("a\0b", 3)));
}

TEST(Package, AddressForms) {
  struct Row {
    const char* address;
    const char* package;
    const char* entry;
  } rows[] = {
      {"jar:file:///data/app/base.apk!/assets/config.txt", "/data/app/base.apk", "assets/config.txt"},
      {"/data/app/base.apk!assets/AssetBundles/Android/a.ab", "/data/app/base.apk", "assets/AssetBundles/Android/a.ab"},
      {"/data/app/base.apk!/assets/x", "/data/app/base.apk", "assets/x"},
  };
  for (auto& r : rows) {
    auto a = Package::ParseAddress(r.address);
    ASSERT_TRUE(a) << r.address;
    EXPECT_EQ(a->packagePath, r.package);
    EXPECT_EQ(a->entryName, r.entry);
  }
  // Refused here: no mark at all, a scheme other than jar:file, and an empty package path.
  for (const char* bad : {"file:///data/x.txt", "/data/x.txt", "http://host/a!b", "jar:file://!/assets/x", "!assets/x"})
    EXPECT_FALSE(Package::ParseAddress(bad)) << bad;
}

TEST(Package, ReadsThroughEitherAddressForm) {
  TempDir dir;
  auto path = (dir / "app.zip").string();
  PackageBuilder().Add("assets/launchConfig.txt", "flags").Write(path);
  std::string bytes, error;
  ASSERT_TRUE(engine::ReadPackageAddress("jar:file://" + path + "!/assets/launchConfig.txt", bytes, &error)) << error;
  EXPECT_EQ(bytes, "flags");
  ASSERT_TRUE(engine::ReadPackageAddress(path + "!assets/launchConfig.txt", bytes, &error)) << error;
  EXPECT_EQ(bytes, "flags");
  // The entry name rule holds for addresses too, although this path would lead back to a name
  // without the dots.
  EXPECT_FALSE(engine::ReadPackageAddress(path + "!assets/../launchConfig.txt", bytes, &error));
  EXPECT_FALSE(engine::ReadPackageAddress((dir / "none.zip").string() + "!assets/a", bytes, &error));
}

TEST(Package, SeesAPackageRewrittenInPlace) {
  TempDir dir;
  auto path = (dir / "app.zip").string();
  PackageBuilder().Add("assets/v.txt", "1").Write(path);
  std::string bytes;
  ASSERT_TRUE(engine::ReadPackageAddress(path + "!assets/v.txt", bytes));
  EXPECT_EQ(bytes, "1");
  // Same path, new contents: nothing remembered from the first read may be served now. The second
  // payload is longer, so the archive changes in size as well.
  PackageBuilder().Add("assets/v.txt", "two").Write(path);
  ASSERT_TRUE(engine::ReadPackageAddress(path + "!assets/v.txt", bytes));
  EXPECT_EQ(bytes, "two");
}

TEST(Package, DamagedArchivesAndEntriesFail) {
  TempDir dir;
  auto junk = dir.Write("junk.zip", "this is not a zip archive");
  std::string error;
  EXPECT_FALSE(Package::Open(junk.string(), &error));
  EXPECT_FALSE(error.empty());

  // A stored entry whose bytes were changed fails its checksum.
  auto path = (dir / "crc.zip").string();
  std::string payload(200, 'A');
  // The last argument stores the entry uncompressed, so its bytes stand in the archive as they are
  // and find can locate them below.
  PackageBuilder().Add("assets/data.bin", payload, true).Write(path);
  std::string zip = TempDir::Read(path);
  auto at = zip.find(payload);
  ASSERT_NE(at, std::string::npos);
  // The middle of the 200 payload bytes: the zip headers stay intact, so Open still succeeds and
  // the damage shows only when the entry is read.
  zip[at + 100] = 'B';
  dir.Write("crc.zip", zip);
  auto pkg = Package::Open(path, &error);
  ASSERT_TRUE(pkg) << error;
  std::string bytes;
  EXPECT_FALSE(pkg->Read("assets/data.bin", bytes, &error));
  EXPECT_TRUE(bytes.empty());
}

}  // namespace

namespace {

TEST(PackageWriter, WritesSortedEntriesAndRefusesBadNames) {
  TempDir dir;
  engine::PackageWriter w;
  w.Add("assets/b.txt", "b");
  w.Add("assets/a.txt", "a");
  EXPECT_THROW(w.Add("assets/a.txt", "again"), std::invalid_argument);
  // The trailing slash that the name rule lets through is refused here, since the writer adds
  // files only. Rejected adds leave the writer usable, as the list below shows.
  for (const char* bad : {"../x", "/abs", "a\\b", "assets/", ""}) EXPECT_THROW(w.Add(bad, "x"), std::invalid_argument) << bad;
  // Nothing here creates the out folder, so Write has to.
  auto path = (dir / "out/app.zip").string();
  std::string error;
  ASSERT_TRUE(w.Write(path, &error)) << error;
  auto pkg = Package::Open(path);
  ASSERT_TRUE(pkg);
  EXPECT_EQ(pkg->List(), (std::vector<std::string>{"assets/a.txt", "assets/b.txt"}));

  // A writer without entries reports an error instead of producing an empty archive.
  EXPECT_FALSE(engine::PackageWriter().Write((dir / "empty.zip").string(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
