#include "core/singleton.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/debuger.h"
#include "core/singleton_event_dispatcher.h"
#include "core/singleton_manager.h"
#include "core/system_global_setting.h"
#include "engine/application.h"
#include "support/engine_test.h"

namespace {

std::atomic<int> g_flakyTries{0};

struct Flaky : Singleton<Flaky> {
  int value = 7;
  Flaky() {
    if (g_flakyTries.fetch_add(1) == 0) throw std::runtime_error("first construction fails");
  }
};

TEST(Singleton, AThrowingConstructorLeavesItEmptyAndTheNextReadTriesAgain) {
  EXPECT_THROW(Flaky::Instance(), std::runtime_error);
  Flaky& f = Flaky::Instance();
  EXPECT_EQ(f.value, 7);
  EXPECT_EQ(&Flaky::Instance(), &f);
  EXPECT_EQ(g_flakyTries.load(), 2);
}

std::atomic<int> g_raceBuilt{0};

struct Raced : Singleton<Raced> {
  Raced() {
    g_raceBuilt.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the window
  }
};

TEST(SingletonThreaded, ConcurrentFirstReadsMakeOneInstance) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  std::vector<Raced*> seen(8, nullptr);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[static_cast<size_t>(i)] = &Raced::Instance();
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_raceBuilt.load(), 1);
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(SystemGlobalSetting, ValuesAndHuaweiTest) {
  auto& s = SystemGlobalSetting::Instance();
  EXPECT_TRUE(s.isOnLine);
  EXPECT_EQ(s.m_maxPlayerNum, -1);
  EXPECT_FLOAT_EQ(s.SkillClickTimeOut, 0.2f);
  EXPECT_EQ(SystemGlobalSetting::SCENE_MANAGER, "GameManager");
  EXPECT_STREQ(SystemGlobalSetting::PlayerMaxLevel, "QRVA_PlayerMaxLevel");
  EXPECT_STREQ(SystemGlobalSetting::Debug_Passworld, "Debug_Passworld");
  for (auto [model, huawei] : std::vector<std::pair<const char*, bool>>{
           {"HUAWEI P40", true}, {"Huawei Mate", true}, {"honor 20", false}, {"", false}}) {
    engine::Application::SetDeviceModel(model);
    EXPECT_EQ(s.IsHuaWei(), huawei) << model;
  }
  engine::Application::Reset();
}

struct Bus : SingletonEventDispatcher<Bus> {};
enum class Key { A };

TEST(SingletonEventDispatcher, OneInstanceAndRemoveAllEvent) {
  EXPECT_EQ(&Bus::Instance(), &Bus::Instance());
  Bus::Instance().RemoveAllEvent();  // no table yet: left alone
  int calls = 0;
  Bus::Instance().AddEventListener(Key::A, EventListener({}, EventListener::CallBack([&] { ++calls; })));
  Bus::Instance().RemoveAllEvent();
  Bus::Instance().DispatchEvent(Key::A);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Bus::Instance().HasKey(Key::A));
}

struct Host : SingletonManager<Host> {};

using SingletonManagerTest = qrva::test::EngineTest;

TEST_F(SingletonManagerTest, CreatesThePersistentHostOnFirstUse) {
  Host* h = Host::Instance();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Host::Instance(), h);
  auto* go = h->gameObject();
  EXPECT_EQ(go->GetName(), "GameManager");
  EXPECT_TRUE(go->dontDestroyOnLoad());
  EXPECT_EQ(go->transform()->localScale(), glm::vec3(1));
  EXPECT_EQ(engine::GameObject::Find("GameManager").get(), go);
}

TEST_F(SingletonManagerTest, UsesAnExistingHostAndReplacesADestroyedComponent) {
  auto placed = engine::GameObject::Create("GameManager");
  Host* h = Host::Instance();
  EXPECT_EQ(h->gameObject(), placed.get());
  EXPECT_FALSE(placed->dontDestroyOnLoad());  // a found object is used unchanged
  engine::GameObject::DestroyImmediate(h);
  Host* again = Host::Instance();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject(), placed.get());
  EXPECT_EQ(placed->GetComponents<Host>().size(), 1u);
}

TEST_F(SingletonManagerTest, DebugerWritesOnlyWhileItsSwitchIsOn) {
  engine::Log::SetEnabled(true);
  Debuger::EnableLog = false;
  Debuger::Log("hidden");
  Debuger::LogError("hidden too");
  EXPECT_TRUE(logged.empty());
  Debuger::EnableLog = true;
  Debuger::Log("shown");
  Debuger::EnableLog = false;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].first, engine::LogType::Log);
}

}  // namespace
