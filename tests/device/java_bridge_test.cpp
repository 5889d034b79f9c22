#include "device/java_bridge.h"

#include <thread>

#include <gtest/gtest.h>

#include "engine/main_thread.h"

namespace {

using device::AndroidJavaClass;
using device::AndroidJavaException;
using device::AndroidJavaObject;
using device::JavaArgs;
using device::JavaCall;
using device::JavaClass;
using device::JavaObject;
using device::JavaRuntime::Journal;
using device::JavaValue;

struct Delivery {
  std::string object, method, message;
};

class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::JavaRuntime::Reset();
    engine::MainThread::Clear();
    device::JavaRuntime::SetReceiver([this](const std::string& o, const std::string& m, const std::string& s) {
      delivered.push_back({o, m, s});
    });
    auto cls = std::make_shared<JavaClass>("com.example.Echo");
    cls->SetStaticMethod("echo", [](const JavaArgs& a) { return a.at(0); });
    cls->SetStaticMethod("sum", [](const JavaArgs& a) { return JavaValue(a.at(0).AsInt() + a.at(1).AsLong()); });
    cls->SetStaticMethod("fail", [](const JavaArgs&) -> JavaValue {
      throw AndroidJavaException("java.lang.IllegalStateException", "not ready");
    });
    cls->SetStaticMethod("crash", [](const JavaArgs&) -> JavaValue { throw std::out_of_range("index 3"); });
    activity = std::make_shared<JavaObject>("com.example.Activity");
    activity->SetMethod("isSelf", [this](const JavaArgs& a) { return JavaValue(a.at(0).AsObject() == activity); });
    cls->SetStaticField("currentActivity", activity);
    device::JavaRuntime::RegisterClass(cls);
  }
  void TearDown() override {
    device::JavaRuntime::ResetReceiver();
    device::JavaRuntime::Reset();
    engine::MainThread::Clear();
  }

  std::vector<Delivery> delivered;
  std::shared_ptr<JavaObject> activity;
};

TEST_F(JavaBridgeTest, UnknownClassRaisesClassNotFoundInTheCaller) {
  try {
    AndroidJavaClass cls("com.example.Missing");
    FAIL() << "no exception";
  } catch (const AndroidJavaException& e) {
    EXPECT_EQ(e.JavaClass(), "java.lang.ClassNotFoundException");
    EXPECT_EQ(std::string(e.what()), "java.lang.ClassNotFoundException: com.example.Missing");
  }
}

TEST_F(JavaBridgeTest, StaticCallsCarryTypedArgumentsAndResults) {
  AndroidJavaClass cls("com.example.Echo");
  EXPECT_EQ(cls.CallStatic<int64_t>("sum", 2, int64_t{5'000'000'000}), 5'000'000'002);
  EXPECT_EQ(cls.CallStatic<std::string>("echo", "text"), "text");
  EXPECT_TRUE(cls.CallStatic<bool>("echo", true));
  EXPECT_EQ(cls.CallStatic<int>("echo", 7), 7);
  // Asking for a result of another type is the caller's fault, raised as the Java side would.
  EXPECT_THROW(cls.CallStatic<int>("echo", "7"), AndroidJavaException);
}

TEST_F(JavaBridgeTest, NullStaysApartFromTheEmptyString) {
  AndroidJavaClass cls("com.example.Echo");
  EXPECT_EQ(cls.CallStatic<std::optional<std::string>>("echo", std::optional<std::string>{}), std::nullopt);
  EXPECT_EQ(cls.CallStatic<std::optional<std::string>>("echo", ""), std::optional<std::string>(""));
  EXPECT_EQ(cls.CallStatic<std::optional<std::string>>("echo", static_cast<const char*>(nullptr)), std::nullopt);
  auto calls = Journal();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0].args[0].IsNull());
  EXPECT_EQ(calls[1].args[0], JavaValue(std::string()));
}

