/*
 * Owns the padstack table as heap-held CPadStack objects and answers index-based queries, giving a
 * null pad, 0 or an empty text for an index outside the table. The defaults of the three usages
 * are 10-bit fields at shifts 0, 10 and 20 of one int32. Reading a default rewrites a field that
 * points past the table, and loading, saving and removal re-clamp all three. AddPadStack,
 * FindOrAddPadStack, AppendCopy and InsertAt consult CheckPinIndex before growing the table, and
 * the appended copies get a name unique in the table through FirstFreeName. Drawing scales a pad's
 * rect, builds a closed outline for the polygon kinds, turns it and moves it to the pin, while a
 * round pad becomes an ellipse.
 */
#include "model/PadStackArray.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/Geometry.h"
#include "core/Placement.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// The three usages that own a packed default; ClampDefaults and the load check both walk this
// list.
constexpr int kUsages[] = {CPadStack::kUsageGeneral, CPadStack::kUsageShape, CPadStack::kUsageVia};

// Indexed by kind value 0..PAD_LINE, so the order must match the kind constants; PadKindName and
// PadKindFromName both rely on it.
const char* const kKindNames[] = {"Undefined", "Round",  "Oval",      "Square", "Rectangle",
                                  "Octagon",   "Octagon(w)", "Connector", "Device", "Line"};

// Returns the button the user pressed; CleanPads compares it with IDYES.
int Message(const std::string& text, unsigned style) {
  return Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), style);
}

// Suffix k of a copy's name: A, B, ... on through the character codes; past the last code a
// number, so a name can always be found.
std::string SuffixLetter(int k) {
  // Example: k 0 gives "A" and k 1 gives "B"; at k 191 the code 'A' + 191 passes 0xFF, so the
  // suffix becomes the digits "191".
  const int code = 'A' + k;
  if (code <= 0xFF) return std::string(1, static_cast<char>(code));
  return std::to_string(k);
}

// Drawing works on the rect divided by the zoom divisor and the sum of the two rotations.
struct ScaledPad {
  int kind;
  // The pad rect with every coordinate divided by the divisor, before any turn or move.
  CRect rect;
  // The pad's own angle plus the caller's rotation, reduced modulo 360000.
  int angle;
};

ScaledPad Scale(const CPad& pad, const CRect& rect, int rotation, int divisor) {
  const int d = std::max(divisor, 1);  // a zero divisor would trap
  // The sum is taken in 64 bits so two large angles cannot overflow before the modulo. The
  // remainder keeps the sign of the sum, so a negative total stays negative. Example: 270000 +
  // 180000 = 450000 becomes 90000.
  const int angle = static_cast<int>((static_cast<int64_t>(rotation) + pad.GetAngle()) % 360000);
  // Integer division truncates toward zero: with divisor 2, a left of -5 becomes -2 and a right of
  // 5 becomes 2.
  return {pad.GetShapeKind(), CRect(rect.left / d, rect.top / d, rect.right / d, rect.bottom / d), angle};
}

