#include "ui/BoardViewWindow.h"

#include "ui/ProgramEditDialogs.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <map>
#include <limits>

#include "core/CommandIds.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "ui/ShapeLibDlgs.h"
#include "platform/Shell.h"
#include "platform/wx/ContextMenu.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxConvert.h"
#include "ui/EditDialogsWx.h"
#include "core/Units.h"
#include "ui/DesignPanes.h"
#include "ui/DesignWindow.h"
#include "ui/EditNetGroupsDlg.h"
#include "ui/MainFrame.h"
#include "ui/PlanePropertiesDlg.h"
#include "ui/SetBorderSizeDlg.h"
#include "ui/WxIds.h"
#include "view/MenuTable.h"

int WxKeyToVirtualKey(int k) {
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return k;
  if (k >= 'a' && k <= 'z') return k - 'a' + 'A';
  if (k >= WXK_F1 && k <= WXK_F24) return 0x70 + (k - WXK_F1);
  if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9) return 0x60 + (k - WXK_NUMPAD0);
  switch (k) {
    case WXK_BACK: return 0x08;
    case WXK_TAB: return 0x09;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return 0x0D;
    case WXK_SHIFT: return 0x10;
    case WXK_CONTROL: return 0x11;
    case WXK_ALT: return 0x12;
    case WXK_ESCAPE: return 0x1B;
    case WXK_SPACE: return 0x20;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return 0x21;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return 0x22;
    case WXK_END: case WXK_NUMPAD_END: return 0x23;
    case WXK_HOME: case WXK_NUMPAD_HOME: return 0x24;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return 0x25;
    case WXK_UP: case WXK_NUMPAD_UP: return 0x26;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return 0x27;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return 0x28;
    case WXK_INSERT: case WXK_NUMPAD_INSERT: return 0x2D;
    case WXK_DELETE: case WXK_NUMPAD_DELETE: return 0x2E;
    case '*': case WXK_NUMPAD_MULTIPLY: return 0x6A;
    case '+': case WXK_NUMPAD_ADD: return 0x6B;
    case '-': case WXK_NUMPAD_SUBTRACT: return 0x6D;
    case '.': case WXK_NUMPAD_DECIMAL: return 0xBE;
    case ';': return 0xBA;
    case '[': return 0xDB;
    case ']': return 0xDD;
    case '/': case WXK_NUMPAD_DIVIDE: return 0xBF;
    default: return 0;
  }
}

// Alt held: the menu bar's. The key's own record of Alt has been seen missing right after a menu or window closed,
// so the keyboard is asked too.
bool IsMenuBarKey(const wxKeyEvent& event) {
  return event.AltDown() || event.GetKeyCode() == WXK_F10 || wxGetKeyState(WXK_ALT);
}

namespace {

// An entry's text with its key as wx reads it: the string table writes "Ctrl + F4", which wx takes for an unknown
// modifier "Ctrl " and shows nothing.
wxString ContextMenuTextToWx(const std::string& text) {
  const std::string key = MenuKeyHint(text);
  if (key.empty()) return ToWx(text);
  std::string compact;
  for (size_t i = 0; i < key.size(); ++i) {
    const bool spaceAtPlus = key[i] == ' ' && ((i + 1 < key.size() && key[i + 1] == '+') ||
                                               (!compact.empty() && compact.back() == '+' && compact.size() > 1));
    if (!spaceAtPlus) compact += key[i];
  }
  return ToWx(MenuLabel(text) + "\t" + compact);
}

// The plane fill and the netlist importer for a design just opened.
class JustLoaded : public JustLoadedServices {
 public:
  explicit JustLoaded(CMainFrame* frame) : frame_(frame) {}
  bool CanFillPlanes() const override { return true; }
  void FillPlane(CKyraxDoc& doc, int index) override { doc.RefillPlane(index); }
  // The importer lives for this call only, so a failed load never leaves one attached.
  bool ReloadNetlist(CKyraxDoc& doc, const std::string& path) override {
    CImportNetlist importer(frame_ ? frame_->m_pShapeLibs.get() : nullptr);
    importer.SetUserDataFolder(UserDataFolder());
    doc.m_pImportNetlist = &importer;
    const bool ok = importer.Load(&doc, path);
    doc.m_pImportNetlist = nullptr;
    return ok;
  }

