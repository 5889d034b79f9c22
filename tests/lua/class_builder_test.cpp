#include "lua/class_builder.h"

#include <gtest/gtest.h>

#include "support/lua_harness.h"

namespace {

enum class Mode { Off = 0, On = 1, Auto = 5 };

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
  bool TryDivide(int by, int& quotient, int& rest) const {
    if (by == 0) return false;
    quotient = value / by;
    rest = value % by;
    return true;
  }
  void Fail(const std::string& why) { throw std::runtime_error(why); }
  int64_t Big() const { return INT64_MAX; }
  int64_t Echo64(int64_t v) const { return v; }
  uint64_t EchoU64(uint64_t v) const { return v; }
  std::string Bytes() const { return std::string("a\0b", 3); }
  size_t Len(const std::string& s) const { return s.size(); }
  int Doubled() const { return value * 2; }
  void SetDoubled(int v) { value = v / 2; }
};

struct Special : Counter {
  using Counter::Counter;
  int Extra() const { return 7; }
};


// Receives one parameter of each numeric kind and says what it got.
struct Numbers {
  static std::string Int(int32_t v) { return std::to_string(v); }
  static std::string Byte(uint8_t v) { return std::to_string(v); }
  static std::string Short(int16_t v) { return std::to_string(v); }
  static std::string Float(float v) { return std::to_string(v); }
  static std::string Mode(Mode m) { return std::to_string(static_cast<int>(m)); }
  static std::string Bool(bool b) { return b ? "true" : "false"; }
  static std::optional<std::string> Text(std::optional<std::string> s) { return s ? std::optional("<" + *s + ">") : s; }
};

struct Settings {
  static inline bool showLog = false;
  static inline int level = 3;
  static int Twice(int x) { return 2 * x; }
};

class Item : public engine::Object {
 public:
  explicit Item(std::string n) : Object(std::move(n)) {}
  void Destroy() { MarkDestroyed(); }
  int hp = 10;
};

std::shared_ptr<Item> g_item;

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
  lua::ClassBuilder<Special>(s, "Special", "VOVudu.Test").Inherits<Counter>().Constructor<int>().Method("Extra", &Special::Extra);
  lua::ClassBuilder<Settings>(s, "GameSetting")
      .StaticProperty("showLog", &Settings::showLog)
      .StaticProperty("level", &Settings::level)
      .StaticProperty("version", [] { return 7; })
      .StaticFunction("Twice", &Settings::Twice)
      .StaticFunction("Make", [](int v) { return std::make_shared<Counter>(v); })
      .StaticFunction("MakeSpecial", []() -> std::shared_ptr<Counter> { return std::make_shared<Special>(3); })
      .StaticFunction("Item", []() { return engine::Handle<Item>(g_item); });
  lua::ClassBuilder<Numbers>(s, "Numbers")
      .StaticFunction("Int", &Numbers::Int)
      .StaticFunction("Byte", &Numbers::Byte)
      .StaticFunction("Short", &Numbers::Short)
      .StaticFunction("Float", &Numbers::Float)
      .StaticFunction("Mode", &Numbers::Mode)
      .StaticFunction("Bool", &Numbers::Bool)
      .StaticFunction("Text", &Numbers::Text);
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
  for (const auto& row : rows) {
    EXPECT_EQ(lua.RunJoined(std::string(row.run) + "\nrecord(" + row.read + ")"), row.expected) << row.what;
  }
}

TEST_F(ClassBuilderTest, OverloadsByCountAndType) {
  EXPECT_EQ(lua.RunJoined(R"(
    local c = VOVudu.Test.Counter.New()
    record(c:Pick(4), c:Pick("z"), c:Pick(1, 2))
  )"),
            "4 s:z 3");
  EXPECT_NE(lua.RunError("VOVudu.Test.Counter.New():Pick({})").find("no overload of Counter.Pick"), std::string::npos);
}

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
  EXPECT_TRUE(Settings::showLog);
  EXPECT_EQ(Settings::level, 4);
}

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
  int before = Counter::alive;
  lua.state().SetGlobal("held", sp);
  lua.state().SetGlobal("again", sp);
  EXPECT_EQ(lua.RunJoined("record(held == again)"), "true");
  std::weak_ptr<Counter> weak = sp;
  sp.reset();
  EXPECT_FALSE(weak.expired());
  lua.Run("held = nil; again = nil; collectgarbage(); collectgarbage()");
  // Collected boxes wait for the frame driver's release.
  EXPECT_FALSE(weak.expired());
  lua.state().ReleasePendingObjects();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Counter::alive, before - 1);
}

