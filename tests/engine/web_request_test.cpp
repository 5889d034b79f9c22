/*
 * Runs web requests against a local HTTP server, local files and package entries, and checks the
 * result, error text, byte counts and stored body. An HTTP test registers its routes, starts the
 * server, configures a request and sends it. The transfer runs on another thread and posts its
 * completion to the main-thread queue, so the test has to drain that queue, through PumpUntil,
 * SendAndWait or Player::Step, before callbacks run. The later tests swap the download handler, to
 * write into a file or a named pipe or to pass chunks to a script, and check how limits, aborts
 * and slow writers end a transfer.
 */
#include "engine/web_request.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/main_thread.h"
#include "engine/md5.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace {

using engine::DownloadHandlerFile;
using engine::DownloadHandlerScript;
using engine::WebForm;
using engine::WebRequest;
using qrva::test::HttpServer;
using qrva::test::TempDir;
using namespace std::chrono_literals;

// Runs frames (drains of the main-thread queue) until pred holds or the time is up.
// With drain false it only waits (no frame boundary passes).
bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = 20s, bool drain = true,
               std::source_location where = std::source_location::current()) {
  // As a default argument, source_location::current() is evaluated at the call, so the location
  // handed on is the test's line and not this one.
  return qrva::test::StepUntil([drain] { if (drain) engine::MainThread::Drain(); }, pred, limit, 1ms, where);
}

// Sends and runs frames until the request is done.
std::shared_ptr<engine::WebRequestAsyncOperation> SendAndWait(const std::shared_ptr<WebRequest>& r,
                                                             std::chrono::milliseconds limit = 5s) {
  // Not done right after sending holds even if the answer is already in, because nothing has
  // drained the queue yet. A test that sends through here therefore also checks that no completion
  // is reported from inside the send.
  auto op = r->SendWebRequest();
  EXPECT_FALSE(op->isDone()) << "completion must wait for a frame boundary";
  EXPECT_TRUE(PumpUntil([&] { return op->isDone(); }, limit)) << r->url();
  return op;
}

class WebRequestThreaded : public qrva::test::EngineTest {
 protected:
  // Belongs to the fixture object, so each test has its own server and neither routes nor recorded
  // requests carry over.
  HttpServer server;
};

TEST_F(WebRequestThreaded, GetsTextWithCodeAndByteCount) {
  server.Serve("/version/VersionInfo.json", R"({"VersionCode":"1.0.0.1"})", "application/json");
  // Answers with the request's token as its body and a header of its own, so one exchange shows
  // headers travelling both ways.
  server.Get("/echo-header", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("X-Reply", "yes");
    res.set_content(req.get_header_value("X-Token"), "text/plain");
  });
  server.Start();

  auto r = WebRequest::Get(server.Url("/version/VersionInfo.json"));
  SendAndWait(r);
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->downloadHandler()->text(), R"({"VersionCode":"1.0.0.1"})");
  // The JSON text is 25 bytes long: 13 for the quoted key, 9 for the quoted value, the colon and
  // two braces.
  EXPECT_EQ(r->downloadedBytes(), 25u);
  EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);

  auto h = WebRequest::Get(server.Url("/echo-header"));
  h->SetRequestHeader("X-Token", "abc");
  SendAndWait(h);
  EXPECT_EQ(h->downloadHandler()->text(), "abc");
  // Set as "X-Reply" and asked for in lower case: the lookup ignores case.
  EXPECT_EQ(h->GetResponseHeader("x-reply"), "yes");

  // The scheme is read in any case.
  std::string upper = server.Url("/version/VersionInfo.json");
  // rfind with position 0 can match only at the start, so this is a prefix test. The replacement
  // below overwrites the first four characters and needs them to be the scheme.
  ASSERT_EQ(upper.rfind("http://", 0), 0u);
  upper.replace(0, 4, "HTTP");
  auto u = WebRequest::Get(upper);
  SendAndWait(u);
  EXPECT_EQ(u->responseCode(), 200);
  EXPECT_EQ(u->downloadHandler()->text(), R"({"VersionCode":"1.0.0.1"})");
}

