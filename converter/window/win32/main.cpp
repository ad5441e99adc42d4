// polnex.exe: the window in which a field crew picks a job, converts it, edits its
// point features and reads the help, on the system's own controls.
#include <windows.h>

#include "files/interrupt.h"
#include "window/win32/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command_line*/, int show) {
  // A conversion stopped from outside leaves no temporary file beside its outputs.
  polnex::InstallInterruptCleanup();
  polnex::shell::MainWindow window(instance);
  window.Form().Form_Load();
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  return window.RunMessageLoop();
}
