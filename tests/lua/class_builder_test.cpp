/*
 * Binds a few C++ types into a Lua interpreter through the class, enum and module builders, then
 * drives them from scripts and compares what the scripts record. The fixture registers the
 * bindings anew before each of its tests. The C++ statics outlive a test, so the fixture resets
 * the settings, and the instance count is compared with a value taken inside the same test.
 * Further tests follow errors across the language border in both directions, the lifetime of
 * shared objects, and references into a state that has been disposed.
 */
#include "lua/class_builder.h"

#include <gtest/gtest.h>

#include "support/lua_harness.h"

namespace {

// The three constructors raise alive and the destructor lowers it, which lets a test see when an
// instance is really gone. The virtual destructor makes the type polymorphic, so a Special held
// through a Counter pointer can still be recognised at run time.
struct Counter {
  static inline int alive = 0;
  Counter() { ++alive; }
  explicit Counter(int v) : value(v) { ++alive; }
  Counter(const std::string& s, int v) : value(v + static_cast<int>(s.size())) { ++alive; }
  virtual ~Counter() { --alive; }
  int value = 0;
  std::string label = "c";
  void Add(int n) { value += n; }
  int Get() const { return value; }
  int Pick(int a) const { return a; }
  std::string Pick(const std::string& s) const { return "s:" + s; }
  int Pick(int a, int b) const { return a + b; }
  // A zero divisor returns before either reference is written, so the out values stay as the
  // caller set them. With value 17 and by 5 it gives 3 and 2.
  bool TryDivide(int by, int& quotient, int& rest) const {
    if (by == 0) return false;
    quotient = value / by;
    rest = value % by;
    return true;
  }
  void Fail(const std::string& why) { throw std::runtime_error(why); }
  // INT64_MAX needs 63 bits while a Lua number, a double, holds integers exactly up to 2^53, so a
  // plain number would round it.
  int64_t Big() const { return INT64_MAX; }
  int64_t Echo64(int64_t v) const { return v; }
  uint64_t EchoU64(uint64_t v) const { return v; }
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after the a.
  std::string Bytes() const { return std::string("a\0b", 3); }
  size_t Len(const std::string& s) const { return s.size(); }
  int Doubled() const { return value * 2; }
  // Integer halving: 10 stores 5, and 11 would store 5 too and read back as 10.
  void SetDoubled(int v) { value = v / 2; }
};

struct Special : Counter {
  using Counter::Counter;
  int Extra() const { return 7; }
};

enum class Mode { Off = 0, On = 1, Auto = 5 };

struct Settings {
  static inline bool showLog = false;
  static inline int level = 3;
  static int Twice(int x) { return 2 * x; }
};

// Destroy marks the object destroyed while its shared pointer still owns the memory, which
// separates "destroyed" from "freed" in the tests.
class Item : public engine::Object {
 public:
  explicit Item(std::string n) : Object(std::move(n)) {}
  void Destroy() { MarkDestroyed(); }
  int hp = 10;
};

// Owner of the item that GameSetting.Item hands to Lua. While it is empty, that call gives nil.
std::shared_ptr<Item> g_item;

// The three aliases are needed because &Counter::Pick names an overload set; each cast selects one
// signature. Registering them under one name builds the overload list that Lua calls choose from.
void RegisterTestClasses(lua::LuaState& s) {
  using Pick1 = int (Counter::*)(int) const;
  using PickS = std::string (Counter::*)(const std::string&) const;
  using Pick2 = int (Counter::*)(int, int) const;
  lua::ClassBuilder<Counter>(s, "Counter", "VOVudu.Test")
      .Constructor<>()
      .Constructor<int>()
      .Constructor<std::string, int>()
      .Method("Add", &Counter::Add)
      .Method("Get", &Counter::Get)
      .Method("Pick", static_cast<Pick1>(&Counter::Pick))
      .Method("Pick", static_cast<PickS>(&Counter::Pick))
      .Method("Pick", static_cast<Pick2>(&Counter::Pick))
      .Method("TryDivide", &Counter::TryDivide)
      .Method("Fail", &Counter::Fail)
      .Method("Big", &Counter::Big)
      .Method("Echo64", &Counter::Echo64)
      .Method("EchoU64", &Counter::EchoU64)
      .Method("Bytes", &Counter::Bytes)
      .Method("Len", &Counter::Len)
      .Method("Twice", [](Counter& c) { return c.value * 2; })
      .Property("value", &Counter::value)
      .Property("label", &Counter::label)
      .Property("doubled", &Counter::Doubled, &Counter::SetDoubled)
      .Property("readonly", &Counter::Get)
      .Constant("Max", 99);
  // Binds one constructor and one method of its own; Add, Get and value reach Lua through the
  // inherited Counter binding.
  lua::ClassBuilder<Special>(s, "Special", "VOVudu.Test").Inherits<Counter>().Constructor<int>().Method("Extra", &Special::Extra);
  // No namespace is given, so GameSetting is a global table. MakeSpecial returns its object typed
  // as the base on purpose: the Lua type has to come from the object itself.
  lua::ClassBuilder<Settings>(s, "GameSetting")
      .StaticProperty("showLog", &Settings::showLog)
      .StaticProperty("level", &Settings::level)
      .StaticFunction("Twice", &Settings::Twice)
      .StaticFunction("Make", [](int v) { return std::make_shared<Counter>(v); })
      .StaticFunction("MakeSpecial", []() -> std::shared_ptr<Counter> { return std::make_shared<Special>(3); })
      .StaticFunction("Item", []() { return engine::Handle<Item>(g_item); });
  lua::ClassBuilder<Item>(s, "Item").Property("hp", &Item::hp).Property("name", &Item::GetName);
  lua::EnumBuilder<Mode>(s, "Mode", "VOVudu.Test").Value("Off", Mode::Off).Value("On", Mode::On).Value("Auto", Mode::Auto);
}

class ClassBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::showLog = false;
    Settings::level = 3;
    RegisterTestClasses(lua.state());
  }
  qrva::test::LuaHarness lua;
};

