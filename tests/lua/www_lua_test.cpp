// The older download object as Lua makes it, against a loopback server.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/www.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/lua_harness.h"

namespace {

class WwwLuaThreaded : public qrva::test::EngineTest {
 protected:
  // Registers the routes before the server starts, and sets URL last, once the server is running.
  void SetUp() override {
    EngineTest::SetUp();
    server.Get("/get", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("got " + req.get_param_value("q"), "text/plain");
    });
    server.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    // Holds its answer back for up to 30 seconds, longer than the 20 seconds a test steps frames,
    // so a client that waits for it has to give up by its own limit.
    server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      server.WaitStopping(std::chrono::seconds(30));
      res.set_content("late", "text/plain");
    });
    server.Start();
    lua.Run("URL = '" + server.Url("") + "'");
  }

  qrva::test::HttpServer server;
  qrva::test::LuaHarness lua{true};
};

TEST_F(WwwLuaThreaded, StartsWhenMadeAndReadsOnceDone) {
  // The raw literal leaves \0 for Lua to decode, so the second POST body is the three bytes x, 0,
  // y. There is no send call: making the object starts the request.
  lua.Run(R"(
    get = WWW.New(URL .. "/get?q=1")
    form = WWW.New(URL .. "/post", "a=1")
    post = WWW.New(URL .. "/post", "x\0y", { ["Content-Type"] = "application/json", ["X-Token"] = "t" })
  )");
  // Read before a frame is stepped, so the request is still open: no error yet, and an empty text,
  // which shows as the two spaces before the 0.
  EXPECT_EQ(lua.RunJoined("record(get.isDone, get.error, get.text, #get.bytes)"), "false nil  0");
  ASSERT_TRUE(qrva::test::FramesUntil([&] { return lua.RunJoined("record(get.isDone and form.isDone and post.isDone)") == "true"; },
                                      std::chrono::seconds(20)));
  EXPECT_EQ(lua.RunJoined("record(get.error, get.text, get.url == URL .. '/get?q=1', #post.bytes, post.bytes:byte(2))"),
            "nil got 1 true 3 0");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The requests may reach the server in a different order from their making, so the two POSTs are
  // told apart by X-Token, which only the JSON one carries.
  for (const auto& r : requests) {
    if (r.path != "/post") continue;
    const bool json = r.headers.count("X-Token") == 1;
    // The length is given so that the expected body keeps its zero byte; a plain literal would
    // compare as "x".
    EXPECT_EQ(r.body, json ? std::string("x\0y", 3) : "a=1");
    // A POST goes as a form unless the headers name a type.
    ASSERT_EQ(r.headers.count("Content-Type"), 1u);
    EXPECT_EQ(r.headers.find("Content-Type")->second, json ? "application/json" : "application/x-www-form-urlencoded");
  }
}

TEST_F(WwwLuaThreaded, AServerThatNeverAnswersEndsInAnError) {
  // The limit is static and shared by later tests, so it is put back at once. That works only if
  // the object takes the limit when it is made, since the waiting starts after the restore.
  const int saved = engine::WWW::stallSeconds;
  engine::WWW::stallSeconds = 1;
  lua.Run("held = WWW.New(URL .. '/hold')");
  engine::WWW::stallSeconds = saved;
  ASSERT_TRUE(qrva::test::FramesUntil([&] { return lua.RunJoined("record(held.isDone)") == "true"; },
                                      std::chrono::seconds(20)));
  // Giving up still sets isDone; the script learns of the failure from the error text, with no
  // bytes to read.
  EXPECT_EQ(lua.RunJoined("record(held.error, #held.bytes)"), "Request timeout 0");
}

TEST_F(WwwLuaThreaded, HeadersThatWouldBreakTheRequestAreRefused) {
  // In order: a value that is not a string, a list entry whose key is a number, a line break
  // inside a value, an empty name, and headers that are not a table. The doubled backslashes leave
  // the escapes for Lua to decode.
  const char* refused[] = {
      "WWW.New(URL .. '/post', 'x', { ['X-A'] = 1 })",
      "WWW.New(URL .. '/post', 'x', { 'X-A' })",
      "WWW.New(URL .. '/post', 'x', { ['X-A'] = '1\\r\\nX-B: 2' })",
      "WWW.New(URL .. '/post', 'x', { [''] = '1' })",
      "WWW.New(URL .. '/post', 'x', 'X-A')",
      // The web request's own face holds to the same rule.
      "WebRequest.Get(URL .. '/get'):SetRequestHeader('X-A\\n', '1')",
      "WebRequest.Get(URL .. '/get'):SetRequestHeader('X-A', '1\\0')",
  };
  // RunError gives the error's text, so an empty string would mean that the code ran through.
  for (const char* code : refused) EXPECT_NE(lua.RunError(code), "") << code;
  // Nothing was sent for any of them.
  EXPECT_EQ(server.Requests().size(), 0u);
}

}  // namespace
