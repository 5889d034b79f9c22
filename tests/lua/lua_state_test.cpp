/*
 * Checks how the interpreter finds and names Lua files, first through the harness's in-memory
 * files and then through a search path on disk.
 */
#include "lua/lua_state.h"

#include <gtest/gtest.h>

#include "support/lua_harness.h"
#include "support/temp_dir.h"

namespace {

// dofile passes its name on unchanged, while require turns a.b.c into a/b/c and hands the dotted
// name to the module. The false from jit.status means the JIT compiler is off.
TEST(LuaStateBasics, InterpreterOnlyAndFilesThroughTheHook) {
  qrva::test::LuaHarness lua;
  lua.AddFile("Main.lua", "return 'main ran'");
  lua.AddFile("a/b/c", "return {name = ...}");
  EXPECT_EQ(lua.RunJoined("record(jit.status(), dofile('Main.lua'), require('a.b.c').name)"), "false main ran a.b.c");
  EXPECT_EQ(lua.reads(), (std::vector<std::string>{"Main.lua", "a/b/c"}));
  EXPECT_NE(lua.RunError("dofile('missing.lua')").find("cannot open missing.lua"), std::string::npos);
  std::string err = lua.RunError("require('x.y')");
  EXPECT_NE(err.find("module 'x.y' not found"), std::string::npos);
  EXPECT_NE(err.find("no file 'x/y' in the Lua files"), std::string::npos);
  EXPECT_NE(lua.RunError("dofile('bad.lua')").find("cannot open"), std::string::npos);
  // This file is found but does not parse, so the error must speak of loading and not of a missing
  // module.
  lua.AddFile("broken", "return +");
  EXPECT_NE(lua.RunError("require('broken')").find("error loading module 'broken'"), std::string::npos);
}

TEST(LuaStateBasics, DiskLookupWithFullPathChunkNames) {
  qrva::test::TempDir dir;
  dir.Write("mods/util.lua", "return debug.getinfo(1, 'S').source");
  lua::LuaState s;
  s.AddSearchPath(dir.str());
  s.SetFullPathChunkNames(true);
  s.DoString("src = require('mods.util')");
  lua_getglobal(s.L(), "src");
  // Lua marks chunks that come from files with a leading @; the rest must be the full disk path.
  EXPECT_EQ(std::string(lua_tostring(s.L(), -1)), "@" + (dir / "mods/util.lua").string());
  lua_pop(s.L(), 1);
}

}  // namespace
