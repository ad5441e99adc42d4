// polnex-win-screenshots.exe OUTPUT_DIR INSTALL_DIR JOB_DIR: pictures of the window's
// four pages, frame included, as 24-bit BMP files (windows-download-conversion.bmp,
// windows-edit-features.bmp, windows-help.bmp, windows-job-check.bmp) for the
// documentation. INSTALL_DIR holds polnex.ini; JOB_DIR a copy of the example job SR12-A,
// chosen for the feature page as a dropped file would be, and of the job with four
// mistakes, SR12-A-mistakes, for a second picture of the "Job Check" page
// (windows-job-check-mistakes.bmp). Run inside a wine desktop on a display
// (converter/window/win32/screenshots.sh).
#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "window/win32/main_window.h"

namespace {

// Paints whatever is pending and lets the desktop catch up.
void Settle(HWND window) {
  for (int i = 0; i < 10; ++i) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(60);
  }
}

// The window as the screen shows it, frame included, into a BMP file.
bool Capture(HWND window, const std::string& path) {
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a BMP file keeps its rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  SelectObject(memory, old);

  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  const DWORD size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + size;
  bool written = false;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    written = std::fwrite(&file, sizeof(file), 1, out) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out) == 1 &&
              std::fwrite(bits, 1, size, out) == size;
    written = std::fclose(out) == 0 && written;
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: polnex-win-screenshots OUTPUT_DIR INSTALL_DIR JOB_DIR\n");
    return 2;
  }
  const std::string out = std::string(argv[1]) + "\\";
  const std::string install_dir = std::string(argv[2]) + "\\";
  const std::string job = std::string(argv[3]) + "\\SR12-A.hvd";
  const std::string mistakes = std::string(argv[3]) + "\\SR12-A-mistakes.hvd";

  polnex::shell::MainWindow window(
      GetModuleHandleA(nullptr), [&install_dir](const std::string& name) {
        return name == polnex::shell::kInstallDirVariable ? install_dir : std::string();
      });
  window.Form().Form_Load();
  SetWindowPos(window.Handle(), nullptr, 16, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(window.Handle(), SW_SHOW);
  SetForegroundWindow(window.Handle());

  constexpr std::array<const char*, 3> kNames = {"windows-download-conversion.bmp",
                                                 "windows-edit-features.bmp", "windows-help.bmp"};
  for (int tab = 1; tab <= 3; ++tab) {
    if (tab == 2) window.Form().Form_DragDrop(job);  // after the first page, which shows no job yet
    window.Form().TabStrip1_Click(tab);
    if (tab == 2) {
      // A row chosen, as when correcting it.
      const polnex::FeatureEditor& grid = window.Form().Editor();
      for (int row = polnex::FeatureEditor::kFirstDataRow; row < grid.Rows(); ++row) {
        if (grid.TextMatrix(row, 0) == "1005 ") window.Form().PointGrid1_Click(row);
      }
    }
    window.SetFocus(tab == 1   ? polnex::shell::ControlId::GetFile
                    : tab == 2 ? polnex::shell::ControlId::PointGrid1
                               : polnex::shell::ControlId::TabStrip1);
    Settle(window.Handle());
    const std::string path = out + kNames[static_cast<std::size_t>(tab - 1)];
    if (!Capture(window.Handle(), path)) {
      std::fprintf(stderr, "polnex-win-screenshots: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }

  // The "Job Check" page at a size that shows the sketch, whole, its first mistake
  // chosen: of the example job, then of the job with four mistakes.
  SetWindowPos(window.Handle(), nullptr, 0, 0, 960, 720, SWP_NOMOVE | SWP_NOZORDER);
  for (const auto& [path, name] : {std::pair{job, "windows-job-check.bmp"},
                                   std::pair{mistakes, "windows-job-check-mistakes.bmp"}}) {
    window.Form().Form_DragDrop(path);
    window.Form().TabStrip1_Click(4);
    if (const std::optional<int> mistake = window.Form().CheckPage().FirstMistake()) {
      window.Form().Findings1_Click(*mistake);
      window.Form().FitSketch_Click();
      window.ShowJobCheck(window.Form().CheckPage());
    }
    window.SetFocus(polnex::shell::ControlId::Sketch1);
    Settle(window.Handle());
    if (!Capture(window.Handle(), out + name)) {
      std::fprintf(stderr, "polnex-win-screenshots: cannot write %s\n", (out + name).c_str());
      return 1;
    }
    std::printf("%s\n", (out + name).c_str());
  }
  return 0;
}
