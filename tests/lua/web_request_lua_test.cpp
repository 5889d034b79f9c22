// The engine's web request as Lua uses it, against a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/lua_harness.h"

namespace {

// Fixture that pairs a loopback server with a Lua state for the length of one test; a test steps
// frames itself, because the requests finish over later frames.
class WebRequestLuaThreaded : public qrva::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The answers echo what was sent, so the test reads them from the response alone.
    server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen", req.get_header_value("X-Token"));
      // The explicit length of 3 keeps the zero byte and the b after it; from the bare literal the
      // string would end after "a". The test counts on this when it reads a size of 3 and a second
      // byte of 0.
      res.set_content(std::string("a\0b", 3), "application/octet-stream");
    });
    server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    server.Serve("/gone", "missing", "text/plain", 404);
    server.Start();
  }
  // Steps frames until the Lua expression is true (bounded).
  bool FramesUntil(const std::string& expression, std::source_location where = std::source_location::current()) {
    // Runs the expression again after stepping, so it may name Lua globals only. The default for
    // where is evaluated at the call, so it holds the calling test's line.
    return qrva::test::FramesUntil([&] { return lua.RunJoined("record(" + expression + ")") == "true"; },
                                   std::chrono::seconds(20), where);
  }

  // Members are destroyed in reverse order, so the Lua state goes before the server.
  qrva::test::HttpServer server;
  qrva::test::LuaHarness lua{true};
};

TEST_F(WebRequestLuaThreaded, SendsWithHeadersAndReadsTheAnswer) {
  lua.Run("URL = '" + server.Url("") + "'");
  // get, op, post and gone are globals on purpose, as the later chunks read them again; form is
  // needed only until the post is sent.
  lua.Run(R"(
    get = WebRequest.Get(URL .. "/echo")
    get:SetRequestHeader("X-Token", "t1")
    op = get:SendWebRequest()
    local form = WebForm.New()
    form:AddField("a", "1")
    form:AddField("b", "x y")
    post = WebRequest.Post(URL .. "/form", form)
    post:SendWebRequest()
    gone = WebRequest.Get(URL .. "/gone")
    gone:SendWebRequest()
    record(get.isDone, op.isDone)
  )");
  ASSERT_TRUE(FramesUntil("op.isDone and post.isDone and gone.isDone"));
  EXPECT_EQ(lua.RunJoined(R"(
    local h = get.downloadHandler
    record(op.isDone, get.responseCode, get.error == nil, #h.data, h.data:byte(2), get:GetResponseHeader("X-Seen"))
  )"),
            "true 200 true 3 0 t1");
  // The form joins its fields with & in the order added and writes the space as %20, not as a plus
  // sign.
  EXPECT_EQ(lua.RunJoined("record(post.method, post.responseCode, post.downloadHandler.text)"), "POST 200 a=1&b=x%20y");
  // A 404 is still a complete answer, so it counts as an HTTP error and not a network error, and
  // the error text is the status line.
  EXPECT_EQ(lua.RunJoined("record(gone.isHttpError, gone.isNetworkError, gone.responseCode, gone.error)"),
            "true false 404 HTTP/1.1 404 Not Found");
  // Headers belong before the send.
  EXPECT_NE(lua.RunError("get:SetRequestHeader('X-Late', '1')"), "");
  lua.Run("get:Dispose() post:Dispose() gone:Dispose()");
}

}  // namespace
