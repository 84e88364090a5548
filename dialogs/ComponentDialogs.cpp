/*
 * Four component dialogs that edit the design's component array. Component Properties loads one
 * component's texts, placement, locks and flags into fields. On OK it writes them back in one undo
 * step, moving or turning the part only for fields the user changed, and offers a swap when the
 * new reference is taken. Set Position keeps an absolute point and an offset from a chosen
 * reference point (cursor, outline centre or a pin) in step as either is typed; Apply then moves
 * the component by the offset. Center All Text recentres chosen texts of every component. Move
 * Circular places an ordered list of references at even angles around a circle.
 */
#include "dialogs/ComponentDialogs.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "dialogs/PadArrays.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"


namespace {

// The caption is always the application title. The return value is the button pressed, which
// callers compare with IDNO.
int Ask(const std::string& text, unsigned style) {
  return Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), style);
}

// Only spaces and tabs are stripped, from both ends. "  R1\t" gives "R1", and a blank text gives
// an empty one.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Thousandths of a degree from degrees, truncated; outside the int range gives 0 (SetRotation
// normalises the rest).
int Millidegrees(double degrees) {
  // Conversion truncates toward zero: 12.5 gives 12500, and -0.0004 gives 0. The 2e9 bound keeps
  // the cast inside the int range, so 3e6 degrees, infinity or NaN all give 0.
  const double v = degrees * 1000.0;
  if (!std::isfinite(v) || std::fabs(v) > 2.0e9) return 0;
  return static_cast<int>(v);
}

}  // namespace

// ---------------- Component Properties ----------------

const CComponentPropertiesDlg::LockBox CComponentPropertiesDlg::kLocks[13] = {
    {CComponent::kLockSelect, "Select"},
    {CComponent::kLockDelete, "Delete"},
    {CComponent::kLockMove, "Move"},
    {CComponent::kLockRotate, "Rotate"},
    {CComponent::kLockMirror, "Mirror"},
    {CComponent::kLockMoveText, "Move Text"},
    {CComponent::kLockReplaceShape, "Replace Shape"},
    {CComponent::kLockPads, "Shape"},
    {CComponent::kLockGroup, "Group"},
    {CComponent::kLockCluster, "Cluster"},
    {CComponent::kLockReference, "Reference"},
    {CComponent::kLockType, "Type"},
    {CComponent::kLockPartFields, "Partfields"},
};

// These flags are only shown. OnOK writes none of them back.
const CComponentPropertiesDlg::LockBox CComponentPropertiesDlg::kInfo[4] = {
    {CComponent::kFlagFromNetlist, "From Netlist"},
    {CComponent::kFlagFromPlace, "From Place Component"},
    {CComponent::kFlagFromTemplate, "From Template"},
    {CComponent::kFlagShapeModified, "Shape Modified"},
};

// A missing component leaves every field as it was. Positions are shown relative to the grid
// origin, subtracted in 64 bits and clamped so a far point cannot overflow. Rotation is shown in
// degrees, so 45500 thousandths reads "45.500".
void CComponentPropertiesDlg::OnInitDialog() {
  CComponentArray& comps = m_pDoc->GetComponentArray();
  const CComponent* c = comps.GetComponent(m_nComp);
  if (!c) return;
  const int unit = m_pDoc->GetDisplayUnit();
  const CPoint origin = m_pDoc->GetGridOrigin();
  m_strReference = c->GetReference();
  m_strType = comps.GetType(m_nComp);
  m_strShape = comps.GetShapeName(m_nComp);
  const CPoint pos = comps.GetPos(m_nComp);
  m_strPosX = FormatLengthField(unit, ClampToInt32(static_cast<int64_t>(pos.x) - origin.x));
  m_strPosY = FormatLengthField(unit, ClampToInt32(static_cast<int64_t>(pos.y) - origin.y));
  m_strRotation = StrFormat("%3.3f", comps.GetRotation(m_nComp) / 1000.0);
  // These copies let OnOK tell a field the user edited from one that still shows its loaded text.
  m_strInitPosX = m_strPosX;
  m_strInitPosY = m_strPosY;
  m_strInitRotation = m_strRotation;
  m_bMirrored = comps.IsMirrored(m_nComp);
  m_strGroup = std::to_string(comps.GetGroup(m_nComp));
  m_strCluster = std::to_string(comps.GetCluster(m_nComp));
  const uint32_t flags = c->GetFlags();
  // A lock box is checked when its bit is clear, so a checked box allows the action. OnOK inverts
  // it back.
  for (int i = 0; i < kLockCount; ++i) m_bLockBox[i] = (flags & kLocks[i].bit) == 0;
  for (int i = 0; i < 4; ++i) m_bInfo[i] = (flags & kInfo[i].bit) != 0;
  m_bOppositeText = (flags & CComponent::kFlagOppositeText) != 0;
  m_bOppositeSilk = (flags & CComponent::kFlagOppositeSilk) != 0;
}