TEST_F(WebRequestThreaded, RoutineAwaitsTheRequest) {
  server.Serve("/a", "hello", "text/plain");
  server.Start();
  std::string got;
  bool done = false;
  // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
  // the coroutine's frame, while captures would live in the lambda object, a temporary that is
  // gone before the routine resumes.
  engine::StartRoutine([](std::string url, std::string* got, bool* done) -> engine::Routine {
    auto r = WebRequest::Get(std::move(url));
    co_await r->SendWebRequest();
    *got = r->downloadHandler()->text();
    *done = true;
  }(server.Url("/a"), &got, &done));
  // Each step gives the routine a chance to resume, and the sleep gives the transfer real time to
  // finish. The count bounds the loop, so a routine that never resumes fails the check below and
  // does not hang.
  for (int i = 0; i < 2000 && !done; ++i) {
    engine::Player::Step(0.02);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(got, "hello");
}

// A request answered between frames N and N+1 is seen by its callback and by the routine awaiting
// it in frame N+1, for the network thread's transfers and for local reads alike.
TEST_F(WebRequestThreaded, CompletionIsSeenInTheFirstFrameAfterTheAnswer) {
  server.Serve("/a", "hello", "text/plain");
  server.Start();
  TempDir dir;
  const std::string local = (dir.path() / "local.txt").string();
  std::ofstream(local) << "hello";
  for (const std::string& url : {server.Url("/a"), "file://" + local}) {
    engine::Player::Step(0.02);
    auto r = WebRequest::Get(url);
    auto op = r->SendWebRequest();
    // -1 means not seen yet, so a callback or routine that never runs fails the comparison with n
    // + 1.
    int64_t byCallback = -1, byRoutine = -1;
    op->OnCompleted([&](engine::AsyncOperation&) { byCallback = engine::Time::frameCount(); });
    engine::StartRoutine([](std::shared_ptr<engine::WebRequestAsyncOperation> op, int64_t* out) -> engine::Routine {
      co_await op;
      *out = engine::Time::frameCount();
    }(op, &byRoutine));
    // Read with no step between it and the one below. The wait passes false for drain, so it only
    // watches the queue; the single Step afterwards is then frame n + 1, and both observers must
    // run within it.
    const int64_t n = engine::Time::frameCount();
    // The answer is in once the transfer has posted its completion.
    ASSERT_TRUE(PumpUntil([] { return engine::MainThread::Pending() > 0; }, 5s, false)) << url;
    engine::Player::Step(0.02);
    EXPECT_EQ(byCallback, n + 1) << url;
    EXPECT_EQ(byRoutine, n + 1) << url;
    EXPECT_EQ(r->downloadHandler()->text(), "hello");
  }
}

TEST_F(WebRequestThreaded, PostsAnOrderedUrlEncodedForm) {
  server.Post("/report", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.Start();

  WebForm form;
  // The names are deliberately not in alphabetical order: the body must keep the order in which
  // fields were added.
  form.AddField("zeta", "1");
  form.AddField("alpha", "a b&c=d");
  form.AddField("名", "值");
  auto r = WebRequest::Post(server.Url("/report"), form);
  SendAndWait(r);
  EXPECT_EQ(r->responseCode(), 200);
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  // A space becomes %20 and not a plus sign, & and = inside a value become %26 and %3D so they
  // cannot split the field, and other text is escaped byte by byte from its UTF-8 form. The
  // server's parsed value below shows that decoding gives back the original.
  EXPECT_EQ(reqs[0].body, "zeta=1&alpha=a%20b%26c%3Dd&%E5%90%8D=%E5%80%BC");
  EXPECT_EQ(reqs[0].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
  EXPECT_EQ(reqs[0].params.find("alpha")->second, "a b&c=d");
}

TEST_F(WebRequestThreaded, PostsRawBytes) {
  // Echoes the body, so the text the client receives shows that the bytes were sent unchanged,
  // with no form encoding applied.
  server.Post("/raw", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
  server.Start();
  auto r = WebRequest::Post(server.Url("/raw"), std::string("{\"k\":\"v\"}"), "application/json");
  SendAndWait(r);
  EXPECT_EQ(r->downloadHandler()->text(), "{\"k\":\"v\"}");
  EXPECT_EQ(server.Requests().at(0).headers.find("Content-Type")->second, "application/json");
}

TEST_F(WebRequestThreaded, HttpAndNetworkErrors) {
  server.Serve("/gone", "missing", "text/plain", 404);
  server.Start();

  auto notFound = WebRequest::Get(server.Url("/gone"));
  SendAndWait(notFound);
  EXPECT_TRUE(notFound->isHttpError());
  EXPECT_FALSE(notFound->isNetworkError());
  EXPECT_EQ(notFound->responseCode(), 404);
  // For an HTTP error the text is the status line, and the body the server sent with it can still
  // be read.
  EXPECT_EQ(notFound->error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(notFound->downloadHandler()->text(), "missing");

  // Nothing listens on this port, so no answer arrives: the code stays 0 and the failure counts as
  // a network error, not an HTTP one.
  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(qrva::test::UnusedLocalPort()) + "/x");
  SendAndWait(refused);
  EXPECT_TRUE(refused->isNetworkError());
  EXPECT_EQ(refused->responseCode(), 0);
  EXPECT_FALSE(refused->error().empty());

  // A scheme that is not handled fails through the usual completion at a frame boundary; the send
  // does not throw.
  auto odd = WebRequest::Get("ftp://127.0.0.1/x");
  SendAndWait(odd);
  EXPECT_TRUE(odd->isNetworkError());
}

TEST_F(WebRequestThreaded, TimeOutEndsAStalledTransfer) {
  server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
    server.WaitStopping(10s);
    res.set_content("late", "text/plain");
  });
  server.Start();
  auto r = WebRequest::Get(server.Url("/stall"));
  // One second, against a handler that can hold its answer for ten. The 5 s bound below shows that
  // the timeout ended the request, and the 8 s wait leaves room to observe a late end.
  r->timeout = 1;
  auto start = std::chrono::steady_clock::now();
  SendAndWait(r, 8s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "Request timeout");
}

TEST_F(WebRequestThreaded, LimitsEndAnswersPastTheirSizeTimeOrSpeed) {
  const std::string body(4000, 'x');
  server.Serve("/sized", body, "text/plain");
  server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
    // A chunked answer announces no length, so the size bound can only be applied while counting
    // what arrives. The 4000 bytes come in eight pieces of 500: after seven there are 3500, and
    // the eighth takes the total past 3999.
    res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
      if (offset >= body.size()) {
        sink.done();
        return true;
      }
      return sink.write(body.data() + offset, 500);
    });
  });
  server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
    // Announces 100 bytes, sends the first at once and then about one per second. Data keeps
    // coming, so what ends this transfer is its pace and not silence.
    res.set_content_provider(100, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset > 0 && server.WaitStopping(1s)) return false;
      return sink.write("x", 1);
    });
  });
  server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
    server.WaitStopping(10s);
    res.set_content("late", "text/plain");
  });
  server.Start();
  TempDir dir;
  // A 0 among the limits leaves that bound off: "/trickle" has 0 for maxBytes and is ended as too
  // slow, not as too large. The bound itself is allowed, so 4000 bytes pass under 4000 and fail
  // under 3999.
  struct Row {
    std::string path;
    WebRequest::Limits limits;
    bool toFile;
    std::string error;  // "" for success
  } rows[] = {
      {"/sized", {0, 4000, 0, 0}, false, ""},
      {"/sized", {0, 3999, 0, 0}, false, "Response too large"},  // the announced length is refused
      {"/chunked", {0, 3999, 0, 0}, false, "Response too large"},
      {"/chunked", {0, 3999, 0, 0}, true, "Response too large"},
      {"/chunked", {0, 4000, 0, 0}, true, ""},
      {"/trickle", {0, 0, 50, 1}, false, "Request timeout"},
      {"/hold", {300, 0, 0, 0}, false, "Request timeout"},
  };
  for (const auto& row : rows) {
    auto r = WebRequest::Get(server.Url(row.path));
    const std::string file = (dir / "out.bin").string();
    if (row.toFile) r->SetDownloadHandler(std::make_shared<engine::DownloadHandlerFile>(file));
    r->limits = row.limits;
    SendAndWait(r, 8s);
    EXPECT_EQ(r->error(), row.error) << row.path << " " << row.limits.maxBytes;
    if (!row.error.empty()) {
      EXPECT_TRUE(r->isNetworkError()) << row.path;
      if (row.toFile) {
        // The bound holds on disk too: the piece that crosses it must not be written in full.
        EXPECT_LE(std::filesystem::file_size(file), row.limits.maxBytes);
      }
    }
  }
  // A local file is held to the same bound.
  dir.Write("local.txt", body);
  auto local = WebRequest::Get("file://" + (dir / "local.txt").string());
  local->limits.maxBytes = 100;
  SendAndWait(local);
  EXPECT_EQ(local->error(), "Response too large");
}