// The script leaves a, b and c as globals because the rows below run as separate chunks. Expected
// values: a is 2 + 3 = 5, and c is 1 plus the three letters of "abc", so 4.
TEST_F(ClassBuilderTest, ConstructorsMethodsAndProperties) {
  lua.Run(R"(
    C = VOVudu.Test.Counter
    a, b, c = C.New(), C.New(5), C.New("abc", 1)
    a:Add(2); a:Add(3)
  )");
  // In order: each row runs its statement (when it has one), then reads its expression.
  const struct {
    const char* what;
    const char* run;
    const char* read;
    const char* expected;
  } rows[] = {
      {"a method, after two calls of another", "", "a:Get()", "5"},
      {"the constructor taking a number", "", "b.value", "5"},
      {"the constructor taking a text and a number", "", "c.value", "4"},
      {"a method given as a function", "", "a:Twice()", "10"},
      {"a field written from Lua, read by a method", "b.value = 40", "b:Get()", "40"},
      {"a text field", "b.label = 'x'", "b.label", "x"},
      {"a property's getter", "", "b.doubled", "80"},
      {"a property's setter", "b.doubled = 10", "b.value", "5"},
      {"a read-only property", "", "b.readonly", "5"},
      {"a constant", "", "C.Max", "99"},
      {"a method called on the class with its receiver", "", "C.Get(b)", "5"},
  };
  // The rows share b, so their order matters: value 40 makes doubled 80, then setting doubled to
  // 10 leaves value 5, which the readonly and C.Get rows read again.
  for (const auto& row : rows) {
    EXPECT_EQ(lua.RunJoined(std::string(row.run) + "\nrecord(" + row.read + ")"), row.expected) << row.what;
  }
}

// The argument count singles out the two-number overload, and the type decides between number and
// text. A table fits none of them, so the call fails with the class and method named.
TEST_F(ClassBuilderTest, OverloadsByCountAndType) {
  EXPECT_EQ(lua.RunJoined(R"(
    local c = VOVudu.Test.Counter.New()
    record(c:Pick(4), c:Pick("z"), c:Pick(1, 2))
  )"),
            "4 s:z 3");
  EXPECT_NE(lua.RunError("VOVudu.Test.Counter.New():Pick({})").find("no overload of Counter.Pick"), std::string::npos);
}

// The script passes placeholders for the two references and gets the written values back after the
// bool: 17 / 5 gives true, 3, 2. Division by zero hands back the zeros it was given.
TEST_F(ClassBuilderTest, OutParametersComeBackAfterTheResult) {
  EXPECT_EQ(lua.RunJoined(R"(
    local c = VOVudu.Test.Counter.New(17)
    record(c:TryDivide(5, nil, nil))
    record(c:TryDivide(0, 0, 0))
  )"),
            "true 3 2 false 0 0");
}

TEST_F(ClassBuilderTest, StaticFieldsFunctionsAndEnums) {
  EXPECT_EQ(lua.RunJoined(R"(
    GameSetting.showLog = true
    GameSetting.level = GameSetting.level + 1
    record(GameSetting.showLog, GameSetting.level, GameSetting.Twice(21))
    local m = VOVudu.Test.Mode
    record(m.Off, m.On, m.Auto)
  )"),
            "true 4 42 0 1 5");
  // Reading the C++ variables shows that the script wrote to them and not to copies in a Lua
  // table.
  EXPECT_TRUE(Settings::showLog);
  EXPECT_EQ(Settings::level, 4);
}