// The outline of the polygon kinds before turning; empty for kinds that are not polygons.
std::vector<CPoint> Outline(const ScaledPad& p) {
  // Every outline returned is closed (its last point repeats the first) and lies about the origin
  // of the scaled rect, not yet turned or placed.
  const CRect& r = p.rect;
  switch (p.kind) {
    case PAD_SQUARE:
    case PAD_RECTANGLE:
      // Square and rectangle share one path because the rect already carries both side lengths.
      return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    case PAD_OCTAGON:
    case PAD_OCTAGON_W: {
      // The corner cut is a quarter of the shorter side; the differences are taken in 64 bits.
      // Example: a 400 by 200 rect gives c = 50, so each corner is cut back 50 along both edges.
      const int64_t c = std::min(static_cast<int64_t>(r.right) - r.left, static_cast<int64_t>(r.bottom) - r.top) / 4;
      // Sums kept in range: a rect from a file may be anything.
      const auto at = [](int64_t x, int64_t y) { return CPoint(ClampToInt32(x), ClampToInt32(y)); };
      const int64_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
      // The eight corners of the cut rect, clockwise from the top edge, plus the first again to
      // close.
      return {at(l + c, t),  at(rt - c, t), at(rt, t + c), at(rt, b - c), at(rt - c, b),
              at(l + c, b),  at(l, b - c),  at(l, t + c),  at(l + c, t)};
    }
    case PAD_OVAL: {
      // A stadium: two half circles of the smaller side joined by straight sides.
      constexpr int kSteps = 8;
      const double w = static_cast<double>(r.right) - r.left;
      const double h = static_cast<double>(r.bottom) - r.top;
      const double cx = (static_cast<double>(r.left) + r.right) / 2;
      const double cy = (static_cast<double>(r.top) + r.bottom) / 2;
      // Both end arcs have half the shorter side as radius; with w equal to h the shape is a
      // circle.
      const double rad = std::min(w, h) / 2;
      const bool wide = w >= h;
      // How far each arc centre lies from the middle. Example: w 300, h 100 gives rad 50 and dx
      // 100, so the centres sit at cx - 100 and cx + 100 and the straight sides are 200 long.
      const double dx = wide ? w / 2 - rad : 0;
      const double dy = wide ? 0 : h / 2 - rad;
      std::vector<CPoint> pts;
      // First half circle about the right (or lower) centre, then the other one.
      const double start = wide ? -90.0 : 0.0;
      for (int half = 0; half < 2; ++half) {
        const double ox = half == 0 ? cx + dx : cx - dx;
        const double oy = half == 0 ? cy + dy : cy - dy;
        // kSteps + 1 points per half give 18 points, and the closing point makes 19.
        for (int i = 0; i <= kSteps; ++i) {
          const double a = (start + 180.0 * half + 180.0 * i / kSteps) * DegToRad;
          pts.emplace_back(RoundToInt(ox + rad * std::cos(a)), RoundToInt(oy + rad * std::sin(a)));
        }
      }
      pts.push_back(pts.front());
      return pts;
    }
    default:
      return {};
  }
}

// Turns p about the origin by angle and moves it to (x, y). The mirror flag is off because DrawPad
// has already flipped the rect.
CPoint Place(CPoint p, int angle, int x, int y) { return Placement{CPoint(x, y), angle, false}.Apply(p); }

// Shifts all four sides with 64-bit sums clamped to the int32 range.
CRect Moved(const CRect& r, int x, int y) {
  return CRect(ClampToInt32(static_cast<int64_t>(r.left) + x), ClampToInt32(static_cast<int64_t>(r.top) + y),
               ClampToInt32(static_cast<int64_t>(r.right) + x), ClampToInt32(static_cast<int64_t>(r.bottom) + y));
}

// A round pad's circle at (x, y): its shape needs no turn, but an off-centre one moves round the
// pin with the owner's turn as every other pad does.
CRect RoundPadRect(const ScaledPad& p, int x, int y) {
  const CPoint own = PadRectCentre(p.rect);
  // The pad's centre offset from the pin, turned by the combined angle.
  const CPoint turned = PadCentreOffset(p.rect, false, p.angle);
  // Moves the unturned circle so that its centre lands at the pin plus the turned offset: the move
  // is (x + turned - own).
  return Moved(p.rect, ClampToInt32(static_cast<int64_t>(x) + turned.x - own.x),
               ClampToInt32(static_cast<int64_t>(y) + turned.y - own.y));
}

}  // namespace

// Deep copy: each padstack is copied into a new object. Only the table and the packed defaults are
// taken from other; the other fields keep their default values.
CPadStackArray::CPadStackArray(const CPadStackArray& other) : m_packedDefaults(other.m_packedDefaults) {
  m_padStacks.reserve(other.m_padStacks.size());
  for (const auto& p : other.m_padStacks) m_padStacks.push_back(std::make_unique<CPadStack>(*p));
}

