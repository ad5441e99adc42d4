// The window of the Linux platform layer: a plain record that carries a dialog's
// controls, its properties and its end state. A window handle on Linux is the
// address of one of these.
//
// The record is self-contained (no registry behind it), so a test host can make a
// dialog window itself, hand its address to the module's dialog procedure and then
// press the check boxes or look at the result, using the inline helpers below.
#ifndef ANSITERM_LINUX_WINDOW_H
#define ANSITERM_LINUX_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace ansiterm::linux_layer {

struct DialogWindow {
  static constexpr std::uint32_t kMagic = 0x57544E41u;  // "ANTW"
  static constexpr int kMaxControls = 8;
  static constexpr int kMaxProps = 8;
  static constexpr std::size_t kMaxPropName = 32;

  struct Control {
    int id;
    unsigned checked;  // check box state: 0 clear, 1 checked
  };
  struct Prop {
    bool used;
    char name[kMaxPropName];
    void* value;
  };

  std::uint32_t magic = kMagic;
  int nControls = 0;
  Control controls[kMaxControls] = {};
  Prop props[kMaxProps] = {};
  bool ended = false;        // EndDialog was called
  std::intptr_t result = 0;  // the result given to EndDialog

  static DialogWindow* from(void* handle) {
    auto* w = static_cast<DialogWindow*>(handle);
    return (w != nullptr && w->magic == kMagic) ? w : nullptr;
  }
  Control* control(int id) {
    for (int i = 0; i < nControls; ++i)
      if (controls[i].id == id) return &controls[i];
    return nullptr;
  }
  Prop* prop(const char* name) {
    for (auto& p : props)
      if (p.used && std::strcmp(p.name, name) == 0) return &p;
    return nullptr;
  }
};

// ---- helpers for test hosts -------------------------------------------------

// A dialog window with the given control ids, all boxes clear.
inline DialogWindow* make_dialog(std::initializer_list<int> control_ids) {
  auto* w = new DialogWindow();
  for (int id : control_ids)
    if (w->nControls < DialogWindow::kMaxControls) w->controls[w->nControls++] = {id, 0};
  return w;
}

// The settings dialog's controls: three check boxes, OK and Cancel.
inline DialogWindow* make_settings_dialog() { return make_dialog({100, 101, 102, 1, 2}); }

// What a click on an automatic check box does: toggle it.
inline void click_check_box(DialogWindow* w, int id) {
  if (auto* c = w->control(id)) c->checked = c->checked ? 0u : 1u;
}

inline unsigned box_state(DialogWindow* w, int id) {
  auto* c = w->control(id);
  return c ? c->checked : 0u;
}

inline bool has_prop(DialogWindow* w, const char* name) { return w->prop(name) != nullptr; }

inline void destroy_window(DialogWindow* w) { delete w; }

}  // namespace ansiterm::linux_layer

#endif
