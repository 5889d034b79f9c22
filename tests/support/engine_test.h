// A fresh engine world per test (Player::Reset before and after), log lines captured instead of printed.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/player.h"

namespace qrva::test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Player::Reset();
    engine::Log::SetMainThread();
    engine::Log::SetSink([this](engine::LogType t, const std::string& line) { logged.emplace_back(t, line); });
  }
  void TearDown() override {
    engine::Player::Reset();
    engine::Log::ResetSink();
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
};

}  // namespace qrva::test
