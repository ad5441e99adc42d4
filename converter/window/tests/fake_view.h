#pragma once
// The window in memory: every control's text and state as the control table starts
// them, a log of what the handlers showed, and scripted answers for the file dialog.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/form1_view.h"

namespace polnex::shell::testing {

class FakeView : public Form1View {
 public:
  FakeView() {
    for (const ControlEntry& control : Form1Controls()) {
      texts[control.id] = std::string(control.text);
      set[control.id] = control.set;
    }
  }

  std::string Text(ControlId control) const override { return texts.at(control); }
  void SetText(ControlId control, std::string_view text) override {
    texts[control] = std::string(text);
    if (control == ControlId::Plabel) Log("label:" + std::string(text));
  }
  bool IsSet(ControlId control) const override { return set.at(control); }
  void AddListItem(ControlId control, std::string_view text) override {
    lists[control].emplace_back(text);
  }

  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    Log("message:" + std::string(text));
  }
  std::optional<std::string> ShowOpenDialog(const OpenDialogRequest& request) override {
    requests.push_back(request);
    if (dialog_answers.empty()) return std::nullopt;
    std::optional<std::string> answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }

  void SetProgress(int value) override {
    percent = value;
    Log("percent:" + std::to_string(value));
  }
  void ShowPage(int value) override { page = value; }
  void SetInputEnabled(bool enabled) override {
    input_enabled = enabled;
    Log(enabled ? "input:on" : "input:off");
  }
  void Refresh() override {
    ++refreshes;
    if (input_enabled) Log("refresh with input enabled");
  }

  // Selects one of the two unit buttons, as a click does.
  void SelectUnit(ControlId button) {
    set[ControlId::EM1] = button == ControlId::EM1;
    set[ControlId::EM2] = button == ControlId::EM2;
  }

  std::map<ControlId, std::string> texts;
  std::map<ControlId, bool> set;
  std::map<ControlId, std::vector<std::string>> lists;
  std::vector<std::string> messages;
  std::vector<OpenDialogRequest> requests;
  std::deque<std::optional<std::string>> dialog_answers;  // nullopt: the user cancels
  std::vector<std::string> log;
  int percent = 0;
  int page = 0;
  int refreshes = 0;
  bool input_enabled = true;

 private:
  void Log(std::string entry) { log.push_back(std::move(entry)); }
};

}  // namespace polnex::shell::testing
