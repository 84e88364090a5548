// Copying shapes between libraries, pen-table upkeep and padstack usage of a shape library.
#include <algorithm>
#include <optional>
#include <vector>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "model/PadStackUsers.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

constexpr int kUsages[] = {CPadStack::kUsageGeneral, CPadStack::kUsageShape, CPadStack::kUsageVia};
// Outline records address pens in 4 bits.
constexpr size_t kUsablePens = CLineRec::kMaxPen + 1;

void Message(const std::string& text, unsigned style) {
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), style);
}

// Where the source's pens go in the target table, and the widths the target must append.
struct PenPlan {
  std::vector<int> map;  // source pen -> target pen
  std::vector<uint32_t> added;

  bool Fits(size_t targetSize) const { return added.empty() || targetSize + added.size() <= kUsablePens; }
};

PenPlan PlanPens(const CShapeLib& source, const CShape& shape, const std::vector<uint32_t>& target) {
  PenPlan plan;
  // Entries past 15 cannot be addressed by a record: a width found only there counts as missing.
  const size_t usable = std::min(target.size(), kUsablePens);
  for (const CLineRec& r : shape.GetOutline()) {
    const int p = r.GetPen();
    if (p == 0) continue;
    if (plan.map.size() <= static_cast<size_t>(p)) plan.map.resize(p + 1, 0);
    if (plan.map[p] > 0) continue;  // equal widths always meet the same entry
    const uint32_t w = source.GetPenWidth(p);
    int j = -1;
    for (size_t k = 1; k < usable && j < 0; ++k) {
      if (target[k] == w) j = static_cast<int>(k);
    }
    if (j < 0) {
      auto it = std::find(plan.added.begin(), plan.added.end(), w);
      if (it == plan.added.end()) it = plan.added.insert(plan.added.end(), w);
      j = static_cast<int>(target.size() + static_cast<size_t>(it - plan.added.begin()));
    }
    plan.map[p] = j;
  }
  return plan;
}

// The index a reference takes after the padstacks in removedAsc (ascending) are gone: every
// removal at or below it moves it down one. A reference to a removed padstack thus lands on the
// padstack below it, never below 0.
int IndexAfterRemoval(int index, const std::vector<int>& removedAsc) {
  const auto below = std::upper_bound(removedAsc.begin(), removedAsc.end(), index) - removedAsc.begin();
  return std::max(0, index - static_cast<int>(below));
}

// The pins of every shape counted against the library's own table; a pin past the table is
// reported once per shape and not counted.
void CountShapePins(CShapeLib& lib) {
  std::vector<uint32_t>& counts = lib.GetUsageCounts();
  counts.assign(static_cast<size_t>(lib.GetPadStacks().GetCount()), 0);
  for (int s = 0; s < lib.GetShapeCount(); ++s) {
    const CShape* shape = lib.GetShape(s);
    for (const CShapePadRec& pin : shape->GetPins()) {
      const auto idx = static_cast<size_t>(pin.GetPadStackIndex());
      if (idx >= counts.size()) {
        Message(LoadResString(kIdsError) + shape->GetName(), MB_OK | MB_ICONERROR);
        break;
      }
      ++counts[idx];
    }
  }
}

// Adds 1 for every pad point of the given nets whose padstack lies in the counts.
void CountNetPoints(IPadStackUsers& users, int firstNet, int lastNet, std::vector<uint32_t>& counts) {
  for (int n = firstNet; n <= lastNet; ++n) {
    for (int p = 0; p < users.GetNetPointCount(n); ++p) {
      const int idx = users.GetPointPadStack(n, p);
      if (idx >= 0 && static_cast<size_t>(idx) < counts.size()) ++counts[static_cast<size_t>(idx)];
    }
  }
}

}  // namespace

int CShapeLib::AddPen(uint32_t width) {
  const auto it = std::find(m_pens.begin(), m_pens.end(), width);
  if (it != m_pens.end()) {
    m_currentPen = static_cast<int32_t>(it - m_pens.begin());
  } else {
    m_pens.push_back(width);
    m_currentPen = GetPenCount() - 1;
  }
  return m_currentPen;
}

