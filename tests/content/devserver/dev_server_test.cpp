// The dev server in-process: a served file's MD5 address follows the file through a repack, the
// request record is complete before the answer arrives, and a port another listener holds is
// refused instead of shared.
#include "content/devserver/dev_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "content/devserver/content_service.h"
#include "content/md5_hex.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using VOVudu::Update::Md5Hex;

class DevServerThreaded : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("content/ui/a.assetbundle", "first");
    content = &server.Add(std::make_unique<devserver::ContentService>((dir / "content").string(), "/cdn/"));
    ASSERT_TRUE(server.Start(0));
    client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    client->set_connection_timeout(5);
    client->set_read_timeout(5);
  }
  int Status(const std::string& path) {
    auto res = client->Get(path);
    return res ? res->status : -1;
  }
  qrva::test::TempDir dir;
  devserver::DevServer server;
  devserver::ContentService* content = nullptr;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerThreaded, TheMd5AddressFollowsTheFile) {
  const std::string base = "/cdn/ui/a.assetbundle_";
  ASSERT_EQ(Status(base + Md5Hex("first") + "?1"), 200);
  struct Row {
    const char* what;
    std::string bytes;
    bool sameSize;
  } rows[] = {{"a new size", "second version", false}, {"the same size, a new time stamp", "SECOND VERSION", true}};
  std::string before = "first";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path file = dir / "content/ui/a.assetbundle";
    const auto stamp = fs::last_write_time(file);
    dir.Write("content/ui/a.assetbundle", row.bytes);
    // A time stamp that surely moved, even on a file system with a coarse clock.
    fs::last_write_time(file, stamp + std::chrono::seconds(2));
    auto res = client->Get(base + Md5Hex(row.bytes) + "?2");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, row.bytes);
    EXPECT_EQ(Status(base + Md5Hex(before) + "?3"), 404);  // the old address names bytes that are gone
    before = row.bytes;
  }
}

TEST_F(DevServerThreaded, TheRequestIsRecordedBeforeItIsAnswered) {
  for (int i = 0; i < 20; ++i) {
    const std::string target = "/cdn/ui/a.assetbundle?" + std::to_string(i);
    ASSERT_EQ(Status(target), 200);
    const auto requests = content->Requests();
    ASSERT_EQ(requests.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(requests.back().target, target);
    EXPECT_EQ(requests.back().path, "ui/a.assetbundle");
    EXPECT_EQ(requests.back().status, 200);
  }
  EXPECT_EQ(Status("/cdn/ui/none.assetbundle"), 404);
  EXPECT_EQ(content->Requests().back().status, 404);
}

TEST_F(DevServerThreaded, APortInUseIsRefused) {
  devserver::DevServer other;
  EXPECT_FALSE(other.Start(server.port()));
  EXPECT_FALSE(other.Run(-5));
  EXPECT_FALSE(other.Run(70000));
  EXPECT_EQ(Status("/cdn/ui/a.assetbundle?x"), 200);
}

}  // namespace
