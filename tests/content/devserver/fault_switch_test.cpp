// The dev server's fault switches on its content, init and report answers, on 127.0.0.1.
#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "content/devserver/content_service.h"
#include "content/devserver/dev_server.h"
#include "content/devserver/init_service.h"
#include "support/temp_dir.h"

namespace {

using devserver::Fault;

// Sends one raw request to 127.0.0.1:port and returns every byte the server sent before it closed
// (at most five seconds of waiting).
std::string RawExchange(int port, const std::string& request) {
  // The socket is used raw because an HTTP client would report only a failed request, while the
  // caller needs to see whether even one byte came back.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Bounds each blocking receive to five seconds, so a server that neither answers nor closes
  // cannot hang the test.
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  // A failed connect or a short send also ends in an empty string, so an empty result means a
  // refusal only when the server is known to be listening.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    // Zero is an orderly close and a negative count is an error or the time-out; both end the
    // loop, and the bytes gathered until then are kept.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return got;
}

// Runs each fault once against the content service, then a subset of them against init and report,
// and last checks that stopping the server cuts a hold short.
TEST(FaultSwitchThreaded, EachFaultShapesTheAnswerAndCountsDown) {
  qrva::test::TempDir root;
  const std::string bytes(400, 'c');
  root.Write("a.bin", bytes);
  devserver::DevServer server;
  auto& cdn = server.Add(std::make_unique<devserver::ContentService>(root.str(), "/cdn/"));
  auto& init = server.Add(std::make_unique<devserver::InitService>([] { return std::string("http://127.0.0.1:1"); }));
  auto& report = server.Add(std::make_unique<devserver::ReportService>());
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(5, 0);

  // With no status set, the row below expects this hold to end in an empty 503 after 0.2 seconds.
  Fault hold{Fault::Kind::Stall};
  hold.stallSeconds = 0.2;
  Fault trickle{Fault::Kind::Trickle};
  trickle.trickleMs = 1;
  Fault oversize{Fault::Kind::Oversize};
  oversize.extraBytes = 70000;
  struct Row {
    const char* name;
    Fault fault;
    bool answered;  // a whole answer came (else the connection was dropped)
    int status;
    size_t size;    // of the body, when answered
  } rows[] = {
      {"status", {Fault::Kind::Status, 500}, true, 500, 5},
      {"hold", hold, true, 503, 0},
      {"drop after headers", {Fault::Kind::Drop}, false, 0, 0},
      {"drop mid-body", {Fault::Kind::DropMidBody}, false, 0, 0},
      {"wrong bytes", {Fault::Kind::WrongBytes}, true, 200, bytes.size()},
      {"trickle", trickle, true, 200, bytes.size()},
      {"oversize", oversize, true, 200, bytes.size() + 70000},
      {"refuse", {Fault::Kind::Refuse}, false, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The copy gets the one-answer limit, so the table row keeps the fault as written and the
    // second request of the round meets a server without it.
    Fault once = row.fault;
    once.times = 1;
    cdn.SetFault("a.bin", once);
    auto res = client.Get("/cdn/a.bin");
    // The client's result converts to false when no complete answer arrived, which covers a drop
    // before the body, one inside it and a refusal alike.
    ASSERT_EQ(static_cast<bool>(res), row.answered);
    if (res) {
      EXPECT_EQ(res->status, row.status);
      EXPECT_EQ(res->body.size(), row.size);
      if (row.fault.kind == Fault::Kind::WrongBytes) {
        EXPECT_NE(res->body, bytes);
      }
    }
    auto again = client.Get("/cdn/a.bin");  // the fault was for one answer
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, bytes);
  }

  // A refused path sends nothing at all, not even a status line, and only that path is refused.
  root.Write("b.bin", "other");
  // No count is set here, unlike in the table; ClearFaults below removes the switch before the
  // other services are tested.
  cdn.SetFault("a.bin", {Fault::Kind::Refuse});
  EXPECT_EQ(RawExchange(server.port(), "GET /cdn/a.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"), "");
  auto other = client.Get("/cdn/b.bin");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->body, "other");
  cdn.ClearFaults();

  // The init and report answers take the same switches.
  init.SetFault({Fault::Kind::Refuse});
  EXPECT_EQ(RawExchange(server.port(), "POST /init HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                       "application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1"),
            "");
  init.SetFault({Fault::Kind::Drop});
  EXPECT_FALSE(client.Post("/init", "a=1", "application/x-www-form-urlencoded"));
  init.SetFault(hold);
  auto held = client.Post("/init", "a=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(held);
  EXPECT_EQ(held->status, 503);
  init.ClearFaults();
  auto fine = client.Post("/init", "a=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(fine);
  EXPECT_NE(fine->body.find("\"code\":\"200\""), std::string::npos);
  report.SetFault({Fault::Kind::Status, 404});
  auto refused = client.Post("/report", "error=x", "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 404);
  EXPECT_EQ(report.Reports().size(), 1u);  // recorded all the same

  // A long hold ends when the server stops.
  Fault forever{Fault::Kind::Stall};
  forever.stallSeconds = 600;
  // The request that meets this hold is still recorded first, which is what the wait below relies
  // on.
  report.SetFault(forever);
  // The request blocks, so it runs on its own thread with its own client. The 30 second read limit
  // also bounds the future's destructor, which waits for the task if a check fails early.
  auto pending = std::async(std::launch::async, [&] {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(30, 0);
    return static_cast<bool>(c.Post("/report", "error=y", "application/x-www-form-urlencoded"));
  });
  // Stop must come while the request is being held, so the loop waits for the second report to be
  // recorded. The 5 ms wait on the future serves as the pause and leaves the loop early if the
  // request ends by itself.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (report.Reports().size() < 2 && std::chrono::steady_clock::now() < deadline &&
         pending.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
  }
  ASSERT_EQ(report.Reports().size(), 2u);
  server.Stop();
  // Ten seconds is well below the client's 30 second read limit and the 600 second hold, so a
  // result by then comes from the stop and not from either of those running out.
  EXPECT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