CPadStackArray& CPadStackArray::operator=(const CPadStackArray& other) {
  if (this != &other) {
    // The copy is built first, so a throwing CPadStack copy leaves *this unchanged; the move then
    // cannot fail.
    CPadStackArray copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void CPadStackArray::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    // Written on every store but skipped unread on load.
    ar.WriteInt32(kFileVersion);
    ar.WriteInt32(m_packedDefaults);
    ar.WriteObjectArray(m_padStacks);
    // These run after the write, so they change only the table in memory; a later store holds
    // their result.
    EnsureDummy();
    ClampDefaults();
    return;
  }
  // Read into temporaries: a broken table throws and leaves this one as it was.
  ar.ReadInt32();  // the version is not examined
  const int32_t packed = ar.ReadInt32();
  std::vector<std::unique_ptr<CPadStack>> padStacks;
  // Any throw here leaves m_padStacks and m_packedDefaults untouched, because nothing is assigned
  // before this point.
  ar.ReadObjectArray(padStacks, CPadStack::GetClass());
  m_padStacks = std::move(padStacks);
  m_packedDefaults = packed;
  m_reportedBadIndex = false;
  m_loadRepairs.clear();
  // Records whether the stored table lacked "Dummy", which EnsureDummy appends.
  m_addedDummyOnLoad = EnsureDummy();
  // A default past the table or stray high bits come only from a damaged file; harmless once clamped.
  bool repaired = (static_cast<uint32_t>(m_packedDefaults) >> 30) != 0;
  for (int usage : kUsages) {
    // Example: packed 0x00500401 gives general 1, shape 1 and via 5; in a table of 3 padstacks,
    // the via default 5 counts as a repair.
    const auto v = static_cast<int>((static_cast<uint32_t>(m_packedDefaults) >> DefaultShift(usage)) & 0x3FF);
    if (v > GetCount() - 1) repaired = true;
  }
  // Drops the stray high bits before ClampDefaults rewrites fields that point past the table.
  m_packedDefaults &= 0x3FFFFFFF;
  ClampDefaults();
  if (repaired) m_loadRepairs.emplace_back("A default padstack lay past the end of the padstack table; it was reset.");
}

void CPadStackArray::RemoveAll() {
  // Leaves the table without "Dummy"; SetDefaultPadStacks puts it back.
  m_padStacks.clear();
  m_packedDefaults = 0;
  m_reportedBadIndex = false;
}

void CPadStackArray::SetDefaultPadStacks() {
  RemoveAll();
  EnsureDummy();
  UpdateLayerMasks();
}

bool CPadStackArray::EnsureDummy() {
  // The name compare is exact, so "dummy" in lower case does not count.
  if (FindPadStack(kDummyName) >= 0) return false;
  // The marker is appended whatever the size: every serialized table holds it.
  const CRect rect = RectFromMm(-0.075, -0.075, 0.075, 0.075);
  // Pushed directly rather than through Append, so the table-full check is not made.
  m_padStacks.push_back(std::make_unique<CPadStack>(kDummyName, PAD_UNDEFINED, rect, 0, 0, CPadStack::kUsageShape, 0));
  return true;
}

bool CPadStackArray::CheckPinIndex(int index) const {
  // The index asked about is the one a new entry would get. Example: with 512 entries, the next
  // index 512 fails and the message is shown.
  if (index < kMaxPinPadStacks) return true;
  Message(StrFormat("The padstack table is full: pins can only refer to padstacks 0 to %d.", kMaxPinPadStacks - 1),
          MB_OK | MB_ICONERROR);
  return false;
}

int CPadStackArray::Append(std::unique_ptr<CPadStack> p) {
  // GetCount() before the push is the index the new padstack will take.
  if (!CheckPinIndex(GetCount())) return -1;
  m_padStacks.push_back(std::move(p));
  return GetCount() - 1;
}

int CPadStackArray::AddPadStack(const std::string& name, int kind, int left, int top, int right, int bottom, int hole,
                                int slot, int usage, int typeBits) {
  auto p = std::make_unique<CPadStack>(name, kind, left, top, right, bottom, hole, slot, usage, typeBits);
  // Masks are computed before the table check; if Append refuses, p is destroyed on return.
  p->UpdateLayerMasks();
  return Append(std::move(p));
}

