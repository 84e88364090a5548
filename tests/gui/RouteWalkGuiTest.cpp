// Every way the user changes a design, taken from the program's own wiring and given through the real frame: the menu
// bars (the design's and the shape editor's), every key of the keyboard on the board, the board's context menus and
// work queued for idle time. Each is given at rest and while an edit is held (a part moved under the pointer, a track
// run under way, a copy or a new part at the pointer). At rest, a route that changed the design is one undo step,
// taken back by Undo and given again by Redo, and marks the design; one that changed nothing leaves no step and no
// mark (a change of the view only is marked without a step). During a held edit it joins the edit's step: the edit
// ended with Escape, one Undo gives back the design from before the edit, and Redo what the user had.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "PopupMenuAnswer.h"
#include "ShapeEditFixture.h"
#include "ShapeOutline.h"
#include "UndoWalk.h"
#include "WalkSeed.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "document/TwoPartsDesign.h"
#include "document/Undo.h"
#include "model/ComponentArray.h"
#include "model/KyraxText.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/EditDialogsWx.h"
#include "ui/HelpViewer.h"
#include "ui/MainFrame.h"
#include "ui/MyListDlg.h"
#include "ui/NetlistTableDlg.h"
#include "ui/DocCommandWindows.h"
#include "ui/WxIds.h"
#include "view/KyraxView.h"

namespace route_walk_test {

namespace fs = std::filesystem;
constexpr int kMm = 100000;

// What the user holds when the route is given: on a design, or in the shape editor (a pad moved, a line laid).
enum class Hold { kRest, kMove, kRun, kCopy, kNewPart, kPadMove, kLine };
const char* HoldName(Hold hold) {
  switch (hold) {
    case Hold::kRest: return "at rest";
    case Hold::kMove: return "during a move";
    case Hold::kRun: return "during a track run";
    case Hold::kCopy: return "during a copy at the pointer";
    case Hold::kNewPart: return "during a new part at the pointer";
    case Hold::kPadMove: return "during a pad move";
    case Hold::kLine: return "during a line laid";
  }
  return "";
}
constexpr Hold kEveryHold[] = {Hold::kRest, Hold::kMove, Hold::kRun, Hold::kCopy, Hold::kNewPart};
constexpr Hold kShapeEditorHolds[] = {Hold::kRest, Hold::kPadMove, Hold::kLine};
// Tools another menu entry or toolbar button chooses while an edit is held.
constexpr unsigned kOtherTools[] = {ID_TRACKS_ADD,        ID_TRACKS_EDIT,          ID_COMP_SET_POSITION,
                                    ID_COMP_MOVE_ROTATE,  ID_COMP_COPY,            ID_COMP_SNAP_TO_GRID,
                                    ID_PLANES_ADD_RECTANGLE, ID_BOARD_SELECTION_TOOL};
// Under the sanitizers every step runs many times slower: the holds of a walk share its routes out (see Walk).
#ifdef KYRAX_SANITIZED
constexpr bool kShareRoutes = true;
#else
constexpr bool kShareRoutes = false;
#endif
constexpr size_t kShare = kShareRoutes ? std::size(kEveryHold) : 1;

std::string HoldTestName(const ::testing::TestParamInfo<Hold>& info) {
  std::string name;
  for (const char c : std::string(HoldName(info.param)))
    if (std::isalpha(static_cast<unsigned char>(c))) name += c;
  return name;
}

struct Route {
  std::string name;
  std::function<void()> give;
  // What must hold once the program has settled after the route, before the edit is ended: empty when it does.
  std::function<std::string()> settled = nullptr;
  // Whether the route can be given now (a toolbar box shown by some tools alone); null when always.
  std::function<bool()> offered = nullptr;
};

// The shape editor's routes that act on the pad held in a move, which Escape lays where it hangs: they move the pointer
// it follows (the cursor keys, Tab), change the view under the pointer (I and O zoom, the context menu's zooms; C,
// Shift+C and D choose a display set), turn the pad (F2) or snap it to the grid (*). The shape then differs from
// theirs at rest by design.
bool ActsOnTheHeldPad(const std::string& route) {
  static const std::set<std::string> routes = {
      "key Left", "key Right", "key Up",  "key Down", "key Home", "key End", "key PageUp", "key PageDown",
      "key Tab",  "key I",     "key O",   "key C",    "key Shift+C", "key D", "key F2", "typed *"};
  return routes.count(route) > 0 || route.rfind("context menu Zoom", 0) == 0;
}

// Cases that go wrong today, by route (in the shape editor named so) and hold, with why: the walk expects each of them
// to fail (and fails once one passes, so that the entry goes).
const std::map<std::pair<std::string, Hold>, const char*>& KnownFaults() {
  static const std::map<std::pair<std::string, Hold>, const char*> faults;
  return faults;
}

// The timers that fire while the walk runs, each with when it fired and for how long it ran: a one-shot timer fired
// at t after i ms was started near t - i, by whichever case ran then.
class TimerLog : public wxEventFilter {
 public:
  TimerLog() { wxEvtHandler::AddFilter(this); }
  ~TimerLog() override { wxEvtHandler::RemoveFilter(this); }
  TimerLog(const TimerLog&) = delete;
  TimerLog& operator=(const TimerLog&) = delete;
  struct Fired {
    int64_t at, started;  // microseconds
    std::string owner;
  };
  std::vector<Fired> fired;
  int64_t Now() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun_).count();
  }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_TIMER) return Event_Skip;
    const wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
    // A timer that repeats was started before its first firing only: it is named once.
    if (!timer.IsOneShot() && !repeating_.insert(&timer).second) return Event_Skip;
    const wxObject* owner = event.GetEventObject();
    std::string name = owner && owner->GetClassInfo() ? wxString(owner->GetClassInfo()->GetClassName()).utf8_string()
                                                      : std::string("a timer");
    const int64_t now = Now();
    fired.push_back({now, now - int64_t{timer.GetInterval()} * 1000,
                     name + " after " + std::to_string(timer.GetInterval()) + " ms"});
    return Event_Skip;
  }

 private:
  const std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
  std::set<const wxTimer*> repeating_;
};

// Answers every pop-up menu: the entry `want` when it is there and enabled, else none; the enabled entries of the
// last menu are kept.
class MenuEntryChooser : public PopupMenuAnswer {
 public:
  MenuEntryChooser() : PopupMenuAnswer(40) {}
  int want = wxID_NONE;
  std::vector<std::pair<int, std::string>> entries;

 protected:
  int Choose(wxMenu& menu) override {
    entries.clear();
    int chosen = wxID_NONE;
    for (wxMenuItem* item : menu.GetMenuItems()) {
      if (item->IsSeparator() || item->IsSubMenu() || !item->IsEnabled()) continue;
      entries.emplace_back(item->GetId(), item->GetItemLabelText().utf8_string());
      if (item->GetId() == want) chosen = want;
    }
    return chosen;
  }
};