bool CComponentPropertiesDlg::OnOK() {
  CComponentArray& comps = m_pDoc->GetComponentArray();
  CComponent* c = comps.GetComponent(m_nComp);
  if (!c) return false;
  // Group and cluster are checked before anything else. A bad one is named and OK returns false
  // with nothing changed.
  const std::optional<int32_t> group = ParseInt(m_strGroup);
  const std::optional<int32_t> cluster = ParseInt(m_strCluster);
  if (!group || !cluster) {
    const bool badGroup = !group;
    // When both are bad, only the group is named.
    Ask(std::string(badGroup ? "Group" : "Cluster") + ": \"" + (badGroup ? m_strGroup : m_strCluster) +
            "\" is not a whole number. Enter an integer.",
        MB_OK | MB_ICONWARNING);
    return false;
  }
  // Only a field the user changed is read (see below); it must place the component within the
  // coordinate range and turn it by at most a turn either way.
  FieldReader fields(m_pDoc->GetDisplayUnit());
  const CPoint origin = m_pDoc->GetGridOrigin();
  // The typed position is relative to the origin, so its bounds are shifted by the origin. With
  // origin.x = 1000, X may be typed from -range-1000 to range-1000, which keeps the absolute value
  // within ±range.
  constexpr int64_t range = pad_arrays::kCoordRange;
  const bool movedX = m_strPosX != m_strInitPosX, movedY = m_strPosY != m_strInitPosY;
  const auto lo = [&](int o) { return ClampToInt32(-range - o); };
  const auto hi = [&](int o) { return ClampToInt32(range - o); };
  // An unchanged field is not read at all, so it cannot fail; 0 is never used for it.
  const int typedX = movedX ? fields.Length("Position X", m_strPosX, lo(origin.x), hi(origin.x)) : 0;
  const int typedY = movedY ? fields.Length("Position Y", m_strPosY, lo(origin.y), hi(origin.y)) : 0;
  const bool turned = m_strRotation != m_strInitRotation;
  const double rotation = turned ? fields.Number("Rotation", m_strRotation, -360.0, 360.0, 3) : 0.0;
  if (!fields.Report("Component Properties")) return false;
  // The reference is uppercased (Windows-1252) and trimmed, then written back so the field shows
  // what will be stored.
  const std::string ref = Trim(MakeUpper1252(m_strReference));
  m_strReference = ref;
  int swapWith = -1;
  // Every other component already holding the reference asks the question. No cancels the whole OK
  // before any change. With several matches, the last one found is the one swapped.
  for (int i = 0; i < comps.GetSize(); ++i) {
    if (i == m_nComp || comps.GetReference(i) != ref) continue;
    if (Ask("This reference name exists. Do you like to Swap?", MB_YESNO | MB_ICONQUESTION) == IDNO) return false;
    swapWith = i;
  }
  // One step, and the design marked, only where the fields differ from the part as it was: boxes and fields
  // changed and changed back are no change.
  m_pDoc->RunAsUndoStep([&] {
    const std::string oldRef = c->GetReference();
    // The list of every component's reference is taken only once, on the first reference change
    // while the list is empty, so it keeps the names from before any change.
    if (ref != oldRef && m_pDoc->m_aOldRefs.empty()) {
      // The notice appears only when the netlist path is longer than one character.
      if (m_pDoc->m_strNetlistPath.size() > 1) {
        Ask("Referencename Changed!\n\n We create a WAS-IS.SWP file for Back Annotating in OrCAD Capture!", MB_OK);
      }
      for (int i = 0; i < comps.GetSize(); ++i) m_pDoc->m_aOldRefs.push_back(comps.GetReference(i));
    }
    // The other component takes this one's old reference before this one takes the new, so the two
    // exchange names.
    if (swapWith >= 0) comps.GetComponent(swapWith)->SetReference(oldRef);
    c->SetReference(ref);
    c->SetType(m_strType);

    // Only a field the user changed moves or turns the component: reading back its own text would
    // round the placement to the shown decimals. Texts and outline move with it.
    if (movedX || movedY) {
      const CPoint pos = comps.GetPos(m_nComp);
      // The typed offset is added back to the origin in 64 bits and clamped. An axis left
      // unchanged keeps the component's exact coordinate.
      const int x = movedX ? ClampToInt32(int64_t{typedX} + origin.x) : pos.x;
      const int y = movedY ? ClampToInt32(int64_t{typedY} + origin.y) : pos.y;
      // A position typed here is taken whatever the move lock (the locks are set below).
      comps.SetFlags(m_nComp, CComponent::kLockMove, false);
      comps.MoveTo(m_nComp, x, y);
    }
    // The typed degrees become thousandths, so -90.25 gives -90250.
    if (turned) comps.SetRotation(m_nComp, Millidegrees(rotation));
    comps.SetMirror(m_nComp, m_bMirrored);
    for (const LockBox& lock : kLocks) {
      // The position within kLocks selects the matching box in m_bLockBox.
      const int i = static_cast<int>(&lock - kLocks);
      comps.SetFlags(m_nComp, lock.bit, !m_bLockBox[i]);
    }
    comps.SetFlags(m_nComp, CComponent::kFlagOppositeText, m_bOppositeText);
    comps.SetFlags(m_nComp, CComponent::kFlagOppositeSilk, m_bOppositeSilk);

    comps.SetCluster(m_nComp, *cluster);
    comps.SetGroup(m_nComp, *group);
    // The outline is updated after the move, turn and mirror, and pins are rebuilt so the nets see
    // the pins where they now lie.
    comps.UpdateRect(m_nComp);
    comps.RebuildNetPins();
  });
  return true;
}

