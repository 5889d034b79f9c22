// A fresh engine world per test (Player::Reset before and after), log lines captured instead of
// printed: `logged` holds them by type, in order (see LogCapture).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/player.h"
#include "support/engine_reset.h"
#include "support/log_capture.h"

namespace qrva::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    capture_.emplace([this](const LogCapture::Line& l) { logged.emplace_back(l.type, l.text); });
  }
  void TearDown() override {
    ResetEngine();
    capture_.reset();
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine::Player::Step(dt);
  }
  int CountLogged(engine::LogType t) const {
    int n = 0;
    for (auto& [type, line] : logged) n += type == t;
    return n;
  }
  std::vector<std::pair<engine::LogType, std::string>> logged;

 private:
  std::optional<LogCapture> capture_;
};

}  // namespace qrva::test
