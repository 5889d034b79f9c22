// A one-shot download for Lua: fetches an address, writes the received bytes to a file and answers
// one text ("" on success, "Time out" after 15 s without progress, or the error). A component on
// the scene object "MainScritp"; main thread, a frame-stepped routine per download.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace Assets::Code::_Net {

class WwwDownLoadManager : public engine::Component {
 public:
  static constexpr double Timteout = 15;

  // The component on "MainScritp" (added when missing); null when there is no such object.
  static WwwDownLoadManager* Instance();

  void DownloadFile(const std::string& strFileName, const std::string& fileDownloadUrl,
                    std::function<void(float)> appendSizeNotify, std::function<void(const std::string&)> finishCb);

 private:
  engine::Routine Download(std::string strFileName, std::string fileDownloadUrl, std::function<void(float)> appendSizeNotify,
                           std::function<void(const std::string&)> finishCb);
  static inline bool _isInstance = false;
};

}  // namespace Assets::Code::_Net
