// The modal start-up dialog: a message, an OK button and an optional cancel button, copied from the
// loading view's child "AlertView" under "Top". A plain object held by whoever asks; each button runs
// its callback once and removes the dialog. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace VOVudu::Update {

class AlertPanel {
 public:
  using AlertEvent = std::function<void()>;

  AlertPanel();

  void Show(const std::string& content, const std::string& okText, AlertEvent okBack);
  void Show(const std::string& content, const std::string& okText, const std::string& cancelText, AlertEvent ok,
            AlertEvent cancel);
  void OnClickHandler();
  void OnCancelBtnHandler();
  void Destory();

  // A dialog on screen as the terminal view and tests see it.
  struct Shown {
    engine::GameObject* root;
    std::string message;
    std::vector<std::pair<std::string, engine::Button*>> buttons;  // label and button, OK first
  };
  // Every dialog on screen, oldest first.
  static std::vector<Shown> OnScreen();
  // Presses the button with this label on the newest dialog that has one; false when none does.
  static bool PressButton(const std::string& label);

  engine::GameObject* root() const { return s_->root.get(); }
  engine::Button* okButton() const { return s_->okBtn.get(); }
  engine::Button* cancelButton() const { return s_->cancelBtn.get(); }

 private:
  // Shared with the button listeners: a callback may drop the last holder of this AlertPanel while
  // its click is still running.
  struct State {
    engine::Handle<engine::Text> label;
    engine::Handle<engine::GameObject> root;
    engine::Handle<engine::Button> okBtn;
    engine::Handle<engine::Button> cancelBtn;
    AlertEvent callBack;
    AlertEvent cancelBack;
  };
  static void Click(const std::shared_ptr<State>& s, bool ok);
  void Initialize();

  std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace VOVudu::Update