TEST_F(WebRequestThreaded, BodyBeyondTheMaximumFailsAsSoonAsItPassesIt) {
  constexpr uint64_t kMax = 4096;
  // Exactly the maximum, which must succeed; the local file below is one byte longer, 4097, and
  // must fail.
  server.Serve("/exact", std::string(kMax, 'a'), "text/plain");
  server.Serve("/announced", std::string(1 << 20, 'b'), "text/plain");
  // No length given, and far more bytes than any bound would let through.
  server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      static const std::string chunk(1000, 'c');  // several chunks fit under the bound
      // A stop at 64 MiB, so the handler ends by itself even if the client goes on reading. Four
      // chunks make 4000 bytes and fit under 4096; the fifth would make 5000.
      if (offset > (64u << 20)) {
        sink.done();
        return true;
      }
      return sink.write(chunk.data(), chunk.size());
    });
  });
  server.Start();
  TempDir dir;
  auto file = dir.Write("big.txt", std::string(kMax + 1, 'd'));

  struct Row {
    std::string url;
    bool ok;
  } rows[] = {
      {server.Url("/exact"), true},
      {server.Url("/announced"), false},
      {server.Url("/endless"), false},
      {"file://" + file.string(), false},
  };
  for (const Row& row : rows) {
    auto r = WebRequest::Get(row.url);
    r->limits.maxBytes = kMax;
    SendAndWait(r, 10s);
    // The count stays within the bound even for failed requests, so bytes that are refused are not
    // counted as downloaded.
    EXPECT_LE(r->downloadedBytes(), kMax) << row.url;
    if (row.ok) {
      EXPECT_EQ(r->result(), WebRequest::Result::Success) << row.url << " " << r->error();
      EXPECT_EQ(r->downloadHandler()->text().size(), kMax);
    } else {
      EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError) << row.url << " " << r->error();
      EXPECT_EQ(r->error(), "Response too large") << row.url;
      // Four chunks of "/endless" fit under the bound, yet none of them is offered as text: a body
      // that was cut short reads as empty.
      EXPECT_EQ(r->downloadHandler()->text(), "") << row.url;
    }
  }
}