 private:
  CMainFrame* frame_;
};

// The board's context menu at a screen point.
void PopUpContextMenu(CBoardViewWindow& board, CKyraxView& view, CMainFrame* mainFrame, wxPoint at) {
  at = at == wxDefaultPosition || at == wxPoint(0, 0) ? wxPoint(5, 5) : board.ScreenToClient(at);
  CommandRouter* router = mainFrame ? &mainFrame->GetRouter() : nullptr;
  wxMenu menu;
  for (unsigned id : view.ContextMenuItems()) {
    if (id == 0) {
      menu.AppendSeparator();
      continue;
    }
    wxMenuItem* item = menu.Append(WxId(id), ContextMenuTextToWx(ContextMenuText(id)), wxString(),
                                   HasCheckMark(id) ? wxITEM_CHECK : wxITEM_NORMAL);
    // An entry that nothing would run (Save Selection has no command) is shown greyed, as the menus show it.
    if (router) {
      const CommandState state = router->Query(id);
      item->Enable(state.enabled);
      if (item->IsCheckable()) item->Check(state.checked.value_or(false));
    }
  }
  // The choice runs from the frame's queue, and after a command that pumps events meanwhile: a command may close this
  // window (Close Shape Editor), which must not happen under a menu's loop or a handler of this window. Straight to
  // the router, as some entries (Define Net Groups, End edit) are in no menu bar or toolbar, which the design
  // window's command handling takes as not the program's.
  const wxWeakRef<wxWindow> alive(&board);
  ShowContextMenu(board, menu, at, [&view, mainFrame, alive](int id, ContextMenuChoiceHold hold) {
    view.MoveMouseToCursor();
    const unsigned chosen = id == wxID_NONE ? 0 : CommandOfWxId(id);
    if (chosen == 0 || !mainFrame) return;
    // No other menu opens on this board until the choice has run.
    mainFrame->RunWhenIdle([mainFrame, chosen, alive, hold = std::move(hold)] {
      // Chosen for this board's design: where another came to the front meanwhile (one handed over), it is not run
      // there.
      CDesignWindow* active = mainFrame->GetActiveDesignWindow();
      if (!alive || !active || static_cast<wxWindow*>(active->GetBoardView()) != alive.get()) return;
      mainFrame->GetRouter().Send(chosen, 0);
    });
  });
}

}  // namespace