int CPadStackArray::FindOrAddPadStack(const CPadStack& p) {
  // The first padstack of equal shape, whatever its name.
  const int a = FindEqualPadStack(p);
  if (a >= 0) {
    const std::string upper = MakeUpper1252(p.GetName());
    // The name may belong to any padstack in the table, not only the equal one. So an equal shape
    // at a, with p's name held elsewhere, still answers a.
    const bool known = std::any_of(m_padStacks.begin(), m_padStacks.end(),
                                   [&](const auto& q) { return MakeUpper1252(q->GetName()) == upper; });
    // An equal padstack above 511 answers -1 instead of falling through to append a copy.
    if (known) return CheckPinIndex(a) ? a : -1;
  }
  auto copy = std::make_unique<CPadStack>(p);
  copy->UpdateLayerMasks();
  const int s = Append(std::move(copy));
  // Two padstacks of one name would make name lookups pick the wrong one.
  if (s >= 0) MakeUniqueName(s, p.GetName());
  return s;
}

int CPadStackArray::AppendCopy(const CPadStack& p) {
  // Unlike FindOrAddPadStack, the layer masks are kept as copied and not recomputed.
  const int s = Append(std::make_unique<CPadStack>(p));
  if (s >= 0) MakeUniqueName(s, p.GetName());
  return s;
}

int CPadStackArray::InsertAt(int s, const CPadStack& p) {
  // s equal to the count appends at the end.
  if (s < 0 || s > GetCount()) return -1;
  if (!CheckPinIndex(GetCount())) return -1;
  // Padstacks from s onward move up by one index, and the packed defaults keep their old numbers.
  m_padStacks.insert(m_padStacks.begin() + s, std::make_unique<CPadStack>(p));
  return s;
}

void CPadStackArray::SetAt(int s, const CPadStack& p) {
  if (IsValidIndex(s)) m_padStacks[s] = std::make_unique<CPadStack>(p);
}

void CPadStackArray::RemoveAt(int s) {
  if (!IsValidIndex(s)) return;
  // A default above s keeps its number and so now names the padstack that followed the removed
  // one; ClampDefaults only pulls a field that points past the end back into range.
  m_padStacks.erase(m_padStacks.begin() + s);
  ClampDefaults();
}

namespace {

// The first of name, name__A, name__B ... that `taken` refuses; the same answer as walking the table from the
// start after every clash, without the walks.
template <typename Taken>
std::string FirstFreeName(const std::string& name, const Taken& taken) {
  std::string candidate = name;
  int letter = 0;
  while (taken(candidate)) {
    // The suffix starts at the first "__". A name that already contains "__" is cut there: if
    // "X__A" is taken, the next try is "X__B".
    const size_t cut = candidate.find("__");
    if (cut == std::string::npos) {
      // Example: "Via" taken gives "Via__A"; if that is taken too, the cut restores "Via" and the
      // next try is "Via__B".
      candidate += "__" + SuffixLetter(letter);
    } else {
      candidate.erase(cut);
      candidate += "__" + SuffixLetter(++letter);
    }
  }
  return candidate;
}

}  // namespace

std::string CPadStackArray::MakeUniqueName(int s, const std::string& name) {
  // Padstack s is left out, so its own current name is not a clash.
  std::unordered_set<std::string> others;
  for (int i = 0; i < GetCount(); ++i) {
    if (i != s) others.insert(m_padStacks[i]->GetName());
  }
  const std::string candidate = FirstFreeName(name, [&](const std::string& c) { return others.count(c) != 0; });
  // For an s outside the table, the name is still computed against every padstack but nothing is
  // renamed.
  if (IsValidIndex(s)) m_padStacks[s]->SetName(candidate);
  return candidate;
}

