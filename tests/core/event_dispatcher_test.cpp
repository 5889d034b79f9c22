/*
 * Checks the rules by which an EventDispatcher stores listeners under enumeration keys and calls
 * them in order. A listener is an identity plus a callback of fixed arity; adding and removing
 * compare identities, and a dispatch reaches a key's listeners only when its argument count fits.
 * The later tests cover changes and exceptions in the middle of a dispatch, the shared
 * EventManager instance and the text form of arguments.
 */
#include "core/event_dispatcher.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "core/event_manager.h"

namespace {

enum class OtherKey { Six = 6 };

// Writes down each call as text, so a test can compare order and arguments at once: Two called
// with "a" and 2 leaves "two a2". Listeners are bound to its address, so a Journal has to outlive
// the dispatches that reach it.
struct Journal {
  std::vector<std::string> calls;
  void None() { calls.push_back("none"); }
  void One(const EventArg& a) { calls.push_back("one " + EventArgText(a)); }
  void Two(const EventArg& a, const EventArg& b) { calls.push_back("two " + EventArgText(a) + EventArgText(b)); }
  void Three(const EventArg&, const EventArg&, const EventArg&) { calls.push_back("three"); }
};

class EventDispatcherTest : public ::testing::Test {
 protected:
  EventDispatcher bus;
  Journal j;
};

TEST_F(EventDispatcherTest, AKeyHoldsListenersOfOneArity) {
  auto one = EventListener::Bind(&j, &Journal::One);
  auto two = EventListener::Bind(&j, &Journal::Two);
  bus.AddEventListener(EventName::GameLoop, one);
  bus.AddEventListener(EventName::GameLoop, two);  // refused
  EXPECT_EQ(bus.ListenerCount(EventName::GameLoop), 1u);
  bus.RemoveEventListener(EventName::GameLoop, two);  // another arity: nothing happens
  EXPECT_EQ(bus.ListenerCount(EventName::GameLoop), 1u);
  bus.RemoveEventListener(EventName::GameLoop, one);
  EXPECT_FALSE(bus.HasKey(EventName::GameLoop));  // an emptied key is taken out
  // The arity belongs to the listeners present and not to the key for good: once the key is
  // emptied, the listener refused above is accepted.
  bus.AddEventListener(EventName::GameLoop, two);
  bus.DispatchEvent(EventName::GameLoop, std::string("a"), 2);
  EXPECT_EQ(j.calls, (std::vector<std::string>{"two a2"}));
}

TEST_F(EventDispatcherTest, DispatchReachesOnlyListenersOfItsArgumentCount) {
  bus.AddEventListener(EventName::LoginStart, EventListener::Bind(&j, &Journal::None));
  bus.DispatchEvent(EventName::LoginStart, 1);
  EXPECT_TRUE(j.calls.empty());
  bus.DispatchEvent(EventName::LoginStart);
  EXPECT_EQ(j.calls, (std::vector<std::string>{"none"}));
  // Same value, another enumeration: another key.
  bus.DispatchEvent(OtherKey::Six);
  EXPECT_EQ(j.calls.size(), 1u);
  bus.DispatchEvent(EventName::RequestDownloadAssetBundle);  // no listeners: silent
}

TEST_F(EventDispatcherTest, AddingAgainMovesTheListenerToTheEnd) {
  Journal other;
  auto mine = EventListener::Bind(&j, &Journal::One);
  bus.AddEventListener(EventName::SpriteAtlasCallback, mine);
  bus.AddEventListener(EventName::SpriteAtlasCallback, EventListener::Bind(&other, &Journal::One));
  // Bound to the same object and method as mine, so it takes the place of mine instead of adding a
  // third entry, and the count stays 2.
  bus.AddEventListener(EventName::SpriteAtlasCallback, EventListener::Bind(&j, &Journal::One));  // equal to mine
  EXPECT_EQ(bus.ListenerCount(EventName::SpriteAtlasCallback), 2u);
  std::vector<std::string> order;
  // Lambdas cannot be compared, so a Token of an address and a number gives them an identity. The
  // third listener below reuses number 1: the first entry goes, callback included, and "a again"
  // runs after "b".
  bus.AddEventListener(EventName::GameLoopLaterUpdate,
                       EventListener(EventListener::Identity::Token(this, 1),
                                     EventListener::CallBack([&] { order.push_back("a"); })));
  bus.AddEventListener(EventName::GameLoopLaterUpdate,
                       EventListener(EventListener::Identity::Token(this, 2),
                                     EventListener::CallBack([&] { order.push_back("b"); })));
  bus.AddEventListener(EventName::GameLoopLaterUpdate,
                       EventListener(EventListener::Identity::Token(this, 1),
                                     EventListener::CallBack([&] { order.push_back("a again"); })));
  bus.DispatchEvent(EventName::GameLoopLaterUpdate);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a again"}));
  bus.DispatchEvent(EventName::SpriteAtlasCallback, std::string("atlas_ui"));
  EXPECT_EQ(other.calls, (std::vector<std::string>{"one atlas_ui"}));
  EXPECT_EQ(j.calls, (std::vector<std::string>{"one atlas_ui"}));
}

TEST_F(EventDispatcherTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
  std::vector<std::string> order;
  auto selfId = EventListener::Identity::Token(this, 1);
  EventListener self(selfId, EventListener::CallBack{});
  self = EventListener(selfId, EventListener::CallBack([&] {
                         order.push_back("self");
                         // Comparison looks at identity and arity and not at the callback, so a
                         // listener with an empty CallBack is enough to remove the one that is
                         // running.
                         bus.RemoveEventListener(EventName::GameLoop, EventListener(selfId, EventListener::CallBack{}));
                         bus.AddEventListener(EventName::GameLoop,
                                              EventListener(EventListener::Identity::Token(this, 9),
                                                            EventListener::CallBack([&] { order.push_back("new"); })));
                       }));
  bus.AddEventListener(EventName::GameLoop, self);
  bus.AddEventListener(EventName::GameLoop, EventListener(EventListener::Identity::Token(this, 2),
                                                          EventListener::CallBack([&] { order.push_back("next"); })));
  // The first dispatch works on the listeners as they were when it began: self removes itself and
  // adds a new one, yet "next" is still reached and "new" is not. The second dispatch sees the
  // changed list and gives "next", "new".
  bus.DispatchEvent(EventName::GameLoop);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "next"}));
  order.clear();
  bus.DispatchEvent(EventName::GameLoop);
  EXPECT_EQ(order, (std::vector<std::string>{"next", "new"}));
}