int CShapeLib::GetPenUseCount(int p) const {
  int n = 0;
  for (const auto& shape : m_shapes) {
    for (const CLineRec& r : shape->GetOutline()) n += r.GetPen() == p ? 1 : 0;
  }
  return n;
}

void CShapeLib::CompactPens() {
  const size_t oldSize = m_pens.size();
  std::vector<int> uses(oldSize, 0);
  for (const auto& shape : m_shapes) {
    for (const CLineRec& r : shape->GetOutline()) {
      if (static_cast<size_t>(r.GetPen()) < oldSize) ++uses[static_cast<size_t>(r.GetPen())];
    }
  }
  std::vector<uint32_t> pens{0};
  for (size_t p = 1; p < oldSize; ++p) {
    if (uses[p] == 0 || std::find(pens.begin() + 1, pens.end(), m_pens[p]) != pens.end()) continue;
    pens.push_back(m_pens[p]);
  }
  // The widths are distinct now, so any sort gives the order the exchange sort gives.
  std::sort(pens.begin() + 1, pens.end());
  std::vector<int> map(oldSize, 0);
  for (size_t p = 1; p < oldSize; ++p) {
    const auto it = std::find(pens.begin() + 1, pens.end(), m_pens[p]);
    if (it != pens.end()) map[p] = static_cast<int>(it - pens.begin());
  }
  if (pens.size() < 2) pens.push_back(kDefaultPenWidth);
  for (auto& shape : m_shapes) {
    for (CLineRec& r : shape->GetOutline()) {
      const auto p = static_cast<size_t>(r.GetPen());
      if (p == 0) continue;
      // A pen past the old table has no width to keep; it draws with the first pen.
      r.SetPen(p < oldSize ? map[p] : 1);
    }
  }
  m_pens = std::move(pens);
  m_currentPen = 1;
}

namespace {

// The body of a copy of shape src of source, under name, with its pens and padstacks merged into
// lib; nullopt, with a message and lib unchanged but for a pen compaction, when the copy is refused.
std::optional<CShape> BuildCopy(CShapeLib& lib, const CShapeLib& source, const CShape& src, const std::string& name) {
  std::vector<uint32_t>& pens = lib.GetPens();
  if (pens.empty()) pens.push_back(0);  // entry 0 is the move pen; a copied width must not take it
  PenPlan plan = PlanPens(source, src, pens);
  if (!plan.Fits(pens.size())) {
    lib.CompactPens();
    plan = PlanPens(source, src, lib.GetPens());
    if (!plan.Fits(lib.GetPens().size())) {
      Message(StrFormat("The shape \"%s\" cannot be copied into the library \"%s\": its outline needs more pen widths "
                        "than the %d pens of a library can hold.",
                        src.GetName().c_str(), lib.GetName().c_str(), static_cast<int>(kUsablePens)),
              MB_OK | MB_ICONERROR);
      return std::nullopt;
    }
  }

  // Padstacks first: a refusal takes back what this copy appended.
  CPadStackArray& table = lib.GetPadStacks();
  const int before = table.GetCount();
  auto rollBack = [&] {
    while (table.GetCount() > before) table.RemoveAt(table.GetCount() - 1);
  };
  std::vector<int> pinPadStacks;
  pinPadStacks.reserve(src.GetPins().size());
  for (const CShapePadRec& pin : src.GetPins()) {
    const CPadStack* p = source.GetPadStacks().GetPadStack(pin.GetPadStackIndex());
    if (!p) {
      rollBack();
      Message(StrFormat("The shape \"%s\" cannot be copied: a pin refers to padstack %d, which the library \"%s\" "
                        "does not have.",
                        src.GetName().c_str(), pin.GetPadStackIndex(), source.GetName().c_str()),
              MB_OK | MB_ICONERROR);
      return std::nullopt;
    }
    const int s = table.FindOrAddPadStack(*p);  // a refusal has been reported by the table
    if (s < 0) {
      rollBack();
      return std::nullopt;
    }
    pinPadStacks.push_back(s);
  }

  std::vector<uint32_t>& target = lib.GetPens();
  target.insert(target.end(), plan.added.begin(), plan.added.end());

  CShape out(name);
  out.GetPins().resize(src.GetPins().size());
  for (size_t k = 0; k < src.GetPins().size(); ++k) {
    const CShapePadRec& pin = src.GetPins()[k];
    // The word is the new index alone: reserved bits of the source are not carried over.
    out.SetPad(static_cast<int>(k), pin.x, pin.y, static_cast<uint16_t>(pinPadStacks[k]), pin.angle);
  }
  out.GetOutline().resize(src.GetOutline().size());
  for (size_t k = 0; k < src.GetOutline().size(); ++k) {
    const CLineRec& r = src.GetOutline()[k];
    out.SetLine(static_cast<int>(k), r.x, r.y, r.word);
    if (r.GetPen() > 0) out.GetOutline()[k].SetPen(plan.map[static_cast<size_t>(r.GetPen())]);
  }
  return out;
}

}  // namespace