CBoardViewWindow::CBoardViewWindow(wxWindow* parent, CMainFrame* frame, CKyraxDoc& doc)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      mainFrame_(frame),
      doc_(doc) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the back buffer covers the whole window
  view_ = std::make_unique<CKyraxView>(doc_, *this);
  if (mainFrame_ && mainFrame_->m_pConfig) view_->SetScrollBarsShown(mainFrame_->m_pConfig->m_startUp.m_bScrollbars);
  view_->RegisterCommands(target_);
  view_->RegisterSettingsCommands(target_);
  view_->SetToolHandler(ToolFamily::kLines, std::make_unique<LineTool>(&toolDialogs_));
  view_->SetToolHandler(ToolFamily::kTexts, std::make_unique<TextTool>(&toolDialogs_));
  editCommands_ = std::make_unique<EditCommands>(*view_);
  editCommands_->Register(target_);
  RegisterToolCommands(*view_, target_, toolDialogs_);
  netCommands_ = std::make_unique<NetCommands>(*view_, *this);
  netCommands_->Register(target_);
  planeCommands_ = std::make_unique<PlaneCommands>(*view_, *this);
  planeCommands_->Register(target_);
  // The editing time of the design in front; while another pane of the window is active, the minute passes
  // uncounted. Its backup is counted by the frame, with every other design's.
  target_.On(ID_MINUTE_TICK, [this] {
    if (activePane_ && !(mainFrame_ && mainFrame_->m_bAboutBoxOpen)) view_->CountEditMinute();
  });
  target_.OnArg(ID_DOC_JUST_LOADED, [this](uintptr_t focusGain) {
    // A focus gain from before this design's step last ran is no news to it: the open that caused it runs the
    // step once, not once more for the focus.
    if (!activePane_ || (focusGain != 0 && focusGain <= stepRanAt_)) return;
    OnDocJustLoaded();
  });
  doc_.AddView(this);

  Bind(wxEVT_PAINT, &CBoardViewWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &CBoardViewWindow::OnSize, this);
  for (auto type : {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                    wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_TOP,
                    wxEVT_SCROLLWIN_BOTTOM})
    Bind(type, &CBoardViewWindow::OnScroll, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
    Bind(type, &CBoardViewWindow::OnMouse, this);
  // A dialog or another window took the mouse while a button was held here: the press ends as
  // its release would, so no drag is left waiting for a release that comes elsewhere.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    const wxMouseState state = wxGetMouseState();
    view_->OnLButtonUp(0, 0, KeyMods{state.ShiftDown(), state.ControlDown()});
    view_->SettleUndoAtRest();
  });
  Bind(wxEVT_KEY_DOWN, &CBoardViewWindow::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &CBoardViewWindow::OnKeyUp, this);
  Bind(wxEVT_CONTEXT_MENU,
       [this](wxContextMenuEvent& e) { PopUpContextMenu(*this, *view_, mainFrame_, e.GetPosition()); });
  Bind(wxEVT_CHAR, &CBoardViewWindow::OnChar, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    activePane_ = true;
    view_->OnSetFocus();
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    view_->OnKillFocus();
    e.Skip();
  });
}

CBoardViewWindow::~CBoardViewWindow() { doc_.RemoveView(this); }

void CBoardViewWindow::QueueDocJustLoaded() {
  stepQueued_ = true;
  CallAfter([this] {
    if (stepQueued_) OnDocJustLoaded();
  });
}

void CBoardViewWindow::OnDocJustLoaded() {
  stepQueued_ = false;
  JustLoaded services(mainFrame_);
  view_->OnDocJustLoaded(&services, ReadBackupSettings());
  // A fill names its plane in the status text: the bar shows the text the design now has.
  view_->UpdateStatusBar();
  // The focus gains while it ran (its progress window and questions closing) are covered too.
  if (mainFrame_) stepRanAt_ = mainFrame_->GetFocusGains();
}

bool CBoardViewWindow::BackupMinute(bool count, bool editUnderWay) {
  return count ? view_->OnBackupMinute(ReadBackupSettings(), editUnderWay)
               : view_->BackupIfDue(ReadBackupSettings(), editUnderWay);
}

BackupSettings CBoardViewWindow::ReadBackupSettings() const {
  BackupSettings s;
  if (mainFrame_ && mainFrame_->m_pConfig) {
    const auto& files = mainFrame_->m_pConfig->m_files;
    s.automatic = files.m_bBackupsAutomatic;
    s.folder = files.m_strBackupDirectory;
    s.maxFiles = files.m_nBackupMaxFiles;
    s.intervalMinutes = files.m_nBackupIntervalTime;
  }
  return s;
}

void CBoardViewWindow::SetScrollBars(const ScrollBarState& h, const ScrollBarState& v) {
  const ScrollBarState* bars[2] = {&h, &v};
  const int orient[2] = {wxHORIZONTAL, wxVERTICAL};
  constexpr int64_t kLimit = 1 << 30;
  for (int i = 0; i < 2; ++i) {
    const ScrollBarState& b = *bars[i];
    if (!b.shown) {
      SetScrollbar(orient[i], 0, 0, 0);
      continue;
    }
    scrollScale_[i] = std::max<int64_t>(1, b.max / kLimit + 1);
    const int64_t s = scrollScale_[i];
    const int range = static_cast<int>(b.max / s);
    const int thumb = static_cast<int>(std::clamp<int64_t>(b.page / s, 1, range));
    const int pos = static_cast<int>(std::clamp<int64_t>(b.pos / s, 0, range - thumb));
    SetScrollbar(orient[i], pos, thumb, range);
  }
}