TEST_F(EventDispatcherTest, AListenerExceptionEndsTheDispatchAndReachesTheCaller) {
  int later = 0;
  bus.AddEventListener(EventName::GameLoop, EventListener(EventListener::Identity::Token(this, 1),
                                                          EventListener::CallBack([] { throw std::runtime_error("x"); })));
  bus.AddEventListener(EventName::GameLoop,
                       EventListener(EventListener::Identity::Token(this, 2), EventListener::CallBack([&] { ++later; })));
  // Nothing catches the exception between listeners, so one that throws keeps those behind it from
  // running, and the code that dispatched has to deal with it.
  EXPECT_THROW(bus.DispatchEvent(EventName::GameLoop), std::runtime_error);
  EXPECT_EQ(later, 0);
}

void FreeListener() {}

TEST_F(EventDispatcherTest, ListenerIdentity) {
  Journal other;
  struct Row {
    EventListener a, b;
    bool equal;
  };
  // The second row differs only in the object, &j against &other, and the last only in the arity,
  // CallBack against CallBack1 under the same Token. Either difference alone makes two listeners
  // unequal.
  std::vector<Row> rows = {
      {EventListener::Bind(&j, &Journal::One), EventListener::Bind(&j, &Journal::One), true},
      {EventListener::Bind(&j, &Journal::One), EventListener::Bind(&other, &Journal::One), false},
      {EventListener::Bind(&j, &Journal::None), EventListener::Of(&FreeListener), false},
      {EventListener::Of(&FreeListener), EventListener::Of(&FreeListener), true},
      {EventListener(EventListener::Identity::Token(&j, 3), EventListener::CallBack{}),
       EventListener(EventListener::Identity::Token(&j, 3), EventListener::CallBack1{}), false},  // arity differs
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].a == rows[i].b, rows[i].equal) << i;
}

TEST(EventManager, IsOneProgramWideBus) {
  int n = 0;
  EventManager::Instance().AddEventListener(
      EventName::LoadLoginViewComplete,
      EventListener(EventListener::Identity::Token(&n, 0), EventListener::CallBack([&] { ++n; })));
  EventManager::Instance().DispatchEvent(EventName::LoadLoginViewComplete);
  // The bus outlives this test while its listener holds the local n by reference, so the listener
  // has to be gone before the test returns. The dispatch that follows finds nobody, and n stays 1.
  EventManager::Instance().RemoveAllEvent();
  EventManager::Instance().DispatchEvent(EventName::LoadLoginViewComplete);
  EXPECT_EQ(n, 1);
  // Scripts name events by number, as the Lua tests of the agent do with -12, so a changed value
  // here would cut them off from their event without any compile error.
  EXPECT_EQ(static_cast<int>(EventName::SpriteAtlasCallback), -12);
  EXPECT_EQ(static_cast<int>(EventName::RequestDownloadAssetBundle), 799);
}

TEST(EventArgText, DefaultTextForms) {
  EXPECT_EQ(EventArgText(EventArg{}), "");
  EXPECT_EQ(EventArgText(std::string("tag")), "tag");
  EXPECT_EQ(EventArgText("lit"), "lit");
  EXPECT_EQ(EventArgText(42), "42");
  EXPECT_EQ(EventArgText(1.5), "1.5");
  // A bool is written with a capital letter and not as 1 or true, which matters to whoever
  // compares or searches the text.
  EXPECT_EQ(EventArgText(true), "True");
}

}  // namespace
