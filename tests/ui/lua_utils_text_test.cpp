// LuaUtils' text codecs, string cipher and web objects; the web objects are sent from Lua to a
// loopback server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/lua_harness.h"
#include "ui/lua_utils.h"

namespace {

using Assets::Code::_Manager::LuaUtils;

TEST(LuaUtilsText, CipherTextsWithAnAsciiKey) {
  struct Row {
    std::string plain, cipher;
  } rows[] = {
      {"hello", "sxqYZRqwq+Q="},
      {"你好，世界", "qiF7NNiDrB7eyAlRgat4yA=="},
  };
  for (const auto& row : rows) {
    // The cipher text is Base64 over blocks of eight bytes. "hello" is padded from 5 to 8 bytes
    // and gives 12 characters. The Chinese text is 15 bytes in UTF-8, becomes 16, and gives 24.
    EXPECT_EQ(LuaUtils::EncryptStr(row.plain, "12345678"), row.cipher) << row.plain;
    EXPECT_EQ(LuaUtils::DecryptStr(row.cipher, "12345678"), row.plain) << row.plain;
  }
  // Eight bytes make a whole block of padding.
  auto whole = LuaUtils::EncryptStr("8 bytes!", "12345678");
  // The result is an optional, so it is checked before it is read below.
  ASSERT_TRUE(whole);
  // Eight bytes of text plus eight of padding make 16, which Base64 writes as 24 characters.
  // Without the extra block there would be 12.
  EXPECT_EQ(whole->size(), 24u);
  EXPECT_EQ(LuaUtils::DecryptStr(*whole, "12345678"), "8 bytes!");
}

// A character outside ASCII stands as one "?" for each of its UTF-16 units: "é" for one, an emoji
// (a surrogate pair) for two.
TEST(LuaUtilsText, KeyCharactersOutsideAsciiCountInUtf16Units) {
  // In UTF-8 this key has nine bytes, as "é" takes two, yet it is accepted because it counts as
  // eight units.
  EXPECT_EQ(LuaUtils::EncryptStr("hello", "1234567é"), LuaUtils::EncryptStr("hello", "1234567?"));
  EXPECT_EQ(LuaUtils::EncryptStr("hello", "123456😀"), LuaUtils::EncryptStr("hello", "123456??"));
  EXPECT_EQ(LuaUtils::DecryptStr(*LuaUtils::EncryptStr("hello", "123456??"), "123456😀"), "hello");
  EXPECT_THROW(LuaUtils::EncryptStr("hello", "1234567😀"), std::invalid_argument);  // nine units
}

TEST(LuaUtilsText, CipherFromLua) {
  qrva::test::LuaHarness lua(true);
  lua.Run("U = Assets.Code._Manager.LuaUtils");
  // An empty or nil text or key gives nil and no error, in both directions. The first record holds
  // five such calls, and the second shows that a real text comes back whole.
  EXPECT_EQ(lua.RunJoined(R"(
    record(U.EncryptStr("hello", ""), U.EncryptStr("", "12345678"), U.EncryptStr(nil, "12345678"),
           U.DecryptStr("sxqYZRqwq+Q=", ""), U.DecryptStr(nil, nil))
    record(U.DecryptStr(U.EncryptStr("你好，世界", "12345678"), "12345678"))
  )"),
            "nil nil nil nil nil 你好，世界");
  const char* refused[] = {
      "U.EncryptStr('hello', '1234567')",       // seven bytes
      "U.DecryptStr('sxqYZRqwq+Q=', '1234567')",
      "U.DecryptStr('not base64!', '12345678')",
      "U.DecryptStr('AAAAAA==', '12345678')",   // four bytes: not a whole block
      "U.DecryptStr('sxqYZRqwq+Q=', '87654321')",  // the wrong key: the padding does not read
  };
  // These calls must raise an error instead of returning nil, which is the answer kept for empty
  // input. Only the presence of a message is checked, not its wording.
  for (const char* call : refused) EXPECT_NE(lua.RunError(call), "") << call;
}

TEST(LuaUtilsText, TextCodecs) {
  EXPECT_EQ(LuaUtils::BytesToStr("ok \xE6\x96\x87"), "ok 文");
  // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, the bytes EF BF BD. The literals
  // are split because a hex escape would otherwise take the following "b" as another digit.
  EXPECT_EQ(LuaUtils::BytesToStr("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(LuaUtils::StrToBytes("文"), "\xE6\x96\x87");
  EXPECT_EQ(LuaUtils::Base64Decode("5L2g5aW9", ""), "你好");
  EXPECT_THROW(LuaUtils::Base64Decode("*", ""), std::invalid_argument);
}

// --- web objects (the engine's request runs on its network thread: "Threaded")

class LuaUtilsWebThreaded : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Sends the body back byte for byte, so the tests can see that zero bytes survive the way
    // there and back.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    server.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    // Announces 100 bytes, sends 5 and closes.
    server.Post("/dropped", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
        // The provider is asked again after the first five bytes, and returning false then ends
        // the answer short of the announced length.
        if (offset > 0) return false;
        return sink.write("short", 5);
      });
    });
    server.Start();
    // The addresses become Lua globals after Start, since the server's port is part of them.
    lua.Run("U = Assets.Code._Manager.LuaUtils URL = '" + server.Url("") + "' REFUSED = '" +
            qrva::test::RefusedUrl("/x") + "'");
  }
  // Runs frames until the Lua expression is true or 20 seconds have passed. The default argument
  // is evaluated at the call, so the location handed on is that of the calling test and not of
  // this helper.
  bool LuaUntil(const std::string& expression, std::source_location where = std::source_location::current()) {
    return qrva::test::FramesUntil([&] { return lua.RunJoined("record(" + expression + ")") == "true"; },
                                   std::chrono::seconds(20), where);
  }
  // The request the server got for a row and kind, by its query.
  const qrva::test::HttpServer::Request* Received(int row, const std::string& kind) {
    for (const auto& r : requests) {
      auto rowIt = r.params.find("row");
      auto kindIt = r.params.find("kind");
      if (rowIt != r.params.end() && rowIt->second == std::to_string(row) && kindIt != r.params.end() &&
          kindIt->second == kind)
        return &r;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the Lua state goes before the server does.
  qrva::test::HttpServer server;
  qrva::test::LuaHarness lua{true};
  std::vector<qrva::test::HttpServer::Request> requests;
};

// Each header list goes to both makers: the web request (sent by Lua) and the download object
// (started when made).
TEST_F(LuaUtilsWebThreaded, HeaderListsArriveAsGiven) {
  // The three outcomes of a header list. Sent makes both objects, None returns nil from both
  // makers without an error, and Refused raises an error from both.
  enum class Kind { Sent, None, Refused };
  // A list is split at its commas into names and values in turn. "X-A,1,X-B" has three pieces and
  // so gives None. Refused are a name given twice in any case, an empty name, a colon in a name,
  // and line breaks or zero bytes on either side. The rows with a zero byte pass their length, as
  // a plain literal would end at that byte.
  struct Row {
    std::string list;
    Kind kind;
    std::multimap<std::string, std::string> headers;  // the list's own headers as they arrive
  } rows[] = {
      {"", Kind::Sent, {}},
      {"X-Token,abc", Kind::Sent, {{"X-Token", "abc"}}},
      {"X-A,1,X-B,2", Kind::Sent, {{"X-A", "1"}, {"X-B", "2"}}},
      {"Content-Type,application/json,X-A,2", Kind::Sent, {{"Content-Type", "application/json"}, {"X-A", "2"}}},
      {"X-A,1,X-B", Kind::None, {}},
      {"X-A", Kind::None, {}},
      {"X-A,1,X-A,2", Kind::Refused, {}},
      {"X-A,1,x-a,2", Kind::Refused, {}},
      {",1", Kind::Refused, {}},
      {"X-A\r\nHost: elsewhere,1", Kind::Refused, {}},
      {"X-A,1\r\nX-B: 2", Kind::Refused, {}},
      {"X-A,1\nX-B: 2", Kind::Refused, {}},
      {"X-A\n,1", Kind::Refused, {}},
      {std::string("X-A\0B,1", 7), Kind::Refused, {}},
      {std::string("X-A,1\0", 6), Kind::Refused, {}},
      {"Host:elsewhere,1", Kind::Refused, {}},
  };
  int sent = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    // The list goes in as a global and not as part of the script text, so line breaks and zero
    // bytes need no quoting.
    lua.state().SetGlobal("LIST", row.list);
    // Leaves a Lua string open, which the makers below close with request' or www'. For row 2 this
    // gives /echo?row=2&kind=request, by which Received finds the request again.
    const std::string q = "URL .. '/echo?row=" + std::to_string(i) + "&kind=";
    const std::string makeRequest = "U.GetEngineWebRequestObj(" + q + "request', 'body " + std::to_string(i) + "', LIST)";
    const std::string makeWww = "U.GetWWWObj(" + q + "www', 'body " + std::to_string(i) + "', LIST)";
    switch (row.kind) {
      case Kind::Sent:
        // The objects are kept in a global table, so they outlive this chunk and can be polled
        // later.
        lua.Run("local r = " + makeRequest + " r:SendWebRequest() PENDING = PENDING or {} PENDING[#PENDING + 1] = r");
        lua.Run("PENDING[#PENDING + 1] = " + makeWww);
        sent += 2;
        break;
      case Kind::None:
        EXPECT_EQ(lua.RunJoined("record(" + makeRequest + ", " + makeWww + ")"), "nil nil") << i;
        break;
      case Kind::Refused:
        EXPECT_NE(lua.RunError(makeRequest), "") << i;
        EXPECT_NE(lua.RunError(makeWww), "") << i;
        break;
    }
  }
  // Waits for every object first, because the server's list is complete only when all have been
  // answered.
  ASSERT_TRUE(LuaUntil("(function() for _, p in ipairs(PENDING) do if not p.isDone then return false end end return true end)()"));
  // Four lists are sent by two makers each, so eight objects must be in the table, all of them
  // done.
  EXPECT_EQ(lua.RunJoined("local n = 0 for _, p in ipairs(PENDING) do n = n + (p.isDone and 1 or 0) end record(n)"),
            std::to_string(sent));
  requests = server.Requests();
  // Eight requests for sixteen lists: those that gave nil or an error must not have reached the
  // server at all.
  EXPECT_EQ(requests.size(), static_cast<size_t>(sent));
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (const std::string kind : {"request", "www"}) {
      const auto* r = Received(static_cast<int>(i), kind);
      if (rows[i].kind != Kind::Sent) {
        EXPECT_EQ(r, nullptr) << i << " " << kind;
        continue;
      }
      ASSERT_NE(r, nullptr) << i << " " << kind;
      EXPECT_EQ(r->method, "POST");
      EXPECT_EQ(r->body, "body " + std::to_string(i)) << kind;
      for (const auto& [name, value] : rows[i].headers) {
        // Exactly one, so a Content-Type from the list takes the place of a default and does not
        // stand beside it.
        EXPECT_EQ(r->headers.count(name), 1u) << i << " " << kind << " " << name;
        auto it = r->headers.find(name);
        if (it != r->headers.end()) {
          EXPECT_EQ(it->second, value) << i << " " << kind << " " << name;
        }
      }
      // Counts the other way round, to catch headers that the list did not give. For
      // "Content-Type,application/json,X-A,2" one is expected, as only X-A has the prefix.
      int own = 0;  // headers of the lists' kind ("X-...")
      for (const auto& [name, value] : r->headers) own += name.starts_with("X-");
      int expected = 0;
      for (const auto& [name, value] : rows[i].headers) expected += name.starts_with("X-");
      EXPECT_EQ(own, expected) << i << " " << kind;
    }
  }
}