void CPadStackArray::MakeAllNamesUnique() {
  // One count of every name, kept as each padstack is renamed: a table read with thousands of
  // padstacks would otherwise gather every name again per padstack.
  std::unordered_map<std::string, int> uses;
  for (const auto& p : m_padStacks) ++uses[p->GetName()];
  for (auto& p : m_padStacks) {
    const std::string own = p->GetName();
    // Its own use is removed before the search, so a name held only once is kept.
    if (--uses[own] == 0) uses.erase(own);
    // Later padstacks still count. Example: two named "Pad" give uses {Pad: 2}. The first drops to
    // 1, finds "Pad" taken and becomes "Pad__A". The second drops "Pad" to 0, erases it and keeps
    // "Pad".
    const std::string name = FirstFreeName(own, [&](const std::string& c) { return uses.count(c) != 0; });
    p->SetName(name);
    // The chosen name now counts against the padstacks that follow.
    ++uses[name];
  }
}

void CPadStackArray::SetPadKind(int s, int l, int kind) {
  // An out-of-range padstack or slot is ignored without a message.
  if (IsValidIndex(s) && l >= 0 && l < CPadStack::kSlotCount) m_padStacks[s]->GetSlot(l).SetKind(kind);
}

void CPadStackArray::SetHole(int s, int hole, int ring) {
  if (IsValidIndex(s)) m_padStacks[s]->SetHole(hole, ring);
}

void CPadStackArray::SetGeneralPad(int s) {
  if (IsValidIndex(s)) m_padStacks[s]->SetGeneralPad();
}

void CPadStackArray::SetShapePad(int s) {
  if (IsValidIndex(s)) m_padStacks[s]->SetShapePad();
}

void CPadStackArray::SetVia(int s) {
  if (IsValidIndex(s)) m_padStacks[s]->SetVia();
}

void CPadStackArray::UpdateLayerMasks() {
  for (auto& p : m_padStacks) p->UpdateLayerMasks();
}

void CPadStackArray::UpdateLayerMasksOf(int s) {
  if (IsValidIndex(s)) m_padStacks[s]->UpdateLayerMasks();
}

void CPadStackArray::CleanPads() {
  for (auto& p : m_padStacks) {
    for (int l = 0; l < CPadStack::kSlotCount; ++l) {
      CPad& pad = p->GetSlot(l);
      // A shaped slot with zero width or zero height is emptied, whatever its kind.
      if (pad.HasShape() && (pad.GetWidth() == 0 || pad.GetHeight() == 0)) pad.Empty();
    }
  }
  for (auto& p : m_padStacks) {
    const std::string upper = MakeUpper1252(p->GetName());
    const int type = p->GetPadType();
    // Matched by type bits or by an upper-cased name prefix.
    const bool fiducialOrConn = type == CPadStack::kTypeFiducial || type == CPadStack::kTypeConn ||
                                upper.starts_with("FIDUCIAL") || upper.starts_with("CONN");
    // Only padstacks with no shape in the drill slot and a shape in slot 1 are examined further.
    if (p->GetSlot(CPadStack::kDrillSlot).HasShape() || !p->GetSlot(1).HasShape()) continue;
    // Slot 19 is the paste pad these questions are about.
    CPad& paste = p->GetSlot(19);
    if (!fiducialOrConn && !paste.HasShape()) {
      if (Message(p->GetName() + " : " + LoadResString(kIdsAddSptPad), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const CPad& top = p->GetSlot(1);
        // On yes, the paste pad copies slot 1's kind, rect and angle.
        paste.SetShape(top.GetShapeKind(), top.GetRect());
        paste.SetAngle(top.GetAngle());
      }
    } else if (fiducialOrConn && paste.HasShape()) {
      if (Message(p->GetName() + " : " + LoadResString(kIdsRemoveSptPad), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        paste.Empty();
      }
    }
  }
}

std::vector<int> CPadStackArray::CollectUnusedPadStacks(const std::vector<uint32_t>& usageCounts) const {
  // An index past the end of usageCounts is not unused, so padstacks without a count are kept.
  const auto unused = [&](int i) { return i < static_cast<int>(usageCounts.size()) && usageCounts[i] == 0; };
  // The first padstack named "Dummy" is kept even when it is unused.
  int keep = FindPadStack(kDummyName);
  if (keep < 0) {
    bool allUnused = true;
    for (int i = 0; i < GetCount() && allUnused; ++i) allUnused = unused(i);
    // Without "Dummy", padstack 0 is kept only when every padstack is unused. If some are in use,
    // the table keeps those. An empty table also sets keep 0 and returns nothing.
    if (allUnused) keep = 0;
  }
  std::vector<int> out;
  // Highest index first, so erasing the entries in list order does not shift the indexes still
  // waiting to be erased.
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i != keep && unused(i)) out.push_back(i);
  }
  return out;
}

