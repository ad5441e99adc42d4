#pragma once
// The window in memory: every control's text and state as the control table starts
// them, a log of what the handlers showed, and scripted answers for the file dialog.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/form1_view.h"
#include "window/job_check_page.h"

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
  void SetChecked(ControlId control, bool value) override {
    if (Entry(control).kind == ControlKind::OptionButton) {
      for (const ControlEntry& other : Form1Controls()) {
        if (other.kind == ControlKind::OptionButton && other.container == Entry(control).container)
          set[other.id] = false;
      }
    }
    set[control] = value;
  }
  SaveChoice AskToSave(std::string_view question, bool can_discard) override {
    questions.emplace_back(question);
    Log("ask:" + std::string(question));
    SaveChoice answer = save_answers.empty() ? SaveChoice::Cancel : save_answers.front();
    if (!save_answers.empty()) save_answers.pop_front();
    if (!can_discard && answer == SaveChoice::DontSave) answer = SaveChoice::Cancel;
    return answer;
  }
  void ShowPathText(ControlId control, std::string_view lead, std::string_view path) override {
    path_texts[control] = {std::string(lead), std::string(path)};
    SetText(control, std::string(lead) + std::string(path));
  }
  void SetRecentJobs(const std::vector<std::string>& paths) override { recent = paths; }
  void AddListItem(ControlId control, std::string_view text) override {
    lists[control].emplace_back(text);
  }

  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    Log("message:" + std::string(text));
  }
  // Each scripted answer in turn; with `dialog_refuses`, a name the request's
  // refusal turns down is shown as a message and the next answer is taken, as a
  // dialog that stays open does.
  std::optional<std::string> ShowOpenDialog(const OpenDialogRequest& request) override {
    requests.push_back(request);
    while (!dialog_answers.empty()) {
      std::optional<std::string> answer = dialog_answers.front();
      dialog_answers.pop_front();
      if (answer && dialog_refuses && request.refusal) {
        const std::string refusal = request.refusal(*answer);
        if (!refusal.empty()) {
          ShowMessage(refusal);
          continue;
        }
      }
      return answer;
    }
    return std::nullopt;
  }

  // Each scripted answer in turn; none left: the user cancels.
  std::optional<SaveDialogAnswer> ShowSaveDialog(const SaveDialogRequest& request) override {
    save_requests.push_back(request);
    Log("save dialog");
    if (save_dialog_answers.empty()) return std::nullopt;
    std::optional<SaveDialogAnswer> answer = save_dialog_answers.front();
    save_dialog_answers.pop_front();
    return answer;
  }

  void SetProgress(int value) override {
    percent = value;
    Log("percent:" + std::to_string(value));
  }
  void ShowPage(int value) override {
    page = value;
    marked_tab = value;
  }
  void SetFocus(ControlId control) override {
    focus = control;
    Log("focus:" + std::string(Entry(control).name));
  }
  void CloseWindow() override {
    closed = true;
    Log("closed");
  }
  void SetInputEnabled(bool enabled) override {
    input_enabled = enabled;
    Log(enabled ? "input:on" : "input:off");
  }
  void Refresh() override {
    ++refreshes;
    if (input_enabled) Log("refresh with input enabled");
    if (during_refresh) {
      auto act = std::move(during_refresh);
      during_refresh = nullptr;
      act();
    }
  }

  void ShowJobCheck(const JobCheckPage& check) override {
    ++job_check_shown;
    lists[ControlId::Findings1] = check.FindingLines();
  }
  void RepaintSketch(const JobCheckPage&) override { ++sketch_repaints; }

  // A tab pressed by the user: the tab strip marks it, then the window's handler runs.
  template <typename Form>
  void PressTab(Form& form, int tab) {
    marked_tab = tab;
    form.TabStrip1_Click(tab);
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
  std::vector<std::string> questions;   // AskToSave's questions
  std::deque<SaveChoice> save_answers;  // the user's answers; none left: Cancel
  std::map<ControlId, std::pair<std::string, std::string>> path_texts;  // lead, path
  std::vector<std::string> recent;                                      // the file box's list
  std::vector<OpenDialogRequest> requests;
  std::deque<std::optional<std::string>> dialog_answers;  // nullopt: the user cancels
  std::vector<SaveDialogRequest> save_requests;
  std::deque<std::optional<SaveDialogAnswer>> save_dialog_answers;  // nullopt: cancels
  std::vector<std::string> log;
  int percent = 0;
  int page = 0;
  int marked_tab = 0;  // the tab the tab strip marks
  std::optional<ControlId> focus;
  int refreshes = 0;
  int job_check_shown = 0;  // the "Job Check" page shown whole
  int sketch_repaints = 0;  // its drawing alone
  bool input_enabled = true;
  bool closed = false;
  bool dialog_refuses = true;            // the dialog applies the request's refusal itself
  std::function<void()> during_refresh;  // the user acts once while a handler runs

 private:
  void Log(std::string entry) { log.push_back(std::move(entry)); }
};

}  // namespace polnex::shell::testing
