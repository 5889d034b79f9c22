// The in-game download service, a component on the scene object "MainScritp". Every frame it
// delivers the progress and result records that download workers post (the callback pump); it
// keeps the local asset list in step with the files Lua downloads during play (merges on the main
// thread, serialisation and writing on one writer thread) and reads text files for Lua.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/asset_update_info.h"
#include "content/http_util.h"
#include "content/ingame_asset_list.h"
#include "engine/component.h"

namespace Assets::Code::_Net {

class WwwDownLoadFile : public engine::Component {
 public:
  static constexpr const char* ObjectName = "MainScritp";
  static constexpr const char* AssetInfoFileName = "version/AssetInfo.json";
  static constexpr const char* ServerAssetInfoFileName = "version/ServerAssetInfo.json";

  // This component's own order of the content roots.
  enum class AssetSource { None = 0, StreamingAssets = 1, Cache = 2, Online = 3 };

  // The service: found on (or added to) "MainScritp" once, on the main thread; null when that
  // object does not exist. Worker threads only read it (null until it has been made).
  static WwwDownLoadFile* Instance();

  WwwDownLoadFile();
  ~WwwDownLoadFile() override;

  void Update() override;
  void OnDestroy() override;

  // --- callback pump (any thread posts, the main thread delivers)
  void AddThreadCallBack(const HttpUtil::ThreadCallBackPtr& record);
  void PumpThreadCallBacks();
  std::size_t PendingThreadCallBacks();

  // --- content roots and list helpers
  std::string ServerPath;
  std::string GetBasePath(AssetSource sourceType, const std::string& assetPath);
  // Null when the file is missing; otherwise info with the file's MD5 and size.
  std::optional<VOVudu::Update::AssetUpdateInfo> GetFileMD5(const std::string& path,
                                                            VOVudu::Update::AssetUpdateInfo info);
  // With isUpdateList the ordered set is refilled with the entries kept, in file order.
  VOVudu::Update::AssetInfoTable ParserResVersionList(std::string_view content, bool isUpdateList);

  // --- in-game asset list (main thread)
  void SetAssetInfos();
  void UpdateAssetInfo(const std::string& assetInfo, bool isEnd, const std::string& md5, const std::string& size);
  void WriteAssetInfoImmediately(bool isForce);
  void WriteAssetInfos(bool isImmediately);
  void SetWriteAssetInfoSizeLimit(float limitSize) { _limitCacheWriteSize = limitSize; }
  void SetWriteAssetInfoCount(int32_t count) { _writeAssetInfoCount = count; }
  void ClearServerAssetInfo() {}

  bool isLoadingAssetInfo() const { return _isLoadingAssetInfo; }
  bool isLocalAssetInfoLoaded() const { return _localAssetInfoDic.has_value(); }
  float curCacheWriteSize() const { return _curCacheWriteSize; }
  const std::string& localAssetInfoFilePath() const { return _localAssetInfoFilePath; }
  // A copy of the ordered set, in write order.
  std::vector<VOVudu::Update::AssetUpdateInfo> LocalAssetInfoList();

  // --- package and address reader (main thread; the callback runs in a later frame)
  using TextCallback = std::function<void(const std::string& text)>;
  void LoadFile(const std::string& path, TextCallback callback, bool isDecode);
  engine::Routine _LoadFile(std::string path, TextCallback callback, bool isDecode);

 private:
  engine::Routine ReadLocalAssetInfo();
  void StartWriter();
  void StopWriter();
  void WriterLoop();

  // Callback pump.
  std::recursive_mutex _threadCallBacksLock;
  std::vector<HttpUtil::ThreadCallBackPtr> _threadCallBacks;
  static inline std::atomic<WwwDownLoadFile*> _instance{nullptr};
  static inline std::mutex _lockInstanceFind;

  // Roots, computed on first use and kept.
  std::string _streamingRoot;
  std::string _cacheRoot;

  // In-game asset list.
  std::optional<VOVudu::Update::AssetInfoTable> _localAssetInfoDic;  // unset until read
  OrderedAssetInfoSet _localAssetInfoList;
  VOVudu::Update::AssetInfoTable _localAssetInfoTempDic;  // pending entries, in report order
  // Reports in the order they came; one without an MD5 waits here until the pool has measured its
  // file, and the ones after it wait with it.
  struct Report {
    std::optional<VOVudu::Update::AssetUpdateInfo> entry;
    bool isEnd = false;
    bool ready = false;
  };
  std::deque<std::shared_ptr<Report>> _reports;
  void TakeReadyReports();
  bool _isLoadingAssetInfo = false;
  bool isEnd = false;
  float _curCacheWriteSize = 0;
  float _limitCacheWriteSize = 20480;
  int32_t _writeAssetInfoCount = 20;
  std::string _localAssetInfoFilePath;

  // Writer thread: wakes every 100 ms and writes when the wake flag was raised; stopped and
  // joined, after a last write, when the component goes.
  std::mutex _lockObject;  // the ordered set, the table during a merge
  std::atomic<bool> isUpdateAssetInfo{false};
  std::thread writeAssetInfoThread;
  std::mutex _writerWaitLock;
  std::condition_variable _writerWake;
  bool _writerStop = false;
};

}  // namespace Assets::Code::_Net