// ---------------- Set Position ----------------

CCompSetPosDlg::CCompSetPosDlg(CKyraxDoc& doc) : m_pDoc(&doc) {}

// The dialog is available only when there is a current component and it is not locked against
// moving.
bool CCompSetPosDlg::CanRun(const CKyraxDoc& doc) {
  const CComponentArray& comps = const_cast<CKyraxDoc&>(doc).GetComponentArray();
  const CComponent* c = comps.GetComponent(comps.GetCurComp());
  return c && !c->TestFlag(CComponent::kLockMove);
}

// The current reference is appended to the fixed caption, for example "Set Components Position
// U3".
std::string CCompSetPosDlg::Caption() const {
  return StrFormat("%s %s", "Set Components Position", m_pDoc->GetComponentArray().GetReference(m_nComp).c_str());
}

// Pins are listed as "1" to "n", so index 0 means pin 1. Without pins, the pin choice is disabled
// and the centre is chosen instead.
void CCompSetPosDlg::OnInitDialog() {
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  m_nComp = comps.GetCurComp();
  m_nUnit = m_pDoc->GetDisplayUnit();
  m_pins.clear();
  const int n = comps.GetPadCount(m_nComp);
  for (int p = 1; p <= n; ++p) m_pins.push_back(StrFormat("%d", p));
  m_nPin = 0;
  // A component without pins has no pin to stand on.
  m_bPinChoiceEnabled = n > 0;
  m_nChoice = n > 0 ? kPinNumber : kCenter;
  Show();
}