TEST_F(ClassBuilderTest, DestroyedEngineObjectReadsAsNull) {
  g_item = std::make_shared<Item>("sword");
  EXPECT_EQ(lua.RunJoined("it = GameSetting.Item(); record(it.name, it.hp, hostlib.isnull(it))"), "sword 10 false");
  g_item->Destroy();
  EXPECT_EQ(lua.RunJoined("record(hostlib.isnull(it), hostlib.isnull(nil), hostlib.isnull(hostlib.null))"), "true true true");
  EXPECT_NE(lua.RunError("local x = it.hp").find("destroyed"), std::string::npos);
  g_item.reset();
  EXPECT_EQ(lua.RunJoined("record(hostlib.isnull(it), GameSetting.Item())"), "true nil");
}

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
  lua.Run("function id(v) return v end");
  EXPECT_EQ(lua.state().GetFunction("id").Call<int64_t>(INT64_MAX), INT64_MAX);
  EXPECT_EQ(lua.state().GetFunction("id").Call<uint64_t>(UINT64_MAX), UINT64_MAX);
  EXPECT_EQ(lua.state().GetFunction("id").Call<int64_t>(INT64_MIN), INT64_MIN);
}

// One rule on class tables and instances: registered members that are not writable properties
// (methods, constants, read-only properties, inherited ones too) cannot be set; writable ones
// are set; a class table takes new keys of the script's own.
TEST_F(ClassBuilderTest, WritesToReadOnlyMembersRaiseEverywhere) {
  lua.Run("c = VOVudu.Test.Counter.New(); s = VOVudu.Test.Special.New(1)");
  struct Row {
    const char* code;
    bool raises;
  } rows[] = {
      {"GameSetting.version = 5", true},
      {"GameSetting.Twice = print", true},
      {"VOVudu.Test.Counter.Max = 1", true},
      {"VOVudu.Test.Counter.Get = print", true},
      {"VOVudu.Test.Special.Get = print", true},
      {"VOVudu.Test.Special.New = print", true},
      {"c.readonly = 3", true},
      {"c.Get = print", true},
      {"s.Extra = print", true},
      {"GameSetting.level = 9", false},
      {"s.value = 4", false},
      {"VOVudu.Test.Counter.helper = 1", false},
  };
  for (const auto& r : rows) {
    std::string err = lua.RunError(r.code);
    if (r.raises) EXPECT_NE(err.find("cannot be set"), std::string::npos) << r.code << " -> " << err;
    else EXPECT_EQ(err, "") << r.code;
  }
  EXPECT_EQ(lua.RunJoined(R"(
    record(GameSetting.version, GameSetting.level, GameSetting.Twice(2), VOVudu.Test.Counter.Max, c:Get(), s:Get(), s:Extra())
    record(VOVudu.Test.Counter.helper, VOVudu.Test.Special.helper)
  )"),
            "7 9 4 99 0 4 7 1 1");
  EXPECT_EQ(Settings::level, 9);
  EXPECT_TRUE(lua.state().GetFunction("VOVudu.Test.Counter.New").IsValid());  // paths reach registered members
}

