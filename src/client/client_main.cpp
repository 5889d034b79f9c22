/*
 * Applies the frame-rate, sleep and log settings, makes sure a platform facade exists, and starts
 * Client's Initialize as a coroutine. The frame, late, physics, pause and quit callbacks then pass
 * through Running(), so a callback that arrives before the client reports inited is dropped, not
 * queued. Start also switches the overlay objects that sit beside this one.
 */
#include "client/client_main.h"

#include "client/client.h"
#include "content/www_download_file.h"
#include "core/debuger.h"
#include "core/game_setting.h"
#include "core/system_global_setting.h"
#include "engine/application.h"
#include "engine/fps_memory_counter.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/shader.h"
#include "engine/transform.h"
#include "platform/php_sdk_manager.h"
#include "platform/platform_sdk_manager.h"

void Client_Main::Start() {
  SystemGlobalSetting::Instance().Initialize();
  // The static copy takes the value that Launch wrote into the instance field before it activated
  // the object.
  IsLoadByResource = LoadByResource;
  if (m_useTargetFrameRate) engine::Application::SetTargetFrameRate(m_targetFPS);
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  Debuger::EnableLog = GameSetting::showLog;
  engine::Log::SetEnabled(GameSetting::showLog);

  // A scene without the keep object still starts: the client runs, it just does not survive a
  // scene load.
  if (auto keep = engine::GameObject::Find(kKeepObjectName))
    engine::GameObject::DontDestroyOnLoad(keep.get());
  else
    engine::Log::Error(std::string("Client_Main: no scene object \"") + kKeepObjectName + "\" to keep through scene loads");

  // Launch normally has its facade in place already; a plain one is added only when there is none,
  // so that one is not replaced.
  if (!PlatformSdkManager::getInstance()) {
    auto* facade = gameObject()->AddComponent<PlatformSdkManager>();
    phpSdkManager::platformSdkManager = engine::HandleOf(facade);
  }
  Assets::Code::_Net::WwwDownLoadFile::Instance();

  m_client = &Client::Instance();
  StartCoroutine(m_client->Initialize(this));

  engine::Shader::globalMaximumLOD = kShaderMaximumLOD;
  ShowOverlays();
}

void Client_Main::ShowOverlays() {
  engine::Transform* parent = transform()->parent();
  auto sibling = [parent](const char* name) -> engine::GameObject* {
    if (!parent) return nullptr;
    engine::Transform* t = parent->Find(name);
    return t ? t->gameObject() : nullptr;
  };
  // This overlay is only ever switched on here, while the log viewer below is set both ways.
  if (GameSetting::showFPS)
    if (auto* fps = sibling(engine::FPSMemoryCounter::ObjectName)) fps->SetActive(true);
  if (auto* reporter = sibling(kLogViewerName)) reporter->SetActive(GameSetting::showReporter);
}

// Covers both a null m_client and a client whose Initialize coroutine has not finished its work.
bool Client_Main::Running() const { return m_client && m_client->inited; }

void Client_Main::Update() {
  if (Running()) m_client->MainLoop();
}

void Client_Main::LateUpdate() {
  if (Running()) m_client->LateTick();
}

void Client_Main::FixedUpdate() {
  if (GameSetting::openFixedUpdate && Running()) m_client->FixedTick();
}

void Client_Main::OnApplicationQuit() {
  if (Running()) m_client->UnInitialize();
}

void Client_Main::OnApplicationPause(bool paused) {
  if (Running()) m_client->OnPause(paused);
}
