// The binding layer against hand-written Lua C API code, in one run: a Lua loop calling a static
// function, a method on a userdata, a property read, and C++ calling a Lua function. Prints the
// binding/plain ratio of each pair at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "lua/class_builder.h"
#include "support/lua_bench.h"

namespace {

using bench::kLuaLoop;
using bench::RunLuaLoop;

struct Counter {
  int value = 0;
  int Add(int n) { return value += n; }
  static int Sum(int a, int b) { return a + b; }
};

// The same method on a class without properties (its instances look methods up by table).
struct Plainish {
  int value = 0;
  int Add(int n) { return value += n; }
};

// ---- plain C API versions -----------------------------------------------------------------
const char* const kPlainMeta = "bench.PlainCounter";

int PlainSum(lua_State* L) {
  lua_pushnumber(L, static_cast<int>(luaL_checknumber(L, 1)) + static_cast<int>(luaL_checknumber(L, 2)));
  return 1;
}

int PlainAdd(lua_State* L) {
  auto* c = *static_cast<Counter**>(luaL_checkudata(L, 1, kPlainMeta));
  lua_pushnumber(L, c->Add(static_cast<int>(luaL_checknumber(L, 2))));
  return 1;
}

// A field read served by a C __index, as hand-written bindings of properties do.
int PlainFieldIndex(lua_State* L) {
  auto* c = *static_cast<Counter**>(lua_touserdata(L, 1));
  const char* key = luaL_checkstring(L, 2);
  if (std::strcmp(key, "value") == 0) {
    lua_pushnumber(L, c->value);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}

// A state set up by hand: Plain.Sum; `obj`, a userdata whose metatable serves methods through a
// table; `fieldobj`, one whose "value" field comes from a C __index.
void SetUpPlain(lua_State* L, Counter* counter) {
  lua_newtable(L);
  lua_pushcfunction(L, PlainSum);
  lua_setfield(L, -2, "Sum");
  lua_setglobal(L, "Plain");

  luaL_newmetatable(L, kPlainMeta);
  lua_newtable(L);
  lua_pushcfunction(L, PlainAdd);
  lua_setfield(L, -2, "Add");
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  auto** ud = static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*)));
  *ud = counter;
  luaL_getmetatable(L, kPlainMeta);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "obj");

  ud = static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*)));
  *ud = counter;
  lua_newtable(L);
  lua_pushcfunction(L, PlainFieldIndex);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "fieldobj");
}

// ---- fixture ------------------------------------------------------------------------------
struct World {
  lua::LuaState bound;
  lua::LuaState plain;
  std::shared_ptr<Counter> counter = std::make_shared<Counter>();
  std::shared_ptr<Plainish> plainish = std::make_shared<Plainish>();
  Counter plainCounter;

  World() {
    lua::ClassBuilder<Counter>(bound, "Counter")
        .StaticFunction("Sum", &Counter::Sum)
        .Method("Add", &Counter::Add)
        .Property("value", &Counter::value);
    lua::ClassBuilder<Plainish>(bound, "Plainish").Method("Add", &Plainish::Add);
    bound.SetGlobal("obj", counter);
    bound.SetGlobal("noprops", plainish);
    bound.DoString("fieldobj = obj Plain = Counter");
    SetUpPlain(plain.L(), &plainCounter);
    const char* funcs = R"(
      function loop_static(n) local s = 0 for i = 1, n do s = s + Plain.Sum(i, 1) end return s end
      function loop_method(n) local o = obj for i = 1, n do o:Add(1) end end
      function loop_field(n) local o, s = fieldobj, 0 for i = 1, n do s = s + o.value end return s end
      function echo(x) return x + 1 end
    )";
    bound.DoString(funcs);
    plain.DoString(funcs);
    bound.DoString("function loop_method_noprops(n) local o = noprops for i = 1, n do o:Add(1) end end");
    plain.DoString("loop_method_noprops = loop_method");
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_StaticFunction_Binding(benchmark::State& st) { RunLuaLoop(st, TheWorld().bound, "loop_static"); }
void BM_StaticFunction_Plain(benchmark::State& st) { RunLuaLoop(st, TheWorld().plain, "loop_static"); }
void BM_Method_Binding(benchmark::State& st) { RunLuaLoop(st, TheWorld().bound, "loop_method"); }
void BM_Method_Plain(benchmark::State& st) { RunLuaLoop(st, TheWorld().plain, "loop_method"); }
void BM_MethodNoProperties_Binding(benchmark::State& st) { RunLuaLoop(st, TheWorld().bound, "loop_method_noprops"); }
void BM_MethodNoProperties_Plain(benchmark::State& st) { RunLuaLoop(st, TheWorld().plain, "loop_method_noprops"); }
void BM_PropertyRead_Binding(benchmark::State& st) { RunLuaLoop(st, TheWorld().bound, "loop_field"); }
void BM_PropertyRead_Plain(benchmark::State& st) { RunLuaLoop(st, TheWorld().plain, "loop_field"); }

void BM_CallLua_Binding(benchmark::State& st) {
  lua::LuaFunction echo = TheWorld().bound.GetFunction("echo");
  int sum = 0;
  for (auto _ : st)
    for (int i = 0; i < kLuaLoop; ++i) sum += echo.Call<int>(i);
  benchmark::DoNotOptimize(sum);
  st.SetItemsProcessed(st.iterations() * kLuaLoop);
}

// The same call by hand: a protected call with a traceback handler, as any careful host does.
void BM_CallLua_Plain(benchmark::State& st) {
  lua_State* L = TheWorld().plain.L();
  lua_getglobal(L, "echo");
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(L, "debug");
  lua_getfield(L, -1, "traceback");
  int tb = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  int sum = 0;
  for (auto _ : st) {
    for (int i = 0; i < kLuaLoop; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, tb);
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pushnumber(L, i);
      if (lua_pcall(L, 1, 1, -3) != 0) {
        st.SkipWithError(lua_tostring(L, -1));
        lua_pop(L, 2);
        return;
      }
      sum += static_cast<int>(lua_tonumber(L, -1));
      lua_pop(L, 2);
    }
  }
  benchmark::DoNotOptimize(sum);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  luaL_unref(L, LUA_REGISTRYINDEX, tb);
  st.SetItemsProcessed(st.iterations() * kLuaLoop);
}

BENCHMARK(BM_StaticFunction_Binding);
BENCHMARK(BM_StaticFunction_Plain);
BENCHMARK(BM_Method_Binding);
BENCHMARK(BM_Method_Plain);
BENCHMARK(BM_MethodNoProperties_Binding);
BENCHMARK(BM_MethodNoProperties_Plain);
BENCHMARK(BM_PropertyRead_Binding);
BENCHMARK(BM_PropertyRead_Plain);
BENCHMARK(BM_CallLua_Binding);
BENCHMARK(BM_CallLua_Plain);

// Keeps each run's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repetitions when there are some, else the single run.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times_[name] = r.GetAdjustedRealTime();
        medians_[name] = true;
      } else if (r.run_type == Run::RT_Iteration && !medians_[name]) {
        times_[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    std::printf("\nbinding / plain C API (time per call):\n");
    for (const char* pair : {"StaticFunction", "Method", "MethodNoProperties", "PropertyRead", "CallLua"}) {
      auto b = times_.find(std::string("BM_") + pair + "_Binding");
      auto p = times_.find(std::string("BM_") + pair + "_Plain");
      if (b == times_.end() || p == times_.end() || p->second <= 0) continue;
      std::printf("  %-19s %.2fx\n", pair, b->second / p->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