std::optional<int> CShapeLib::CopyShape(const CShapeLib& source, int i, const std::string& name) {
  const CShape* src = source.GetShape(i);
  if (!src) return std::nullopt;
  const std::string newName = name.empty() ? src->GetName() : name;
  const int existing = FindShape(newName);
  if (existing >= 0) return existing;
  std::optional<CShape> copy = BuildCopy(*this, source, *src, newName);
  if (!copy) return std::nullopt;
  const std::optional<int> s = AddShape(newName);  // free: looked up above
  *GetShape(*s) = std::move(*copy);
  UpdateShapeRect(*s);
  return s;
}

int CShapeLib::ReplaceShape(const CShapeLib& source, const std::string& name) {
  const int own = FindShape(name);
  const int theirs = source.FindShape(name);
  if (own < 0 || theirs < 0) return -1;
  // Built aside, so a refused copy leaves the old shape in place.
  std::optional<CShape> copy = BuildCopy(*this, source, *source.GetShape(theirs), name);
  if (!copy) return -1;
  *GetShape(own) = std::move(*copy);
  UpdateShapeRect(own);
  return own;
}

namespace {

// Pin p of lib a and pin q of lib b on padstacks of one form. Usage is the library's bookkeeping (a Cache
// marks its shapes' pads), not the pad's form.
bool SamePad(const CShapeLib& a, const CShapePadRec& p, const CShapeLib& b, const CShapePadRec& q) {
  const CPadStack* ps = a.GetPadStacks().GetPadStack(p.GetPadStackIndex());
  const CPadStack* qs = b.GetPadStacks().GetPadStack(q.GetPadStackIndex());
  if (!ps || !qs || ps->GetPadType() != qs->GetPadType()) return false;
  for (int slot = 0; slot < CPadStack::kSlotCount; ++slot) {
    const CPad& x = ps->GetSlot(slot);
    const CPad& y = qs->GetSlot(slot);
    if (x.GetShapeKind() != y.GetShapeKind() || !(x.GetRect() == y.GetRect())) return false;
  }
  return true;
}

bool SamePlace(const CShapePadRec& p, const CShapePadRec& q) { return p.x == q.x && p.y == q.y && p.angle == q.angle; }

}  // namespace

bool CShapeLib::IsSameShape(int own, const CShapeLib& source, int theirs) const {
  const CShape* a = GetShape(own);
  const CShape* b = source.GetShape(theirs);
  if (!a || !b) return false;
  if (a->GetPins().size() != b->GetPins().size() || a->GetOutline().size() != b->GetOutline().size()) return false;
  for (size_t k = 0; k < a->GetPins().size(); ++k) {
    const CShapePadRec& p = a->GetPins()[k];
    const CShapePadRec& q = b->GetPins()[k];
    if (!SamePlace(p, q) || !SamePad(*this, p, source, q)) return false;
  }
  for (size_t k = 0; k < a->GetOutline().size(); ++k) {
    const CLineRec& r = a->GetOutline()[k];
    const CLineRec& t = b->GetOutline()[k];
    if (r.x != t.x || r.y != t.y || r.GetLayer() != t.GetLayer() || (r.GetPen() == 0) != (t.GetPen() == 0)) return false;
    if (r.GetPen() != 0 && GetPenWidth(r.GetPen()) != source.GetPenWidth(t.GetPen())) return false;
  }
  return true;
}

