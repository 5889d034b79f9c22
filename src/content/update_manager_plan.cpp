// The updater's download plan: the local and server asset lists, the candidate paths (pack lists of
// the download level, the full pack or the small packages, and the fixed extras with the version
// record last), the comparison, the forgetting of entries the server dropped and the disk check.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "content/alert_panel.h"
#include "content/asset_list_writer.h"
#include "content/content_path.h"
#include "content/content_settings.h"
#include "content/file_utils.h"
#include "content/thread_pool.h"
#include "content/update_manager.h"
#include "core/game_setting.h"
#include "core/log_quote.h"
#include "engine/application.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/prefs.h"
#include "engine/text.h"
#include "engine/web_request.h"
#include "platform/platform_sdk_manager.h"

namespace VOVudu::Update {

namespace fs = std::filesystem;
using Assets::Plugins::Code::FileUtils;

namespace {

bool ReadInt(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

struct PackRange {
  std::string name;
  int first = 0;
  int last = 0;
};

std::vector<PackRange> ParseRanges(const std::string& packInfo) {
  std::vector<PackRange> out;
  if (packInfo.empty()) return out;
  for (const auto& part : engine::text::Split(packInfo, ';')) {
    const auto ends = engine::text::Split(part, '-');
    PackRange r{part};
    if (ends.size() != 2 || !ReadInt(ends[0], r.first) || !ReadInt(ends[1], r.last)) {
      engine::Log::Error("PackInfo range is not first-last: " + LogQuote(part));
      continue;
    }
    out.push_back(std::move(r));
  }
  return out;
}

// A size of decimal digits no larger than any real file, and a lower-case hexadecimal MD5 of 32 digits.
bool WellFormed(std::string_view size, std::string_view md5) {
  uint64_t bytes = 0;
  const char* end = size.data() + size.size();
  auto [p, ec] = std::from_chars(size.data(), end, bytes);
  if (size.empty() || ec != std::errc() || p != end || size.front() == '+' || size.front() == '-') return false;
  if (bytes > ContentSettings::bounds.maxListedFileBytes) return false;
  return md5.size() == 32 && md5.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The paths of a pack list text; none at all when the text is not a JSON array.
std::optional<std::vector<std::string>> PackListPaths(const std::string& content) {
  std::vector<std::string> out;
  auto json = nlohmann::json::parse(content, nullptr, false);
  if (!json.is_array()) {
    engine::Log::Error("pack list is not a JSON array of strings");
    return std::nullopt;
  }
  for (const auto& item : json) {
    if (!item.is_string()) {
      engine::Log::Error("pack list entry is not a string");
      continue;
    }
    std::string path = item.get<std::string>();
    if (!IsSafeContentPath(path)) {
      engine::Log::Error("pack list path refused: " + LogQuote(path));
      continue;
    }
    out.push_back(std::move(path));
  }
  return out;
}

}  // namespace

UpdateManager::PackListPlan UpdateManager::CollectPackLists(const std::string& packInfo, int level) {
  PackListPlan plan;
  const int L = level == 0 ? 1 : level;
  auto ranges = ParseRanges(packInfo);
  for (size_t j = 0; j < ranges.size(); ++j) {
    const auto& r = ranges[j];
    if (r.first > L) continue;
    if (j == 0 && r.first == 1 && IsUseSmallPack()) {
      plan.names.push_back(GameSetting::isNormalSmallPackage ? "normalsmallfirstpack" : "fistpacksmall");
      plan.presentOnly.push_back(false);
      plan.names.push_back(r.name);
      plan.presentOnly.push_back(true);
    } else {
      plan.names.push_back(r.name);
      plan.presentOnly.push_back(false);
    }
    if (r.last >= L && j + 1 < ranges.size()) {
      plan.names.push_back(ranges[j + 1].name);
      plan.presentOnly.push_back(true);
      break;
    }
  }
  return plan;
}

void UpdateManager::OnUpdateVersionRes() {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    ShowQuitAlert("更新失败(网络不可用)，请检查网络.", "确定");
    return;
  }
  StartCoroutine(ParserAssetInfo());
  if (_alertView) _alertView->Destory();
  _alertView.reset();
}

bool UpdateManager::TakeSilentListRetry(std::function<void()> restart) {
  const int taken = reconnectCount++;
  if (taken < 5) return true;
  ReConnectRequest(std::move(restart), "获取资源列表出错，是否重新请求？");
  return false;
}

std::optional<AssetInfoTable> UpdateManager::ReadServerList(std::string_view text, std::string& why) {
  std::string fault;
  AssetInfoTable table = ParseAssetList(text, true, false, &fault);
  if (!fault.empty()) {
    why = "unreadable asset list: " + fault;
    return std::nullopt;
  }
  if (table.empty()) {
    why = "asset list names no file";
    return std::nullopt;
  }
  return table;
}

std::optional<AssetInfoTable> UpdateManager::ReadServerList(const engine::WebRequest& request, std::string& text,
                                                            std::string& why) {
  why = request.error();
  if (RequestFailed(request)) return std::nullopt;
  text = request.downloadHandler()->text();
  return ReadServerList(text, why);
}

engine::Routine UpdateManager::ParserAssetInfo() {
  const int run = runId_;
  co_await ReadLocalList();
  if (RunEnded(run)) co_return;  // no question for a run that is over
  if (!localListRead_) {
    ReConnectRequest([this] { StartCoroutine(ParserAssetInfo()); }, "读取本地信息失败，是否重新读取？");
    co_return;
  }
  co_await FetchServerList();
  if (!listFetched_) co_return;
  if (!GameSetting::isFullPack) {
    _localResList.clear();
    if (GameSetting::isH5SmallPackage) {
      _localResList.push_back("shaders.assetbundle");
      AddVersionFiles();
    } else {
      co_await FetchPackLists();
      if (!listFetched_) co_return;
      AddLocalAssetUpdateInfos();
      AddVersionFiles();
    }
  }
  co_await CheckDownloadFiles();
  if (RunEnded(run)) co_return;
  CheckIsEnoughFreeDiskSpace([this] {
    if (!_updateResList.empty()) StartUpdate();
    else EndUpdate(CheckIsNeedUpdateBySameVersion());
  });
}

std::shared_ptr<UpdateManager::PoolWork> UpdateManager::OffMainThread(std::function<void()> work,
                                                                      std::shared_ptr<const void> keep) {
  auto state = std::make_shared<PoolWork>();
  qrva::ThreadPool::Shared().QueueUserWorkItem([state, work = std::move(work), keep = std::move(keep)]() mutable {
    std::string failure;
    try {
      work();
    } catch (const std::exception& e) {
      failure = e.what();
      if (failure.empty()) failure = "failed";
    } catch (...) {
      failure = "failed";
    }
    work = nullptr;  // what it held goes here, before the main thread reads the results
    // The posted message is what hands the results over: the main thread reads them only after it.
    engine::MainThread::Post([state, failure = std::move(failure), keep = std::move(keep)] {
      state->failure = failure;
      state->done = true;
    });
  });
  return state;
}

engine::Until UpdateManager::Finished(std::shared_ptr<PoolWork> work) {
  return engine::Until{std::move(work), [](std::shared_ptr<PoolWork>& w) { return w->done; }};
}

std::shared_ptr<UpdateManager::PoolWork> UpdateManager::ReadServerListOnPool(std::shared_ptr<engine::WebRequest> request,
                                                                            std::shared_ptr<ServerListRead> read) {
  const engine::WebRequest* answer = request.get();
  return OffMainThread(
      [read, answer] {
        try {
          read->list = ReadServerList(*answer, read->text, read->why);
        } catch (const std::exception& e) {
          read->list.reset();
          read->why = std::string("unreadable asset list: ") + e.what();
        }
      },
      std::move(request));
}

std::string UpdateManager::ServerVersionCode() const {
  return _serverVersionInfo ? _serverVersionInfo->VersionCode : "";
}

engine::Routine UpdateManager::FetchServerList() {
  listFetched_ = false;
  const auto& bounds = ContentSettings::bounds;
  const std::string serverUrl = GetAssetServerPath(std::string(AssetInfoFileName) + "?" + ServerVersionCode());
  for (;;) {
    auto request = BoundedGet(serverUrl, bounds.maxListBytes, bounds.listTimeoutMs);
    co_await request->SendWebRequest();
    auto read = std::make_shared<ServerListRead>();
    co_await Finished(ReadServerListOnPool(request, read));
    std::string& text = read->text;
    std::string& why = read->why;
    auto& list = read->list;
    if (!list) {
      // An answer that cannot be the list is a failed request: it is never stored or used.
      LogRequestLine(serverUrl + " : " + why, GameSetting::Develop == 2);
      if (!TakeSilentListRetry([this] { StartCoroutine(ParserAssetInfo()); })) co_return;
      co_await engine::RealSeconds{RetryDelay(reconnectCount - 1)};
      continue;
    }
    reconnectCount = 0;
    _serverAssetInfoDic = std::move(*list);
    // The copy is replaced in one step on the writer thread (the run's end waits for it); a failed
    // write leaves the older copy.
    AssetListWriter::Write(GetAssetLocalPath(ServerAssetInfoFileName), std::move(text));
    listFetched_ = true;
    co_return;
  }
}

engine::Routine UpdateManager::FetchPackLists() {
  listFetched_ = false;
  const auto& bounds = ContentSettings::bounds;
  const auto plan = CollectPackLists(_serverVersionInfo ? _serverVersionInfo->PackInfo : "",
                                     engine::Prefs::GetInt(AssetDownloadLevelPrefsKey, 0));
  for (size_t i = 0; i < plan.names.size(); ++i) {
    const std::string path = "version/" + plan.names[i] + ".json";
    const AssetInfoRef* listed = _serverAssetInfoDic.Find(path);
    const std::string packUrl = GetAssetServerPath(path) + "_" + (listed ? std::string(listed->Md5) : ServerVersionCode());
    for (;;) {
      auto request = BoundedGet(packUrl, bounds.maxListBytes, bounds.listTimeoutMs);
      co_await request->SendWebRequest();
      std::string why = request->error();
      std::optional<std::vector<std::string>> paths;
      if (!RequestFailed(*request)) {
        paths = PackListPaths(request->downloadHandler()->text());
        if (!paths) why = "pack list is not a JSON array of strings";
      }
      if (paths) {
        reconnectCount = 0;
        if (plan.presentOnly[i]) AddPresentPaths(std::move(*paths));
        else AddPaths(std::move(*paths));
        engine::Log::Info("count = " + std::to_string(_localResList.size()));
        break;
      }
      // A list that never comes (or never reads) ends in the same question as the asset list.
      LogRequestLine(packUrl + " : " + why, GameSetting::Develop == 2);
      if (!TakeSilentListRetry([this] { StartCoroutine(ParserAssetInfo()); })) co_return;
      co_await engine::RealSeconds{RetryDelay(reconnectCount - 1)};
    }
  }
  listFetched_ = true;
}

engine::Routine UpdateManager::ReadLocalList() {
  localListRead_ = false;
  const std::string persistentList = GetAssetLocalPath(AssetInfoFileName);
  std::error_code ec;
  std::string url;
  if (fs::exists(persistentList, ec)) url = "file:///" + persistentList;
  else if (ContentSettings::isDefaultCombineClientType) url = GetLocalAssetInfoPath();
  if (url.empty()) {
    _localAssetInfoDic.Clear();
    reconnectCount = 0;
  } else {
    auto request = BoundedGet(url, ContentSettings::bounds.maxListBytes, ContentSettings::bounds.listTimeoutMs);
    co_await request->SendWebRequest();
    if (!request->error().empty()) {
      engine::Log::Error(url + " : " + request->error());
      co_return;
    }
    auto table = std::make_shared<AssetInfoTable>();
    const engine::WebRequest* answer = request.get();
    auto work = OffMainThread([table, answer] { *table = ParserResVersionList(answer->downloadHandler()->data()); },
                              request);
    co_await Finished(work);
    if (!work->failure.empty()) {
      engine::Log::Error(url + " : " + work->failure);
      co_return;
    }
    reconnectCount = 0;
    _localAssetInfoDic = std::move(*table);
  }
  hasLocalTable_ = true;
  localListRead_ = true;
}

void UpdateManager::GetPackFiles(const std::string& content) {
  AddPaths(PackListPaths(content).value_or(std::vector<std::string>{}));
}

void UpdateManager::GetNextPackFiles(const std::string& content) {
  AddPresentPaths(PackListPaths(content).value_or(std::vector<std::string>{}));
}

void UpdateManager::AddPaths(std::vector<std::string> paths) {
  for (auto& path : paths) _localResList.push_back(std::move(path));
}

void UpdateManager::AddPresentPaths(std::vector<std::string> paths) {
  for (auto& path : paths) {
    std::error_code ec;
    if (fs::exists(GetAssetLocalPath(path), ec)) _localResList.push_back(std::move(path));
  }
}

void UpdateManager::AddVersionFiles() {
  if (_serverVersionInfo) {
    for (const auto& r : ParseRanges(_serverVersionInfo->PackInfo)) _localResList.push_back("version/" + r.name + ".json");
  }
  _localResList.push_back(LuaBundleName);
  _localResList.push_back(ManifestFileName);
  _localResList.push_back(DllFileName);
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  out.reserve(_localResList.size() + 1);
  for (auto& p : _localResList) {
    if (p == VersionInfoFileName) continue;
    if (seen.insert(p).second) out.push_back(std::move(p));
  }
  out.push_back(VersionInfoFileName);
  _localResList = std::move(out);
}

void UpdateManager::AddLocalAssetUpdateInfos() {
  std::unordered_set<std::string_view> have(_localResList.begin(), _localResList.end());
  std::vector<std::string> add;
  for (const auto& e : _localAssetInfoDic)
    if (!have.contains(e.Path)) add.emplace_back(e.Path);
  for (auto& p : add) _localResList.push_back(std::move(p));
}

std::vector<std::string> UpdateManager::FullPackCandidates(const AssetInfoTable& server) {
  std::vector<std::string> out;
  out.reserve(server.size() + 1);
  for (const auto& e : server)
    if (e.Path != VersionInfoFileName) out.emplace_back(e.Path);
  out.push_back(VersionInfoFileName);
  return out;
}

void UpdateManager::CheckDownloadFullPack() { _localResList = FullPackCandidates(_serverAssetInfoDic); }

UpdateManager::Comparison UpdateManager::CompareAssetLists(const std::vector<std::string>& candidates,
                                                           const AssetInfoTable& local, const AssetInfoTable& server) {
  Comparison out;
  for (const auto& path : candidates) {
    const AssetInfoRef* s = server.Find(path);
    if (!s) {
      engine::Log::Info("远程服务器md5文件中不存在此文件：" + LogQuote(path));
      continue;
    }
    const AssetInfoRef* l = local.Find(path);
    if (l && l->Md5 == s->Md5 && l->Size == s->Size) continue;
    // An entry whose size or MD5 cannot be right could never pass the download test: the run
    // cannot bring the folder to the server's version, so it fails (and the next start asks again).
    if (!WellFormed(s->Size, s->Md5)) {
      engine::Log::Error("server list entry malformed, size or MD5 not well-formed: " + LogQuote(path));
      ++out.malformed;
      continue;
    }
    out.updates.push_back(s->ToInfo());
    out.totalSize += std::stoll(std::string(s->Size));
  }
  return out;
}

void UpdateManager::PlanDownloads(DownloadPlan& plan, bool fullPack) {
  if (fullPack) plan.candidates = FullPackCandidates(plan.server);
  plan.comparison = CompareAssetLists(plan.candidates, plan.local, plan.server);
  std::vector<std::string> deleteResList;
  for (const auto& e : plan.local)
    if (!plan.server.contains(e.Path)) deleteResList.emplace_back(e.Path);
  plan.deleted = deleteResList.size();
  PruneTable(plan.local, deleteResList);
  plan.writerCopy = plan.local;
}

engine::Routine UpdateManager::CheckDownloadFiles() {
  _updateResList.clear();
  // The tables are the job's until it is back: while they are out the main thread holds empty
  // ones, and writes no list from them.
  const int run = runId_;
  const bool hadTable = hasLocalTable_;
  auto plan = std::make_shared<DownloadPlan>();
  plan->candidates = std::move(_localResList);
  plan->local = std::move(_localAssetInfoDic);
  plan->server = std::move(_serverAssetInfoDic);
  _localResList.clear();
  _localAssetInfoDic.Clear();
  _serverAssetInfoDic.Clear();
  hasLocalTable_ = false;
  auto work = OffMainThread([plan, fullPack = GameSetting::isFullPack] { PlanDownloads(*plan, fullPack); });
  co_await Finished(work);
  if (RunEnded(run)) co_return;  // the run ended meanwhile: its tables are gone with it
  if (!work->failure.empty()) {
    engine::Log::Error("download plan failed: " + work->failure);
    _isError = true;
    EndUpdate(false);
    co_return;
  }
  _localResList = std::move(plan->candidates);
  _localAssetInfoDic = std::move(plan->local);
  _serverAssetInfoDic = std::move(plan->server);
  hasLocalTable_ = hadTable;
  if (hasLocalTable_) {
    AssetListWriter::Keep(GetAssetLocalPath(AssetInfoFileName), std::move(plan->writerCopy));
    writerKeepsTable_ = true;
    _localChanges.clear();
  }
  auto& comparison = plan->comparison;
  _updateResList = std::move(comparison.updates);
  _updateCountSize += comparison.totalSize;
  _updateResCount = static_cast<int>(_updateResList.size());
  if (comparison.malformed > 0) _isError = true;
  RaiseProgress();
  engine::Log::Info("deleteResList = " + std::to_string(plan->deleted));
  engine::Log::Info("_updateResCount = " + std::to_string(_updateResCount));
}

void UpdateManager::PruneTable(AssetInfoTable& table, const std::vector<std::string>& list) {
  if (list.empty()) return;
  std::unordered_set<std::string_view> drop(list.begin(), list.end());
  AssetInfoTable kept;
  kept.Reserve(table.size());
  for (const auto& e : table)
    if (!drop.contains(e.Path)) kept.Add(e.Path, e.Size, e.Md5);
  table = std::move(kept);
}

void UpdateManager::DeleteLowVersionRes(const std::vector<std::string>& list) { PruneTable(_localAssetInfoDic, list); }

bool UpdateManager::HasFreeDiskSpaceFor(int64_t bytes) {
  const int64_t need = bytes / 1048576;
  auto* facade = PlatformSdkManager::getInstance();
  const int64_t free = facade ? facade->GetFreeDiskSpace() : INT32_MAX;
  engine::Log::Info("需要：" + std::to_string(need) + ", 剩余：" + std::to_string(free));
  return free >= need;
}

void UpdateManager::CheckIsEnoughFreeDiskSpace(std::function<void()> callback) {
  if (HasFreeDiskSpaceFor(_updateCountSize)) {
    if (callback) callback();
    return;
  }
  ShowAlert("磁盘空间不足，请清理一些磁盘空间后重试。", "重试", "退出",
            [this, callback] { CheckIsEnoughFreeDiskSpace(callback); }, [] { engine::Application::Quit(0); });
}

bool UpdateManager::CheckIsCanUpdateVersionInfoFile(const AssetUpdateInfo* assetData) const {
  if (!assetData) return false;
  if (assetData->Path != VersionInfoFileName) return true;
  return _downloadFinishResNumber >= _updateResCount - 1;
}

}  // namespace VOVudu::Update