bool CBoardViewWindow::HasFocus() const { return FindFocus() == this; }

bool CBoardViewWindow::IsSidePaneFocused() const {
  wxWindow* focus = FindFocus();
  if (!dynamic_cast<CLeftPaneWindow*>(focus) && !dynamic_cast<CBottomViewWindow*>(focus)) return false;
  // Only the panes of this view's own design window count.
  auto frameOf = [](const wxWindow* w) -> const wxWindow* {
    while (w && !w->IsTopLevel()) w = w->GetParent();
    return w;
  };
  return frameOf(focus) == frameOf(this);
}

void CBoardViewWindow::MovePointerTo(CPoint pixel) { WarpPointer(pixel.x, pixel.y); }

void CBoardViewWindow::SetStatusTexts(const std::array<std::string, 8>& texts) {
  // The board's rebuild reports from inside a paint, where the status bar must not repaint
  // itself (GTK cannot draw one window while it draws another): the texts go after it.
  pendingStatus_ = texts;
  if (statusPending_) return;
  statusPending_ = true;
  CallAfter([this] {
    statusPending_ = false;
    wxStatusBar* bar = mainFrame_ ? mainFrame_->GetStatusBar() : nullptr;
    if (!bar) return;
    // The bar is the active design's: a design behind it keeps its texts to itself.
    const CDesignWindow* active = mainFrame_->GetActiveDesignWindow();
    if (active && active->GetBoardView() != this) return;
    for (int i = 0; i < 8 && i < bar->GetFieldsCount(); ++i) {
      const wxString text = ShownTextToWx(pendingStatus_[static_cast<size_t>(i)]);
      if (bar->GetStatusText(i) != text) bar->SetStatusText(text, i);
    }
  });
}

void CBoardViewWindow::Report(const std::string& message) {
  Shell::Get().MessageBox(message, LoadResString(kIdsAppTitle), MB_OK | MB_ICONERROR);
}

