// The start-up loading view: background picture, progress bar, status line, rotating hints, version
// labels and masks, built from the packaged UI template "UpdatePanel" under the scene object "Top".
// A plain object held by whoever shows it (the updater, start-up); main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

namespace VOVudu::Update {

class UpdatePanel {
 public:
  UpdatePanel();

  void setProgress(int progressValue);
  void InitView(bool b, const std::string& tips, float deltatime);
  void UpdateTips(float deltaTime);
  void SetMaskGo(bool isShow);
  void InitLocalVersion(const std::string& LocalVersion, const std::string& localSoVersion);
  void InitServerVersion(const std::string& ServerVersion, const std::string& serverSoVersion);
  void InitVersion(const std::string& LocalVersion, const std::string& ServerVersion);
  void SetTipsAnimationOnZip(bool isTipAnimation, int curDeCompressPecent);
  void Destory();
  void InitEffectBg();
  int ProgressValue() const { return m_progressValue; }

  // The version text with its third dotted part replaced by the patch version (when one is given);
  // a version of fewer than three parts has no third part to replace and is shown unchanged.
  static std::string VersionWithPatch(const std::string& version, const std::string& patch);
  // The picture rectangle that covers a root of w by h at 16:9, centred: the upper offset; the
  // lower one is its negation.
  static glm::vec2 LoadingMatchOffset(float w, float h);
  // Fits the background picture to "UI_Root" when GameSetting.isUseLoadingMatch is set.
  void FitTexture();

  engine::GameObject* root() const { return root_.get(); }
  engine::Text* statusLabel() const { return label.get(); }
  engine::Text* hintLabel() const { return tipLabel.get(); }
  engine::Slider* progressBar() const { return m_progressBar.get(); }

  // The packaged template's description (loaded on first use; null when it cannot be read), and the
  // description of one of its children by name (the dialog copies "AlertView" from it).
  static const nlohmann::json* TemplateDescription();
  static const nlohmann::json* TemplateChild(const std::string& name);
  // Forgets the loaded template (a test that changes the package).
  static void ClearTemplate();

  static inline const std::vector<std::string> kTips = {
      "提升VIP等级增加副本购买次数！！",
      "三步闯江湖：挂机、抢boss、打装备",
      "历练任务可获得大量铜钱和经验",
      "各位少侠可在帮派仓库里置换需求的装备哦！",
      "每天12:00科举答题可获得大量经验，还可以获得称号、翅膀精华。",
      "想要好装备，少侠勿忘通关剑魔幻境哦。",
  };

 private:
  engine::Routine LoadTexture();

  engine::Handle<engine::Slider> m_progressBar;
  int m_progressValue = -1;
  engine::Handle<engine::GameObject> root_;
  engine::Handle<engine::GameObject> bar;
  engine::Handle<engine::GameObject> Panel;
  engine::Handle<engine::Text> label;
  engine::Handle<engine::Text> label2;
  engine::Handle<engine::Text> NowVersion;
  engine::Handle<engine::Text> NewVersion;
  engine::Handle<engine::RawImage> texture;
  engine::Handle<engine::GameObject> effectNode;
  engine::Handle<engine::Text> tipLabel;
  float curTimer = 0;
  float offsetTimer = 2;
  int curIndex = 0;
  std::vector<std::string> tipList;
  engine::Handle<engine::GameObject> maskGo;
  engine::Handle<engine::GameObject> versionMaskGo;
  engine::Handle<engine::GameObject> loadTipGo;
  int aTemp = 0;
  int totalTipOffset = 30;
};

}  // namespace VOVudu::Update