// Any choice other than mouse or centre uses the position of pad m_nPin.
CPoint CCompSetPosDlg::ReferencePoint() const {
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  switch (m_nChoice) {
    case kMousePosition:
      return m_pDoc->GetCursor();
    case kCenter:
      return comps.GetRectCenter(m_nComp);
    default:
      return comps.GetPadPos(m_nComp, m_nPin);
  }
}

void CCompSetPosDlg::ShowAxis(int axis) {
  // The stored values are clamped to the int range only for display.
  const int a = ClampToInt32(m_abs[axis]);
  const int r = ClampToInt32(m_rel[axis]);
  (axis == 0 ? m_strAbsX : m_strAbsY) = FormatLengthField(m_nUnit, a);
  (axis == 0 ? m_strRelX : m_strRelY) = FormatLengthField(m_nUnit, r);
}

// Each new reference point resets the offset to zero, with the absolute point set on the reference
// itself.
void CCompSetPosDlg::Show() {
  const CPoint ref = ReferencePoint();
  m_abs[0] = ref.x;
  m_abs[1] = ref.y;
  m_rel[0] = m_rel[1] = 0;
  ShowAxis(0);
  ShowAxis(1);
}

void CCompSetPosDlg::OnChoice(int choice) {
  // The pin choice is ignored when the component has no pins.
  if (choice == kPinNumber && !m_bPinChoiceEnabled) return;
  m_nChoice = choice;
  Show();
}

void CCompSetPosDlg::OnPinChosen(int index) {
  // An index outside the pin list is ignored. A valid one also switches the choice to the pin.
  if (!m_bPinChoiceEnabled || index < 0 || index >= static_cast<int>(m_pins.size())) return;
  m_nPin = index;
  m_nChoice = kPinNumber;
  Show();
}

// A text that is no length stays in its field as typed, for OK to name it; the other fields keep
// what they showed.
void CCompSetPosDlg::OnAbsolute(int axis, const std::string& text) {
  const std::optional<int> now = TryParseLength(m_nUnit, text);
  if (!now) {
    (axis == 0 ? m_strAbsX : m_strAbsY) = text;
    return;
  }
  // The offset grows by the change in the absolute value. With abs 1000 and rel 0, typing 1500
  // gives rel 500; typing 1200 next gives rel 200.
  m_rel[axis] += *now - m_abs[axis];
  m_abs[axis] = *now;
  ShowAxis(axis);
}

void CCompSetPosDlg::OnRelative(int axis, const std::string& text) {
  const std::optional<int> rel = TryParseLength(m_nUnit, text);
  if (!rel) {
    (axis == 0 ? m_strRelX : m_strRelY) = text;
    return;
  }
  // The absolute value is the reference point plus the typed offset: with ref.x 1000, an offset of
  // 250 gives abs 1250.
  const CPoint ref = ReferencePoint();
  m_rel[axis] = *rel;
  m_abs[axis] = (axis == 0 ? ref.x : ref.y) + m_rel[axis];
  ShowAxis(axis);
}

bool CCompSetPosDlg::OnOK() const {
  constexpr int range = static_cast<int>(pad_arrays::kCoordRange);
  FieldReader fields(m_nUnit);
  // The texts as the fields hold them: a shown length reads back as itself.
  fields.Length("X Absolute", m_strAbsX, -range, range);
  fields.Length("Y Absolute", m_strAbsY, -range, range);
  fields.Length("X Relative", m_strRelX, INT32_MIN, INT32_MAX);
  fields.Length("Y Relative", m_strRelY, INT32_MIN, INT32_MAX);
  fields.CheckLength("X Absolute", m_abs[0], -range, range);
  fields.CheckLength("Y Absolute", m_abs[1], -range, range);
  return fields.Report("Edit Component Set Position");
}

