// The LuaUtils script of the Lua bundle (tests/ui/scripts/ui_utilstest.lua): files, ciphers and web
// objects end to end, in a temporary folder and against a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "support/engine_test.h"
#include "support/frames.h"
#include "support/http_server.h"
#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

// Reads a script from the source tree, so the test does not depend on the working directory. A
// file that cannot be opened gives an empty string and no error here.
std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(QRVA_SOURCE_DIR) + "/tests/ui/scripts/" + name + ".lua");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LuaUtilsScriptThreaded : public qrva::test::EngineTest {};

TEST_F(LuaUtilsScriptThreaded, FilesCiphersAndWebObjects) {
  qrva::test::HttpServer server;
  // The answer says what arrived: the body, the token and the type.
  server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // The three parts are joined by spaces, so one log line shows them all: body {"a":1}, token t1
    // and type application/json for the first request.
    res.set_content(req.body + " " + req.get_header_value("X-Token") + " " + req.get_header_value("Content-Type"),
                    "text/plain");
  });
  server.Start();
  qrva::test::TempDir dir;
  qrva::test::LuaHarness lua(true);
  lua.AddFile("ui/utilstest", ReadScript("ui_utilstest"));
  // T is a Lua global, so the later chunks reach the same module table. Build is given the folder
  // to work in and the server's base address, which is known only once the server has started.
  lua.Run("T = require 'ui.utilstest' T.Build('" + dir.str() + "', '" + server.Url("") + "')");
  // The polling itself drives the script: each check calls T.Update() once and then records
  // T.done, while the frames let the web objects make progress. The wait gives up after 20
  // seconds.
  ASSERT_TRUE(qrva::test::FramesUntil([&] { return lua.RunJoined("T.Update() record(T.done)") == "true"; },
                                      std::chrono::seconds(20)));
  // The log is compared as a whole, so a step that is absent, repeated or out of order fails as
  // well as a wrong result.
  EXPECT_EQ(lua.Run("for _, line in ipairs(T.log) do record(line) end"),
            (std::vector<std::string>{
                "write true 第一",
                "read second",
                "moved false second",
                "deleted false",
                "bytes true 3",
                "folder false",
                "cipher qiF7NNiDrB7eyAlRgat4yA== 你好，世界",
                "request 200 {\"a\":1} t1 application/json",
                "www nil w=1 t2 application/x-www-form-urlencoded",
            }));
  EXPECT_FALSE(std::filesystem::exists(dir / "save"));
  // One POST for the "request" line and one for the "www" line, so neither maker sent twice.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(CountLogged(engine::LogType::Error), 0);
}

}  // namespace