TEST_F(WebRequestThreaded, AbortIsSeenAtOnceAndCallbacksWaitForTheFrame) {
  server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
    server.WaitStopping(10s);
    res.set_content("late", "text/plain");
  });
  server.Start();
  auto r = WebRequest::Get(server.Url("/stall"));
  auto op = r->SendWebRequest();
  int calls = 0;
  op->OnCompleted([&](engine::AsyncOperation&) { ++calls; });
  // Gives the transfer time to get under way, so the abort meets a running request and not one
  // that has yet to start.
  std::this_thread::sleep_for(50ms);
  r->Abort();
  // The request's own state changes inside Abort, with no drain between. The callback is only
  // queued, which is why the count is still 0 until the next Drain.
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
  EXPECT_EQ(calls, 0);
  engine::MainThread::Drain();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(op->isDone());
  auto start = std::chrono::steady_clock::now();
  r->Dispose();
  // The handler may hold its answer for 10 s; a Dispose that waited for it would break this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(WebRequestThreaded, DisposeOfARunningRequestIsPromptAndCallsNothing) {
  server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
    server.WaitStopping(10s);
    res.set_content("late", "text/plain");
  });
  server.Start();
  int calls = 0;
  {
    auto r = WebRequest::Get(server.Url("/stall"));
    // Registered before the transfer can complete, since completion needs a drain. Dispose then
    // has to cancel the callback, unlike Abort, which still delivers it.
    r->SendWebRequest()->OnCompleted([&](engine::AsyncOperation&) { ++calls; });
    std::this_thread::sleep_for(50ms);
    auto start = std::chrono::steady_clock::now();
    r->Dispose();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  }
  // Several drains, so that a callback left in the queue, or one that queues another, would have
  // run by now.
  for (int i = 0; i < 5; ++i) engine::MainThread::Drain();
  EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestThreaded, FileHandlerWritesTheBody) {
  std::string body(300000, '\0');
  // 7 is odd, so the low byte runs through all 256 values, zero included, before it repeats. A
  // handler that stopped at a zero byte or translated line ends would change the file.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  server.Serve("/a.ab", body);
  server.Start();
  TempDir dir;
  // The test creates neither "deep" nor "folder"; the handler has to make them.
  auto target = dir / "deep/folder/a.ab_Temp";
  auto r = WebRequest::Get(server.Url("/a.ab"));
  auto file = std::make_shared<DownloadHandlerFile>(target.string());
  file->computeMd5 = true;
  r->SetDownloadHandler(file);
  SendAndWait(r);
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(TempDir::Read(target), body);
  EXPECT_EQ(r->downloadedBytes(), body.size());
  // The body went to the file, so nothing is kept in memory to read as text.
  EXPECT_EQ(r->downloadHandler()->text(), "");
  EXPECT_EQ(file->md5(), engine::Md5::Hex(body.data(), body.size()));

  // No digest unless asked for, and none for an answer that failed.
  auto plain = WebRequest::Get(server.Url("/a.ab"));
  auto plainFile = std::make_shared<DownloadHandlerFile>((dir / "plain").string());
  plain->SetDownloadHandler(plainFile);
  SendAndWait(plain);
  EXPECT_EQ(TempDir::Read(dir / "plain"), body);
  EXPECT_EQ(plainFile->md5(), "");
  // No route has this path, so the server answers 404. The request does get an answer, but a
  // digest of an error page must not pass for that of the file.
  auto missing = WebRequest::Get(server.Url("/missing"));
  auto missingFile = std::make_shared<DownloadHandlerFile>((dir / "missing").string());
  missingFile->computeMd5 = true;
  missing->SetDownloadHandler(missingFile);
  SendAndWait(missing);
  EXPECT_TRUE(missing->isHttpError());
  EXPECT_EQ(missingFile->md5(), "");
}

