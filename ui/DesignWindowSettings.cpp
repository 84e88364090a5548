// The Settings menu's dialogs of a design window.
#include "core/CommandIds.h"
#include "dialogs/MyList.h"
#include "document/KyraxDoc.h"
#include "ui/BoardViewWindow.h"
#include "ui/DefaultLayerDlg.h"
#include "ui/DesignWindow.h"
#include "ui/MoveUserOffsetDlg.h"
#include "ui/MyListDlg.h"
#include "ui/PenDlg.h"
#include "view/KyraxView.h"
#include "view/QuickGrid.h"

void CDesignWindow::AddSettingsCommands() {
  auto redraw = [this] { boardView_->GetView().Redraw(true); };

  frameTarget_.On(ID_SETTINGS_PEN_WIDTH, [this, redraw] { RunPenDialog(this, *doc_, true, redraw); });
  frameTarget_.OnUpdate(ID_SETTINGS_PEN_WIDTH, [this](CommandState& s) { s.Enable(doc_->GetSelCount() == 0); });
  frameTarget_.On(ID_SETTINGS_SELECT_PEN, [this, redraw] { RunPenDialog(this, *doc_, false, redraw); });

  frameTarget_.On(ID_SETTINGS_LAYER, [this, redraw] {
    DefaultLayerDlg dlg(this, *doc_);
    if (dlg.ShowModal() != wxID_OK) return;
    doc_->SetCurLayer(dlg.Model().m_nLayer);
    redraw();
  });

  frameTarget_.On(ID_SETTINGS_SET_GRID_OFFSET, [this, redraw] {
    CKyraxView& view = boardView_->GetView();
    view.SetMode(ID_SETTINGS_SET_GRID_OFFSET);
    // On Cancel the tool stays: a click on the board then sets the grid origin.
    if (RunMoveUserOffset(this, *doc_) != wxID_OK) return;
    view.SetMode(ID_VIEW_IDLE);
    redraw();
  });
  frameTarget_.OnUpdate(ID_SETTINGS_SET_GRID_OFFSET,
                        [this](CommandState& s) { s.SetCheck(doc_->IsTool(ID_SETTINGS_SET_GRID_OFFSET)); });

  frameTarget_.On(ID_SETTINGS_GRID_PAGE, [this, redraw] {
    if (doc_->DesignConfiguration(2)) redraw();
  });

  frameTarget_.On(ID_BOARD_CONFIGURATION, [this, redraw] {
    if (!doc_->DesignConfiguration(0)) return;
    redraw();
    doc_->SetModified();
  });

  frameTarget_.On(ID_SETTINGS_QUICK_GRID, [this] {
    CMyList list;
    quick_grid::FillList(list, doc_->GetDisplayUnit(), *doc_->m_pGrids);
    if (RunMyList(this, list) != wxID_OK) return;
    quick_grid::Apply(list.m_nResult, doc_->GetTool(), *doc_->m_pGrids);
  });
}