// The second object comes from a function declared to return a Counter, yet Extra can be called on
// it and its type is Special.
TEST_F(ClassBuilderTest, InheritanceAndDynamicType) {
  EXPECT_EQ(lua.RunJoined(R"(
    local s = VOVudu.Test.Special.New(2)
    s:Add(1)
    record(s:Get(), s:Extra(), s.value)
    local d = GameSetting.MakeSpecial()
    record(d:Extra(), hostlib.typeof(d) == VOVudu.Test.Special)
  )"),
            "3 7 3 7 true");
}

TEST_F(ClassBuilderTest, SameObjectIsSameValueAndLuaKeepsItAlive) {
  auto sp = std::make_shared<Counter>(1);
  // Taken while sp is alive, so the count ends one lower once the object is gone.
  int before = Counter::alive;
  lua.state().SetGlobal("held", sp);
  lua.state().SetGlobal("again", sp);
  EXPECT_EQ(lua.RunJoined("record(held == again)"), "true");
  std::weak_ptr<Counter> weak = sp;
  sp.reset();
  EXPECT_FALSE(weak.expired());
  // Both globals must be cleared before collecting, since either would keep the object reachable.
  // The second collection finishes userdata whose finalizer ran in the first.
  lua.Run("held = nil; again = nil; collectgarbage(); collectgarbage()");
  // Collected boxes wait for the frame driver's release.
  EXPECT_FALSE(weak.expired());
  // This drops the ownership that the collected boxes still held, so the destructor runs here and
  // not inside the collector.
  lua.state().ReleasePendingObjects();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Counter::alive, before - 1);
}

// After Destroy, g_item still owns the memory, but Lua reads the object as null and a field access
// raises an error. After the reset, the old value still reads as null and a new request gives nil.
TEST_F(ClassBuilderTest, DestroyedEngineObjectReadsAsNull) {
  g_item = std::make_shared<Item>("sword");
  EXPECT_EQ(lua.RunJoined("it = GameSetting.Item(); record(it.name, it.hp, hostlib.isnull(it))"), "sword 10 false");
  g_item->Destroy();
  EXPECT_EQ(lua.RunJoined("record(hostlib.isnull(it), hostlib.isnull(nil), hostlib.isnull(hostlib.null))"), "true true true");
  EXPECT_NE(lua.RunError("local x = it.hp").find("destroyed"), std::string::npos);
  g_item.reset();
  EXPECT_EQ(lua.RunJoined("record(hostlib.isnull(it), GameSetting.Item())"), "true nil");
}

// Checks the border values, where passing through a double would show: big - 1 must end in 806.
// Plain numbers such as -5 are accepted as well, and arithmetic on an int64 stays exact, -2 * 3
// giving -6.
TEST_F(ClassBuilderTest, ExactSixtyFourBitIntegers) {
  EXPECT_EQ(lua.RunJoined(R"(
    local c = VOVudu.Test.Counter.New()
    local big = c:Big()
    record(big, c:Echo64(big) == big, c:Echo64(big) == int64.new("9223372036854775807"))
    record(c:Echo64(big - 1), big > c:Echo64(0), c:EchoU64(uint64.new("18446744073709551615")))
    record(c:Echo64(-5), c:Echo64(int64.new(-2) * 3), type(big))
  )"),
            "9223372036854775807 true true 9223372036854775806 true 18446744073709551615 -5 -6 userdata");
  lua::LuaFunction echo = lua.state().GetFunction("tostring");
  // An identity function sends the extremes from C++ to Lua and back, covering both argument and
  // result conversion.
  lua.Run("function id(v) return v end");
  EXPECT_EQ(lua.state().GetFunction("id").Call<int64_t>(INT64_MAX), INT64_MAX);
  EXPECT_EQ(lua.state().GetFunction("id").Call<uint64_t>(UINT64_MAX), UINT64_MAX);
  EXPECT_EQ(lua.state().GetFunction("id").Call<int64_t>(INT64_MIN), INT64_MIN);
}

// Lengths count bytes past embedded zeros: 3 from C++, and 4 for x, zero, y, zero. The doubled
// backslashes let Lua see the escapes.
TEST_F(ClassBuilderTest, StringsAreBytes) {
  EXPECT_EQ(lua.RunJoined("local c = VOVudu.Test.Counter.New(); record(#c:Bytes(), c:Len('x\\0y\\0'))"), "3 4");
}