TEST_F(WebRequestThreaded, FileHandlerThatCannotWriteFails) {
  server.Serve("/a", "data");
  server.Serve("/big", std::string(3 << 20, 'x'));
  server.Start();
  TempDir dir;
  dir.Write("blocker", "a file where a folder should be");
  // The parent of this target is a plain file, so neither the folder nor the file can be created.
  const std::string under = (dir / "blocker/x").string();
  struct Row {
    std::string path, target, error;
  } rows[] = {
      {"/a", under, "Cannot create file " + under},
      // A full device: the small body fails when the file is flushed at its end, the large one on
      // its first write, while the rest is still arriving.
      {"/a", "/dev/full", "Cannot write file /dev/full"},
      {"/big", "/dev/full", "Cannot write file /dev/full"},
  };
  for (auto& row : rows) {
    // Writes to this device fail for lack of space. Systems that do not have it skip these rows.
    if (row.target == "/dev/full" && access("/dev/full", W_OK) != 0) continue;
    auto r = WebRequest::Get(server.Url(row.path));
    auto file = std::make_shared<DownloadHandlerFile>(row.target);
    file->computeMd5 = true;
    r->SetDownloadHandler(file);
    SendAndWait(r);
    EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError) << row.path << " " << row.target;
    // A failure on the local side, with the server answering normally, still counts as a network
    // error, so callers that test only that flag notice it.
    EXPECT_TRUE(r->isNetworkError()) << row.target;
    EXPECT_EQ(r->error(), row.error);
    EXPECT_EQ(file->md5(), "") << row.target;
  }
}

