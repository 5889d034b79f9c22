#include "device/scene_message.h"

#include "engine/game_object.h"
#include "engine/log.h"

namespace device {

void DeliverToScene(const std::string& object, const std::string& method, const std::string& message) {
  auto go = engine::GameObject::Find(object);
  if (!go) {
    engine::Log::Warning("SendMessage: object " + object + " not found!");
    return;
  }
  // The text is not logged: Java-side strings carry login and push tokens.
  if (!go->SendMessage(method, message)) {
    engine::Log::Warning("SendMessage: " + object + " has no receiver for " + method);
  }
}

}  // namespace device