// int64 and uint64 mix with each other and, in arithmetic, with numbers; % follows Lua's sign
// rule. Lua 5.1 compares a userdata with a number by neither == nor <: int64.equals and
// int64.compare do that.
TEST_F(ClassBuilderTest, SixtyFourBitValuesMixWithNumbersAndEachOther) {
  EXPECT_EQ(lua.RunJoined(R"(
    local a = int64.new(5)
    record(a + 1, 1 + a, a * 2.0, 10 - a, int64.new(-7) % 3, int64.new(7) % -3, int64.new(-6) % 3, uint64.new(7) % 3)
    record(a == 5, int64.equals(a, 5), int64.compare(a, 6), int64.compare(7, a), int64.compare(a, "5"))
    record(int64.new(3) == uint64.new(3), int64.new(-1) < uint64.new(0), uint64.new("18446744073709551615") > int64.new(1))
    record(int64.new(-1) == uint64.new("18446744073709551615"), int64.new(2) <= uint64.new(2))
    record(pcall(function() return a < 6 end))
  )"),
            "6 6 10 5 2 -2 0 1 false true -1 1 0 true true true false true false test:7: attempt to compare userdata with number");
}

TEST_F(ClassBuilderTest, StringsAreBytes) {
  EXPECT_EQ(lua.RunJoined("local c = VOVudu.Test.Counter.New(); record(#c:Bytes(), c:Len('x\\0y\\0'))"), "3 4");
}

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
    EXPECT_THROW(std::rethrow_exception(e.ProgramException()), std::runtime_error);
  }
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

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

// Numbers for integer parameters drop their fractional part toward zero; what then does not fit
// (NaN and the infinities included) is an error naming the argument. Booleans take booleans only;
// a nullable string takes nil.
TEST_F(ClassBuilderTest, NumbersBooleansAndNullableStringsConvertOnlyWhenTheyFit) {
  struct Row {
    const char* call;
    const char* expect;  // the result, or a piece of the error
  } rows[] = {
      {"Numbers.Int(-7.9)", "-7"},
      {"Numbers.Int(2147483647)", "2147483647"},
      {"Numbers.Int(-2147483648)", "-2147483648"},
      {"Numbers.Int('12')", "12"},
      {"Numbers.Int(int64.new(-5))", "-5"},
      {"Numbers.Byte(255.5)", "255"},
      {"Numbers.Short(-32768)", "-32768"},
      {"Numbers.Float(-2.5)", "-2.500000"},
      {"Numbers.Mode(5)", "5"},
      {"Numbers.Bool(true)", "true"},
      {"Numbers.Bool(nil)", "false"},
      {"Numbers.Int(2147483648)", "bad argument #1 (int32 expected, got 2147483648)"},
      {"Numbers.Int(0/0)", "bad argument #1 (int32 expected, got"},
      {"Numbers.Int(1e300)", "bad argument #1 (int32 expected, got 1e+300)"},
      {"Numbers.Int(-1/0)", "bad argument #1 (int32 expected, got -inf)"},
      {"Numbers.Int(int64.new('9223372036854775807'))", "bad argument #1 (int32 expected"},
      {"Numbers.Byte(-1)", "bad argument #1 (uint8 expected, got -1)"},
      {"Numbers.Byte(256)", "bad argument #1 (uint8 expected, got 256)"},
      {"Numbers.Short(40000)", "bad argument #1 (int16 expected"},
      {"Numbers.Float(1e39)", "bad argument #1 (float expected, got 1e+39)"},
      {"Numbers.Mode(2^40)", "bad argument #1 (int32 expected"},
      {"Numbers.Bool(0)", "bad argument #1 (boolean expected, got number)"},
      {"Numbers.Bool('true')", "bad argument #1 (boolean expected, got string)"},
      {"Numbers.Text('a')", "<a>"},
      {"Numbers.Text(7)", "<7>"},
      {"Numbers.Text(nil) == nil", "true"},
      {"Numbers.Text() == nil", "true"},
      {"Numbers.Text(hostlib.null) == nil", "true"},
      {"Numbers.Text({})", "bad argument #1 (string or nil expected, got table)"},
  };
  for (const auto& r : rows) {
    std::string got = lua.RunError(std::string("record(") + r.call + ")");
    if (got.empty()) got = lua.RunJoined(std::string("record(") + r.call + ")");
    EXPECT_NE(got.find(r.expect), std::string::npos) << r.call << " -> " << got;
  }
  EXPECT_EQ(lua.RunJoined("record(Numbers.Float(0/0):find('nan') ~= nil, Numbers.Float(1/0))"), "true inf");
}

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