// A named pipe as the download's target: the file sink blocks in its write until the test reads,
// so the sink falls behind the network for as long as the test wants.
class BlockedSink {
 public:
  explicit BlockedSink(const TempDir& dir) : path_((dir / "sink.fifo").string()) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    // Opened without waiting, so the sink's own open finds a reader at once.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK lets this open return although no writer exists yet; a plain read-only open of a
    // pipe would wait for one.
    EXPECT_GE(fd_, 0);
  }
  // Closing the only read end also releases a sink still blocked in its write when a test ends
  // early: a write to a pipe without readers fails.
  ~BlockedSink() {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& path() const { return path_; }

  // Reads until the writer closes its end (only once it has opened it), bounded in time.
  std::string ReadToEnd(std::chrono::milliseconds limit = 20s) {
    std::string out;
    char buf[1 << 16];
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      // Polling first matters: a non-blocking read of a pipe that no writer has opened returns 0,
      // which the code below takes for the end. The 100 ms wait lets the loop look at its deadline
      // even when no data comes.
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      // Zero means the writer has closed its end and all it wrote has been read. A negative result
      // falls through both tests and the loop tries again.
      if (n == 0) return out;
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    ADD_FAILURE() << "the sink did not close " << path_;
    return out;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// A request for url written into the sink, with its MD5 taken.
std::pair<std::shared_ptr<WebRequest>, std::shared_ptr<DownloadHandlerFile>> DownloadInto(const std::string& url,
                                                                                          const BlockedSink& sink) {
  auto r = WebRequest::Get(url);
  auto file = std::make_shared<DownloadHandlerFile>(sink.path());
  file->computeMd5 = true;
  // The handler is returned as well as attached, so the test can set further options before
  // sending and read the digest afterwards.
  r->SetDownloadHandler(file);
  return {r, file};
}

// Builds a body that looks random but is the same on every run. A piece that was lost, doubled or
// out of order would change the result, which a body of one repeated letter would not show.
std::string Pattern(size_t size) {
  std::string body(size, '\0');
  uint32_t x = 12345;
  for (auto& c : body) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
    // platform. The low bits of such a generator repeat quickly, so the top byte is taken: the
    // first state is 3554416254 and gives byte 211.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return body;
}

// A download larger than the bound of unwritten bytes, into a sink that falls behind: the transfer
// pauses instead of queueing the body, and resumes once the sink has caught up.
TEST_F(WebRequestThreaded, FileDownloadPausesForASlowSinkAndLandsWhole) {
  // Four times the bound, so the body cannot fit in the queue and the transfer has to pause at
  // least once.
  const std::string body = Pattern(4 * engine::kMaxQueuedFileBytes);
  server.Serve("/big.ab", body);
  server.Start();
  TempDir dir;
  BlockedSink sink(dir);
  // The statistics belong to the sinks as a whole and not to one request, so only a rise in the
  // number of pauses since this point says anything about this download.
  const auto before = engine::GetFileSinkStats();
  auto [r, file] = DownloadInto(server.Url("/big.ab"), sink);
  auto op = r->SendWebRequest();
  // Nothing is read yet, so the transfer must stop at the bound.
  ASSERT_TRUE(PumpUntil([&] { return engine::GetFileSinkStats().pauses > before.pauses; }));
  EXPECT_FALSE(r->isDone());
  EXPECT_LT(r->downloadedBytes(), body.size());
  // Reading does not drain the main-thread queue, so the pause must be lifted and the rest of the
  // body delivered without a frame passing. Only the completion needs the drains that follow.
  const std::string got = sink.ReadToEnd();
  ASSERT_TRUE(PumpUntil([&] { return op->isDone(); }));
  EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
  EXPECT_EQ(got.size(), body.size());
  // Compared as a plain condition, so a mismatch does not print both binary bodies.
  EXPECT_TRUE(got == body);
  EXPECT_EQ(file->md5(), engine::Md5::Hex(body.data(), body.size()));
  // A receive buffer already filled when the bound is met may still be queued, hence the extra
  // allowance.
  EXPECT_LE(engine::GetFileSinkStats().peakQueuedBytes, engine::kMaxQueuedFileBytes + engine::kReceiveBufferBytes);
}

// Abort while the sink is still writing: the request ends at once, the sink drops the rest, the
// file is removed when asked, and the sinks go on serving other downloads.
TEST_F(WebRequestThreaded, AbortWhileTheSinkIsBehindEndsCleanly) {
  const std::string body = Pattern(4 * engine::kMaxQueuedFileBytes);
  server.Serve("/big.ab", body);
  server.Serve("/small.ab", "small");
  server.Start();
  TempDir dir;
  BlockedSink sink(dir);
  const auto before = engine::GetFileSinkStats();
  auto [r, file] = DownloadInto(server.Url("/big.ab"), sink);
  file->removeFileOnAbort = true;
  int calls = 0;
  auto op = r->SendWebRequest();
  op->OnCompleted([&](engine::AsyncOperation&) { ++calls; });
  // The abort has to come once the queue is full and the sink is stuck in its write, and a counted
  // pause shows that moment has come.
  ASSERT_TRUE(PumpUntil([&] { return engine::GetFileSinkStats().pauses > before.pauses; }));
  r->Abort();
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
  // The sink finishes the write it is in, then drops what is queued.
  EXPECT_LT(sink.ReadToEnd().size(), body.size() / 2);
  // Comes after the pipe has been read to its end: the sink cannot leave its write until someone
  // reads. The file is checked once Dispose has returned.
  r->Dispose();
  EXPECT_FALSE(std::filesystem::exists(sink.path()));
  EXPECT_EQ(file->md5(), "");
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));

  // A new download into an ordinary file shows that the aborted one left no sink stuck.
  auto next = WebRequest::Get(server.Url("/small.ab"));
  next->SetDownloadHandler(std::make_shared<DownloadHandlerFile>((dir / "small.ab").string()));
  SendAndWait(next);
  EXPECT_EQ(next->result(), WebRequest::Result::Success);
  EXPECT_EQ(TempDir::Read(dir / "small.ab"), "small");
}