CShapeLib::PinChanges CShapeLib::ComparePins(int own, const CShapeLib& source, int theirs) const {
  PinChanges changes;
  const CShape* a = GetShape(own);
  const CShape* b = source.GetShape(theirs);
  if (!a || !b) return changes;
  const std::vector<CShapePadRec>& mine = a->GetPins();
  const std::vector<CShapePadRec>& other = b->GetPins();
  const size_t both = std::min(mine.size(), other.size());
  for (size_t k = 0; k < both; ++k) {
    const int pin = static_cast<int>(k) + 1;
    if (!SamePlace(mine[k], other[k])) changes.moved.push_back(pin);
    if (!SamePad(*this, mine[k], source, other[k])) changes.otherPad.push_back(pin);
  }
  for (size_t k = both; k < other.size(); ++k) changes.added.push_back(static_cast<int>(k) + 1);
  for (size_t k = both; k < mine.size(); ++k) changes.removed.push_back(static_cast<int>(k) + 1);
  return changes;
}

CShapeLib::LibraryShape CShapeLib::CopyShapeFromLibraries(const CShapeLibArray& libs, const std::string& name) {
  int shape = -1;
  // A netlist writes its footprints upper-cased; the library keeps them as they were typed.
  const CShapeLib* lib = libs.FindShapeOwnerAnyCase(name, shape);
  if (!lib) return {};
  const std::optional<int> copied = CopyShape(*lib, shape, "");
  return {copied, !copied};
}

void CShapeLib::UpdatePadStackUsage(IPadStackUsers& users) {
  const size_t n = static_cast<size_t>(m_padStacks.GetCount());
  if (IsCache() && users.IsShapeEditDocument()) {
    // The shape editor's design mirrors the working library: its pins, plus the pads drawn in
    // net 0. The working library is counted as a library of the file whatever its name.
    CShapeLib* work = users.GetShapeEditLibrary();
    if (work && work != this) {
      CountShapePins(*work);
      std::vector<uint32_t>& theirs = work->GetUsageCounts();
      if (theirs.size() < n) theirs.resize(n, 0);
      m_usageCounts = theirs;
      if (users.GetNetCount() > 0) CountNetPoints(users, 0, 0, m_usageCounts);
      return;
    }
  }
  if (!IsCache()) {
    CountShapePins(*this);
    return;
  }
  m_usageCounts.assign(n, 0);
  for (int c = 0; c < users.GetComponentCount(); ++c) {
    const CShape* shape = GetShape(users.GetComponentShapeIndex(c));
    if (!shape) continue;
    for (const CShapePadRec& pin : shape->GetPins()) {
      const auto idx = static_cast<size_t>(pin.GetPadStackIndex());
      if (idx < n) ++m_usageCounts[idx];
    }
  }
  CountNetPoints(users, 0, users.GetNetCount() - 1, m_usageCounts);
  for (const auto& shape : m_shapes) {
    for (const CShapePadRec& pin : shape->GetPins()) m_padStacks.SetShapePad(pin.GetPadStackIndex());
  }
}