bool CBoardViewWindow::AskOkCancel(const std::string& question) {
  return Shell::Get().MessageBox(question, LoadResString(kIdsAppTitle), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool CBoardViewWindow::IsShapeLibraryUnderEdit() const { return mainFrame_ && mainFrame_->m_pEditShapeLib; }

bool CBoardViewWindow::SaveShapeLibraryFile(std::string& error) {
  if (!mainFrame_ || !mainFrame_->m_pShapeLibs) return true;
  // Nothing of the user's is in a set that was never read, and its file stays as it is; the browser says why.
  if (LibraryFileLeftUnread(*mainFrame_->m_pShapeLibs)) return true;
  return mainFrame_->m_pShapeLibs->SaveFile(&error);
}

EditDialogs* CBoardViewWindow::GetEditDialogs() {
  if (!dialogs_) {
    auto dialogs = std::make_unique<ProgramEditDialogs>(this, mainFrame_);
    dialogs->SetDocument(&doc_);
    dialogs_ = std::move(dialogs);
  }
  return dialogs_.get();
}

void CBoardViewWindow::OpenContextMenu() {
  // Queued: the menu opens once the character's handling is over.
  wxContextMenuEvent e(wxEVT_CONTEXT_MENU, GetId(), wxDefaultPosition);
  e.SetEventObject(this);
  wxPostEvent(this, e);
}

void CBoardViewWindow::SetEditDialogs(std::unique_ptr<EditDialogs> dialogs) { dialogs_ = std::move(dialogs); }

void CBoardViewWindow::RequestShapeEdit() {
  if (mainFrame_) mainFrame_->m_bEditShapeRequest = true;
}

bool CBoardViewWindow::GetComboChoice(ComboKind kind, ComboEntry& entry) const {
  return mainFrame_ && mainFrame_->GetComboChoice(kind, entry);
}

void CBoardViewWindow::SetTipText(const std::string& text) {
  if (text.empty()) UnsetToolTip();
  else SetToolTip(ToWx(text));
}

std::string CBoardViewWindow::RunBorderSizeDialog(const std::vector<std::string>& /*choices*/, int /*preselected*/) {
  // Esc or the close box answers no size: the document then adds no plane.
  SetBorderSizeDlg dlg(this, CEditPlaneSetBorderSizeDlg::MaxBorder(doc_));
  // Written with as many decimals as it needs, so that the document reads the border typed.
  if (const std::optional<int> border = dlg.Run()) return FormatLengthField(1, *border);
  return {};
}

const CShapeLibArray* CBoardViewWindow::GetShapeLibraries() const {
  return mainFrame_ ? mainFrame_->m_pShapeLibs.get() : nullptr;
}

void CBoardViewWindow::SetWaitCursor(bool on) {
  if (on) wxBeginBusyCursor();
  else if (wxIsBusy()) wxEndBusyCursor();
}

void CBoardViewWindow::RunEditNetGroups(CKyraxDoc& doc) {
  view_->SaveCursorPos();
  EditNetGroupsDlg dlg(this, doc);
  dlg.ShowModal();
  // A net's width range decides which widths the toolbar's pen box offers.
  doc.UpdatePenCombo();
  view_->RestoreCursorPos();
}

void CBoardViewWindow::RunPlaneProperties(CKyraxDoc& doc) {
  if (!doc.TargetPlane()) return;
  view_->SaveCursorPos();
  ::RunPlaneProperties(this, doc);
  view_->RestoreCursorPos();
}

void CBoardViewWindow::SendCommand(unsigned id) {
  if (mainFrame_) mainFrame_->GetRouter().Send(id, 0);
}

void CBoardViewWindow::OnDocumentUpdate(unsigned hint) {
  if (hint == ID_VIEW_REDRAW || hint == 33242) view_->Redraw(true);
  else Refresh();
}

void CBoardViewWindow::EndHeldEdit() { view_->EndHeldEdit(); }

void CBoardViewWindow::OnCommand(unsigned id, int arg) {
  if (commandFilter_ && commandFilter_(id, arg)) return;
  if (id == ID_VIEW_REDRAW) view_->Redraw(true);
  else if (id == ID_EDIT_END_MODE) view_->EndMode();
}

void CBoardViewWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxRect box = GetUpdateRegion().GetBox();
  const CRect update(box.x, box.y, box.x + box.width, box.y + box.height);
  if (!view_->Paint(frame_, update)) {
    dc.SetBackground(wxBrush(wxColour(0x60, 0x60, 0x60)));
    dc.Clear();
    return;
  }
  const wxRect r = box.Intersect(wxRect(0, 0, frame_.Width(), frame_.Height()));
  if (r.IsEmpty()) return;
  // The whole picture is redrawn by overlays; copy what was damaged.
  dc.DrawBitmap(wxBitmap(SurfaceToImage(frame_, r)), r.x, r.y);
}

void CBoardViewWindow::OnSize(wxSizeEvent& event) {
  const wxSize size = GetClientSize();
  wxSize frameSize = size;
  if (mainFrame_) frameSize = mainFrame_->GetClientSize();
  view_->OnSize(size.x, size.y, frameSize.x, frameSize.y);
  event.Skip();
}

void CBoardViewWindow::OnScroll(wxScrollWinEvent& event) {
  const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
  const wxEventType t = event.GetEventType();
  ScrollCode code = ScrollCode::kOther;
  if (t == wxEVT_SCROLLWIN_LINEUP) code = ScrollCode::kLineUp;
  else if (t == wxEVT_SCROLLWIN_LINEDOWN) code = ScrollCode::kLineDown;
  else if (t == wxEVT_SCROLLWIN_PAGEUP) code = ScrollCode::kPageUp;
  else if (t == wxEVT_SCROLLWIN_PAGEDOWN) code = ScrollCode::kPageDown;
  else if (t == wxEVT_SCROLLWIN_THUMBTRACK || t == wxEVT_SCROLLWIN_THUMBRELEASE) code = ScrollCode::kThumbTrack;
  view_->OnScroll(horizontal, code, int64_t{event.GetPosition()} * scrollScale_[horizontal ? 0 : 1]);
}

void CBoardViewWindow::OnMouse(wxMouseEvent& event) {
  const KeyMods mods{event.ShiftDown(), event.ControlDown()};
  const wxEventType t = event.GetEventType();
  if (t == wxEVT_MOTION) {
    view_->OnMouseMove(event.GetX(), event.GetY(), mods);
  } else if (t == wxEVT_LEFT_DOWN) {
    SetFocus();
    view_->OnMouseMove(event.GetX(), event.GetY(), mods);
    view_->OnLButtonDown(event.GetX(), event.GetY(), mods);
    if (!wxGetMouseState().LeftIsDown()) {
      // A modal dialog opened by the press took the release: the click is over.
      view_->OnLButtonUp(event.GetX(), event.GetY(), mods);
      view_->SettleUndoAtRest();
    } else if (!HasCapture()) {
      CaptureMouse();
    }
  } else if (t == wxEVT_LEFT_UP) {
    if (HasCapture()) ReleaseMouse();
    view_->OnLButtonUp(event.GetX(), event.GetY(), mods);
    view_->SettleUndoAtRest();
  } else if (t == wxEVT_MOUSEWHEEL) {
    view_->OnMouseWheel(event.GetWheelRotation());
  }
  static const std::map<CKyraxView::CursorShape, wxStockCursor> kCursors = {
      {CKyraxView::CursorShape::kZoom, wxCURSOR_MAGNIFIER},  {CKyraxView::CursorShape::kBoardSize, wxCURSOR_SIZING},
      {CKyraxView::CursorShape::kCrosshair, wxCURSOR_CROSS}, {CKyraxView::CursorShape::kDrag, wxCURSOR_HAND},
      {CKyraxView::CursorShape::kSelect, wxCURSOR_ARROW},    {CKyraxView::CursorShape::kTooltip, wxCURSOR_QUESTION_ARROW},
      {CKyraxView::CursorShape::kDefault, wxCURSOR_CROSS}};
  const CKyraxView::CursorShape shape = view_->GetCursorShape();
  if (shape != cursorShape_) {
    cursorShape_ = shape;
    SetCursor(wxCursor(kCursors.at(shape)));
  }
  event.Skip();
}

void CBoardViewWindow::OnKeyDown(wxKeyEvent& event) {
  event.Skip();  // the character follows
  if (IsMenuBarKey(event)) return;
  const int vk = WxKeyToVirtualKey(event.GetKeyCode());
  if (vk != 0 && vk != 0x10 && vk != 0x11 && vk != 0x12) {
    view_->OnKeyDown(vk, KeyMods{event.ShiftDown(), event.ControlDown()});
    view_->SettleUndoAtRest();
  }
}

void CBoardViewWindow::OnKeyUp(wxKeyEvent& event) {
  if (WxKeyToVirtualKey(event.GetKeyCode()) == 0x20) view_->OnKeyUp(0x20, KeyMods{event.ShiftDown(), event.ControlDown()});
  event.Skip();
}

void CBoardViewWindow::OnChar(wxKeyEvent& event) {
  if (IsMenuBarKey(event)) {
    // Unhandled, the key goes on to the window system, which opens the menu.
    event.Skip();
    return;
  }
  const int c = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
  if (c > 0 && c < 0x100) {
    view_->OnChar(c, KeyMods{event.ShiftDown(), event.ControlDown()});
    view_->SettleUndoAtRest();
  }
}