// Records what a scripted handler sees, and on which thread.
class RecordingHandler : public DownloadHandlerScript {
 public:
  // The buffer stays the caller's and must outlive the handler's use of it; the tests keep it in a
  // vector that lives through the whole request.
  RecordingHandler(uint8_t* buf, size_t n) : DownloadHandlerScript(buf, n) {}
  bool ReceiveData(const uint8_t* data, size_t length) override {
    // Both flags latch: one call on another thread, or one with a different pointer, is remembered
    // however many good calls follow.
    offThread |= std::this_thread::get_id() != main;
    sameBuffer &= data == buffer();
    maxChunk = std::max(maxChunk, length);
    bytes.append(reinterpret_cast<const char*>(data), length);
    ++calls;
    // Returning false stops the transfer. With stopAfter at 2 the first call returns true and the
    // second false; 0 means never stop.
    return stopAfter == 0 || calls < stopAfter;
  }
  void ReceiveContentLength(uint64_t n) override {
    // True only if the length arrives while no data has been recorded, which is how the order of
    // the two callbacks is checked.
    lengthBeforeData = bytes.empty();
    length = n;
  }
  void CompleteContent() override { ++completes; }

  // Taken when the handler is constructed, so it must be constructed on the thread that drains the
  // queue.
  std::thread::id main = std::this_thread::get_id();
  bool offThread = false, sameBuffer = true, lengthBeforeData = false;
  size_t maxChunk = 0, calls = 0, stopAfter = 0;
  uint64_t length = 0;
  int completes = 0;
  std::string bytes;
};