bool CCompSetPosDlg::Apply() {
  const int dx = ClampToInt32(m_rel[0]);
  const int dy = ClampToInt32(m_rel[1]);
  // A zero offset moves nothing and saves no undo step.
  if (dx == 0 && dy == 0) return false;
  m_pDoc->SaveUndo();
  CComponentArray& comps = m_pDoc->GetComponentArray();
  // The component, and its tracks at its pins when that option is on, are selected. The whole
  // selection is moved by the offset and then deselected.
  comps.Select(m_nComp, true);
  if (m_pDoc->m_bTracksOfComps) m_pDoc->GetNetList().SelectAtCompPins(m_nComp, true);
  m_pDoc->MoveSelection(dx, dy);
  m_pDoc->SelectAll(false);
  comps.RebuildNetPins();
  return true;
}

// ---------------- Center All Text ----------------

void CCompCenterTextDlg::Apply(CKyraxDoc& doc) const {
  // The undo is saved even when no box is checked. 0, 1 and 2 go with the reference, type and
  // shape boxes.
  doc.SaveUndo();
  CComponentArray& comps = doc.GetComponentArray();
  if (m_bReference) comps.CenterTextAll(0);
  if (m_bType) comps.CenterTextAll(1);
  if (m_bShape) comps.CenterTextAll(2);
}

// ---------------- Move Array Circular ----------------

void CCompMoveCircularDlg::OnInitDialog() {
  const int unit = m_pDoc->GetDisplayUnit();
  const CPoint cursor = m_pDoc->GetCursor();
  // The centre starts at the cursor and the radius at 0.5 inch.
  m_strCenterX = FormatLengthField(unit, cursor.x);
  m_strCenterY = FormatLengthField(unit, cursor.y);
  m_strBegin = "0.0000";
  m_strEnd = "360.0";
  m_strTotal = "360.0";
  m_strFirst = StrFormat("%6.3f", 0.0);
  m_strPerComp = StrFormat("%6.3f", 0.0);
  m_strRadius = FormatLengthField(unit, InchToUnits(0.5));
  // The circle list survives from earlier use. Available gets every reference not already in it,
  // in component order.
  m_available.clear();
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  for (int i = 0; i < comps.GetSize(); ++i) {
    const std::string ref = comps.GetReference(i);
    if (std::find(m_inCircle.begin(), m_inCircle.end(), ref) == m_inCircle.end()) m_available.push_back(ref);
  }
}

namespace {

void MoveItems(std::vector<std::string>& from, std::vector<std::string>& to, std::vector<int> selected) {
  // Selected indexes are sorted and deduplicated first, so one pass over the list can match them
  // in order. Indexes past the end are ignored. From [A,B,C,D] with {2,0,2}, A then C are appended
  // to the target and [B,D] remain.
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::vector<std::string> kept;
  size_t k = 0;
  for (size_t i = 0; i < from.size(); ++i) {
    if (k < selected.size() && selected[k] == static_cast<int>(i)) {
      to.push_back(from[i]);
      ++k;
    } else {
      kept.push_back(from[i]);
    }
  }
  from = std::move(kept);
}

}  // namespace

void CCompMoveCircularDlg::MoveToCircle(const std::vector<int>& selected) {
  MoveItems(m_available, m_inCircle, selected);
  // The per-component angle depends on the count, so it is recomputed after each move.
  Recompute(false);
}

void CCompMoveCircularDlg::MoveToAvailable(const std::vector<int>& selected) {
  MoveItems(m_inCircle, m_available, selected);
  Recompute(false);
}

int CCompMoveCircularDlg::Up(int current) {
  // The first item, or an index out of range, stays put. The returned index lets the selection
  // follow the item.
  if (current <= 0 || current >= static_cast<int>(m_inCircle.size())) return current;
  std::swap(m_inCircle[static_cast<size_t>(current)], m_inCircle[static_cast<size_t>(current - 1)]);
  return current - 1;
}

int CCompMoveCircularDlg::Down(int current) {
  if (current < 0 || current + 1 >= static_cast<int>(m_inCircle.size())) return current;
  std::swap(m_inCircle[static_cast<size_t>(current)], m_inCircle[static_cast<size_t>(current + 1)]);
  return current + 1;
}