// The message gains the bound name as a prefix. The final true given to find turns pattern
// matching off, so the dot in Counter.Fail matches just a dot.
TEST_F(ClassBuilderTest, CppExceptionBecomesLuaErrorNamingTheFunction) {
  EXPECT_EQ(lua.RunJoined(R"(
    local ok, err = pcall(function() VOVudu.Test.Counter.New():Fail("boom") end)
    record(ok, err:find("Counter.Fail: boom", 1, true) ~= nil)
  )"),
            "false true");
  // Uncaught in Lua: back in C++ as LuaException carrying the original exception.
  try {
    lua.Run("VOVudu.Test.Counter.New():Fail('deep')");
    FAIL() << "no exception";
  } catch (const lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("Counter.Fail: deep"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("stack traceback"), std::string::npos);
    ASSERT_TRUE(e.ProgramException());
    // Rethrowing proves that the original exception type survived the trip through Lua, not merely
    // its text.
    EXPECT_THROW(std::rethrow_exception(e.ProgramException()), std::runtime_error);
  }
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

// With the colon call the receiver is argument 1, so the bad text passed to Add is reported as
// argument 2. Echo64 refuses 1.5 rather than cutting it to 1.
TEST_F(ClassBuilderTest, BadArgumentsAreLuaErrors) {
  struct Row {
    const char* code;
    const char* expect;
  } rows[] = {
      {"VOVudu.Test.Counter.New():Add('x')", "bad argument #2 (number expected, got string)"},
      {"VOVudu.Test.Counter.Add(nil, 1)", "bad argument #1 (Counter expected, got nil)"},
      {"VOVudu.Test.Counter.New().readonly = 3", "cannot be set"},
      {"VOVudu.Test.Counter.New():Echo64(1.5)", "int64 expected"},
  };
  for (const auto& r : rows) EXPECT_NE(lua.RunError(r.code).find(r.expect), std::string::npos) << r.code << " -> " << lua.RunError(r.code);
}

// The error starts in Lua, so the exception carries no C++ original. The stack must be empty after
// the failed call as well as after the good one, or repeated calls would pile up values.
TEST_F(ClassBuilderTest, LuaErrorComesBackAsLuaExceptionWithCleanStack) {
  lua.Run("function bad(x) error('bad ' .. x) end function add(a, b) return a + b end");
  lua::LuaFunction bad = lua.state().GetFunction("bad");
  try {
    bad.Call("one");
    FAIL();
  } catch (const lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("bad one"), std::string::npos);
    EXPECT_FALSE(e.ProgramException());
  }
  EXPECT_EQ(lua_gettop(lua.L()), 0);
  EXPECT_EQ(lua.state().GetFunction("add").Call<int>(2, 3), 5);
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

// f is looked up twice, so equality has to follow the Lua function and not the particular
// reference object.
TEST_F(ClassBuilderTest, DelegatesOfTheSameFunctionAreEqual) {
  lua.Run("function f() end function g() end");
  auto f1 = lua::Delegate<void()>(lua.state().GetFunction("f"));
  auto f2 = lua::Delegate<void()>(lua.state().GetFunction("f"));
  auto g = lua::Delegate<void()>(lua.state().GetFunction("g"));
  EXPECT_TRUE(f1 == f2);
  EXPECT_FALSE(f1 == g);
}

// Dispose makes f invalid: calling it throws, while releasing it is allowed.
TEST_F(ClassBuilderTest, ReferencesOutliveTheStateSafely) {
  auto s = std::make_unique<lua::LuaState>();
  s->DoString("function f() return 1 end");
  lua::LuaFunction f = s->GetFunction("f");
  EXPECT_EQ(f.Call<int>(), 1);
  s->Dispose();
  EXPECT_FALSE(f.IsValid());
  EXPECT_THROW(f.Call(), lua::LuaException);
  f.Release();  // nothing to touch any more
  // The state is destroyed while f is still in scope, so f's destructor also runs with no state
  // left.
  s.reset();
}

}  // namespace

namespace {

#ifndef NDEBUG
// A hand-written function that leaves an extra value: the stack guard of debug builds reports it.
TEST(StackGuardDebug, UnbalancedRawFunctionIsReported) {
  qrva::test::LuaHarness lua;
  // Pushes two values but reports one result, leaving 1 below the returned 2.
  lua::ModuleBuilder(lua.state(), "").RawFunction("leaky", [](lua_State* L) -> int {
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    return 1;
  });
  EXPECT_NE(lua.RunError("leaky()").find("Lua stack unbalanced"), std::string::npos);
}
#endif

// A raw function gets the same treatment as bound methods: the C++ exception turns into a Lua
// error prefixed with the registered name.
TEST(GuardedRawFunction, ExceptionsBecomeLuaErrorsThatPcallCatches) {
  qrva::test::LuaHarness lua;
  lua::ModuleBuilder(lua.state(), "").RawFunction("thrower", [](lua_State*) -> int { throw std::out_of_range("too far"); });
  EXPECT_EQ(lua.RunJoined("local ok, e = pcall(thrower); record(ok, e:match('thrower: too far') ~= nil)"), "false true");
}

}  // namespace