TEST_F(WebRequestThreaded, ScriptHandlerStreamsThroughTheCallersBuffer) {
  std::string body(1 << 20, '\0');
  // The pattern repeats every 251 bytes, which does not divide the 1000-byte buffer, so a chunk
  // delivered twice or left out shifts everything after it.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 251);
  server.Serve("/big", body);
  server.Start();
  std::vector<uint8_t> buffer(1000);
  auto h = std::make_shared<RecordingHandler>(buffer.data(), buffer.size());
  auto r = WebRequest::Get(server.Url("/big"));
  r->SetDownloadHandler(h);
  SendAndWait(r);
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(h->bytes, body);
  EXPECT_LE(h->maxChunk, 1000u);
  EXPECT_TRUE(h->sameBuffer);
  // ReceiveData runs inside the drains made by SendAndWait, so a script handler needs no locking
  // against the test's own code. One MiB through 1000 bytes takes at least 1049 such calls.
  EXPECT_FALSE(h->offThread);
  EXPECT_TRUE(h->lengthBeforeData);
  EXPECT_EQ(h->length, body.size());
  EXPECT_EQ(h->completes, 1);
}

TEST_F(WebRequestThreaded, ScriptHandlerCanStopTheTransfer) {
  server.Serve("/big", std::string(1 << 20, 'x'));
  server.Start();
  std::vector<uint8_t> buffer(4096);
  auto h = std::make_shared<RecordingHandler>(buffer.data(), buffer.size());
  h->stopAfter = 2;
  auto r = WebRequest::Get(server.Url("/big"));
  r->SetDownloadHandler(h);
  SendAndWait(r);
  EXPECT_EQ(r->result(), WebRequest::Result::DataProcessingError);
  // No further chunk is delivered once the handler has refused one, even though far more data was
  // available, and CompleteContent is not called for a stopped transfer.
  EXPECT_EQ(h->calls, 2u);
  EXPECT_EQ(h->completes, 0);
}

TEST_F(WebRequestThreaded, ReadsLocalFilesAndPackageEntries) {
  TempDir dir;
  auto file = dir.Write("AssetBundles/Android/version/AssetInfo.json", "[]");
  auto pkg = (dir / "app.zip").string();
  qrva::test::PackageBuilder().Add("assets/config.txt", "{\"Env\":\"dev\"}").Write(pkg);

  struct Row {
    std::string url;
    std::string text;
  } ok[] = {
      {"file://" + file.string(), "[]"},
      {"file:///" + file.string(), "[]"},  // "file:///" + an absolute path, as the content roots build it
      {"jar:file://" + pkg + "!/assets/config.txt", "{\"Env\":\"dev\"}"},
      {pkg + "!assets/config.txt", "{\"Env\":\"dev\"}"},
  };
  for (auto& row : ok) {
    auto r = WebRequest::Get(row.url);
    SendAndWait(r);
    EXPECT_EQ(r->result(), WebRequest::Result::Success) << row.url << " " << r->error();
    EXPECT_EQ(r->downloadHandler()->text(), row.text) << row.url;
    // Local reads report 200 as well, so callers can test the code without knowing where the data
    // came from.
    EXPECT_EQ(r->responseCode(), 200) << row.url;
  }
  // In order: a file that does not exist, an entry that is not in the package, an entry path
  // containing "..", and a folder where a file is expected. All must fail with a message and an
  // empty text.
  for (std::string bad : {"file://" + (dir / "none.json").string(), "jar:file://" + pkg + "!/assets/none.txt",
                          "jar:file://" + pkg + "!/assets/../config.txt", "file://" + dir.str()}) {
    auto r = WebRequest::Get(bad);
    SendAndWait(r);
    EXPECT_TRUE(r->isNetworkError()) << bad;
    EXPECT_FALSE(r->error().empty()) << bad;
    EXPECT_EQ(r->downloadHandler()->text(), "") << bad;
  }
}

TEST_F(WebRequestThreaded, SendingTwiceIsAProgrammingFault) {
  TempDir dir;
  auto file = dir.Write("a.txt", "a");
  auto r = WebRequest::Get("file://" + file.string());
  SendAndWait(r);
  // The first send has finished and succeeded, and a second is still refused: a request object
  // serves one send. The fault is thrown to the caller at once and not reported through the
  // result.
  EXPECT_THROW(r->SendWebRequest(), std::logic_error);
}

}  // namespace