void CCompMoveCircularDlg::Recompute(bool totalHasFocus) {
  // An empty circle leaves every angle text unchanged.
  if (m_inCircle.empty()) return;
  const double begin = AtoF(m_strBegin);
  const double end = AtoF(m_strEnd);
  // With begin 0, end 360 and 4 parts, the result is "90.000". The total is left alone while its
  // field has focus, since the user is typing it.
  m_strPerComp = StrFormat("%2.3f", (end - begin) / static_cast<double>(m_inCircle.size()));
  if (!totalHasFocus) m_strTotal = StrFormat("%2.3f", end - begin);
}

void CCompMoveCircularDlg::OnTotalChanged() {
  // While the total is no number, End keeps its value: half-typed text must not move it.
  const std::optional<double> typed = ParseDouble(m_strTotal);
  if (!typed) return;
  const double total = *typed;
  // End becomes begin plus total, so begin 10 with total 90 gives "100.000".
  m_strEnd = StrFormat("%2.3f", AtoF(m_strBegin) + total);
  if (!m_inCircle.empty()) m_strPerComp = StrFormat("%2.3f", total / static_cast<double>(m_inCircle.size()));
}

bool CCompMoveCircularDlg::OnOK() {
  // The circle lies within the coordinate range; the angles start within a turn either way and
  // the end within a turn of that.
  FieldReader fields(m_pDoc->GetDisplayUnit());
  constexpr int range = static_cast<int>(pad_arrays::kCoordRange);
  const double end = fields.Number("Angle end", m_strEnd, -720.0, 720.0, 3);
  const double begin = fields.Number("Angle begin", m_strBegin, -360.0, 360.0, 3);
  const double first = fields.Number("Angle First Comp", m_strFirst, -360.0, 360.0, 3);
  // The total is read only for checking; positions use begin and end.
  fields.Number("Angle total", m_strTotal, -1080.0, 1080.0, 3);
  const double perComp = fields.Number("Angle per Comp", m_strPerComp, -1080.0, 1080.0, 3);
  const int64_t cx = fields.Length("Center X", m_strCenterX, -range, range);
  const int64_t cy = fields.Length("Center Y", m_strCenterY, -range, range);
  const int r = fields.Length("Radius", m_strRadius, 0, kMaxBoardSide, true);
  if (!fields.Report("Move component array circular")) return false;
  const size_t n = m_inCircle.size();
  // An empty circle accepts OK without changing anything.
  if (n == 0) return true;
  // One step, and the design marked, only where a part lands elsewhere or turns.
  m_pDoc->RunAsUndoStep([&] {
    // The angle of part k is begin + k*step, so the end angle itself is never used. For 0 to 360
    // with 4 parts, this gives 0, 90, 180 and 270. Rotation starts at the first-component angle
    // and adds perComp for each part, independently of step.
    const double step = (end - begin) / static_cast<double>(n);
    double a = begin;
    double rot = first;
    CComponentArray& comps = m_pDoc->GetComponentArray();
    for (const std::string& ref : m_inCircle) {
      // A reference no longer found is skipped, but the angles still advance, so the remaining
      // parts keep their places.
      const int i = comps.FindRef(ref);
      if (i >= 0) {
        // The point (r, 0) is turned by the angle and shifted by the centre, with the sum taken in
        // 64 bits before clamping.
        const CPoint p = RotatePoint(r, 0, Millidegrees(a));
        comps.MoveTo(i, ClampToInt32(p.x + cx), ClampToInt32(p.y + cy));
        const CComponent* c = comps.GetComponent(i);
        // A rotate-locked part is still moved, but keeps its rotation.
        if (!c->TestFlag(CComponent::kLockRotate)) comps.SetRotation(i, Millidegrees(rot));
      }
      rot += perComp;
      a += step;
    }
    // The turned pins take their new places in the nets.
    comps.RebuildNetPins();
  });
  return true;
}