int CPadStackArray::DefaultShift(int usage) {
  switch (usage) {
    // General bits 0-9, shape bits 10-19, via bits 20-29; bits 30-31 are unused.
    case CPadStack::kUsageGeneral: return 0;
    case CPadStack::kUsageShape: return 10;
    case CPadStack::kUsageVia: return 20;
    default: return -1;
  }
}

// Const with a mutable field, so GetDefaultPadStack can write back a repaired value.
void CPadStackArray::StoreDefault(int usage, int index) const {
  const int shift = DefaultShift(usage);
  if (shift < 0) return;
  const uint32_t field = 0x3FFu << shift;
  // The index is not masked; callers pass results of ClampDefault, which lie in 0..1023 and so fit
  // the field.
  const uint32_t packed = (static_cast<uint32_t>(m_packedDefaults) & ~field) | (static_cast<uint32_t>(index) << shift);
  m_packedDefaults = static_cast<int32_t>(packed);
}

int CPadStackArray::ClampDefault(int index) const {
  // Example: an empty table gives min(index, -1) = -1, raised to 0. A table of 2000 with index
  // 1500 gives 1500, then 1023 by the field limit.
  int v = std::min(index, GetCount() - 1);
  v = std::max(v, 0);
  return std::min(v, kMaxDefaultIndex);
}

int CPadStackArray::GetDefaultPadStack(int usage) const {
  const int shift = DefaultShift(usage);
  // An unknown usage answers padstack 0.
  if (shift < 0) return 0;
  int v = static_cast<int>((static_cast<uint32_t>(m_packedDefaults) >> shift) & 0x3FF);
  // A field past the table is repaired on read. Example: with 3 padstacks and 7 stored, 2 is
  // returned and written back. In an empty table every field reads as 0.
  if (v > GetCount() - 1) {
    v = ClampDefault(GetCount() - 1);
    StoreDefault(usage, v);
  }
  return v;
}

int CPadStackArray::SetDefaultPadStack(int usage, int index) {
  const int v = ClampDefault(index);
  StoreDefault(usage, v);
  return v;
}

void CPadStackArray::ClampDefaults() {
  // Reading repairs a field past the end; setting it again also applies the 1023 limit.
  for (int usage : kUsages) SetDefaultPadStack(usage, GetDefaultPadStack(usage));
}

int CPadStackArray::SelectPadStack(const std::string& name) {
  const int s = FindPadStack(name);
  if (s < 0) return -1;
  // Only the shape and general defaults change here; a via padstack that is not a shape pad
  // becomes the general default.
  SetDefaultPadStack(m_padStacks[s]->IsShapePad() ? CPadStack::kUsageShape : CPadStack::kUsageGeneral, s);
  return s;
}

int CPadStackArray::FindPadStack(const std::string& name) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_padStacks[i]->GetName() == name) return i;
  }
  return -1;
}

int CPadStackArray::FindEqualPadStack(const CPadStack& p) const {
  for (int i = 0; i < GetCount(); ++i) {
    // Only the first padstack of equal shape is reported.
    if (m_padStacks[i]->IsEqualShape(p)) return i;
  }
  return -1;
}

std::string CPadStackArray::GetPadStackName(int s) const {
  return IsValidIndex(s) ? m_padStacks[s]->GetName() : std::string();
}

