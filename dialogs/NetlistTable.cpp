/*
 * Fills and edits the netlist table's rows from the document's net list. Fill writes the headings
 * and one CSV row per net, and records the net names, the display unit and the undo position it
 * read them at. FollowDesign compares that unit and position with the document and rebuilds when
 * either has moved. ApplyEdit, ChooseWidth and FindAndReplace each run a private step function as
 * one undo step. Each step first maps the row to its net through NetOfRow and rebuilds the table
 * instead of changing anything when that net is gone or renamed.
 */
#include "dialogs/NetlistTable.h"

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/GridModel.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Every typed rule and replacement must be at least this; the upper bounds differ by column.
constexpr int kMinRule = MmToUnits(0.005);
constexpr int kMaxWidthRule = MmToUnits(10);
constexpr int kMaxSpaceRule = MmToUnits(5);
// Find and replace has limits of its own.
constexpr int kMaxReplaceWidth = MmToUnits(6);
constexpr int kMaxReplaceSpace = MmToUnits(15);

// A typed rule of a net: the length, or 0 after a message naming the column and its range.
int ReadRule(const std::string& heading, int unit, const std::string& text, int hi) {
  FieldReader fields(unit);
  const int v = fields.Length(heading, text, kMinRule, hi);
  // Report is true when no field was refused; the 0 returned otherwise is what callers test with v
  // > 0.
  return fields.Report(LoadResString(kIdsAppTitle)) ? v : 0;
}

}  // namespace

