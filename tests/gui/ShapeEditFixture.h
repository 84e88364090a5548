#pragma once
// The real frame with a copy of the starter library loaded, for the tests that open table windows and the shape
// editor from the menus: the library list takes the design's own library, and the shape browser starts the edit of
// the starter library's DIP-8 when a test asks for it.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <optional>
#include <string>

#include "DesignFilesFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/MyListDlg.h"
#include "ui/ShapeLibDlgs.h"

// Where the shape editor's first pad lies on its board.
inline std::optional<CPoint> FirstPadOf(const CKyraxDoc& doc) {
  const CNetArray& nets = *doc.m_pNets;
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    for (int i = 0; i < net.GetPointCount(); ++i)
      if (net.GetPoint(i).IsPadPoint()) return net.GetPointPos(i);
  }
  return std::nullopt;
}

// Every modal window a walk meets: the library list takes the design's own library, the shape browser starts the
// shape's edit when asked to and is cancelled otherwise; any other (Find and Replace) is counted and cancelled.
class ShapeEditAnswers : public wxModalDialogHook {
 public:
  ShapeEditAnswers() { Register(); }
  ~ShapeEditAnswers() override { Unregister(); }
  bool startEdit = false;
  int others = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (dynamic_cast<WxMyListDlg*>(dialog)) return wxID_OK;
    auto* browser = dynamic_cast<WxEditShapeLibDlg*>(dialog);
    if (!browser) {
      ++others;
      return wxID_CANCEL;
    }
    if (!startEdit) return wxID_CANCEL;
    startEdit = false;
    browser->CallAfter([browser] {
      ChooseItem(browser->Groups(), "Through-hole");
      ChooseItem(browser->Shapes(), "DIP-8");
      PressButton(browser->Button(CEditShapeLibDlg::kShapeEdit));
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

class ShapeEditFixture : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    const std::string library = (temp_.Path() / "Shapes.SHP").string();
    std::filesystem::copy_file(StarterLibrary(), library);
    LoadShapeLibrary(library);
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
  }

  static wxGrid* FindGrid(wxWindow* w) {
    if (auto* grid = dynamic_cast<wxGrid*>(w)) return grid;
    for (wxWindow* child : w->GetChildren())
      if (wxGrid* grid = FindGrid(child)) return grid;
    return nullptr;
  }
  // The table window a command opened: the one shown dialog with a grid.
  static wxDialog* OpenTable() {
    for (wxWindow* top : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(top);
      if (dialog && dialog->IsShown() && !dialog->IsBeingDeleted() && FindGrid(dialog)) return dialog;
    }
    return nullptr;
  }
  // The table window of the command, once it is on the screen.
  wxDialog* OpenTableBy(unsigned command) {
    Command(command);
    wxDialog* table = nullptr;
    EXPECT_TRUE(RunEventsUntil([&] { return (table = OpenTable()) != nullptr && table->IsShownOnScreen(); }));
    return table;
  }

  // Components/Edit Shape Library, the shape picked and Edit... pressed: the shape editor's window, its board on the
  // screen.
  CDesignWindow* StartEdit() {
    answers_.startEdit = true;
    Command(ID_COMP_EDIT_SHAPE_LIBRARY);
    CDesignWindow* editor = frame_->GetActiveDesignWindow();
    if (!editor || !editor->GetDocument()->IsShapeEditDoc()) return nullptr;
    EXPECT_TRUE(RunEventsUntil([&] { return editor->GetBoardView()->IsShownOnScreen(); }));
    return editor;
  }
  // Every shape editor's window closed: true once the design's window is the only one left and the browser is gone.
  bool CloseShapeEditors() {
    for (CDesignWindow* w : frame_->GetDesignWindows())
      if (w->GetDocument()->IsShapeEditDoc()) w->Close(true);
    return RunEventsUntil([&] { return frame_->GetDesignWindows().size() == 1 && !frame_->m_pEditShapeLib; });
  }

  ShapeEditAnswers answers_;
};