bool CPadStackArray::GetPadStackInfoText(int mode, int s, std::string& text) const {
  switch (mode) {
    case 2:
      // No drill-slot pad answers false and leaves text unchanged.
      if (!GetPad(s, CPadStack::kDrillSlot)) return false;
      // The drill-slot width in millimetres, with two decimals.
      text = StrFormat("%1.2f", UnitsToMm(GetPadWidth(s, CPadStack::kDrillSlot)));
      return true;
    case 3:
      // An invalid s still answers true, with an empty text.
      text = GetPadStackName(s);
      return true;
    case 4:
      // Numbered from 1, so padstack 0 shows as "1".
      text = StrFormat("%1d", s + 1);
      return true;
    default:
      return false;
  }
}
bool CPadStackArray::IsGeneralPad(int s) const { return IsValidIndex(s) && m_padStacks[s]->IsGeneralPad(); }
bool CPadStackArray::IsShapePad(int s) const { return IsValidIndex(s) && m_padStacks[s]->IsShapePad(); }
bool CPadStackArray::IsVia(int s) const { return IsValidIndex(s) && m_padStacks[s]->IsVia(); }

int32_t CPadStackArray::GetLayerMask(int s, bool mirrored) const {
  if (!IsValidIndex(s)) return 0;
  return mirrored ? m_padStacks[s]->GetMirroredLayerMask() : m_padStacks[s]->GetLayerMask();
}

const CPad* CPadStackArray::GetPad(int s, int l) const {
  if (l < 0 || l >= CPadStack::kSlotCount || !IsValidIndex(s)) return nullptr;
  const CPad& pad = m_padStacks[s]->GetSlot(l);
  // A slot in range but without a shape also answers null.
  return pad.HasShape() ? &pad : nullptr;
}

CPad* CPadStackArray::GetPad(int s, int l) {
  // Sound because this is non-const, so the padstack reached through the const overload is itself
  // non-const.
  return const_cast<CPad*>(static_cast<const CPadStackArray*>(this)->GetPad(s, l));
}

CRect CPadStackArray::GetPadRect(int s, int l) const {
  if (l < 0 || l >= CPadStack::kSlotCount || !IsValidIndex(s)) return CRect();
  return m_padStacks[s]->GetSlot(l).GetRect();
}

const CPad& CPadStackArray::SlotOrEmpty(int s, int l) const {
  // The sizes of a slot outside the table are those of an empty slot: 0.
  static const CPad kNoPad = [] {
    CPad p;
    p.ClearShape();
    return p;
  }();
  return l >= 0 && l < CPadStack::kSlotCount && IsValidIndex(s) ? m_padStacks[s]->GetSlot(l) : kNoPad;
}

int CPadStackArray::GetPadWidth(int s, int l) const { return SlotOrEmpty(s, l).GetWidth(); }
int CPadStackArray::GetPadHeight(int s, int l) const { return SlotOrEmpty(s, l).GetHeight(); }
int CPadStackArray::GetPadOffsetX(int s, int l) const { return SlotOrEmpty(s, l).GetOffsetX(); }
int CPadStackArray::GetPadOffsetY(int s, int l) const { return SlotOrEmpty(s, l).GetOffsetY(); }

int CPadStackArray::GetPadKind(int s, int l) const {
  // A bad slot answers PAD_UNDEFINED without any message.
  if (l < 0 || l >= CPadStack::kSlotCount) return PAD_UNDEFINED;
  if (!IsValidIndex(s)) {
    // A reference past the table: no pad, and one message rather than one per repaint.
    if (!m_reportedBadIndex) {
      // The flag is set before the box is shown, and only RemoveAll and a load reset it.
      m_reportedBadIndex = true;
      Message("Pad Error in Lib", MB_OK);
    }
    return PAD_UNDEFINED;
  }
  return m_padStacks[s]->GetPadKind(l);
}

std::string CPadStackArray::GetPadKindName(int s, int l) const {
  if (l < 0 || l >= CPadStack::kSlotCount || !IsValidIndex(s)) return std::string();
  return PadKindName(m_padStacks[s]->GetPadKind(l));
}