struct Unregistered {};
struct Unowned : std::enable_shared_from_this<Unowned> {};

TEST_F(ClassBuilderTest, CallLeavesTheStackAsItWasOnEveryExit) {
  lua.Run("function take(...) return select('#', ...) end function bad() error('bad') end");
  lua::LuaFunction take = lua.state().GetFunction("take");
  Unowned unowned;  // no shared_ptr owns it
  struct Row {
    const char* name;
    std::function<void()> call;
  } rows[] = {
      {"unregistered class", [&] { take.Call(1, std::make_shared<Unregistered>()); }},
      {"object without owner", [&] { take.Call(1, "two", &unowned); }},
      {"Lua error", [&] { lua.state().GetFunction("bad").Call(); }},
      {"result that does not convert", [&] { lua.state().GetFunction("tostring").Call<int>(std::string("x")); }},
  };
  for (const auto& r : rows) {
    EXPECT_ANY_THROW(r.call()) << r.name;
    EXPECT_EQ(lua_gettop(lua.L()), 0) << r.name;
  }
  EXPECT_EQ(take.Call<int>(1, 2, 3), 3);
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(ClassBuilderTest, AProgramExceptionGoesOnlyWithItsOwnError) {
  // Caught by Lua itself: the exception is not handed to a later, unrelated error.
  lua.Run("pcall(function() VOVudu.Test.Counter.New():Fail('swallowed') end)");
  try {
    lua.Run("error('x')");
    FAIL();
  } catch (const lua::LuaException& e) {
    EXPECT_FALSE(e.ProgramException());
  }
  // Re-raised by Lua: still its own error.
  try {
    lua.Run("local ok, e = pcall(function() VOVudu.Test.Counter.New():Fail('again') end) error(e, 0)");
    FAIL();
  } catch (const lua::LuaException& e) {
    EXPECT_TRUE(e.ProgramException());
  }
}

TEST_F(ClassBuilderTest, DelegatesOfTheSameFunctionAreEqual) {
  lua.Run("function f() end function g() end");
  auto f1 = lua::Delegate<void()>(lua.state().GetFunction("f"));
  auto f2 = lua::Delegate<void()>(lua.state().GetFunction("f"));
  auto g = lua::Delegate<void()>(lua.state().GetFunction("g"));
  EXPECT_TRUE(f1 == f2);
  EXPECT_FALSE(f1 == g);
}

TEST_F(ClassBuilderTest, ReferencesOutliveTheStateSafely) {
  auto s = std::make_unique<lua::LuaState>();
  s->DoString("function f() return 1 end");
  lua::LuaFunction f = s->GetFunction("f");
  EXPECT_EQ(f.Call<int>(), 1);
  s->Dispose();
  EXPECT_FALSE(f.IsValid());
  EXPECT_THROW(f.Call(), lua::LuaException);
  f.Release();  // nothing to touch any more
  s.reset();
}

}  // namespace

namespace {

#ifndef NDEBUG
// A hand-written function that leaves an extra value: the stack guard of debug builds reports it.
TEST(StackGuardDebug, UnbalancedRawFunctionIsReported) {
  qrva::test::LuaHarness lua;
  lua::ModuleBuilder(lua.state(), "").RawFunction("leaky", [](lua_State* L) -> int {
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    return 1;
  });
  EXPECT_NE(lua.RunError("leaky()").find("Lua stack unbalanced"), std::string::npos);
}
#endif

TEST(GuardedRawFunction, ExceptionsBecomeLuaErrorsThatPcallCatches) {
  qrva::test::LuaHarness lua;
  lua::ModuleBuilder(lua.state(), "").RawFunction("thrower", [](lua_State*) -> int { throw std::out_of_range("too far"); });
  EXPECT_EQ(lua.RunJoined("local ok, e = pcall(thrower); record(ok, e:match('thrower: too far') ~= nil)"), "false true");
}

}  // namespace
