/*
 * Gives access to the one service component, delivers the records workers post, builds content
 * paths and fills the ordered asset list from text. Workers reach the component through an atomic
 * pointer and add records under the pump's lock. Update drains them each frame, and a record's
 * State decides whether it stays listed.
 */
#include "content/www_download_file.h"

#include <algorithm>

#include "content/content_settings.h"
#include "content/update_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"

namespace Assets::Code::_Net {

using VOVudu::Update::AssetUpdateInfo;
using VOVudu::Update::ContentSettings;

WwwDownLoadFile* WwwDownLoadFile::Instance() {
  if (auto* p = _instance.load(std::memory_order_acquire)) return p;
  if (!engine::Log::OnMainThread()) return nullptr;  // scene objects belong to the main thread
  std::lock_guard lock(_lockInstanceFind);
  if (auto* p = _instance.load(std::memory_order_acquire)) return p;
  engine::Handle<engine::GameObject> go = engine::GameObject::Find(ObjectName);
  if (!go) return nullptr;
  auto* c = go->GetComponent<WwwDownLoadFile>();
  if (!c) c = go->AddComponent<WwwDownLoadFile>();
  // The release store pairs with the acquire loads above, so a worker that sees the pointer also
  // sees the finished component.
  _instance.store(c, std::memory_order_release);
  return c;
}

WwwDownLoadFile::WwwDownLoadFile() { _localAssetInfoFilePath = GetBasePath(AssetSource::Cache, AssetInfoFileName); }

WwwDownLoadFile::~WwwDownLoadFile() {
  StopWriter();
  // The exchange needs a variable it can overwrite, and clears the pointer only while it still
  // names this component.
  WwwDownLoadFile* self = this;
  _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void WwwDownLoadFile::OnDestroy() {
  StopWriter();
  WwwDownLoadFile* self = this;
  _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void WwwDownLoadFile::Update() { PumpThreadCallBacks(); }

void WwwDownLoadFile::AddThreadCallBack(const HttpUtil::ThreadCallBackPtr& record) {
  std::lock_guard lock(_threadCallBacksLock);
  // A record that is already waiting is not listed twice, so its final result is delivered once
  // per posting.
  if (std::find(_threadCallBacks.begin(), _threadCallBacks.end(), record) == _threadCallBacks.end()) {
    _threadCallBacks.push_back(record);
  }
}

std::size_t WwwDownLoadFile::PendingThreadCallBacks() {
  std::lock_guard lock(_threadCallBacksLock);
  return _threadCallBacks.size();
}

void WwwDownLoadFile::PumpThreadCallBacks() {
  // List lock, then each record's lock; both re-entrant, since a callback may post a new record.
  // Records added meanwhile are handled in the same pass (the length is read again each time).
  std::lock_guard listLock(_threadCallBacksLock);
  // The index stays put after a Final record: with [final, progress], erasing the first moves the
  // second to 0, where it is read next.
  for (std::size_t i = 0; i < _threadCallBacks.size();) {
    // This copy keeps the record, and the lock held on it, alive after the list drops it.
    HttpUtil::ThreadCallBackPtr record = _threadCallBacks[i];
    std::lock_guard recordLock(record->Lock());
    switch (record->State) {
      case HttpUtil::ThreadCallBack::Progress: {
        ++i;
        if (!record->CallBack) break;
        // Taken before the call: a callback that raises is not given the same bytes again.
        int32_t bytes = record->Param;
        record->Param = 0;
        // Copied so that a callback which replaces the record's CallBack does not destroy the
        // function being run.
        HttpUtil::Callback cb = record->CallBack;
        cb(bytes);
        break;
      }
      case HttpUtil::ThreadCallBack::Final: {
        // Out of the list before the call: a callback that raises is not delivered again.
        _threadCallBacks.erase(_threadCallBacks.begin() + static_cast<std::ptrdiff_t>(i));
        HttpUtil::Callback cb = record->CallBack;
        if (cb) cb(record->Param);
        break;
      }
      default:
        ++i;
        break;
    }
  }
}

// No separator is added after the package or cache root, so paths are joined exactly as given. The
// online address is built anew each time and follows a changed ServerPath.
std::string WwwDownLoadFile::GetBasePath(AssetSource sourceType, const std::string& assetPath) {
  switch (sourceType) {
    case AssetSource::StreamingAssets:
      if (_streamingRoot.empty()) _streamingRoot = ContentSettings::PackageRootUrl();
      return _streamingRoot + assetPath;
    case AssetSource::Cache:
      if (_cacheRoot.empty()) _cacheRoot = ContentSettings::PersistentRoot();
      return _cacheRoot + assetPath;
    case AssetSource::Online:
      return ServerPath + "/AssetBundles/Android/" + assetPath;
    default:
      return "";
  }
}

std::optional<AssetUpdateInfo> WwwDownLoadFile::GetFileMD5(const std::string& path, AssetUpdateInfo info) {
  try {
    int64_t size = -1;
    std::string md5 = VOVudu::Update::UpdateManager::GetMd5(path, size);
    // size starts at -1, so a value still negative after GetMd5 means there was no file to
    // measure.
    if (size < 0) return std::nullopt;
    info.Md5 = std::move(md5);
    info.Size = std::to_string(size);
    return info;
  } catch (const std::exception& e) {
    engine::Log::Error("从serverAssetInfo中获取不到md5,   " + info.Path + ",      " + e.what());
    return std::nullopt;
  }
}

VOVudu::Update::AssetInfoTable WwwDownLoadFile::ParserResVersionList(std::string_view content, bool isUpdateList) {
  VOVudu::Update::AssetInfoTable table = VOVudu::Update::ParseAssetList(content, false, true);
  if (isUpdateList) {
    // Clearing and refilling under one hold of the lock keeps a half-filled set from other threads
    // that take it; parsing stays outside.
    std::lock_guard lock(_lockObject);
    _localAssetInfoList.Clear();
    for (const auto& entry : table) _localAssetInfoList.Add(entry.ToInfo());
  }
  return table;
}

}  // namespace Assets::Code::_Net
