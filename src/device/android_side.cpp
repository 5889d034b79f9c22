#include "device/android_side.h"

namespace device {

AndroidSide AndroidSide::Install(const std::string& dataFolder) {
  return {PlayerActivity::Install(dataFolder), AndroidKeyboard::Install(), VorelSdkBridge::Install()};
}

}  // namespace device
