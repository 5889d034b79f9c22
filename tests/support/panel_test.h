// A fresh engine world for the loading-view panels: UI types registered, no cached panel template,
// the start-up package installed, and the "Top" object the panels attach under. Main thread.
#pragma once

#include "content/update_panel.h"
#include "engine/game_object.h"
#include "engine/ui/ui_types.h"
#include "support/engine_test.h"
#include "support/startup_package.h"

namespace qrva::test {

class PanelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterUiTypes();
    VOVudu::Update::UpdatePanel::ClearTemplate();
    package.Install();
    engine::GameObject::Create("Top");
  }
  void TearDown() override {
    VOVudu::Update::UpdatePanel::ClearTemplate();
    EngineTest::TearDown();
  }
  StartupPackage package;
};

}  // namespace qrva::test
