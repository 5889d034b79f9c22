#include "content/www_download_manager.h"

#include <filesystem>
#include <span>
#include <stdexcept>

#include "content/file_utils.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/web_request.h"

namespace Assets::Code::_Net {

namespace fs = std::filesystem;

WwwDownLoadManager* WwwDownLoadManager::Instance() {
  auto go = engine::GameObject::Find("MainScritp");
  if (!go) return nullptr;
  auto* c = go->GetComponent<WwwDownLoadManager>();
  if (!c) c = go->AddComponent<WwwDownLoadManager>();
  _isInstance = true;
  return c;
}

void WwwDownLoadManager::DownloadFile(const std::string& strFileName, const std::string& fileDownloadUrl,
                                      std::function<void(float)> appendSizeNotify,
                                      std::function<void(const std::string&)> finishCb) {
  StartCoroutine(Download(strFileName, fileDownloadUrl, std::move(appendSizeNotify), std::move(finishCb)));
}

engine::Routine WwwDownLoadManager::Download(std::string strFileName, std::string fileDownloadUrl,
                                             std::function<void(float)> appendSizeNotify,
                                             std::function<void(const std::string&)> finishCb) {
  auto request = engine::WebRequest::Get(fileDownloadUrl);
  auto op = request->SendWebRequest();
  double last = engine::Time::realtimeSinceStartup();
  float progress = 0;
  std::string error;
  while (!request->isDone()) {
    co_await engine::EndOfFrame{};
    const float p = request->downloadProgress();
    if (p != progress) {
      progress = p;
      if (appendSizeNotify) appendSizeNotify(p);
      last = engine::Time::realtimeSinceStartup();
    } else if (engine::Time::realtimeSinceStartup() - last > Timteout) {
      error = "Time out";
      break;
    }
  }
  if (error.empty() && !request->error().empty()) error = request->error();
  if (error.empty()) {
    try {
      const std::string& bytes = request->downloadHandler()->data();
      if (!Assets::Plugins::Code::FileUtils::WriteFile(
              strFileName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))) {
        // The writer has logged why; an unwritten file is never a success.
        throw std::runtime_error("Cannot write " + strFileName);
      }
    } catch (const std::exception& e) {
      error = e.what();
      std::error_code ec;
      if (fs::is_regular_file(strFileName, ec)) fs::remove(strFileName, ec);
      engine::Log::Error(error);
    }
  }
  request->Dispose();
  co_await engine::NextFrame{};
  if (finishCb) finishCb(error);
}

}  // namespace Assets::Code::_Net
