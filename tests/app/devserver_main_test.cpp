// qrva-devserver as a program: the "listening on" line only once bound with the real port, a port
// in use refused, its command line checked, and whole, time-stamped log lines under concurrent
// requests.
#include <httplib.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "support/program.h"
#include "support/temp_dir.h"

namespace {

using qrva::test::BackgroundProgram;
using qrva::test::ListeningPort;
using qrva::test::RunProgram;

class DevServerProgramThreaded : public ::testing::Test {
 protected:
  // The body "hello" is what the first test expects back for a.txt, so the two must change
  // together.
  void SetUp() override { dir.Write("content/a.txt", "hello"); }
  std::string Content() const { return (dir / "content").string(); }
  qrva::test::TempDir dir;
};

TEST_F(DevServerProgramThreaded, PortZeroPrintsTheBoundPortAndAPortInUseIsRefused) {
  // Port 0 lets the system choose a free port, so the test does not depend on a fixed one being
  // unused.
  BackgroundProgram first({"qrva-devserver", "--content", Content(), "--port", "0"});
  std::string line;
  ASSERT_TRUE(first.WaitForLine("listening on", &line)) << first.err();
  const int port = ListeningPort(line);
  // Everything below either connects to this port or tries to take it, so a line without a usable
  // number ends the test here.
  ASSERT_GT(port, 0) << line;
  // The line is printed once the port is bound: a request right after it is answered.
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5);
  client.set_read_timeout(5);
  auto res = client.Get("/cdn/AssetBundles/Android/a.txt?1");
  // A failed exchange gives an empty result that must not be dereferenced, so this check has to
  // stop the test before `res->status` is read.
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "hello");

  // A second server on the same port is refused; it never says it listens.
  auto second = RunProgram({"qrva-devserver", "--content", Content(), "--port", std::to_string(port)},
                           qrva::test::Within(std::chrono::seconds(30)));
  // A port that cannot be bound is status 1; the command-line errors in the next test are status
  // 2.
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos) << second.err;
  EXPECT_EQ(second.err.find("listening on"), std::string::npos) << second.err;
  // So is one whose game-server port is taken.
  // (Its game-server line came before the "listening on" line, so it has been read.)
  const size_t at = first.err().find("game server on 127.0.0.1:");
  // This has to be an ASSERT: with `at` equal to npos the `substr` below would throw.
  ASSERT_NE(at, std::string::npos) << first.err();
  const std::string gameLine = first.err().substr(at, first.err().find('\n', at) - at);
  const std::string gamePort = gameLine.substr(gameLine.find("127.0.0.1:") + 10);
  auto third = RunProgram({"qrva-devserver", "--content", Content(), "--port", "0", "--game-port", gamePort},
                          qrva::test::Within(std::chrono::seconds(30)));
  // The third server asked for HTTP port 0, so only the game port can clash with the first one.
  EXPECT_EQ(third.status, 1) << third.err;
  EXPECT_NE(third.err.find("cannot listen for the game server on 127.0.0.1:" + gamePort), std::string::npos) << third.err;
  EXPECT_EQ(third.err.find("listening on"), std::string::npos) << third.err;
  // The first one still answers everything.
  for (int i = 0; i < 5; ++i) {
    auto again = client.Get("/cdn/AssetBundles/Android/a.txt?" + std::to_string(i));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, "hello");
  }
  EXPECT_EQ(first.Stop(), 0);
}

TEST_F(DevServerProgramThreaded, UsageErrorsExitTwoBeforeListening) {
  // Gives one row a path that exists but is not a folder; the row with "none" covers a path that
  // does not exist.
  dir.Write("file.txt", "x");
  struct Row {
    std::vector<std::string> args;
    std::string said;
  } rows[] = {
      {{"--content", Content(), "--port", "-5"}, "--port: -5 is out of range (0 to 65535)"},
      {{"--content", Content(), "--port", "99999"}, "--port: 99999 is out of range (0 to 65535)"},
      {{"--content", (dir / "none").string(), "--port", "0"}, "--content"},
      {{"--content", (dir / "file.txt").string(), "--port", "0"}, "--content"},
      {{"--port", "0"}, "--content is required"},
      {{"--content", Content(), "--bogus"}, "not expected: --bogus"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> argv{"qrva-devserver"};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    auto r = RunProgram(argv, qrva::test::Within(std::chrono::seconds(30)));
    // The expected text is printed with a failure because it tells which row went wrong.
    EXPECT_EQ(r.status, 2) << row.said << "\n" << r.err;
    EXPECT_NE(r.err.find(row.said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("listening on"), std::string::npos) << r.err;
  }
  auto version = RunProgram({"qrva-devserver", "--version"});
  EXPECT_EQ(version.status, 0);
  // `rfind` with position 0 can only match at the very start, so this checks the prefix and leaves
  // the version number open.
  EXPECT_EQ(version.out.rfind("qrva-devserver ", 0), 0u) << version.out;
}

TEST_F(DevServerProgramThreaded, LogLinesAreWholeAndCarryTheTime) {
  // A 300,000-byte body makes each answer take longer, which gives the eight clients' requests
  // more chance to overlap.
  dir.Write("content/big.bin", std::string(300000, 'b'));
  BackgroundProgram server({"qrva-devserver", "--content", Content(), "--port", "0"});
  std::string line;
  ASSERT_TRUE(server.WaitForLine("listening on", &line)) << server.err();
  const int port = ListeningPort(line);
  std::vector<std::thread> clients;
  for (int t = 0; t < 8; ++t) {
    // `t` is captured by value because the loop goes on changing it while the threads already run.
    clients.emplace_back([port, t] {
      httplib::Client c("127.0.0.1", port);
      c.set_connection_timeout(5);
      c.set_read_timeout(5);
      // Each request gets its own number, from 0 to 714, since `i` stays below 100. The answers
      // are not looked at here; the log count below shows whether every request arrived.
      for (int i = 0; i < 15; ++i) c.Get("/cdn/AssetBundles/Android/big.bin?" + std::to_string(t * 100 + i));
    });
  }
  // All clients finish before the server is stopped, so no request is cut off and missing from the
  // count.
  for (auto& c : clients) c.join();
  EXPECT_EQ(server.Stop(), 0);
  // The whole line has to match, so an empty line or a fragment without its time stamp fails, as
  // torn output would leave behind.
  const std::regex whole(R"(^\d\d:\d\d:\d\d\.\d{3} (devserver|gameserver): [^\n]*$)");
  std::istringstream lines(server.err());
  int requests = 0;
  for (std::string l; std::getline(lines, l);) {
    EXPECT_TRUE(std::regex_match(l, whole)) << l;
    // Adds at most one per line, so two requests run together on one line make the total fall
    // short of 120 even if that line passes the pattern.
    requests += l.find("GET /cdn/AssetBundles/Android/big.bin?") != std::string::npos;
  }
  EXPECT_EQ(requests, 8 * 15);
}

}  // namespace
