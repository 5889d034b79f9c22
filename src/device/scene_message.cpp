#include "device/scene_message.h"

#include "engine/log.h"

namespace device {

void DeliverToScene(const std::string& object, const std::string& method, const std::string&) {
  // The scene lookup joins once scene objects exist; until then nothing can receive the message.
  engine::Log::Warning("SendMessage: object " + object + " not found (method " + method + ")");
}

}  // namespace device