class RouteWalkTest : public DesignFilesFixture {
 protected:
  void SetUp() override {
    DesignFilesFixture::SetUp();
    frame_->Move(0, 0);
    // A small board window draws fast: the walk redraws it thousands of times.
    frame_->SetSize(640, 480);
    const fs::path library = temp_.Path() / "Shapes.SHP";
    fs::copy_file(StarterLibrary(), library);
    ASSERT_NO_FATAL_FAILURE(LoadShapeLibrary(library.string()));
    // R1 and R2 with their outlines, net A routed from pin to pin, net C's track on its own.
    path_ = (temp_.Path() / "Routes.PCB").string();
    auto d = std::make_unique<CKyraxDoc>(env_);
    BuildTwoPartsDesign(*d, true);
    CShapeLib& lib = *d->m_pCacheLib;
    const int res = lib.FindShape("RES");
    AddOutlinePolyline(*lib.GetShape(res), {CPoint(-kMm, -kMm), CPoint(6 * kMm, -kMm), CPoint(6 * kMm, kMm),
                                            CPoint(-kMm, kMm), CPoint(-kMm, -kMm)});
    lib.UpdateShapeRect(res);
    d->m_bTracksOfComps = true;
    ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path_)));
    DocEnvironment::Install(&env_);  // the shape editor's window is a new document
    fs::copy_file(path_, path_ + ".as-built");
  }

  // The help a route opened (Help's entries, F1) goes with the walk: the next test finds none shown.
  void TearDown() override {
    CloseHelp();
    DesignFilesFixture::TearDown();
  }

  CPoint Pixel(double xMm, double yMm) const { return doc_->BoardToPixel(CPoint(MmToUnits(xMm), MmToUnits(yMm))); }
  bool UndoEnabled() { return router_.Query(ID_EDIT_UNDO).enabled; }
  bool IsOpen(const CDesignWindow* w) const {
    for (const CDesignWindow* open : frame_->GetDesignWindows())
      if (open == w) return true;
    return false;
  }
  // Until nothing is queued: neither in wx nor for the router.
  void Settle() {
    if (!RunEventsUntil([this] { return !wxTheApp->HasPendingEvents() && !router_.HasPosted(); }, 5000))
      ADD_FAILURE() << "the program stays busy";
  }

  // The saved design in front as opened (or, for the shape editor's walk, the shape editor's window on DIP-8), the
  // idle tool chosen: opened again unless the last case left it so.
  void Fresh() {
    CKyraxDoc* front = window_ && IsOpen(window_) ? window_->GetDocument() : nullptr;
    // A design only looked at otherwise (zoomed, another work layer) is shown whole on layer 1 again.
    const bool asOpened = front && frame_->GetDesignWindows().size() == (shapeEditor_ ? 2u : 1u) &&
                          frame_->GetActiveDesignWindow() == window_ && front->IsShapeEditDoc() == shapeEditor_ &&
                          !front->CanUndo() && !front->CanRedo() && front->IsAtRest() && front->IsTool(ID_VIEW_IDLE) &&
                          !router_.HasPosted();
    if (asOpened) {
      if (front->IsModified() && !shapeEditor_) {
        ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
      }
      front->MarkSaved();
      return;
    }
    // The shape editor takes long to open again: its steps are undone instead, where that gives exactly the shape
    // and view it opened with.
    if (shapeEditor_ && front && opened_ && frame_->GetDesignWindows().size() == 2u &&
        frame_->GetActiveDesignWindow() == window_ && front->IsShapeEditDoc() && front->IsAtRest() &&
        front->IsTool(ID_VIEW_IDLE) && !router_.HasPosted()) {
      for (int i = 0; i < 20 && front->CanUndo(); ++i) Command(ID_EDIT_UNDO);
      Settle();
      if (!opened_->SameView(*front)) {
        front->SetCurLayer(openedLayer_);
        router_.Send(ID_VIEW_ZOOM_PCB);
        Settle();
      }
      if (!front->CanUndo() && opened_->SameDesign(*front) && opened_->SameView(*front)) {
        front->ClearUndo();
        front->MarkSaved();
        return;
      }
    }
    opened_.reset();
    for (CDesignWindow* w : frame_->GetDesignWindows()) {
      w->GetDocument()->MarkSaved();
      w->Close(true);
    }
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
    window_ = nullptr;
    // A route that saved the design (Save, or a close answered Yes) changed the file: it is put back.
    fs::copy_file(path_ + ".as-built", path_, fs::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(OpenDesign(path_));
    if (shapeEditor_) {
      dialogs_.paused = true;
      ShapeEditAnswers answers;
      answers.startEdit = true;
      Command(ID_COMP_EDIT_SHAPE_LIBRARY);
      CDesignWindow* editor = frame_->GetActiveDesignWindow();
      dialogs_.paused = false;
      ASSERT_TRUE(editor && editor->GetDocument()->IsShapeEditDoc()) << "the shape editor did not open";
      window_ = editor;
      doc_ = editor->GetDocument();
      board_ = editor->GetBoardView();
      ASSERT_TRUE(RunEventsUntil([this] { return board_->IsShownOnScreen() && !wxTheApp->HasPendingEvents(); }));
      Command(ID_VIEW_IDLE);
    } else {
      ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    }
    board_->SetFocus();
    Settle();
    // The whole board shown is where the cases start, not a change of theirs.
    doc_->MarkSaved();
    if (shapeEditor_) {
      router_.Send(ID_VIEW_ZOOM_PCB);
      Settle();
      // The pads' layer chosen once and left again, as a pad move's case does (StartHold): the layers shown are then
      // listed as they are after every such case, and the cases that follow start from the editor undone, not
      // opened again.
      openedLayer_ = doc_->GetCurLayer();
      doc_->SetCurLayer(1);
      doc_->SetCurLayer(openedLayer_);
      doc_->MarkSaved();
      opened_ = std::make_unique<CUndo>(0xFFFF, *doc_);
    }
  }

  // The edit of the kind held: true once it holds.
  bool StartHold(Hold hold) {
    switch (hold) {
      case Hold::kRest: return true;
      case Hold::kMove:
        // M, then a click on R1: it follows the pointer.
        Char('m');
        Click(Pixel(7.5, 5));
        Mouse(wxEVT_MOTION, Pixel(30, 22));
        return doc_->IsTool(ID_COMP_MOVE_ROTATE) && doc_->HoldsAnEditStep();
      case Hold::kRun: return StartRun(1);
      case Hold::kCopy:
        router_.Send(ID_COMP_COPY);
        Click(Pixel(7.5, 5));
        Mouse(wxEVT_MOTION, Pixel(30, 22));
        return doc_->IsTool(ID_COMP_COPY) && doc_->HoldsAnEditStep();
      case Hold::kNewPart: {
        board_->SetEditDialogs(std::make_unique<PickDip8>(frame_->m_pShapeLibs.get()));
        Mouse(wxEVT_MOTION, Pixel(30, 15));
        router_.Send(ID_COMP_ADD);
        Mouse(wxEVT_MOTION, Pixel(31, 16));
        // The routes given meanwhile meet the program's own dialogs.
        board_->SetEditDialogs(nullptr);
        return doc_->IsTool(ID_COMP_ADD) && doc_->IsEditState(2);
      }
      case Hold::kPadMove: {
        // Pads/Move, a click on the shape's first pad: it follows the pointer.
        const std::optional<CPoint> pad = FirstPadOf(*doc_);
        if (!pad) return false;
        const CPoint at = doc_->BoardToPixel(*pad);
        // Picked on the pads' layer (the editor opens on the outline's).
        doc_->SetCurLayer(1);
        router_.Send(ID_PADS_MOVE_ROTATE);
        Click(at);
        Mouse(wxEVT_MOTION, CPoint(at.x + 40, at.y + 30));
        Settle();
        padHeldAt_ = FirstPadOf(*doc_);
        return doc_->IsTool(ID_PADS_MOVE_ROTATE) && doc_->HoldsAnEditStep();
      }
      case Hold::kLine: {
        // Lines/Add beside the pads: one corner laid, the next leg following the pointer.
        const std::optional<CPoint> pad = FirstPadOf(*doc_);
        if (!pad) return false;
        const CPoint at = doc_->BoardToPixel(*pad);
        router_.Send(ID_LINES_ADD);
        Click(CPoint(at.x - 60, at.y - 40));
        Mouse(wxEVT_MOTION, CPoint(at.x - 20, at.y - 40));
        Click(CPoint(at.x - 20, at.y - 40));
        Mouse(wxEVT_MOTION, CPoint(at.x - 20, at.y - 10));
        return doc_->IsTool(ID_LINES_ADD) && doc_->HoldsAnEditStep();
      }
    }
    return false;
  }

  // Tracks > Add from R2's free pin, the corners clicked (one to three), the next leg following the pointer.
  bool StartRun(int corners) {
    const CPoint at[] = {Pixel(15, 20), Pixel(15, 26), Pixel(20, 26), Pixel(20, 16)};
    router_.Send(ID_TRACKS_ADD);
    Click(Pixel(10, 20));
    for (int i = 0; i < corners; ++i) {
      Mouse(wxEVT_MOTION, at[i]);
      Click(at[i]);
    }
    Mouse(wxEVT_MOTION, at[corners]);
    return doc_->IsTool(ID_TRACKS_ADD) && doc_->HoldsAnEditStep();
  }

  // The route given in the hold, the edit ended with Escape and the tool left; what is wrong afterwards, empty when
  // nothing. nullopt when the route took the design out of its window (closed it, opened another in front). A pad
  // moved in the shape editor is laid where it hangs by Escape: the route must leave the shape it leaves given at
  // rest after that move.
  std::optional<std::string> Case(const Route& route, Hold hold) {
    held_.reset();
    std::optional<std::string> problem = HeldCase(route, hold);
    if (hold != Hold::kPadMove || !problem || !problem->empty() || !held_ || ActsOnTheHeldPad(route.name))
      return problem;
    const std::unique_ptr<CUndo> held = std::move(held_);
    const std::optional<CPoint> heldAt = padHeldAt_;
    Fresh();
    if (::testing::Test::HasFatalFailure()) return "the design did not open";
    if (!StartHold(hold)) return std::string("the pad could not be picked for the move at rest");
    // After Ctrl+I or Ctrl+O given at rest, Zoom to Board shows the editor at another zoom, so that the pointer's move
    // steps further in the case after: the two cases did not start alike, and there is nothing to hold them against.
    if (padHeldAt_ != heldAt) return std::string();
    Settle();
    KeyDown(WXK_ESCAPE);
    Settle();
    if (!doc_->IsAtRest()) return std::string("the pad's move does not end with Escape");
    // A box the pad tools show alone is not there to choose from at rest.
    if (route.offered && !route.offered()) return std::string();
    CDesignWindow* window = window_;
    route.give();
    Settle();
    for (int i = 0; i < 3 && IsOpen(window) && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    if (IsOpen(window) && !doc_->IsTool(ID_VIEW_IDLE)) board_->GetView().SetMode(ID_VIEW_IDLE);
    Settle();
    // Given at rest, the route took the shape out of its window: there is nothing to hold it against.
    if (!IsOpen(window) || frame_->GetActiveDesignWindow() != window) return std::string();
    if (!held->SameDesign(*doc_)) return std::string("the shape is not the one the route leaves at rest");
    return std::string();
  }
  std::optional<std::string> HeldCase(const Route& route, Hold hold) {
    Fresh();
    if (::testing::Test::HasFatalFailure()) return "the design did not open";
    const CUndo before(0xFFFF, *doc_);
    if (!StartHold(hold))
      return "the edit could not be started (tool " + std::to_string(doc_->GetTool()) + ", " +
             std::to_string(frame_->GetDesignWindows().size()) + " windows, in front: " +
             std::to_string(frame_->GetActiveDesignWindow() == window_) + ")";
    CDesignWindow* window = window_;
    const uint64_t saves = doc_->GetSaveCount();
    route.give();
    Settle();
    if (!IsOpen(window) || frame_->GetActiveDesignWindow() != window) return std::nullopt;
    if (route.settled)
      if (std::string wrong = route.settled(); !wrong.empty()) return wrong;
    // Escape ends what the route or the hold left following the pointer, then the tool is left.
    for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    Settle();
    if (!IsOpen(window)) return std::nullopt;
    if (!doc_->IsTool(ID_VIEW_IDLE)) board_->GetView().SetMode(ID_VIEW_IDLE);
    Settle();
    if (!IsOpen(window) || frame_->GetActiveDesignWindow() != window) return std::nullopt;
    if (!doc_->IsAtRest()) return std::string("the edit does not end with Escape");

    const CUndo after(0xFFFF, *doc_);
    held_ = std::make_unique<CUndo>(0xFFFF, *doc_);
    if (before.SameDesign(*doc_)) {
      if (UndoEnabled()) {
        Command(ID_EDIT_UNDO);
        return std::string(before.SameDesign(*doc_) ? "an undo step that changes nothing"
                                                    : "Undo gives a design the user never had");
      }
      // A change of the view only is marked by design (the file keeps it); nothing changed leaves no mark.
      if (before.SameView(*doc_) && doc_->IsModified()) return std::string("marked changed, and nothing changed");
      return std::string();
    }
    // Unmarked only where the route wrote the design to its file (a save ends what the tool holds first).
    if (!doc_->IsModified() && doc_->GetSaveCount() == saves) return std::string("the design changed and is not marked");
    if (!UndoEnabled()) return std::string("the design changed and Undo is not offered");
    Command(ID_EDIT_UNDO);
    if (!before.SameDesign(*doc_))
      return std::string(hold == Hold::kRest ? "Undo does not give back the design from before"
                                             : "Undo does not give back the design from before the edit");
    if (UndoEnabled()) return std::string("more than one undo step");
    Command(ID_EDIT_REDO);
    if (!after.SameDesign(*doc_)) return std::string("Redo does not give back the design after");
    return std::string();
  }

  // Every route in every hold; a case that goes wrong fails the walk unless it is a known fault.
  void Walk(const std::vector<Route>& routes, std::initializer_list<Hold> holds) {
    // Under the sanitizers every step runs many times slower: each hold of the walk's kind takes its own share of the
    // routes, so that every route is still walked once in one hold or another.
    const std::vector<Hold> kind = shapeEditor_ ? std::vector<Hold>(std::begin(kShapeEditorHolds), std::end(kShapeEditorHolds))
                                                : std::vector<Hold>(std::begin(kEveryHold), std::end(kEveryHold));
    const size_t share = kShareRoutes ? kind.size() : 1;
    for (const Hold hold : holds) {
      const size_t mine = static_cast<size_t>(std::find(kind.begin(), kind.end(), hold) - kind.begin());
      for (size_t i = 0; i < routes.size(); ++i) {
        if (i % share != mine % share) continue;
        const Route& route = routes[i];
        WalkOne(route, hold);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
  void WalkOne(const Route& route, Hold hold) {
    SCOPED_TRACE(route.name + " " + HoldName(hold));
    std::optional<std::string> problem = TimedCase(route, hold);
    // What went wrong while a timer an earlier case started fired is that case's: this one is given again, and the
    // earlier case is named for what it left behind if this one goes right the second time.
    if (problem && !problem->empty()) {
      if (const std::optional<std::string> starter = LateTimerStarter(); starter) {
        const std::string first = *problem;
        problem = TimedCase(route, hold);
        if (problem && problem->empty())
          ADD_FAILURE() << *starter << " (a timer it started fired during " << route.name << " " << HoldName(hold)
                        << ", which went wrong then: " << first << ")";
      }
    }
    if (!problem) {
      ++leftTheWindow_;
      return;
    }
    ++walked_;
    // The shape editor's cases are known by names of their own.
    const auto known = KnownFaults().find({(shapeEditor_ ? "shape editor: " : "") + route.name, hold});
    if (known == KnownFaults().end())
      EXPECT_EQ(*problem, "") << route.name << " " << HoldName(hold);
    else
      EXPECT_NE(*problem, "") << route.name << " " << HoldName(hold) << " passes now: the known fault has gone";
  }

  // The case, with when it ran.
  std::optional<std::string> TimedCase(const Route& route, Hold hold) {
    const int64_t start = timers_.Now();
    std::optional<std::string> problem = Case(route, hold);
    cases_.push_back({route.name + " " + HoldName(hold), route, hold, start, timers_.Now()});
    return problem;
  }
  // The earlier case that started a timer which fired during the last one, with the timer; none when none did. A timer
  // fires late if ever, so it was started no later than it tells: the cases that ran shortly before are given again,
  // the latest first, each followed by a wait as long as the timer's, until one starts it again.
  std::optional<std::string> LateTimerStarter() {
    if (cases_.size() < 2) return std::nullopt;
    const CaseTime last = cases_.back();
    std::optional<TimerLog::Fired> late;
    for (const TimerLog::Fired& f : timers_.fired)
      if (f.at >= last.start && f.at <= last.end && f.started < last.start) late = f;
    if (!late) return std::nullopt;
    constexpr int64_t kSlackUs = 200000;
    std::vector<CaseTime> suspects;
    for (auto c = cases_.rbegin() + 1; c != cases_.rend() && c->end >= late->started - kSlackUs; ++c)
      if (c->start <= late->started) suspects.push_back(*c);
    const int64_t waitMs = (late->at - late->started) / 1000 + 200;
    for (const CaseTime& c : suspects) {
      const size_t fired = timers_.fired.size();
      TimedCase(c.route, c.hold);
      const auto again = [&] {
        for (size_t i = fired; i < timers_.fired.size(); ++i)
          if (timers_.fired[i].owner == late->owner) return true;
        return false;
      };
      RunEventsUntil(again, static_cast<long>(waitMs));
      if (again()) return c.name + ": " + late->owner;
    }
    return "a case before " + last.name + ": " + late->owner;
  }

  // The program's commands of a menu bar, each given as a click on its entry gives it.
  std::vector<Route> MenuRoutes(const wxMenuBar* bar) {
    std::vector<Route> routes;
    for (const unsigned id : MenuBarCommands(bar, [](unsigned id) {
           return WalkedByTheDialogWalks(id) && id != ID_EDIT_UNDO && id != ID_EDIT_REDO;
         })) {
      wxString label;
      if (const wxMenuItem* item = bar->FindItem(WxId(id))) label = item->GetItemLabelText();
      routes.push_back({"menu " + label.utf8_string() + " (" + std::to_string(id) + ")", [this, id] { Command(id); }});
    }
    return routes;
  }

  // Every key of the keyboard on the board: letters and digits alone, with Shift and with Ctrl; the function,
  // editing and cursor keys; every other printable character typed. Escape is left out: it ends each case.
  std::vector<Route> KeyRoutes() {
    std::vector<Route> routes;
    struct Mods {
      const char* name;
      bool shift, ctrl;
    };
    for (int c = '0'; c <= 'Z'; ++c) {
      if (!std::isalnum(c)) continue;
      for (const Mods m : {Mods{"", false, false}, Mods{"Shift+", true, false}, Mods{"Ctrl+", false, true}}) {
        const int typed = m.ctrl ? (std::isalpha(c) ? c - 'A' + 1 : c) : m.shift || !std::isalpha(c) ? c : std::tolower(c);
        routes.push_back({std::string("key ") + m.name + static_cast<char>(c), [this, c, m, typed] {
                            KeyWith(wxEVT_KEY_DOWN, c, m.shift, m.ctrl);
                            KeyWith(wxEVT_CHAR, typed, m.shift, m.ctrl);
                          }});
      }
    }
    std::vector<std::pair<int, std::string>> named = {
        {WXK_DELETE, "Delete"}, {WXK_RETURN, "Return"}, {WXK_INSERT, "Insert"}, {WXK_HOME, "Home"},
        {WXK_END, "End"},       {WXK_PAGEUP, "PageUp"}, {WXK_PAGEDOWN, "PageDown"}, {WXK_LEFT, "Left"},
        {WXK_RIGHT, "Right"},   {WXK_UP, "Up"},         {WXK_DOWN, "Down"},         {WXK_TAB, "Tab"},
        {WXK_BACK, "Back"},     {WXK_SPACE, "Space"}};
    for (int f = 0; f < 12; ++f) named.emplace_back(WXK_F1 + f, "F" + std::to_string(f + 1));
    for (const auto& [code, name] : named)
      routes.push_back({"key " + name, [this, code = code] {
                          KeyWith(wxEVT_KEY_DOWN, code, false, false);
                          if (code == WXK_RETURN || code == WXK_TAB || code == WXK_BACK || code == WXK_SPACE)
                            KeyWith(wxEVT_CHAR, code, false, false);
                        }});
    for (int c = 0x21; c < 0x7f; ++c) {
      if (std::isalnum(c)) continue;
      routes.push_back({std::string("typed ") + static_cast<char>(c), [this, c] { KeyWith(wxEVT_CHAR, c, false, false); }});
    }
    return routes;
  }

  // The entries of the board's context menu as it opens in the hold (from the keyboard, as the user opens it at the
  // cursor), each a route that opens the menu and chooses it.
  std::vector<Route> ContextMenuRoutes(Hold hold) {
    std::vector<Route> routes;
    Fresh();
    if (::testing::Test::HasFatalFailure() || !StartHold(hold)) {
      ADD_FAILURE() << "the edit could not be started " << HoldName(hold);
      return routes;
    }
    OpenContextMenu(wxID_NONE);
    const auto entries = menus_.entries;
    for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    Command(ID_VIEW_IDLE);
    Settle();
    for (const auto& [id, label] : entries)
      routes.push_back({"context menu " + label + " (" + std::to_string(CommandOfWxId(id)) + ")",
                        [this, id = id] { OpenContextMenu(id); }});
    return routes;
  }
  void OpenContextMenu(int choose) {
    menus_.want = choose;
    menus_.entries.clear();
    const int closed = menus_.closed;
    Char('/');
    EXPECT_TRUE(RunEventsUntil([&] { return menus_.closed > closed; }, 3000)) << "no menu opened";
    menus_.want = wxID_NONE;
  }

  // The boxes of the toolbar shown in the hold, each item not chosen a route that chooses it as the user does.
  std::vector<Route> ToolbarBoxRoutes(Hold hold) {
    std::vector<Route> routes;
    Fresh();
    if (::testing::Test::HasFatalFailure() || !StartHold(hold)) {
      ADD_FAILURE() << "the edit could not be started " << HoldName(hold);
      return routes;
    }
    const wxWindowList& children = frame_->GetContextToolBar()->GetChildren();
    for (size_t index = 0; index < children.size(); ++index) {
      auto* box = dynamic_cast<wxComboBox*>(children[index]);
      if (!box || !box->IsShown() || !box->IsEnabled()) continue;
      for (unsigned item = 0; item < box->GetCount(); ++item) {
        if (static_cast<int>(item) == box->GetSelection()) continue;
        const auto boxShown = [this, index, item]() -> wxComboBox* {
          const wxWindowList& now = frame_->GetContextToolBar()->GetChildren();
          auto* chosen = index < now.size() ? dynamic_cast<wxComboBox*>(now[index]) : nullptr;
          return chosen && chosen->IsShown() && chosen->IsEnabled() && item < chosen->GetCount() ? chosen : nullptr;
        };
        routes.push_back({"toolbar box " + std::to_string(index) + " item " + box->GetString(item).utf8_string(),
                          [boxShown, item] {
                            if (wxComboBox* chosen = boxShown()) {
                              chosen->SetFocus();
                              ChooseItem(chosen, static_cast<int>(item));
                            }
                          },
                          nullptr, [boxShown] { return boxShown() != nullptr; }});
      }
    }
    for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    board_->GetView().SetMode(ID_VIEW_IDLE);
    Settle();
    return routes;
  }

  void KeyWith(wxEventType type, int code, bool shift, bool ctrl) {
    wxKeyEvent e(type);
    e.m_keyCode = code;
    if (type == wxEVT_CHAR) e.m_uniChar = static_cast<wxChar>(code);
    e.m_shiftDown = shift;
    e.m_controlDown = ctrl;
    e.SetEventObject(board_);
    board_->ProcessWindowEvent(e);
  }

  std::string path_;
  bool shapeEditor_ = false;
  // The shape editor's window as it opened.
  std::unique_ptr<CUndo> opened_;
  // The design a case left once its edit was ended, and where its pad moved was held.
  std::unique_ptr<CUndo> held_;
  std::optional<CPoint> padHeldAt_;
  int openedLayer_ = 1;
  ChangeAndOk dialogs_;
  // Every pop-up menu is answered (a menu a key opened is closed again).
  MenuEntryChooser menus_;
  int walked_ = 0, leftTheWindow_ = 0;
  struct CaseTime {
    std::string name;
    Route route;
    Hold hold;
    int64_t start, end;  // microseconds
  };
  std::vector<CaseTime> cases_;
  TimerLog timers_;
};

// ---------------------------------------------------------------------------------------------
// The design window's menu bar

class DesignMenuWalk : public RouteWalkTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(DesignMenuWalk, EveryCommandIsOneUndoStepOrJoinsTheHeldEdit) {
  ASSERT_NO_FATAL_FAILURE(Fresh());
  const std::vector<Route> routes = MenuRoutes(frame_->GetMenuBar());
  ASSERT_GT(routes.size(), 50u);
  Walk(routes, {GetParam()});
  EXPECT_GT(walked_, 50 / static_cast<int>(kShare));
}

INSTANTIATE_TEST_SUITE_P(Holds, DesignMenuWalk, ::testing::ValuesIn(kEveryHold), HoldTestName);

// ---------------------------------------------------------------------------------------------
// The board's keys and context menu

class BoardKeyWalk : public RouteWalkTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(BoardKeyWalk, EveryKeyIsOneUndoStepOrJoinsTheHeldEdit) {
  const std::vector<Route> routes = KeyRoutes();
  Walk(routes, {GetParam()});
  EXPECT_GT(walked_, 100 / static_cast<int>(kShare));
}

INSTANTIATE_TEST_SUITE_P(Holds, BoardKeyWalk, ::testing::ValuesIn(kEveryHold), HoldTestName);

class BoardContextMenuWalk : public RouteWalkTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(BoardContextMenuWalk, EveryEntryIsOneUndoStepOrJoinsTheHeldEdit) {
  const std::vector<Route> routes = ContextMenuRoutes(GetParam());
  ASSERT_FALSE(routes.empty()) << "the menu had no entry";
  Walk(routes, {GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Holds, BoardContextMenuWalk, ::testing::ValuesIn(kEveryHold), HoldTestName);

class ToolbarBoxWalk : public RouteWalkTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(ToolbarBoxWalk, EveryItemChosenIsOneUndoStepOrJoinsTheHeldEdit) {
  const std::vector<Route> routes = ToolbarBoxRoutes(GetParam());
  ASSERT_FALSE(routes.empty()) << "no box of the toolbar offered another item";
  Walk(routes, {GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Holds, ToolbarBoxWalk, ::testing::ValuesIn(kEveryHold), HoldTestName);

// ---------------------------------------------------------------------------------------------
// The shape editor's menu bar, on the starter library's DIP-8

TEST_F(RouteWalkTest, EveryShapeEditorCommandIsOneUndoStep) {
  shapeEditor_ = true;
  ASSERT_NO_FATAL_FAILURE(Fresh());
  const std::vector<Route> routes = MenuRoutes(frame_->GetMenuBar());
  ASSERT_GT(routes.size(), 20u);
  Walk(routes, {Hold::kRest});
  EXPECT_GT(walked_, 20 / static_cast<int>(kShare));
}

// The shape editor's keys, context menu and toolbar boxes, at rest and while a pad is moved or a line laid

class ShapeEditorWalk : public RouteWalkTest, public ::testing::WithParamInterface<Hold> {
 protected:
  void SetUp() override {
    RouteWalkTest::SetUp();
    shapeEditor_ = true;
  }
};

TEST_P(ShapeEditorWalk, EveryKeyIsOneUndoStepOrJoinsTheHeldEdit) {
  const std::vector<Route> routes = KeyRoutes();
  Walk(routes, {GetParam()});
  EXPECT_GT(walked_, 100 / static_cast<int>(std::size(kShapeEditorHolds)));
}

TEST_P(ShapeEditorWalk, EveryContextMenuEntryIsOneUndoStepOrJoinsTheHeldEdit) {
  const std::vector<Route> routes = ContextMenuRoutes(GetParam());
  ASSERT_FALSE(routes.empty()) << "the menu had no entry";
  Walk(routes, {GetParam()});
}

TEST_P(ShapeEditorWalk, EveryToolbarBoxItemIsOneUndoStepOrJoinsTheHeldEdit) {
  const std::vector<Route> routes = ToolbarBoxRoutes(GetParam());
  ASSERT_FALSE(routes.empty()) << "no box of the toolbar offered another item";
  Walk(routes, {GetParam()});
}

INSTANTIATE_TEST_SUITE_P(Holds, ShapeEditorWalk, ::testing::ValuesIn(kShapeEditorHolds), HoldTestName);

// A pad picked for a move makes its padstack the current one: with another padstack current before, the move ended
// with Escape is one step, and Undo gives back the shape with the padstack that was current, Redo the move.
TEST_F(RouteWalkTest, APadMoveGoesBackWithThePadstackItsPickMadeCurrent) {
  shapeEditor_ = true;
  ASSERT_NO_FATAL_FAILURE(Fresh());
  CPadStackArray& stacks = doc_->m_pCacheLib->GetPadStacks();
  const std::optional<CPoint> pad = FirstPadOf(*doc_);
  ASSERT_TRUE(pad);
  int padsOwn = -1;
  const CNet& net0 = *doc_->GetNetList().GetNet(0);
  for (int i = 0; i < net0.GetPointCount() && padsOwn < 0; ++i)
    if (net0.GetPoint(i).IsPadPoint() && net0.GetPointPos(i) == *pad) padsOwn = net0.GetPointPadStack(i);
  int other = -1;
  for (int s = 0; s < stacks.GetCount() && other < 0; ++s)
    if (s != padsOwn && stacks.IsShapePad(s)) other = s;
  ASSERT_GE(other, 0) << "the library has one shape padstack only";
  stacks.SetDefaultPadStack(2, other);
  doc_->ClearUndo();
  doc_->MarkSaved();
  const CUndo before(0xFFFF, *doc_);

  ASSERT_TRUE(StartHold(Hold::kPadMove));
  EXPECT_NE(stacks.GetDefaultPadStack(2), other) << "the pick left the padstack current";
  // Far enough to leave the pad's grid step (a pad picked and not moved goes back with Escape); the motion the
  // pointer's warp to the pad makes may be taken for the first of these, so they go on until the pad follows.
  const CPoint at = doc_->BoardToPixel(*pad);
  for (int step = 3; step <= 8 && FirstPadOf(*doc_) == pad; ++step) {
    Mouse(wxEVT_MOTION, CPoint(at.x + 40 * step, at.y + 30 * step));
    Settle();
  }
  ASSERT_NE(FirstPadOf(*doc_), pad) << "the pad does not follow the pointer";
  KeyDown(WXK_ESCAPE);
  Settle();
  ASSERT_TRUE(doc_->IsAtRest());
  const CUndo after(0xFFFF, *doc_);
  ASSERT_FALSE(before.SameDesign(*doc_)) << "the pad did not move";
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_TRUE(UndoEnabled());
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo does not give back the shape from before the pick";
  EXPECT_EQ(stacks.GetDefaultPadStack(2), other);
  EXPECT_FALSE(UndoEnabled()) << "more than one undo step";
  Command(ID_EDIT_REDO);
  EXPECT_TRUE(after.SameDesign(*doc_)) << "Redo does not give back the move";
}

// Board > Rotate 90 degrees and Board > Clean... given during a track run end the run first, as Escape ends it: the
// leg laid and the command are one step. With a filled plane on the board, Undo gives back the board from before the
// run, the plane's fill as it was, and Redo the board after, the fill as the command left it.
TEST_F(RouteWalkTest, TurningOrCleaningTheBoardDuringARunIsOneStepWithTheRun) {
  using Fills = std::vector<std::vector<std::vector<CPoint>>>;
  const auto fills = [this] {
    Fills all;
    for (const auto& plane : doc_->m_pPlanes) all.push_back(plane->GetFilledPolygons());
    return all;
  };
  for (const unsigned command : {ID_BOARD_ROTATE, ID_BOARD_CLEAN}) {
    SCOPED_TRACE(command == ID_BOARD_ROTATE ? "Rotate 90 degrees" : "Clean...");
    ASSERT_NO_FATAL_FAILURE(Fresh());
    doc_->m_rcBand = CRect(MmToUnits(18), MmToUnits(28), MmToUnits(28), MmToUnits(36));
    ASSERT_TRUE(doc_->AddPlaneRect());
    ASSERT_FALSE(doc_->m_pPlanes.back()->GetFilledPolygons().empty()) << "the plane did not fill";
    board_->GetView().SetMode(ID_VIEW_IDLE);
    doc_->ClearUndo();
    doc_->MarkSaved();
    Settle();
    const CUndo before(0xFFFF, *doc_);
    const Fills fillsBefore = fills();

    ASSERT_TRUE(StartHold(Hold::kRun));
    Command(command);
    Settle();
    for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    board_->GetView().SetMode(ID_VIEW_IDLE);
    Settle();
    ASSERT_TRUE(doc_->IsAtRest());
    const CUndo after(0xFFFF, *doc_);
    const Fills fillsAfter = fills();
    ASSERT_FALSE(before.SameDesign(*doc_)) << "neither the run nor the command changed the board";
    EXPECT_TRUE(doc_->IsModified());
    ASSERT_TRUE(UndoEnabled());
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo does not give back the board from before the run";
    EXPECT_EQ(fills(), fillsBefore) << "Undo does not give back the plane's fill";
    EXPECT_FALSE(UndoEnabled()) << "more than one undo step";
    ASSERT_TRUE(router_.Query(ID_EDIT_REDO).enabled);
    Command(ID_EDIT_REDO);
    EXPECT_TRUE(after.SameDesign(*doc_)) << "Redo does not give back the board after";
    EXPECT_EQ(fills(), fillsAfter) << "Redo does not give back the plane's fill";
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_FALSE(router_.Query(ID_EDIT_REDO).enabled);
    // Once more: the snapshots the first round left give the same boards again.
    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(before.SameDesign(*doc_));
    EXPECT_EQ(fills(), fillsBefore);
    Command(ID_EDIT_REDO);
    EXPECT_TRUE(after.SameDesign(*doc_));
    EXPECT_EQ(fills(), fillsAfter);
  }
}

// A free pad at (34 mm, 10 mm) on a padstack of its own, another free padstack current: the design unmarked, with
// nothing to undo.
struct FreePadStacks {
  int pads = -1, current = -1;
};
FreePadStacks AddFreePadOfAnotherPadstack(CKyraxDoc& doc) {
  CPadStackArray& stacks = doc.m_pCacheLib->GetPadStacks();
  FreePadStacks added;
  added.pads = stacks.AddPadStack("P2.0", 1, CPadStackArray::RectFromMm(-1, -1, 1, 1), MmToUnits(0.8), 0,
                                  CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
  added.current = stacks.AddPadStack("P1.0", 1, CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5), MmToUnits(0.4), 0,
                                     CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
  doc.m_pNets->SetCurNet(0);
  doc.m_pNets->AddViaToCurNet(MmToUnits(34), MmToUnits(10), added.pads, 0, false);
  stacks.SetDefaultPadStack(CPadStack::kUsageGeneral, added.current);
  doc.ClearUndo();
  doc.MarkSaved();
  return added;
}

// Pads/Copy on a free pad whose padstack is not the current one makes it current: the copy laid and ended with Escape
// is one step, and Undo gives back the design with the padstack that was current, Redo the copy.
TEST_F(RouteWalkTest, APadCopyGoesBackWithThePadstackItsPickMadeCurrent) {
  ASSERT_NO_FATAL_FAILURE(Fresh());
  CPadStackArray& stacks = doc_->m_pCacheLib->GetPadStacks();
  const auto [copied, current] = AddFreePadOfAnotherPadstack(*doc_);
  Settle();
  const CUndo before(0xFFFF, *doc_);

  router_.Send(ID_PADS_COPY);
  Click(Pixel(34, 10));
  ASSERT_TRUE(doc_->IsTool(ID_PADS_COPY) && !doc_->IsAtRest()) << "the pad was not picked";
  EXPECT_EQ(stacks.GetDefaultPadStack(CPadStack::kUsageGeneral), copied) << "the pick left the padstack current";
  Mouse(wxEVT_MOTION, Pixel(34, 20));
  Click(Pixel(34, 20));
  KeyDown(WXK_ESCAPE);
  board_->GetView().SetMode(ID_VIEW_IDLE);
  Settle();
  ASSERT_TRUE(doc_->IsAtRest());
  const CUndo after(0xFFFF, *doc_);
  ASSERT_FALSE(before.SameDesign(*doc_)) << "no copy was laid";
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_TRUE(UndoEnabled());
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo does not give back the design from before the pick";
  EXPECT_EQ(stacks.GetDefaultPadStack(CPadStack::kUsageGeneral), current);
  EXPECT_FALSE(UndoEnabled()) << "more than one undo step";
  Command(ID_EDIT_REDO);
  EXPECT_TRUE(after.SameDesign(*doc_)) << "Redo does not give back the copy";
}

// A free pad picked for a copy or a move makes its padstack current; ended with Escape before anything was laid or
// moved, the design is as before the pick: that padstack no longer current, nothing marked, nothing to undo.
TEST_F(RouteWalkTest, APadPickedThenEscapedLeavesTheDesignAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Fresh());
  CPadStackArray& stacks = doc_->m_pCacheLib->GetPadStacks();
  const auto [picked, current] = AddFreePadOfAnotherPadstack(*doc_);
  Settle();
  for (const unsigned tool : {ID_PADS_COPY, ID_PADS_MOVE_ROTATE}) {
    SCOPED_TRACE(tool == ID_PADS_COPY ? "Pads/Copy" : "Pads/Move");
    doc_->MarkSaved();
    const CUndo before(0xFFFF, *doc_);
    router_.Send(tool);
    Click(Pixel(34, 10));
    ASSERT_TRUE(doc_->IsTool(tool) && !doc_->IsAtRest()) << "the pad was not picked";
    EXPECT_EQ(stacks.GetDefaultPadStack(CPadStack::kUsageGeneral), picked);
    KeyDown(WXK_ESCAPE);
    Settle();
    ASSERT_TRUE(doc_->IsAtRest());
    EXPECT_TRUE(before.SameDesign(*doc_)) << "Escape does not give back the design from before the pick";
    EXPECT_EQ(stacks.GetDefaultPadStack(CPadStack::kUsageGeneral), current);
    EXPECT_FALSE(doc_->IsModified()) << "marked changed, and nothing changed";
    EXPECT_FALSE(UndoEnabled()) << "an undo step that changes nothing";
    board_->GetView().SetMode(ID_VIEW_IDLE);
    Settle();
  }
}

// '*' in the shape editor switches snapping (no change of the shape) and snaps the cursor, taking along only what is
// selected: with nothing selected, on and off again, the shape stays unmarked and there is nothing to undo.
TEST_F(RouteWalkTest, StarInTheShapeEditorMarksNothingWhereNothingMoved) {
  shapeEditor_ = true;
  ASSERT_NO_FATAL_FAILURE(Fresh());
  doc_->m_pGrids->SetCurSnap(false);
  doc_->MarkSaved();
  const CUndo before(0xFFFF, *doc_);
  for (const bool snaps : {true, false}) {
    SCOPED_TRACE(snaps ? "snapping switched on" : "snapping switched off");
    KeyWith(wxEVT_CHAR, '*', false, false);
    Settle();
    EXPECT_EQ(doc_->m_pGrids->GetCurSnap(), snaps);
    EXPECT_TRUE(before.SameDesign(*doc_));
    EXPECT_FALSE(doc_->IsModified()) << "marked changed, and nothing changed";
    EXPECT_FALSE(UndoEnabled());
  }
}

// ---------------------------------------------------------------------------------------------
// A context menu's entry, and work queued for idle time

// The context menus of the design's table windows: each enabled entry of each column's menu (a right click on the
// first row), chosen at rest, is one undo step or leaves the design as it was and unmarked.
class TableContextMenuWalk : public RouteWalkTest {
 protected:
  struct Table {
    const char* name;
    unsigned command;
    TableKind kind;
  };
  static constexpr Table kTables[] = {{"Layer Table", ID_BOARD_LAYER_TABLE, TableKind::kLayer},
                                      {"Component Table", ID_COMP_TABLE, TableKind::kComponent},
                                      {"Netlist Table", ID_NETLIST_TABLE, TableKind::kNetlist},
                                      {"Padstack Table", ID_PADS_PADSTACK_TABLE, TableKind::kPadstack},
                                      {"Shape Table", ID_COMP_SHAPE_TABLE, TableKind::kShape}};

  // The table from its menu (a library table on the design's own library), its grid on the screen.
  wxGrid* OpenTable(const Table& table) {
    dialogs_.paused = true;
    {
      DialogScript<WxMyListDlg> library([](WxMyListDlg&) { return wxID_OK; });
      Command(table.command);
    }
    dialogs_.paused = false;
    wxWindow* window = window_->GetTableWindows().GetWindow(table.kind);
    if (!window || !RunEventsUntil([window] { return window->IsShownOnScreen(); }, 5000)) return nullptr;
    for (wxWindow* child : window->GetChildren())
      if (auto* grid = dynamic_cast<wxGrid*>(child)) return grid;
    return nullptr;
  }
  void CloseTables() {
    for (const Table& table : kTables)
      if (wxWindow* window = window_ && IsOpen(window_) ? window_->GetTableWindows().GetWindow(table.kind) : nullptr)
        window->Close(true);
    Settle();
  }
  // A right click on the cell, as the grid gets it; the menu it opens is answered by menus_.
  void RightClick(wxGrid& grid, int col, int row, int choose) {
    menus_.want = choose;
    menus_.entries.clear();
    wxGridEvent click(grid.GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, &grid, row, col);
    grid.GetEventHandler()->ProcessEvent(click);
    menus_.want = wxID_NONE;
  }

  std::vector<Route> TableRoutes() {
    std::vector<Route> routes;
    Fresh();
    if (::testing::Test::HasFatalFailure()) return routes;
    for (const Table& table : kTables) {
      wxGrid* grid = OpenTable(table);
      if (!grid) {
        ADD_FAILURE() << table.name << " did not open";
        continue;
      }
      EXPECT_GT(grid->GetNumberRows(), 0) << table.name;
      const int cols = grid->GetNumberCols();
      for (int col = 0; col < cols; ++col) {
        RightClick(*grid, col, 0, wxID_NONE);
        for (const auto& [id, label] : menus_.entries) {
          const std::string name = std::string(table.name) + " column " + std::to_string(col) + " menu " + label;
          routes.push_back({name, [this, &table, col, id = id, name] {
                              wxGrid* g = OpenTable(table);
                              if (!g) {
                                ADD_FAILURE() << name << ": the table did not open";
                                return;
                              }
                              const int closed = menus_.closed;
                              // Find and Replace is answered with another value for what the cell holds.
                              dialogs_.paused = true;
                              LiveDialogScript<CNetListTableSelectDlg> replace([](CNetListTableSelectDlg& dlg) {
                                dlg.ReplaceField()->SetValue("0.77 mm");
                                PressOk(dlg);
                                if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
                              });
                              RightClick(*g, col, 0, id);
                              EXPECT_GT(menus_.closed, closed) << name << ": no menu opened";
                              Settle();
                              dialogs_.paused = false;
                              if (IsOpen(window_)) CloseTables();
                            }});
        }
      }
      CloseTables();
    }
    return routes;
  }
};

TEST_F(TableContextMenuWalk, EveryEntryIsOneUndoStepOrChangesNothing) {
  const std::vector<Route> routes = TableRoutes();
  std::set<std::string> tables;
  for (const Route& r : routes) tables.insert(r.name.substr(0, r.name.find(" column")));
  // The netlist table's Find and Replace and the library tables' Close.
  EXPECT_EQ(tables, (std::set<std::string>{"Netlist Table", "Padstack Table", "Shape Table"}));
  Walk(routes, {Hold::kRest});
  EXPECT_GT(walked_, 0);
}

// Work queued while an edit is held, as the program queues it (a context menu's choice for idle time, a call after the
// handler, work that queues more): it has run once the program settles, before the edit is ended, and joins the
// held edit as the command given straight does.
class QueuedWorkWalk : public RouteWalkTest, public ::testing::WithParamInterface<Hold> {
 protected:
  std::vector<Route> QueuedRoutes() {
    std::vector<Route> routes;
    for (const unsigned id : {ID_VIEW_METRIC, ID_VIEW_MIL, ID_VIEW_ZOOM_IN, ID_SETTINGS_PENSTYLE_45, ID_TOOLS_DRC_ACTIVE}) {
      const std::string what = " command " + std::to_string(id);
      routes.push_back(Queued("for idle time" + what, [this, id](const std::function<void()>& done) {
        frame_->RunWhenIdle([this, id, done] {
          router_.Send(id);
          done();
        });
      }));
      routes.push_back(Queued("after the handler" + what, [this, id](const std::function<void()>& done) {
        board_->CallAfter([this, id, done] {
          router_.Send(id);
          done();
        });
      }));
      routes.push_back(Queued("by queued work" + what, [this, id](const std::function<void()>& done) {
        frame_->RunWhenIdle([this, id, done] {
          board_->CallAfter([this, id, done] {
            frame_->RunWhenIdle([this, id, done] {
              router_.Send(id);
              done();
            });
          });
        });
      }));
    }
    return routes;
  }
  // The route queues the work; once settled, the work must have run, exactly once.
  Route Queued(const std::string& name, std::function<void(const std::function<void()>&)> queue) {
    auto runs = std::make_shared<int>(0);
    return {"queued " + name,
            [runs, queue] {
              *runs = 0;
              queue([runs] { ++*runs; });
            },
            [runs] {
              return *runs == 1 ? std::string()
                                : "the queued work ran " + std::to_string(*runs) + " times before the edit was ended";
            }};
  }
};

TEST_P(QueuedWorkWalk, QueuedWorkRunsBeforeTheEditEndsAndJoinsIt) {
  const std::vector<Route> routes = QueuedRoutes();
  Walk(routes, {GetParam()});
  EXPECT_GT(walked_, 0);
}

INSTANTIATE_TEST_SUITE_P(Holds, QueuedWorkWalk, ::testing::ValuesIn(kEveryHold), HoldTestName);

// Delete from the board's context menu of a band selection: one undo step, offered by Undo, which gives the design
// back, and Redo the part deleted again.
TEST_F(RouteWalkTest, AContextMenuEntryThatChangesTheDesignIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(Fresh());
  doc_->SetSelFilter(0x20000000, true);
  doc_->SetSelFilter(0x100, true);
  const CUndo before(0xFFFF, *doc_);
  const int parts = doc_->m_pComponents->GetSize();
  ASSERT_TRUE(router_.Send(CKyraxDoc::kToolSelect));
  Mouse(wxEVT_MOTION, Pixel(2, 2));
  board_->GetView().OnLButtonDown(Pixel(2, 2).x, Pixel(2, 2).y, {});
  Mouse(wxEVT_MOTION, Pixel(12, 8));
  Mouse(wxEVT_LEFT_UP, Pixel(12, 8));
  ASSERT_EQ(doc_->m_pComponents->GetSelCount(), 1);
  OpenContextMenu(WxId(ID_EDIT_DELETE_SELECTION));
  Settle();
  ASSERT_EQ(doc_->m_pComponents->GetSize(), parts - 1) << "Delete Selection was not on the menu, or deleted nothing";
  const CUndo after(0xFFFF, *doc_);
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_TRUE(UndoEnabled());
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo does not give back the design";
  EXPECT_FALSE(UndoEnabled()) << "more than one step";
  Command(ID_EDIT_REDO);
  EXPECT_TRUE(after.SameDesign(*doc_)) << "Redo does not delete the part again";
}

// Work the frame queues for idle time while a part follows the pointer joins the move's step: Escape, then one Undo
// gives the design the user had before the move. Here the units switched to metric (the design keeps them) and the
// part turned by its context menu's entry, both queued as the frame queues a context menu's choice.
TEST_F(RouteWalkTest, WorkQueuedForIdleTimeDuringAHeldMoveJoinsTheMove) {
  ASSERT_NO_FATAL_FAILURE(Fresh());
  ASSERT_TRUE(StartHold(Hold::kMove));
  OpenContextMenu(wxID_NONE);
  unsigned turn = 0;
  for (const auto& [id, label] : menus_.entries)
    if (label.find("90") != std::string::npos) turn = CommandOfWxId(id);
  ASSERT_NE(turn, 0u) << "the move's context menu turns nothing by 90 degrees";
  KeyDown(WXK_ESCAPE);
  for (const unsigned id : {ID_VIEW_METRIC, turn}) {
    SCOPED_TRACE(id);
    ASSERT_NO_FATAL_FAILURE(Fresh());
    doc_->m_nUnits = 0;
    const CUndo before(0xFFFF, *doc_);
    ASSERT_TRUE(StartHold(Hold::kMove));
    const CUndo held(0xFFFF, *doc_);
    bool ran = false;
    frame_->RunWhenIdle([this, id, &ran] { ran = router_.Send(id); });
    ASSERT_TRUE(RunEventsUntil([&] { return ran; }, 3000)) << "the queued work did not run";
    Settle();
    ASSERT_FALSE(doc_->IsAtRest()) << "the move ended";
    ASSERT_FALSE(held.SameDesign(*doc_)) << "the queued work changed nothing";
    KeyDown(WXK_ESCAPE);
    Settle();
    ASSERT_TRUE(doc_->IsAtRest());
    if (!before.SameDesign(*doc_)) {
      ASSERT_TRUE(UndoEnabled());
      Command(ID_EDIT_UNDO);
    }
    EXPECT_TRUE(before.SameDesign(*doc_)) << "Escape and Undo give a design the user never had";
    EXPECT_FALSE(UndoEnabled()) << "the queued work made a step of its own";
  }
}

// Components > Add, a DIP-8 at the pointer; X, a position 5 mm right of the preset, OK; Escape: the design as before,
// two parts and one shape, nothing to undo. The position typed moved the held part: it goes with the part.
TEST_F(RouteWalkTest, APositionTypedForANewPartGoesWithItsEscape) {
  ASSERT_NO_FATAL_FAILURE(Fresh());
  Command(ID_VIEW_METRIC);
  Settle();
  doc_->ClearUndo();
  doc_->MarkSaved();
  const CUndo before(0xFFFF, *doc_);
  ASSERT_EQ(doc_->m_pComponents->GetSize(), 2);
  ASSERT_EQ(doc_->m_pCacheLib->GetShapeCount(), 1);
  ASSERT_TRUE(StartHold(Hold::kNewPart));
  const CPoint held = doc_->m_pComponents->GetPos(2);
  dialogs_.paused = true;
  int shown = 0;
  DialogScript<PositionDlg> play([&](PositionDlg& dlg) {
    ++shown;
    dlg.Field(2)->SetValue("5");  // relative to the preset, in mm
    return wxID_OK;
  });
  KeyWith(wxEVT_KEY_DOWN, 'X', false, false);
  KeyWith(wxEVT_CHAR, 'x', false, false);
  Settle();
  dialogs_.paused = false;
  ASSERT_EQ(shown, 1) << "X opened no Input Position";
  ASSERT_EQ(doc_->m_pComponents->GetPos(2), CPoint(held.x + 5 * kMm, held.y)) << "the part did not follow";
  KeyDown(WXK_ESCAPE);
  Settle();
  EXPECT_TRUE(doc_->IsAtRest());
  EXPECT_EQ(doc_->m_pComponents->GetSize(), 2);
  EXPECT_EQ(doc_->m_pCacheLib->GetShapeCount(), 1);
  EXPECT_TRUE(before.SameDesign(*doc_));
  EXPECT_FALSE(UndoEnabled());
  EXPECT_FALSE(doc_->IsModified());
}

// Components > Move, R1 following the pointer; then another tool from the menu or the toolbar (Tracks > Add,
// Components > Set Position, ...); Escape: R1 back where it was, nothing to undo, no mark. The same in every hold, and
// after a position typed for what is held (the seeded walk found a copy so laid by Set Position): the tool chosen
// during the hold, then Escape, leaves what Escape, then the tool, leaves (a run keeps the corner clicked, a copy or a
// new part at the pointer goes).
TEST_F(RouteWalkTest, AnotherToolChosenDuringAHeldEditGivesItUpAsEscapeDoes) {
  const auto escape = [this] {
    for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
    Settle();
  };
  const auto typePosition = [this] {
    dialogs_.paused = true;
    DialogScript<PositionDlg> play([](PositionDlg& dlg) {
      dlg.Field(2)->SetValue("-9.5");
      return wxID_OK;
    });
    KeyWith(wxEVT_KEY_DOWN, 'X', false, false);
    KeyWith(wxEVT_CHAR, 'x', false, false);
    Settle();
    dialogs_.paused = false;
  };
  for (const bool typed : {false, true}) {
    for (const Hold hold : {Hold::kMove, Hold::kCopy, Hold::kNewPart, Hold::kRun}) {
      for (const unsigned tool : kOtherTools) {
        SCOPED_TRACE(std::string(HoldName(hold)) + (typed ? ", a position typed" : "") + ", tool " +
                     std::to_string(tool));
        ASSERT_NO_FATAL_FAILURE(Fresh());
        const CUndo before(0xFFFF, *doc_);
        ASSERT_TRUE(StartHold(hold));
        if (typed) typePosition();
        escape();
        Command(tool);
        Settle();
        escape();
        const CUndo escaped(0xFFFF, *doc_);
        const bool undo = UndoEnabled(), marked = doc_->IsModified();
        doc_->MarkSaved();
        board_->GetView().SetMode(ID_VIEW_IDLE);

        ASSERT_NO_FATAL_FAILURE(Fresh());
        ASSERT_TRUE(StartHold(hold));
        if (typed) typePosition();
        Command(tool);
        Settle();
        ASSERT_TRUE(doc_->IsAtRest()) << "the edit is still held";
        if (hold == Hold::kMove) {
          EXPECT_TRUE(before.SameDesign(*doc_)) << "the part was laid where it hung";
        }
        escape();
        EXPECT_TRUE(escaped.SameDesign(*doc_)) << "the tool left the design another than Escape leaves";
        EXPECT_EQ(UndoEnabled(), undo);
        EXPECT_EQ(doc_->IsModified(), marked);
        if (undo) {
          Command(ID_EDIT_UNDO);
          EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo does not give back the design from before";
          EXPECT_FALSE(UndoEnabled()) << "more than one undo step";
        }
        doc_->MarkSaved();
        board_->GetView().SetMode(ID_VIEW_IDLE);
      }
    }
  }
}

// Seeds that catch a run's leg laid up to the pointer where the run is ended by another tool: chosen by Center All
// Text (303), by Tracks > Edit (504), by Snap to Grid after two corners (563); and a board turned or cleaned that
// left what joined the held edit first as a step of its own: a run turned (509), F5 then Clean during a move
// (18374409).
constexpr uint32_t kKeptWalkSeeds[] = {303, 504, 563, 509, 18374409};

// A few seeded walks through the real frame: a held edit, routes with answers drawn at random (a position typed
// relative to the preset, the units, F5, a command on the whole design, another tool), Escape; against the same routes
// given at rest. A run's corners clicked are laid work that Escape keeps: at rest the routes follow the run so laid.
TEST_F(RouteWalkTest, RoutesDuringAHeldEditThenEscapeLeaveWhatTheyLeaveAtRest) {
  const uint32_t first = WalkSeed();
  std::vector<uint32_t> seeds(std::begin(kKeptWalkSeeds), std::end(kKeptWalkSeeds));
  for (uint32_t k = 0; k < 10; ++k) seeds.push_back(first + k);
  for (const uint32_t seed : seeds) {
    std::mt19937 rng(seed);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const Hold hold = std::array{Hold::kMove, Hold::kCopy, Hold::kNewPart, Hold::kRun}[static_cast<size_t>(pick(0, 3))];
    const int corners = hold == Hold::kRun ? pick(1, 2) : 0;
    std::vector<Route> routes;
    for (int n = pick(1, 2); n > 0; --n) {
      switch (pick(0, 4)) {
        case 0: {
          const std::string dx = std::to_string(pick(-9, 9)) + ".5", dy = std::to_string(pick(-5, 5));
          routes.push_back({"X " + dx + "," + dy, [this, dx, dy] {
                              dialogs_.paused = true;
                              DialogScript<PositionDlg> play([&](PositionDlg& dlg) {
                                dlg.Field(2)->SetValue(dx);
                                dlg.Field(3)->SetValue(dy);
                                return wxID_OK;
                              });
                              KeyWith(wxEVT_KEY_DOWN, 'X', false, false);
                              KeyWith(wxEVT_CHAR, 'x', false, false);
                              Settle();
                              dialogs_.paused = false;
                            }});
          break;
        }
        case 1: {
          const unsigned id = std::array{ID_VIEW_INCHES, ID_VIEW_MIL}[static_cast<size_t>(pick(0, 1))];
          routes.push_back({"units " + std::to_string(id), [this, id] { Command(id); }});
          break;
        }
        case 2: routes.push_back({"F5", [this] { KeyWith(wxEVT_KEY_DOWN, WXK_F5, false, false); }}); break;
        case 3: {
          // Commands that change the whole design, their dialogs answered other than preset.
          const std::vector<unsigned> ids = {ID_BOARD_MIRROR, ID_COMP_MOVE_ALL_TEXT_CENTER, ID_COMP_TEXT_OPTIONS,
                                             ID_BOARD_ROTATE, ID_BOARD_CLEAN};
          const unsigned id = ids[static_cast<size_t>(pick(0, static_cast<int>(ids.size()) - 1))];
          routes.push_back({"menu " + std::to_string(id), [this, id] { Command(id); }});
          break;
        }
        default: {
          const unsigned id = kOtherTools[static_cast<size_t>(pick(0, static_cast<int>(std::size(kOtherTools)) - 1))];
          routes.push_back({"tool " + std::to_string(id), [this, id] { Command(id); }});
          break;
        }
      }
    }
    std::string what = "seed " + std::to_string(seed) + ", " + HoldName(hold);
    if (corners > 0) what += " with " + std::to_string(corners) + " corners";
    what += ":";
    for (const Route& r : routes) what += " " + r.name + ";";
    SCOPED_TRACE(what);
    const auto escape = [this] {
      for (int i = 0; i < 3 && !doc_->IsAtRest(); ++i) KeyDown(WXK_ESCAPE);
      Settle();
    };

    ASSERT_NO_FATAL_FAILURE(Fresh());
    if (hold == Hold::kRun) {
      ASSERT_TRUE(StartRun(corners));
      escape();
      ASSERT_TRUE(doc_->IsAtRest() && doc_->IsTool(ID_TRACKS_ADD));
    }
    for (const Route& r : routes) r.give();
    Settle();
    escape();
    const CUndo atRest(0xFFFF, *doc_);
    doc_->MarkSaved();
    Command(ID_VIEW_IDLE);

    ASSERT_NO_FATAL_FAILURE(Fresh());
    const CUndo before(0xFFFF, *doc_);
    ASSERT_TRUE(hold == Hold::kRun ? StartRun(corners) : StartHold(hold));
    // A route that chose another tool ended the edit as Escape ends it: the routes after it are given at rest, each
    // a step of its own.
    size_t atRestAfter = 0;
    for (const Route& r : routes) {
      if (!doc_->HoldsAnEditStep()) ++atRestAfter;
      r.give();
      Settle();
    }
    escape();
    ASSERT_TRUE(doc_->IsAtRest()) << "Escape does not end the edit";
    EXPECT_TRUE(atRest.SameDesign(*doc_)) << "Escape does not leave the design the routes leave at rest";
    const bool changed = !before.SameDesign(*doc_);
    EXPECT_EQ(doc_->IsModified(), changed);
    EXPECT_EQ(UndoEnabled(), changed);
    if (!changed) continue;
    for (size_t steps = 0; steps <= atRestAfter && UndoEnabled() && !before.SameDesign(*doc_); ++steps)
      Command(ID_EDIT_UNDO);
    EXPECT_TRUE(before.SameDesign(*doc_)) << "Undo does not give back the design from before";
    EXPECT_FALSE(UndoEnabled()) << "more undo steps than the edit's and the routes' given at rest";
    for (int i = 0; i < 8 && router_.Query(ID_EDIT_REDO).enabled; ++i) Command(ID_EDIT_REDO);
    EXPECT_TRUE(atRest.SameDesign(*doc_)) << "Redo does not give the design after";
    EXPECT_TRUE(doc_->IsModified());
  }
}

}  // namespace route_walk_test