std::string CPadStackArray::PadKindName(int kind) {
  // A kind outside 0..PAD_LINE answers an empty text.
  return kind >= 0 && kind <= PAD_LINE ? kKindNames[kind] : std::string();
}

int CPadStackArray::PadKindFromName(const std::string& text) {
  for (int k = 0; k <= PAD_LINE; ++k) {
    // The compare is exact and case-sensitive; no match answers -1.
    if (text == kKindNames[k]) return k;
  }
  return -1;
}

CRect CPadStackArray::RectFromMm(double left, double top, double right, double bottom) {
  return CRect(MmToUnits(left), MmToUnits(top), MmToUnits(right), MmToUnits(bottom));
}

void CPadStackArray::DrawPadRect(DrawContext& dc, const CPad& pad, CRect rect, int x, int y, int rotation,
                                 int divisor) const {
  const ScaledPad p = Scale(pad, rect, rotation, divisor);
  // A round pad needs no outline; only its centre offset follows the turn.
  if (p.kind == PAD_ROUND) {
    dc.Ellipse(RoundPadRect(p, x, y));
    return;
  }
  std::vector<CPoint> pts = Outline(p);
  // Kinds with no outline and not round draw nothing.
  if (pts.empty()) return;
  // Every point is turned by the combined angle and then moved to the pin.
  for (CPoint& q : pts) q = Place(q, p.angle, x, y);
  dc.Polygon(pts.data(), static_cast<int>(pts.size()));
}

void CPadStackArray::DrawPad(DrawContext& dc, int s, int l, const Placement& at, int divisor) const {
  const CPad* pad = GetPad(s, l);
  if (!pad) return;
  CRect r = pad->GetRect();
  // The flip mirrors x only: a rect from -10 to 30 becomes -30 to 10, and top and bottom stay as
  // they are. The pad's angle is not negated here.
  if (at.mirrored) {
    r = CRect(ClampToInt32(-static_cast<int64_t>(r.right)), r.top, ClampToInt32(-static_cast<int64_t>(r.left)),
              r.bottom);
  }
  DrawPadRect(dc, *pad, r, at.pos.x, at.pos.y, at.angle, divisor);
}

CRect CPadStackArray::GetDefaultPadBounds(int padUsage, int l, int x, int y, int rotation, int divisor) const {
  const int s = GetDefaultPadStack(padUsage);
  const CPad* pad = GetPad(s, l);
  // An empty slot falls back to the drill pad, so a hole alone still has a bounds rect.
  if (!pad) pad = GetPad(s, CPadStack::kDrillSlot);
  // With neither pad present, a 1 by 1 rect at the origin is returned, not one at (x, y).
  if (!pad) return CRect(0, 0, 1, 1);
  const ScaledPad p = Scale(*pad, pad->GetRect(), rotation, divisor);
  // The union starts from the unturned rect, so the box covers both that rect and the turned
  // outline.
  CRect result = p.rect;
  if (p.kind == PAD_ROUND) {
    result = RoundPadRect(p, x, y);
  } else {
    const std::vector<CPoint> pts = Outline(p);
    if (!pts.empty()) {
      for (const CPoint& q : pts) {
        // Turned about the origin before the move, so the min and max are taken in pad
        // coordinates.
        const CPoint t = RotatePoint(q.x, q.y, p.angle);
        result.left = std::min(result.left, t.x);
        result.top = std::min(result.top, t.y);
        result.right = std::max(result.right, t.x);
        result.bottom = std::max(result.bottom, t.y);
      }
      result = Moved(result, x, y);
    }
  }
  // Two units are added on every side in 64 bits, then each side is clamped to int32.
  return CRect(ClampToInt32(static_cast<int64_t>(result.left) - 2), ClampToInt32(static_cast<int64_t>(result.top) - 2),
               ClampToInt32(static_cast<int64_t>(result.right) + 2), ClampToInt32(static_cast<int64_t>(result.bottom) + 2));
}
