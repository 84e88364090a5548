// The Settings menu's dialogs of a design window.
#include <wx/fontdlg.h>

#include "core/CommandIds.h"
#include "dialogs/ViewDialogs.h"
#include "ui/MainFrame.h"
#include "ui/ViewDlgs.h"
#include "view/DisplayCommands.h"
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

// Binds the Settings menu's commands to frameTarget_. Handlers that can change the design are
// wrapped in Step, so each change is one undo step of its own. The two configuration commands also
// end a held edit first. The lambdas read boardView_ and doc_ only when a command runs, so both
// must be set by then.
void CDesignWindow::AddSettingsCommands() {
  // Shared by the handlers below: a full redraw of the board view.
  auto redraw = [this] { boardView_->GetView().Redraw(true); };

  frameTarget_.On(ID_SETTINGS_PEN_WIDTH, [this, redraw] { RunPenDialog(this, *doc_, true, redraw); });
  // Pen width is offered only while nothing is selected. The select-pen command passes false to
  // the same dialog and has no enabling rule here.
  frameTarget_.OnUpdate(ID_SETTINGS_PEN_WIDTH, [this](CommandState& s) { s.Enable(doc_->GetSelCount() == 0); });
  frameTarget_.On(ID_SETTINGS_SELECT_PEN, [this, redraw] { RunPenDialog(this, *doc_, false, redraw); });

  frameTarget_.On(ID_SETTINGS_LAYER, Step([this, redraw] {
    DefaultLayerDlg dlg(this, *doc_);
    // On Cancel the layer stays as it was and nothing is redrawn.
    if (dlg.ShowModal() != wxID_OK) return;
    doc_->SetCurLayer(dlg.Model().m_nLayer);
    redraw();
  }));

  frameTarget_.On(ID_SETTINGS_SET_GRID_OFFSET, Step([this, redraw] {
    CKyraxView& view = boardView_->GetView();
    // The tool is set before the dialog opens, so it is already active while the dialog is up.
    // Only OK returns the view to idle.
    view.SetMode(ID_SETTINGS_SET_GRID_OFFSET);
    // On Cancel the tool stays: a click on the board then sets the grid origin.
    if (RunMoveUserOffset(this, *doc_) != wxID_OK) return;
    view.SetMode(ID_VIEW_IDLE);
    redraw();
  }));
  frameTarget_.OnUpdate(ID_SETTINGS_SET_GRID_OFFSET,
                        [this](CommandState& s) { s.SetCheck(doc_->IsTool(ID_SETTINGS_SET_GRID_OFFSET)); });

  // The configuration leaves nothing selected: what follows the pointer is let go first, before the step begins, so
  // that the configuration is a step of its own.
  frameTarget_.On(ID_BOARD_CONFIGURATION, EndingHeldEdit(Step([this, redraw] {
    // When DesignConfiguration returns false, nothing is redrawn or marked modified.
    if (!doc_->DesignConfiguration(0)) return;
    redraw();
    doc_->SetModified();
  })));

  frameTarget_.On(ID_SETTINGS_GRID_PAGE, EndingHeldEdit(Step([this, redraw] {
    // Only redraws. Unlike the configuration above, this handler does not mark the document
    // modified itself.
    if (doc_->DesignConfiguration(2)) redraw();
  })));

  // Not a Step: it only picks a zoom command and sends it through the frame's router.
  frameTarget_.On(ID_VIEW_ZOOM, [this] {
    CMyList list;
    list.m_strCaption = "Zoom options";
    list.m_arrItems = display_commands::ZoomListLines();
    list.m_nHelpId = ID_VIEW_ZOOM;
    if (RunMyList(this, list) != wxID_OK) return;
    // ZoomListCommand gives 0 for a line that maps to no command, and then nothing is sent.
    if (const unsigned id = display_commands::ZoomListCommand(list.m_nResult)) frame_->GetRouter().Send(id, 0);
  });

  frameTarget_.On(ID_VIEW_COMP_TEXT, Step([this, redraw] {
    CDisplayCompTextDlg model;
    model.Load(*doc_);
    // The || stops at a cancelled dialog, so Store is not called. A Store that returns false also
    // skips the redraw.
    if (!RunCompTextDialog(this, model) || !model.Store(*doc_)) return;
    redraw();
  }));

  frameTarget_.On(ID_VIEW_PIN_INFO, Step([this, redraw] {
    CPadInfoDlg model;
    model.Load(*doc_);
    // Store's result is not checked, so any OK redraws.
    if (!RunPadInfoDialog(this, model)) return;
    model.Store(*doc_);
    redraw();
  }));

  frameTarget_.On(ID_VIEW_PIN_INFO_FONT, Step([this, redraw] {
    wxFontData data;
    LogFont& lf = doc_->m_lfPinFont;
    // The dialog starts from the stored font. The height is the absolute value of lfHeight but at
    // least 6: lfHeight -12 gives 12, and -4 gives 6. A weight of 700 or more means bold.
    wxFont current(wxFontInfo(std::max(6, std::abs(lf.lfHeight))).FaceName(wxString::FromUTF8(lf.GetFaceName()))
                       .Bold(lf.lfWeight >= 700).Italic(lf.lfItalic != 0));
    data.SetInitialFont(current);
    wxFontDialog dlg(this, data);
    if (dlg.ShowModal() == wxID_OK) {
      const wxFont font = dlg.GetFontData().GetChosenFont();
      // The height is stored as a negative pixel height. If the chosen font reports no pixel
      // height (0), the negative point size is used instead.
      lf.lfHeight = -font.GetPixelSize().GetHeight();
      if (lf.lfHeight == 0) lf.lfHeight = -font.GetPointSize();
      lf.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : 400;
      lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
      lf.SetFaceName(font.GetFaceName().utf8_string());
      doc_->SetModified();
    }
    // Runs on Cancel too, so the pin font is always rebuilt and the board redrawn.
    doc_->CreatePinFont();
    redraw();
  }));

  frameTarget_.On(ID_FILE_SEND_MAIL, [this] { doc_->OnFileSendMail(); });

  frameTarget_.On(ID_SETTINGS_QUICK_GRID, Step([this] {
    CMyList list;
    quick_grid::FillList(list, doc_->GetDisplayUnit(), *doc_->m_pGrids);
    if (RunMyList(this, list) != wxID_OK) return;
    // No redraw follows here; the chosen grid is applied to the document's current tool and grid
    // list.
    quick_grid::Apply(list.m_nResult, doc_->GetTool(), *doc_->m_pGrids);
  }));
}
