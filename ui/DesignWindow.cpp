#include "ui/DesignWindow.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "platform/Shell.h"
#include "platform/wx/WxConvert.h"
#include "ui/MainFrame.h"

namespace {

bool SaveDocumentAs(CKyraxDoc& doc) {
  FileDialogRequest request;
  request.save = true;
  request.defaultExt = "PCB";
  request.initialPath = doc.GetPathName();
  request.filter = "Kyrax PCB Design (*.PCB)|*.PCB||";
  const std::optional<std::string> path = Shell::Get().ChooseFile(request);
  if (!path || !doc.OnSaveDocument(*path)) return false;
  doc.SetPathName(*path, true);
  doc.SetTitle();
  return true;
}

}  // namespace

CDesignWindow::CDesignWindow(CMainFrame* frame, std::unique_ptr<CKyraxDoc> doc)
    : wxMDIChildFrame(frame, wxID_ANY, wxEmptyString), frame_(frame), doc_(std::move(doc)) {
  auto* panel = new wxPanel(this);
  panel->SetBackgroundColour(wxColour(0x60, 0x60, 0x60));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* name = new wxStaticText(panel, wxID_ANY, PathToWx(doc_->GetPathName()));
  auto* note = new wxStaticText(panel, wxID_ANY, "The board view of a design is not part of this version yet.");
  for (wxStaticText* text : {name, note}) text->SetForegroundColour(*wxWHITE);
  sizer->AddStretchSpacer();
  sizer->Add(name, 0, wxALIGN_CENTER | wxALL, 4);
  sizer->Add(note, 0, wxALIGN_CENTER | wxALL, 4);
  sizer->AddStretchSpacer();
  panel->SetSizer(sizer);

  docTarget_.On(ID_FILE_SAVE, [this] {
    if (doc_->GetPathName().empty()) {
      SaveDocumentAs(*doc_);
    } else if (doc_->OnSaveDocument(doc_->GetPathName())) {
      doc_->SetTitle();
    }
    frame_->UpdateTitle();
  });
  docTarget_.On(ID_FILE_SAVE_AS, [this] {
    SaveDocumentAs(*doc_);
    frame_->UpdateTitle();
  });
  frameTarget_.On(ID_FILE_CLOSE, [this] { Close(); });

  // Menus of this window go through the same router as the frame's.
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) { frame_->OnMenuCommand(e); });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { frame_->OnUpdateCommand(e); });
  Bind(wxEVT_CLOSE_WINDOW, &CDesignWindow::OnClose, this);
  Bind(wxEVT_ACTIVATE, &CDesignWindow::OnActivate, this);
  UpdateTitle();
}

CDesignWindow::~CDesignWindow() = default;

// The tab names the design file; the frame's title carries the document's whole title.
void CDesignWindow::UpdateTitle() {
  const std::string path = doc_->GetPathName();
  std::string name = path.empty() ? doc_->GetTitle() : path.substr(path.find_last_of('/') + 1);
  if (doc_->IsModified()) name += "*";
  if (GetTitle() != PathToWx(name)) SetTitle(PathToWx(name));
}

void CDesignWindow::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !doc_->SaveModified()) {
    event.Veto();
    return;
  }
  doc_->OnCloseDocument();
  frame_->DesignWindowClosing(this);
  Destroy();
}

void CDesignWindow::OnActivate(wxActivateEvent& event) {
  if (event.GetActive()) frame_->DesignWindowActivated(this);
  event.Skip();
}