namespace {

// Removes the padstacks in removedDesc (descending) from lib's table and renumbers everything that
// points into it, in one pass with the result of renumbering after each removal. After each
// removal the table clamps its defaults to its new last index, then every default at or above the
// removed index moves down one, not below 0. The defaults moved are the library's own: they are
// what points into this table, also for a library other than "Cache". The nets' pins are not
// rebuilt here.
void RemoveAndRenumber(CShapeLib& lib, IPadStackUsers& users, const std::vector<int>& removedDesc) {
  CPadStackArray& table = lib.GetPadStacks();
  int defaults[3];
  for (int u = 0; u < 3; ++u) {
    int d = table.GetDefaultPadStack(kUsages[u]);
    int count = table.GetCount();
    for (int r : removedDesc) {
      --count;
      d = std::max(0, std::min(d, count - 1));
      if (d >= r) d = std::max(0, d - 1);
    }
    defaults[u] = d;
  }

  std::vector<uint32_t>& counts = lib.GetUsageCounts();
  for (int r : removedDesc) {
    table.RemoveAt(r);
    if (static_cast<size_t>(r) < counts.size()) counts.erase(counts.begin() + r);
  }
  for (int u = 0; u < 3; ++u) table.SetDefaultPadStack(kUsages[u], defaults[u]);

  const std::vector<int> removedAsc(removedDesc.rbegin(), removedDesc.rend());
  for (int s = 0; s < lib.GetShapeCount(); ++s) {
    for (CShapePadRec& pin : lib.GetShape(s)->GetPins()) {
      const int idx = pin.GetPadStackIndex();
      const int to = IndexAfterRemoval(idx, removedAsc);
      if (to != idx) pin.SetPadStackIndex(to);
    }
  }
  if (!lib.IsCache()) return;
  for (int n = 0; n < users.GetNetCount(); ++n) {
    for (int p = 0; p < users.GetNetPointCount(n); ++p) {
      const int idx = users.GetPointPadStack(n, p);
      if (idx < 0) continue;
      const int to = IndexAfterRemoval(idx, removedAsc);
      if (to != idx) users.SetPointPadStack(n, p, to);
    }
  }
}

}  // namespace

bool CShapeLib::RemovePadStack(IPadStackUsers& users, int i) {
  if (m_padStacks.GetCount() < 2 || !m_padStacks.IsValidIndex(i)) return false;
  UpdatePadStackUsage(users);
  if (static_cast<size_t>(i) >= m_usageCounts.size() || m_usageCounts[static_cast<size_t>(i)] != 0) return false;
  RemoveAndRenumber(*this, users, {i});
  if (IsCache()) users.RebuildNetPins();
  return true;
}

int CShapeLib::RemoveUnusedPadStacks(IPadStackUsers& users) {
  UpdatePadStackUsage(users);
  if (m_usageCounts.size() < 2) return 0;
  const std::vector<int> removed = m_padStacks.CollectUnusedPadStacks(m_usageCounts);
  if (!removed.empty()) {
    RemoveAndRenumber(*this, users, removed);
    if (IsCache()) users.RebuildNetPins();
  }
  users.CheckCachePadStacks(*this);
  return static_cast<int>(removed.size());
}

bool CShapeLib::InsertPadStack(IPadStackUsers& users, const CPadStack& p, int i) {
  if (i < 0 || i > m_padStacks.GetCount()) return false;
  int defaults[3];
  for (int u = 0; u < 3; ++u) defaults[u] = m_padStacks.GetDefaultPadStack(kUsages[u]);
  if (m_padStacks.InsertAt(i, p) < 0) return false;  // the table has said it is full
  for (int u = 0; u < 3; ++u) {
    if (defaults[u] >= i) m_padStacks.SetDefaultPadStack(kUsages[u], defaults[u] + 1);
  }
  if (static_cast<size_t>(i) <= m_usageCounts.size()) m_usageCounts.insert(m_usageCounts.begin() + i, 0);
  if (i == m_padStacks.GetCount() - 1) return true;  // appended: no reference moves

  for (auto& shape : m_shapes) {
    for (CShapePadRec& pin : shape->GetPins()) {
      if (pin.GetPadStackIndex() >= i) pin.SetPadStackIndex(pin.GetPadStackIndex() + 1);
    }
  }
  if (IsCache()) {
    for (int n = 0; n < users.GetNetCount(); ++n) {
      for (int pt = 0; pt < users.GetNetPointCount(n); ++pt) {
        const int idx = users.GetPointPadStack(n, pt);
        if (idx >= i) users.SetPointPadStack(n, pt, idx + 1);
      }
    }
    users.RebuildNetPins();
  }
  return true;
}