// Keeps the text after the first newline, so "a\nb" gives "b"; a text without a newline is
// returned whole.
std::string CNetlistTable::FindReplaceText() {
  const std::string s = LoadResString(kFindReplaceCommand);
  const size_t nl = s.find('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

void CNetlistTable::Fill(GridModel& grid, const std::function<int(const std::string&)>& measure) {
  m_measure = measure;
  // The unit is fixed here, so cells keep being written and read in it until the next fill, even
  // after the design's unit changes.
  m_nUnit = m_pDoc->m_nUnits;
  m_undoPlaceShown = UndoPlace();
  // The to-do column shows current counts, also of nets left dirty by a read.
  m_pDoc->GetNetList().UpdateSubNets();
  m_sort = TableSortState{};
  m_sort.col = kColToDo;
  m_sort.ascending = false;
  grid.Clear();
  grid.SetHeadingsCsv(LoadResString(397), measure);
  const CNetArray& nets = m_pDoc->GetNetList();
  m_names.clear();
  // The row key is the net index, which NetOfRow later reads back.
  for (int i = 0; i < nets.GetSize(); ++i) {
    m_names.push_back(nets.GetNetName(i));
    grid.AddRowCsv(BuildRowLine(i), i);
  }
}

// Before the first fill m_nUnit is -1, so the design's unit is used.
int CNetlistTable::ShownUnit() const { return m_nUnit >= 0 ? m_nUnit : m_pDoc->m_nUnits; }

std::tuple<uint64_t, int, int> CNetlistTable::UndoPlace() const {
  return {m_pDoc->UndoStepsTaken(), m_pDoc->GetUndoIndex(), m_pDoc->GetUndoCount()};
}

bool CNetlistTable::FollowDesign(GridModel& grid) {
  // Returns false before the first fill, and also when both the unit and the undo position are as
  // they were when the cells were written.
  if (m_nUnit < 0 || (m_pDoc->m_nUnits == m_nUnit && UndoPlace() == m_undoPlaceShown)) return false;
  Rebuild(grid);
  return true;
}

void CNetlistTable::Rebuild(GridModel& grid) {
  // Fill overwrites m_sort, so the user's sort state is kept across the refill; the rows
  // themselves come back in list order.
  const TableSortState sort = m_sort;
  Fill(grid, m_measure);
  m_sort = sort;
}

std::string CNetlistTable::CellText(int col, int net) const {
  const CNet* n = m_pDoc->GetNetList().GetNet(net);
  if (!n) return {};
  const int unit = ShownUnit();
  switch (col) {
    case kColName: return n->GetName();
    case kColCurrentWidth: return FormatLengthField(unit, n->GetCurPenWidth());
    case kColMinWidth: return FormatLengthField(unit, n->GetMinWidth());
    case kColMaxWidth: return FormatLengthField(unit, n->GetMaxWidth());
    case kColMinSpace: return FormatLengthField(unit, n->GetMinSpace());
    // Net 0 always shows "no", whatever its flag.
    case kColRatsLines: return YesNoText(net != 0 && !n->TestFlag(CNet::kFlagRatsnestHidden));
    case kColGroup: return StrFormat("%d", n->GetGroup());
    default: return {};
  }
}

std::string CNetlistTable::BuildRowLine(int net) const {
  const CNet* n = m_pDoc->GetNetList().GetNet(net);
  if (!n) return {};
  // "%4d" pads the number, so net 7 reads "   7"; column order follows the Column enum, and net
  // 0's to-do count is always written as 0.
  return StrFormat("%4d,%s,%d,%d,%d,%d,%s,%s,%s,%s,%s,%d", net, CsvQuote(n->GetName()).c_str(), n->GetPinCount(),
                   net == 0 ? 0 : n->GetToDo(), n->CountVias(), n->GetTrackPointCount(),
                   CellText(kColCurrentWidth, net).c_str(), CellText(kColMinWidth, net).c_str(),
                   CellText(kColMaxWidth, net).c_str(), CellText(kColMinSpace, net).c_str(),
                   CellText(kColRatsLines, net).c_str(), n->GetGroup());
}

std::vector<std::string> CNetlistTable::WidthChoices(int net) const {
  std::vector<std::string> choices;
  const CNetArray& nets = m_pDoc->GetNetList();
  const CNet* n = nets.GetNet(net);
  const CNet* zero = nets.GetNet(0);
  if (!n || !zero) return choices;
  // Pen 0 of net 0 is skipped; a width is offered when it lies within the net's min and max, both
  // ends included.
  for (int p = 1; p < zero->GetPenCount(); ++p) {
    const int w = zero->GetPenWidth(p);
    if (w >= n->GetMinWidth() && w <= n->GetMaxWidth()) choices.push_back(FormatLengthField(ShownUnit(), w));
  }
  return choices;
}

int CNetlistTable::Compare(int col, const std::string& a, const std::string& b) {
  // Nr and every column from Pads to MinSpace (to-do, vias, segments and the widths) compare as
  // numbers; Name, RatsLines and Group compare as text.
  if (col == kColNr || (col >= kColPads && col <= kColMinSpace)) return CompareNumbers(a, b);
  // The group sorts as text, as its cell is one.
  return CompareTexts(a, b);
}

bool CNetlistTable::OnHeadingClick(GridModel& grid, int col) {
  if (col < 0 || col >= grid.GetNumberCols() || !m_sort.Click(col)) return false;
  grid.SortRows(col, m_sort.ascending, [col](const std::string& a, const std::string& b) { return Compare(col, a, b); });
  return true;
}

int CNetlistTable::NetOfRow(const GridModel& grid, int row) const {
  const int net = grid.GetRowKey(row);
  const CNet* n = m_pDoc->GetNetList().GetNet(net);
  // A row is stale when its index is past the names read, or when the net at that index now has a
  // different name, for instance after a deletion shifted the list.
  if (!n || net >= static_cast<int>(m_names.size()) || n->GetName() != m_names[static_cast<size_t>(net)]) return -1;
  return net;
}

void CNetlistTable::ShowNet(GridModel& grid, int row, int net, std::initializer_list<int> cols) const {
  for (int col : cols) grid.SetCell(col, row, CellText(col, net));
}

CNetlistTable::Result CNetlistTable::OnClick(GridModel& grid, int col, int row) {
  // Refused unless the edit state is 1, the row is valid and the column is not CurrentWidth.
  if (m_pDoc->GetEditState() != 1 || row < 0 || col == kColCurrentWidth) return Result::kRefused;
  const int net = NetOfRow(grid, row);
  if (net < 0) {
    Rebuild(grid);
    return Result::kRebuilt;
  }
  m_pDoc->GetNetList().SetCurNet(net);
  if (m_onRedraw) m_onRedraw();
  return Result::kApplied;
}

void CNetlistTable::SetMinWidth(CNet& net, int width) {
  net.SetMinWidth(width);
  // Keeps min <= max: setting min 0.3 when max is 0.2 raises max to 0.3.
  if (net.GetMaxWidth() < width) net.SetMaxWidth(width);
}

void CNetlistTable::SetMaxWidth(CNet& net, int width) {
  net.SetMaxWidth(width);
  if (net.GetMinWidth() > width) net.SetMinWidth(width);
}

// Each change from the table is one undo step of its own.
CNetlistTable::Result CNetlistTable::ApplyEdit(GridModel& grid, int col, int row, const std::string& text) {
  Result result = Result::kRefused;
  // A change made elsewhere while a cell was typed into is still to be shown.
  const bool current = UndoPlace() == m_undoPlaceShown;
  // The lambda writes result by reference, so the step's outcome survives the undo wrapper.
  m_pDoc->RunAsUndoStep([&] { result = ApplyEditStep(grid, col, row, text); });
  if (current) m_undoPlaceShown = UndoPlace();  // the table shows its own change already
  return result;
}

CNetlistTable::Result CNetlistTable::ChooseWidth(GridModel& grid, int row, const std::string& text) {
  Result result = Result::kRefused;
  // A change made elsewhere while a cell was typed into is still to be shown.
  const bool current = UndoPlace() == m_undoPlaceShown;
  m_pDoc->RunAsUndoStep([&] { result = ChooseWidthStep(grid, row, text); });
  if (current) m_undoPlaceShown = UndoPlace();  // the table shows its own change already
  return result;
}

int CNetlistTable::FindAndReplace(GridModel& grid, int col, const std::string& find, const std::string& replace,
                                  bool* rebuilt) {
  int changed = 0;
  // A change made elsewhere while a cell was typed into is still to be shown.
  const bool current = UndoPlace() == m_undoPlaceShown;
  m_pDoc->RunAsUndoStep([&] { changed = FindAndReplaceStep(grid, col, find, replace, rebuilt); });
  if (current) m_undoPlaceShown = UndoPlace();  // the table shows its own change already
  return changed;
}

CNetlistTable::Result CNetlistTable::ApplyEditStep(GridModel& grid, int col, int row, const std::string& text) {
  const int net = NetOfRow(grid, row);
  if (net < 0) {
    Rebuild(grid);
    return Result::kRebuilt;
  }
  CNet& n = *m_pDoc->GetNetList().GetNet(net);
  const int unit = ShownUnit();
  Result result = Result::kRefused;
  switch (col) {
    case kColName: {
      // The name is upper-cased before the duplicate check, and the check skips the net itself, so
      // retyping the same name in another case is accepted.
      const std::string name = MakeUpper1252(text);
      const CNetArray& nets = m_pDoc->GetNetList();
      bool taken = false;
      for (int i = 0; i < nets.GetSize() && !taken; ++i) taken = i != net && nets.GetNetName(i) == name;
      if (taken) {
        Shell::Get().MessageBox(LoadResString(345), LoadResString(kIdsAppTitle), MB_OK);
      } else {
        n.SetName(name);
        // m_names is updated so NetOfRow keeps accepting this row under its new name.
        m_names[static_cast<size_t>(net)] = name;
        m_pDoc->UpdateLayerCombo();
        m_pDoc->UpdateNetCombo();
        result = Result::kApplied;
      }
      // The cell is rewritten either way, so a refused name shows the net's current name again.
      ShowNet(grid, row, net, {kColName});
      break;
    }
    case kColMinWidth: {
      const int v = ReadRule(grid.GetHeading(col), unit, text, kMaxWidthRule);
      if (v > 0) {
        SetMinWidth(n, v);
        // Only pen 1 is raised to the new minimum; pen 0 and any later pens are left as they are.
        if (n.GetPenCount() > 1 && n.GetPenWidth(1) < v) n.SetPenWidth(1, v);
        result = Result::kApplied;
      }
      // The current width and max cells are refreshed too, since pen 1 and the max may have moved
      // with the min.
      ShowNet(grid, row, net, {kColCurrentWidth, kColMinWidth, kColMaxWidth});
      break;
    }
    case kColMaxWidth: {
      const int v = ReadRule(grid.GetHeading(col), unit, text, kMaxWidthRule);
      if (v > 0) {
        SetMaxWidth(n, v);
        if (n.GetPenCount() > 1 && n.GetPenWidth(1) > v) n.SetPenWidth(1, v);
        result = Result::kApplied;
      }
      ShowNet(grid, row, net, {kColCurrentWidth, kColMinWidth, kColMaxWidth});
      break;
    }
    case kColMinSpace: {
      const int v = ReadRule(grid.GetHeading(col), unit, text, kMaxSpaceRule);
      if (v > 0) {
        n.SetMinSpace(v);
        result = Result::kApplied;
      }
      ShowNet(grid, row, net, {kColMinSpace});
      break;
    }
    case kColRatsLines:
      // Whatever was typed, the ratsnest is shown or hidden in turn.
      n.SetFlag(CNet::kFlagRatsnestHidden, !n.TestFlag(CNet::kFlagRatsnestHidden));
      grid.SetCell(col, row, YesNoText(!n.TestFlag(CNet::kFlagRatsnestHidden)));
      // The ratsnest is rebuilt after the flag flips, and the board is redrawn so the change
      // shows.
      n.BuildRatsnest(m_pDoc);
      if (m_onRedraw) m_onRedraw();
      result = Result::kApplied;
      break;
    case kColGroup: {
      FieldReader fields(unit);
      // The group is a plain count from 0 to 255; the unit plays no part in it.
      const int g = fields.Count(grid.GetHeading(col), text, 0, 255);
      if (fields.Report(LoadResString(kIdsAppTitle))) {
        n.SetGroup(g);
        result = Result::kApplied;
      }
      ShowNet(grid, row, net, {kColGroup});
      break;
    }
    default:
      return Result::kRefused;
  }
  // The design is marked modified only when a value was applied.
  if (result == Result::kApplied) m_pDoc->SetModified();
  return result;
}

CNetlistTable::Result CNetlistTable::ChooseWidthStep(GridModel& grid, int row, const std::string& text) {
  const int net = NetOfRow(grid, row);
  if (net < 0) {
    Rebuild(grid);
    return Result::kRebuilt;
  }
  CNet& n = *m_pDoc->GetNetList().GetNet(net);
  // A width typed rather than chosen is read as the rule columns read theirs.
  const int width = ReadRule(grid.GetHeading(kColCurrentWidth), ShownUnit(), text, kMaxWidthRule);
  // An existing pen of that width is preferred; otherwise one is added, and a result of pen 0 or
  // less is refused.
  int pen = width > 0 ? n.FindPen(width) : -1;
  if (pen < 0 && width > 0) pen = n.FindOrAddPen(width);
  Result result = Result::kRefused;
  if (pen > 0) {
    n.SetCurPen(pen);
    m_pDoc->SetModified();
    result = Result::kApplied;
  }
  ShowNet(grid, row, net, {kColCurrentWidth});
  return result;
}

bool CNetlistTable::ReadFindReplace(int col, const std::string& find, const std::string& replace, int* found,
                                    int* value) const {
  FieldReader fields(ShownUnit());
  // The find text only has to be some length; only the replacement is bounded.
  const int f = fields.Length("Find", find, INT32_MIN, INT32_MAX);
  // MinSpace uses the space bound; the three width columns use the width bound.
  const int v = fields.Length("Replace with", replace, kMinRule, col == kColMinSpace ? kMaxReplaceSpace : kMaxReplaceWidth);
  if (!fields.Report(LoadResString(kIdsAppTitle))) return false;
  if (found) *found = f;
  if (value) *value = v;
  return true;
}

int CNetlistTable::FindAndReplaceStep(GridModel& grid, int col, const std::string& find, const std::string& replace,
                                      bool* rebuilt) {
  if (rebuilt) *rebuilt = false;
  if (!HasFindReplace(col)) return 0;
  const int unit = ShownUnit();
  int found = 0, v = 0;
  if (!ReadFindReplace(col, find, replace, &found, &v)) return 0;
  // The match is by formatted text, so a typed "0.25" and "0.250" both find cells that format to
  // the same text in the shown unit.
  const std::string search = FormatLengthField(unit, found);
  std::vector<int> rows;
  // All matching rows are checked before any net changes, so one stale row aborts the replace with
  // nothing modified.
  for (int r = 0; r < grid.GetNumberRows(); ++r) {
    if (grid.GetCell(col, r) != search) continue;
    // One stale row and nothing is replaced: the user sees the table as it now is.
    if (NetOfRow(grid, r) < 0) {
      Rebuild(grid);
      if (rebuilt) *rebuilt = true;
      return 0;
    }
    rows.push_back(r);
  }
  int changed = 0;
  for (int r : rows) {
    const int net = grid.GetRowKey(r);
    CNet& n = *m_pDoc->GetNetList().GetNet(net);
    // Comparing before and after counts only nets whose values really changed; a net already at
    // the replacement value is not counted.
    const std::vector<int> before{n.GetCurPen(), n.GetPenCount(), n.GetMinWidth(), n.GetMaxWidth(), n.GetMinSpace()};
    switch (col) {
      case kColCurrentWidth: n.SetCurPenWidth(v); break;
      case kColMinWidth: SetMinWidth(n, v); break;
      case kColMaxWidth: SetMaxWidth(n, v); break;
      default: n.SetMinSpace(v); break;
    }
    // All four columns are rewritten, because the min and max setters can move each other and the
    // current pen.
    ShowNet(grid, r, net, {kColCurrentWidth, kColMinWidth, kColMaxWidth, kColMinSpace});
    const std::vector<int> after{n.GetCurPen(), n.GetPenCount(), n.GetMinWidth(), n.GetMaxWidth(), n.GetMinSpace()};
    if (before != after) ++changed;
  }
  // No modified flag is set when every matching net already held the value.
  if (changed > 0) m_pDoc->SetModified();
  return changed;
}
