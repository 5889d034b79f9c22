#include "device/scene_message.h"

#include <gtest/gtest.h>

#include "device/java_bridge.h"
#include "engine/game_object.h"
#include "support/engine_test.h"

namespace {

class Receiver : public engine::Component {
 public:
  bool OnMessage(const std::string& method, const std::string& arg) override {
    if (method != "onResult") return false;
    got.push_back(arg);
    return true;
  }
  std::vector<std::string> got;
};

using SceneMessageTest = qrva::test::EngineTest;

TEST_F(SceneMessageTest, JavaSideStringReachesTheNamedObjectInTheNextFrame) {
  auto* r = engine::GameObject::Create("VorelSdkCallback")->AddComponent<Receiver>();
  device::JavaRuntime::SendMessage("VorelSdkCallback", "onResult", "{\"a\":1}");
  EXPECT_TRUE(r->got.empty());
  Frames(1);
  EXPECT_EQ(r->got, std::vector<std::string>{"{\"a\":1}"});
}

TEST_F(SceneMessageTest, MissingObjectOrMethodIsAWarningWithoutTheText) {
  engine::GameObject::Create("Present")->AddComponent<Receiver>();
  device::JavaRuntime::SendMessage("Absent", "onResult", "secret-1");
  device::JavaRuntime::SendMessage("Present", "onOther", "secret-2");
  Frames(1);
  EXPECT_EQ(CountLogged(engine::LogType::Warning), 2);
  for (const auto& [t, l] : logged) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

}  // namespace