TEST_F(LuaUtilsWebThreaded, AnswersAndFailuresAsLuaReadsThem) {
  // The raw string leaves \0 to Lua, so each body is three bytes with a zero in the middle. FAILED
  // keeps the order of the address list, so its second entry is the 500 answer that is read
  // further down.
  lua.Run(R"(
    OK = U.GetEngineWebRequestObj(URL .. "/echo", "a\0b", "")
    OK:SendWebRequest()
    OKW = U.GetWWWObj(URL .. "/echo", "c\0d", "")
    FAILED = {}
    for _, url in ipairs({REFUSED, URL .. "/broken", URL .. "/dropped"}) do
      local r = U.GetEngineWebRequestObj(url, "x", "")
      r:SendWebRequest()
      FAILED[#FAILED + 1] = { r = r, w = U.GetWWWObj(url, "x", "") }
    end
    function ALL_DONE()
      if not (OK.isDone and OKW.isDone) then return false end
      for _, f in ipairs(FAILED) do if not (f.r.isDone and f.w.isDone) then return false end end
      return true
    end
  )");
  ASSERT_TRUE(LuaUntil("ALL_DONE()"));
  // Length 3 and a second byte of 0 show that neither the data nor the text is cut at the zero
  // byte, on both kinds of object.
  EXPECT_EQ(lua.RunJoined(R"(
    local h = OK.downloadHandler
    record(OK.responseCode, OK.error == nil, #h.data, h.text:byte(2), OKW.error, #OKW.bytes, OKW.text:byte(2))
  )"),
            "200 true 3 0 nil 3 0");
  // Each failure reads as failed on both objects, with a reason.
  EXPECT_EQ(lua.RunJoined(R"(
    for _, f in ipairs(FAILED) do
      record(f.r.isNetworkError or f.r.isHttpError, f.r.error ~= "", type(f.w.error) == "string" and f.w.error ~= "")
    end
  )"),
            "true true true true true true true true true");
  // A server error's answer is kept for the scripts to read.
  EXPECT_EQ(lua.RunJoined("record(FAILED[2].r.responseCode, FAILED[2].r.isHttpError, FAILED[2].w.text)"), "500 true broken");
  lua.Run("OK:Dispose() for _, f in ipairs(FAILED) do f.r:Dispose() end");
}

// The test server leaves out headers without a value, so this one reads the request as it came.
TEST_F(LuaUtilsWebThreaded, AnEmptyHeaderValueIsSentAsEmpty) {
  // A bare listening socket on the loopback address takes the place of the test server here.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port is left at 0, so the system picks a free one, and getsockname below reads it back for
  // the address given to Lua.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  // The socket is already listening, so the connection can wait in its queue until the peer thread
  // accepts it. The two commas in a row make the value of X-Empty empty.
  lua.Run("R = U.GetEngineWebRequestObj('http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) +
          "/raw', 'x', 'X-Empty,,X-Full,1') R:SendWebRequest()");
  std::string head;
  // The peer answers on its own thread because this one has to keep running frames. It alone
  // writes head, which is read only after the join.
  std::thread peer([&] {
    pollfd p{fd, POLLIN, 0};
    // Each wait is limited to ten seconds, so the join below returns even if no request comes.
    if (::poll(&p, 1, 10000) != 1) return;
    int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    char buf[4096];
    // The head may arrive in several pieces, so it is gathered until the blank line that ends it.
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, 10000) != 1) break;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    // A complete answer without a body, so that the request can finish. The size sent leaves out
    // the literal's closing zero.
    const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    (void)!::send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
    ::close(c);
  });
  // The result is kept and asserted only after the join. A failed assertion returns at once, and
  // destroying a thread that is still joinable would end the whole program.
  bool done = LuaUntil("R.isDone");
  peer.join();
  ::close(fd);
  ASSERT_TRUE(done);
  // The line breaks on both sides pin down the whole line: the name is sent with nothing after its
  // colon, instead of being left out.
  EXPECT_NE(head.find("\r\nX-Empty:\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nX-Full: 1\r\n"), std::string::npos) << head;
  lua.Run("R:Dispose()");
}

}  // namespace