TEST_F(JavaBridgeTest, StaticFieldGivesTheActivityAndInstanceCallsReachIt) {
  AndroidJavaClass cls("com.example.Echo");
  auto jo = cls.GetStatic<AndroidJavaObject>("currentActivity");
  ASSERT_TRUE(jo);
  EXPECT_TRUE(jo.Call<bool>("isSelf", jo));
  EXPECT_THROW(cls.GetStatic<AndroidJavaObject>("noSuchField"), AndroidJavaException);
  auto calls = Journal();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Describe(), "com.example.Echo.currentActivity");
  EXPECT_EQ(calls[1].kind, JavaCall::Kind::Instance);
  EXPECT_EQ(calls[1].Describe(), "com.example.Activity#isSelf(com.example.Activity@object)");
}

TEST_F(JavaBridgeTest, MissingMethodsAndJavaExceptionsRaiseInTheCaller) {
  AndroidJavaClass cls("com.example.Echo");
  struct Row {
    std::function<void()> call;
    std::string javaClass;
  };
  AndroidJavaObject jo(activity);
  std::vector<Row> rows = {
      {[&] { cls.CallStatic("nope"); }, "java.lang.NoSuchMethodError"},
      {[&] { jo.Call("nope"); }, "java.lang.NoSuchMethodError"},
      {[&] { cls.CallStatic("fail"); }, "java.lang.IllegalStateException"},
      {[&] { cls.CallStatic("crash"); }, "java.lang.RuntimeException"},
      {[&] { AndroidJavaObject().Call("isSelf"); }, "java.lang.NullPointerException"},
  };
  for (const auto& row : rows) {
    try {
      row.call();
      ADD_FAILURE() << "no exception for " << row.javaClass;
    } catch (const AndroidJavaException& e) {
      EXPECT_EQ(e.JavaClass(), row.javaClass);
    }
  }
}

TEST_F(JavaBridgeTest, JournalRecordsEveryCallInOrder) {
  AndroidJavaClass cls("com.example.Echo");
  cls.CallStatic<int64_t>("sum", 1, 2L);
  cls.CallStatic<std::string>("echo", "a");
  cls.CallStatic<std::string>("echo", "b");
  ASSERT_EQ(device::JavaRuntime::JournalOf("echo").size(), 2u);
  EXPECT_EQ(Journal().front().Describe(), "com.example.Echo.sum(1, 2L)");
  device::JavaRuntime::ClearJournal();
  EXPECT_TRUE(Journal().empty());
}

TEST_F(JavaBridgeTest, SendMessageIsDeliveredInALaterFrameNeverInTheCall) {
  device::JavaRuntime::SendMessage("VorelSdkCallback", "onVorelMessageCallback", "{}");
  EXPECT_TRUE(delivered.empty());
  engine::MainThread::Drain();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].object, "VorelSdkCallback");
  EXPECT_EQ(delivered[0].method, "onVorelMessageCallback");
  EXPECT_EQ(delivered[0].message, "{}");
}

TEST_F(JavaBridgeTest, AnAnswerSentWhileAMessageIsDeliveredWaitsForTheNextFrame) {
  device::JavaRuntime::SetReceiver([this](const std::string& o, const std::string& m, const std::string& s) {
    delivered.push_back({o, m, s});
    if (s == "first") device::JavaRuntime::SendMessage(o, m, "second");
  });
  device::JavaRuntime::SendMessage("Obj", "M", "first");
  engine::MainThread::Drain();
  ASSERT_EQ(delivered.size(), 1u);
  engine::MainThread::Drain();
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].message, "second");
}


TEST(JavaBridgeThreaded, MessagesFromAJavaThreadArriveOnTheMainThreadInOrder) {
  engine::MainThread::Clear();
  std::vector<std::string> got;
  std::thread::id runner;
  device::JavaRuntime::SetReceiver([&](const std::string&, const std::string&, const std::string& s) {
    got.push_back(s);
    runner = std::this_thread::get_id();
  });
  std::thread java([] {
    for (int i = 0; i < 50; ++i) device::JavaRuntime::SendMessage("Obj", "M", std::to_string(i));
  });
  java.join();
  EXPECT_TRUE(got.empty());
  engine::MainThread::Drain();
  device::JavaRuntime::ResetReceiver();
  ASSERT_EQ(got.size(), 50u);
  EXPECT_EQ(got.front(), "0");
  EXPECT_EQ(got.back(), "49");
  EXPECT_EQ(runner, std::this_thread::get_id());
}

}  // namespace
