/*
 * Builds archives with libzip or with ZipHelper itself, unpacks them into a temporary folder and
 * checks what lies on disk afterwards. Two kinds of refusal are told apart: a bad entry is logged
 * and passed over while the rest is unpacked, but a broken or missing archive, or too much data,
 * raises std::runtime_error. The size limit is static, so the fixture restores it after each test.
 */
#include "content/zip_helper.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/engine_test.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An entry with no bytes and a name ending in "/" becomes a folder. With link set, it is marked as
// a symbolic link and its bytes are the link's target.
struct Entry {
  std::string name;
  std::string bytes;
  bool link = false;
};

// Written with libzip directly: the archive may hold names no honest tool writes.
void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const auto& e : entries) {
    zip_int64_t idx;
    // An entry without bytes needs a non-empty name, because back() is undefined on an empty
    // string.
    if (!e.bytes.empty() || e.name.back() != '/') {
      // The final 0 leaves the bytes in the caller's hands, and libzip reads them only in
      // zip_close, so entries has to stay alive until then.
      zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
      idx = zip_file_add(z, e.name.c_str(), src, 0);
    } else {
      idx = zip_dir_add(z, e.name.c_str(), 0);
    }
    ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(z);
    // Unix keeps the file mode in the upper 16 bits of the external attributes, hence the shift.
    if (e.link)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

class ZipHelperTest : public qrva::test::EngineTest {
 protected:
  void TearDown() override {
    // 1 << 30 bytes are 1 GiB; the size test lowers the limit to 10,000.
    ZipHelper::MaxUnpackedSize = 1ull << 30;
    EngineTest::TearDown();
  }
  qrva::test::TempDir dir;
};

TEST_F(ZipHelperTest, UnpacksFilesAndFoldersBelowTheTarget) {
  const std::string zip = (dir / "a.zip").string();
  WriteZip(zip, {{"top.txt", "top"}, {"Data/", ""}, {"Data/sub/deep.bin", std::string(5000, 'x')}});
  ZipHelper::UnZip(zip, (dir / "out").string(), "", true);  // no trailing "/": one is added
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/top.txt"), "top");
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/Data/sub/deep.bin"), std::string(5000, 'x'));
  EXPECT_TRUE(fs::is_directory(dir / "out/Data"));
}

TEST_F(ZipHelperTest, HostileEntriesAreNotWritten) {
  struct Case {
    Entry entry;
    // Where the entry would land if its name were followed: from out, sub/../../evil2 goes into
    // sub, back to out and then up to dir.
    fs::path mustNotExist;
  } cases[] = {
      {{"../evil", "x"}, dir / "evil"},
      {{"sub/../../evil2", "x"}, dir / "evil2"},
      {{"/tmp/qrva-zip-helper-absolute", "x"}, "/tmp/qrva-zip-helper-absolute"},
      {{"back\\slash", "x"}, dir / "out" / "back\\slash"},
      {{"..\\evil3", "x"}, dir / "evil3"},
      {{"link", "/etc/passwd", true}, dir / "out" / "link"},
  };
  for (const auto& c : cases) {
    const std::string zip = (dir / "h.zip").string();
    WriteZip(zip, {c.entry, {"fine.txt", "ok"}});
    ZipHelper::UnZip(zip, (dir / "out").string(), "", true);
    // symlink_status looks at the link itself, while a plain exists would follow it and answer for
    // the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.mustNotExist))) << c.entry.name;
    EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/fine.txt"), "ok") << c.entry.name;
    EXPECT_TRUE(logged.back().second.find("entry refused") != std::string::npos ||
                logged.front().second.find("entry refused") != std::string::npos)
        << c.entry.name;
    // Messages of this round must not satisfy the check of the next one.
    logged.clear();
  }
}

TEST_F(ZipHelperTest, AFolderLinkLeftInTheTargetIsNotWrittenThrough) {
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere", dir / "out/Data");
  const std::string zip = (dir / "a.zip").string();
  // The name itself is ordinary; only the link on disk would carry the write into elsewhere, so
  // checking names alone is not enough.
  WriteZip(zip, {{"Data/x.txt", "x"}});
  ZipHelper::UnZip(zip, (dir / "out").string(), "", true);
  EXPECT_FALSE(fs::exists(dir / "elsewhere/x.txt"));
}

TEST_F(ZipHelperTest, TheUnpackedSizeIsCapped) {
  ZipHelper::MaxUnpackedSize = 10000;
  const std::string zip = (dir / "big.zip").string();
  // Highly compressible: small on the wire, large on disk.
  WriteZip(zip, {{"a.bin", std::string(6000, '\0')}, {"b.bin", std::string(6000, '\0')}});
  // Each file fits below 10,000 bytes, but 6000 + 6000 = 12,000 does not: the limit counts the sum
  // over the archive.
  EXPECT_THROW(ZipHelper::UnZip(zip, (dir / "out").string(), "", true), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "out/b.bin"));
}

TEST_F(ZipHelperTest, WithoutOverWriteAnExistingFileStays) {
  dir.Write("out/top.txt", "old");
  const std::string zip = (dir / "a.zip").string();
  WriteZip(zip, {{"top.txt", "new"}});
  ZipHelper::UnZip(zip, (dir / "out").string(), "", false);
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/top.txt"), "old");
  ZipHelper::UnZip(zip, (dir / "out").string(), "", true);
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/top.txt"), "new");
}

TEST_F(ZipHelperTest, ErrorsReachTheCaller) {
  dir.Write("not.zip", "plain text");
  EXPECT_THROW(ZipHelper::UnZip((dir / "not.zip").string(), (dir / "out").string(), "", true), std::runtime_error);
  EXPECT_THROW(ZipHelper::UnZip((dir / "missing.zip").string(), (dir / "out").string(), "", true), std::runtime_error);
  // EXPECT_THROW cannot look at the message, so it is caught by hand; FAIL is reached only when
  // nothing was thrown.
  try {
    ZipHelper::ZipFile((dir / "missing.txt").string(), (dir / "z.zip").string());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "file not exist: " + (dir / "missing.txt").string());
  }
}

TEST_F(ZipHelperTest, AFolderZippedAndUnpackedComesBackWhole) {
  dir.Write("src/a.txt", "a");
  dir.Write("src/Data/b.txt", "b");
  ZipHelper::ZipFileDirectory((dir / "src").string(), (dir / "d.zip").string());
  ZipHelper::ZipFile((dir / "src/a.txt").string(), (dir / "one.zip").string());
  const std::string bytes = qrva::test::TempDir::Read(dir / "d.zip");
  // The span only views bytes, so the string has to outlive the call.
  ZipHelper::UnZipBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), (dir / "out").string(),
                        "", true);
  // Entry names start below the zipped folder; had its own name been kept, this file would lie in
  // out/src.
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/a.txt"), "a");
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "out/Data/b.txt"), "b");
  ZipHelper::UnZip((dir / "one.zip").string(), (dir / "one").string(), "", true);
  EXPECT_EQ(qrva::test::TempDir::Read(dir / "one/a.txt"), "a");
}

}  // namespace
