// The program's entry: the wx application, its desktop services and settings, and the main window.
#include <wx/cmdline.h>
#include <wx/wx.h>

#include <memory>

#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxPictureDecoder.h"
#include "platform/wx/WxProgressDlg.h"
#include "platform/wx/WxProfile.h"
#include "platform/wx/WxShell.h"

namespace {

constexpr COLORREF kBackground = RGB(0x60, 0x60, 0x60);

class MainFrame : public wxFrame {
 public:
  MainFrame() : wxFrame(nullptr, wxID_ANY, "Kyrax PCB", wxDefaultPosition, wxSize(1024, 768)) {
    auto* file = new wxMenu;
    file->Append(wxID_EXIT, "E&xit\tAlt+F4", "Quit the application");
    auto* menus = new wxMenuBar;
    menus->Append(file, "&File");
    SetMenuBar(menus);
    CreateStatusBar();
    SetStatusText("Ready");

    panel_ = new RasterPanel(this);
    panel_->SetRenderHandler([this](const wxSize& size) { Render(size); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);
  }

  RasterPanel* Panel() const { return panel_; }
  // True once the surface has been rendered at the panel's current size.
  bool ShowsSurface() const {
    const wxSize size = panel_->GetClientSize();
    return surface_.Width() == size.x && surface_.Height() == size.y;
  }

 private:
  void Render(const wxSize& size) {
    surface_.Resize(size.x, size.y);
    RasterDC dc(surface_);
    dc.FillSolidRect(surface_.Bounds(), kBackground);
    panel_->SetSurface(&surface_);
  }

  RasterPanel* panel_ = nullptr;
  RasterSurface surface_;
};

class KyraxApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName("kyrax-pcb");
    SetAppDisplayName("Kyrax PCB");
    if (!wxApp::OnInit()) return false;  // parses the command line
    wxInitAllImageHandlers();
    Shell::Install(&shell_);
    ProgressUi::Install(&progressUi_);
    pictureDecoder_ = std::make_unique<WxPictureDecoder>();  // needs wx initialised
    PictureDecoder::Install(pictureDecoder_.get());
    profile_ = std::make_unique<WxProfile>();

    frame_ = new MainFrame;
    if (!screenshot_.empty()) {
      // Saved once the panel has been painted with its surface, then the program ends.
      frame_->Panel()->SetPaintedHandler([this] {
        if (!shotTaken_ && frame_->ShowsSurface()) {
          shotTaken_ = true;
          CallAfter([this] { SaveScreenshot(); });
        }
      });
    }
    frame_->Show();
    return true;
  }

  int OnExit() override {
    profile_.reset();  // writes the settings
    Shell::Install(nullptr);
    ProgressUi::Install(nullptr);
    PictureDecoder::Install(nullptr);
    return wxApp::OnExit();
  }

  int OnRun() override {
    const int code = wxApp::OnRun();
    return exitCode_ != 0 ? exitCode_ : code;
  }

  void OnInitCmdLine(wxCmdLineParser& parser) override {
    wxApp::OnInitCmdLine(parser);
    parser.AddLongOption("screenshot", "save a picture of the main window's client area as PNG, then quit",
                         wxCMD_LINE_VAL_STRING);
  }

  bool OnCmdLineParsed(wxCmdLineParser& parser) override {
    parser.Found("screenshot", &screenshot_);
    return wxApp::OnCmdLineParsed(parser);
  }

 private:
  void SaveScreenshot() {
    const wxBitmap shot = CaptureWindow(frame_->Panel());
    if (!shot.IsOk() || !shot.ConvertToImage().SaveFile(screenshot_, wxBITMAP_TYPE_PNG)) {
      wxFprintf(stderr, "kyrax: cannot save the screenshot to %s\n", screenshot_);
      exitCode_ = 1;
    }
    frame_->Close(true);
  }

  WxShell shell_;
  WxProgressUi progressUi_;
  std::unique_ptr<WxPictureDecoder> pictureDecoder_;
  std::unique_ptr<WxProfile> profile_;
  MainFrame* frame_ = nullptr;
  wxString screenshot_;
  bool shotTaken_ = false;
  int exitCode_ = 0;
};

}  // namespace

wxIMPLEMENT_APP(KyraxApp);
