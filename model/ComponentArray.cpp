/*
 * The list of placed components and the edits made on them. It owns each CComponent through a
 * unique pointer, keeps each outline rectangle in board space, makes and orders references, and
 * writes pad positions into the document's net list. Most accessors take an index and give a
 * neutral value (empty, -1, 0, false) for one outside the list. SetPos, SetRotation and MoveBy
 * keep the rectangle in step; SetMirror and SetShapeIndex leave it as it was until UpdateRect
 * runs. RebuildNetPins fills every net's pins from the components; UpdatePins and MoveBy then
 * refresh or shift the pins of one component.
 */
#include "model/ComponentArray.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/Geometry.h"
#include "core/QuickSort.h"
#include "core/Units.h"
#include "model/DocServices.h"
#include "model/KyraxFont.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "nets/NetDocument.h"
#include "platform/Text.h"

namespace {

// Adds in 64 bits and clamps each coordinate, so a move near the limit stops there: x 2147483600
// moved by 100 gives 2147483647, not a wrapped negative value.
CPoint Offset(CPoint p, int dx, int dy) {
  return {ClampToInt32(static_cast<int64_t>(p.x) + dx), ClampToInt32(static_cast<int64_t>(p.y) + dy)};
}

// A reference split at its first decimal digit: the prefix before it and the text from it on.
struct RefParts {
  std::string prefix;
  std::string rest;
  bool hasDigit = false;
};

// "R12" gives prefix "R" and rest "12"; "U3A" gives "U" and "3A"; "GND" gives an empty prefix, the
// whole text as rest and no digit.
RefParts SplitRef(const std::string& ref) {
  const size_t d = ref.find_first_of("0123456789");
  if (d == std::string::npos) return {"", ref, false};
  return {ref.substr(0, d), ref.substr(d), true};
}

// The prefix a reference is filed under: without a digit the whole reference.
std::string RefPrefix(const std::string& ref) {
  // "GND" is filed under "GND" and "R12" under "R"; the empty prefix SplitRef returns for a
  // reference without a digit is not used here.
  const RefParts parts = SplitRef(ref);
  return parts.hasDigit ? parts.prefix : ref;
}

// The number of a reference (AtoI saturates); 0 without a digit.
int RefNumber(const std::string& ref) {
  // A reference without a digit counts as number 0, so it never raises a prefix's highest number.
  const RefParts parts = SplitRef(ref);
  return parts.hasDigit ? AtoI(parts.rest) : 0;
}

// A number beyond the int range prints as the limit: ("R", 2147483648) gives "R2147483647".
// MakeNewRef checks the range before calling so that it never repeats the limit.
std::string RefText(const std::string& prefix, int64_t number) {
  return StrFormat("%s%d", prefix.c_str(), ClampToInt32(number));
}

// CountLayerUse visits each of these slots for every pin.
constexpr int kPadSlots = CPadStack::kSlotCount;  // layer slots 0..26


}  // namespace

// --- Construction ---

CComponentArray::CComponentArray(const CComponentArray& other) { CopyFrom(other); }

// Without the guard, a self-assignment would still clear every selection and the hit and repair
// caches.
CComponentArray& CComponentArray::operator=(const CComponentArray& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Only a list with no selection can match, as CopyFrom makes. Each component is compared with its
// selection aside, then every field CopyFrom copies. The hit order, hit areas and load repairs,
// which a copy starts without, are not compared.
bool CComponentArray::MatchesDeselectedCopy(const CComponentArray& copy) const {
  if (copy.m_nSelCount != 0 || m_components.size() != copy.m_components.size()) return false;
  for (size_t i = 0; i < m_components.size(); ++i)
    if (!m_components[i]->MatchesDeselectedCopy(*copy.m_components[i])) return false;
  // Every field CopyFrom copies.
  return m_nCurComp == copy.m_nCurComp && m_nRefStep == copy.m_nRefStep && m_nHeldText == copy.m_nHeldText &&
         m_textWidths == copy.m_textWidths && m_textHeights == copy.m_textHeights && m_reserved == copy.m_reserved &&
         m_nTotalPins == copy.m_nTotalPins && m_nLastHit == copy.m_nLastHit &&
         m_outlineLayerUse == copy.m_outlineLayerUse && m_padLayerUse == copy.m_padLayerUse && m_pDoc == copy.m_pDoc &&
         m_nextRefs == copy.m_nextRefs;
}

// A deep copy: each component becomes a new object, while m_pDoc is shared, so both lists read the
// same library and nets. The new vector is complete before it replaces the old one.
void CComponentArray::CopyFrom(const CComponentArray& other) {
  std::vector<std::unique_ptr<CComponent>> components;
  components.reserve(other.m_components.size());
  for (const auto& c : other.m_components) {
    components.push_back(std::make_unique<CComponent>(*c));
    // Clearing each copy's selection keeps the copy's selection count of 0 true.
    components.back()->SetSelected(false);
  }
  m_components = std::move(components);
  m_nCurComp = other.m_nCurComp;
  m_nSelCount = 0;
  m_nRefStep = other.m_nRefStep;
  m_nHeldText = other.m_nHeldText;
  m_textWidths = other.m_textWidths;
  m_textHeights = other.m_textHeights;
  m_reserved = other.m_reserved;
  m_nTotalPins = other.m_nTotalPins;
  m_nLastHit = other.m_nLastHit;
  m_outlineLayerUse = other.m_outlineLayerUse;
  m_padLayerUse = other.m_padLayerUse;
  m_pDoc = other.m_pDoc;
  m_nextRefs = other.m_nextRefs;
  m_hitOrder.clear();
  m_hitAreas.clear();
  m_loadRepairs.clear();
}

// --- Creation ---

void CComponentArray::AddNew() { m_components.push_back(std::make_unique<CComponent>()); }

// The rectangle is not computed here; UpdateRect does that once the document can resolve the
// shape.
void CComponentArray::AddNewWithShape(int shapeIndex) {
  AddNew();
  m_components.back()->SetShapeIndex(shapeIndex);
}

// Returns 1 when the component was added and 0 when the reference is already in the list. FindRef
// makes the check linear in the list size.
int CComponentArray::AddFromNetlist(const std::string& type, const std::string& reference, int shapeIndex, int x,
                                    int y, int rotation, uint8_t mirror) {
  if (FindRef(reference) >= 0) return 0;
  AppendFromNetlist(type, reference, shapeIndex, x, y, rotation, mirror);
  return 1;
}

// No duplicate check here. After the append, the component is moved so that its rectangle's bottom
// is at most 0 and its left at least 0. Each move is a whole number of kNetlistStep steps; with a
// step of 100 and a bottom of 250, the move is -300 and the bottom ends at -50.
void CComponentArray::AppendFromNetlist(const std::string& type, const std::string& reference, int shapeIndex, int x,
                                        int y, int rotation, uint8_t mirror) {
  auto c = std::make_unique<CComponent>(reference, type, shapeIndex, x, y, rotation, mirror);
  c->SetFlags(CComponent::kFlagFromNetlist, true);
  m_components.push_back(std::move(c));
  const int n = GetSize() - 1;
  UpdateRect(n);
  // The same places as stepping 0.1 inch at a time, in as few moves as the int range allows.
  constexpr int64_t kMaxSteps = std::numeric_limits<int32_t>::max() / kNetlistStep;
  // Each pass moves at most kMaxSteps steps, so steps x kNetlistStep still fits an int. Larger
  // distances take further passes.
  while (GetRect(n).bottom > 0) {
    const int64_t steps = std::min<int64_t>((GetRect(n).bottom + kNetlistStep - 1) / kNetlistStep, kMaxSteps);
    MoveBy(n, 0, static_cast<int>(-steps * kNetlistStep));
  }
  while (GetRect(n).left < 0) {
    const int64_t steps =
        std::min<int64_t>((-static_cast<int64_t>(GetRect(n).left) + kNetlistStep - 1) / kNetlistStep, kMaxSteps);
    MoveBy(n, static_cast<int>(steps * kNetlistStep), 0);
  }
  // Texts are centred only after the moves, so they sit on the final rectangle.
  for (int k = 0; k < CComponent::kTextKinds; ++k) CenterText(n, k);
}

// --- Per-component access ---

CComponent* CComponentArray::GetComponent(int n) { return Valid(n) ? m_components[static_cast<size_t>(n)].get() : nullptr; }

const CComponent* CComponentArray::GetComponent(int n) const {
  return Valid(n) ? m_components[static_cast<size_t>(n)].get() : nullptr;
}

std::string CComponentArray::GetReference(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetReference() : std::string();
}

std::string CComponentArray::GetType(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetType() : std::string();
}

int CComponentArray::GetShapeIndex(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetShapeIndex() : -1;
}

void CComponentArray::SetShapeIndex(int n, int shapeIndex) {
  if (CComponent* c = GetComponent(n)) c->SetShapeIndex(shapeIndex);
}

// Empty without a document; the name comes from the "Cache" library by shape index.
std::string CComponentArray::GetShapeName(int n) const {
  const CComponent* c = GetComponent(n);
  if (!c || !m_pDoc) return {};
  return m_pDoc->GetCacheLibrary().GetShapeName(c->GetShapeIndex());
}

CPoint CComponentArray::GetPos(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetPosition() : CPoint();
}

// Only the placement point and rectangle change; texts and net pins stay where they were, unlike
// with MoveBy.
void CComponentArray::SetPos(int n, int x, int y) {
  CComponent* c = GetComponent(n);
  if (!c) return;
  c->SetPosition(x, y);
  UpdateRect(n);
}

int CComponentArray::GetRotation(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetRotation() : 0;
}

// The component brings the angle into 0..359999 before the rectangle is recomputed; texts and net
// pins stay.
void CComponentArray::SetRotation(int n, int angle) {
  CComponent* c = GetComponent(n);
  if (!c) return;
  c->SetRotation(angle);
  UpdateRect(n);
}

bool CComponentArray::IsMirrored(int n) const {
  const CComponent* c = GetComponent(n);
  return c && c->IsMirrored();
}

// The rectangle still shows the unmirrored outline until UpdateRect runs.
void CComponentArray::SetMirror(int n, bool on) {
  if (CComponent* c = GetComponent(n)) c->SetMirror(on);
}

bool CComponentArray::IsSelected(int n) const {
  const CComponent* c = GetComponent(n);
  return c && c->IsSelected();
}

int CComponentArray::GetGroup(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetGroup() : 0;
}

void CComponentArray::SetGroup(int n, int group) {
  if (CComponent* c = GetComponent(n)) c->SetGroup(group);
}

int CComponentArray::GetCluster(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetCluster() : 0;
}

void CComponentArray::SetCluster(int n, int cluster) {
  if (CComponent* c = GetComponent(n)) c->SetCluster(cluster);
}

// The component replaces existing entries only, so a kind past its text count is ignored.
void CComponentArray::SetText(int n, int kind, const std::string& text) {
  if (CComponent* c = GetComponent(n)) c->SetText(kind, text);
}

void CComponentArray::SetFlags(int n, uint32_t mask, bool on) {
  if (CComponent* c = GetComponent(n)) c->SetFlags(mask, on);
}

CRect CComponentArray::GetRect(int n) const {
  const CComponent* c = GetComponent(n);
  return c ? c->GetRect() : CRect();
}

// The midpoint is taken in 64 bits: left -2000000000 and right 2000000000 give 0, where right -
// left would overflow an int.
CPoint CComponentArray::GetRectCenter(int n) const {
  const CRect r = GetRect(n);
  return {ClampToInt32(r.left + (static_cast<int64_t>(r.right) - r.left) / 2),
          ClampToInt32(r.top + (static_cast<int64_t>(r.bottom) - r.top) / 2)};
}

// --- Pads ---

int CComponentArray::GetPadCount(int n) const {
  const CComponent* c = GetComponent(n);
  if (!c || !m_pDoc) return 0;
  return m_pDoc->GetCacheLibrary().GetPinCount(c->GetShapeIndex());
}

// -1 when there is no document or shape, or p is not one of the shape's pins.
int CComponentArray::GetPadStack(int n, int p) const {
  const CComponent* c = GetComponent(n);
  if (!c || !m_pDoc) return -1;
  const CShape* shape = m_pDoc->GetCacheLibrary().GetShape(c->GetShapeIndex());
  if (!shape || p < 0 || p >= shape->GetPinCount()) return -1;
  return shape->GetPadStackIndex(p);
}

CPoint CComponentArray::GetPadPos(int n, int p) const {
  const CComponent* c = GetComponent(n);
  if (!c) return {};
  const CShape* shape = m_pDoc ? m_pDoc->GetCacheLibrary().GetShape(c->GetShapeIndex()) : nullptr;
  return c->PadPosition(shape, p);
}

// Component rotation plus pin angle, not brought back into one turn: 270000 + 180000 gives 450000.
int CComponentArray::GetPadAngle(int n, int p) const {
  const CComponent* c = GetComponent(n);
  if (!c) return 0;
  const CShape* shape = m_pDoc ? m_pDoc->GetCacheLibrary().GetShape(c->GetShapeIndex()) : nullptr;
  const int pinAngle = shape && p >= 0 && p < shape->GetPinCount() ? shape->GetPadAngle(p) : 0;
  return ClampToInt32(static_cast<int64_t>(c->GetRotation()) + pinAngle);
}

// A stored net at or past the net list's size reads as 0: net 12 with 10 nets gives 0.
int CComponentArray::GetPadNet(int n, int p) const {
  const CComponent* c = GetComponent(n);
  if (!c) return 0;
  const int net = c->GetPadNet(p);
  const int netCount = m_pDoc ? m_pDoc->GetNetList().GetSize() : 0;
  return net < netCount ? net : 0;
}

// Only the component's entry changes; the pin moves to its new net at the next RebuildNetPins or
// UpdatePins.
bool CComponentArray::SetPadNet(int n, int p, int net) {
  CComponent* c = GetComponent(n);
  return c && c->SetPadNet(p, net);
}

// An unknown reference gives index -1, which GetComponent rejects, so the result is false.
bool CComponentArray::SetPadNetByRef(const std::string& reference, int p, int net) {
  return SetPadNet(FindRef(reference), p, net);
}

// Linear search; with duplicate references the first one in list order wins. ReferenceIndex serves
// repeated lookups.
int CComponentArray::FindRef(const std::string& reference) const {
  for (int n = 0; n < GetSize(); ++n) {
    if (m_components[static_cast<size_t>(n)]->GetReference() == reference) return n;
  }
  return -1;
}

// --- Outline rectangles ---

void CComponentArray::UpdateRect(int n) {
  CComponent* c = GetComponent(n);
  if (!c) return;
  // A shape index outside "Cache" gives the empty bounds: the rectangle shrinks onto the placement
  // point and nothing hits it.
  const CRect b = m_pDoc ? m_pDoc->GetCacheLibrary().GetShapeRect(c->GetShapeIndex()) : CRect();
  // The outline's four corners, with the first repeated; the repeat leaves the bounds unchanged.
  // The corners are turned one by one, so a rotated outline gets the bounds of the turned
  // rectangle.
  const CPoint corners[5] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}, {b.left, b.top}};
  const Placement place = c->GetPlacement();
  // Starting from inverted extremes lets the first corner set all four edges.
  CRect r(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
          std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
  for (const CPoint& p : corners) {
    const CPoint t = place.Apply(p);
    r.left = std::min(r.left, t.x);
    r.top = std::min(r.top, t.y);
    r.right = std::max(r.right, t.x);
    r.bottom = std::max(r.bottom, t.y);
  }
  c->SetRect(r);
}

void CComponentArray::UpdateAllRects() {
  for (int n = 0; n < GetSize(); ++n) UpdateRect(n);
}

// --- References ---

void CComponentArray::BuildNextRefList() {
  // For each prefix, in the order its first component appears, the next reference is the prefix
  // plus the count of components filed under it plus 1. R1, R5, C2 give "R3" and "C2": the count
  // is used, not the highest number.
  m_nextRefs.clear();
  std::unordered_map<std::string, int> counts;
  for (const auto& c : m_components) {
    const std::string prefix = RefPrefix(c->GetReference());
    // The first time a prefix is met fixes its place in the list.
    if (counts[prefix]++ == 0) m_nextRefs.push_back(prefix);
  }
  for (std::string& prefix : m_nextRefs) prefix = RefText(prefix, static_cast<int64_t>(counts[prefix]) + 1);
}

std::string CComponentArray::GetNextRef(int n) const {
  // An index outside the list gives "U1".
  if (n < 0 || n >= static_cast<int>(m_nextRefs.size())) return "U1";
  return m_nextRefs[static_cast<size_t>(n)];
}

// With a step, the reference's number is moved by that step: "R5" with 2 gives "R7", with -10
// "R-5". The prefix here is SplitRef's, so "GND" with step 1 gives "1". With step 0, the highest
// number among references of the same prefix plus 1: R1 and R7 give "R8", and "GND" gives "GND1".
std::string CComponentArray::MakeNewRef(const std::string& reference, int step) const {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  std::string prefix;
  int64_t number = 0;
  if (step != 0) {
    const RefParts parts = SplitRef(reference);
    prefix = parts.prefix;
    number = (parts.hasDigit ? AtoI(parts.rest) : 0) + static_cast<int64_t>(step);
    if (number >= kMin && number <= kMax) return RefText(prefix, number);
  } else {
    prefix = RefPrefix(reference);
    int highest = 0;
    for (const auto& c : m_components) {
      const std::string ref = c->GetReference();
      if (RefPrefix(ref) == prefix) highest = std::max(highest, RefNumber(ref));
    }
    number = static_cast<int64_t>(highest) + 1;
    if (number <= kMax) return RefText(prefix, number);
  }
  // The number ran past the int range: "%d" would repeat the limit, which a component may already carry.
  // The lowest free number keeps the reference new.
  std::unordered_set<std::string> used;
  for (const auto& c : m_components) used.insert(c->GetReference());
  // The lowest number whose reference no component carries; at most one more try than there are
  // components.
  for (int64_t n = 1; n <= kMax; ++n) {
    std::string candidate = RefText(prefix, n);
    if (!used.count(candidate)) return candidate;
  }
  // Reached only if every number in the int range is taken.
  return RefText(prefix, kMax);
}

// A snapshot of the list: later edits show up only through Add.
ReferenceIndex::ReferenceIndex(const CComponentArray& comps) {
  for (int n = 0; n < comps.GetSize(); ++n) Add(comps.GetReference(n), n);
}

// The first index added for the reference, or -1.
int ReferenceIndex::Find(const std::string& reference) const {
  const auto it = m_first.find(reference);
  return it == m_first.end() ? -1 : it->second;
}

// The same rule as CComponentArray::MakeNewRef with step 0, read from maps. The result is not
// recorded: until it is passed to Add, the next call returns the same reference.
std::string ReferenceIndex::MakeNewRef(const std::string& reference) const {
  const std::string prefix = RefPrefix(reference);
  const auto it = m_highest.find(prefix);
  const int64_t number = static_cast<int64_t>(it == m_highest.end() ? 0 : it->second) + 1;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (number <= kMax) return RefText(prefix, number);
  // Past the int range, the lowest number of the prefix that no reference carries. Numbers are only
  // ever taken, so the lowest free one never goes down: each later clash starts where the last
  // one stopped, and a paste at the limit stays linear.
  Numbers& numbers = m_numbers[prefix];
  while (numbers.lowestFree <= kMax && numbers.taken.count(static_cast<int>(numbers.lowestFree))) ++numbers.lowestFree;
  return RefText(prefix, std::min(numbers.lowestFree, kMax));
}

void ReferenceIndex::Add(const std::string& reference, int n) {
  // emplace keeps the first index when a reference repeats.
  m_first.emplace(reference, n);
  int& highest = m_highest[RefPrefix(reference)];
  highest = std::max(highest, RefNumber(reference));
  // The references a prefix and a number write: the number in plain digits, no sign, no leading zero.
  const RefParts parts = SplitRef(reference);
  const std::string& digits = parts.rest;
  // Only references that RefText would write count as taken: "R007", "R5A" and numbers longer than
  // ten digits are skipped. Ten digits can still exceed the int range, which the check below
  // catches.
  if (!parts.hasDigit || digits.size() > 10 || digits[0] == '0') return;
  int64_t number = 0;
  for (const char ch : digits) {
    if (ch < '0' || ch > '9') return;
    number = number * 10 + (ch - '0');
  }
  if (number <= std::numeric_limits<int32_t>::max()) m_numbers[parts.prefix].taken.insert(static_cast<int>(number));
}

// With equal prefixes, the numbers decide and then the text from the first digit on; "R2" comes
// before "R10". With different prefixes, whole strings are compared: "C1" comes before "R10".
int CComponentArray::CompareRef(const std::string& a, const std::string& b) {
  const RefParts pa = SplitRef(a);
  const RefParts pb = SplitRef(b);
  const std::string* sa = &a;
  const std::string* sb = &b;
  if (pa.prefix == pb.prefix) {
    const int na = AtoI(pa.rest);
    const int nb = AtoI(pb.rest);
    if (na < nb) return -1;
    if (na > nb) return 1;
    sa = &pa.rest;
    sb = &pb.rest;
  }
  const int r = sa->compare(*sb);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void CComponentArray::SortByRef() {
  if (GetSize() < 2) return;
  // Each reference is split once, not at every compare; the order is CompareRef's.
  struct Key {
    std::string whole;
    RefParts parts;
    int number;
  };
  std::vector<Key> keys;
  keys.reserve(m_components.size());
  for (const auto& c : m_components) {
    RefParts parts = SplitRef(c->GetReference());
    const int number = AtoI(parts.rest);
    keys.push_back({c->GetReference(), std::move(parts), number});
  }
  // The same order as CompareRef, using the values each key stores.
  const auto less = [&keys](int a, int b) {
    const Key& ka = keys[static_cast<size_t>(a)];
    const Key& kb = keys[static_cast<size_t>(b)];
    if (ka.parts.prefix != kb.parts.prefix) return ka.whole < kb.whole;
    if (ka.number != kb.number) return ka.number < kb.number;
    return ka.parts.rest < kb.parts.rest;
  };
  // The components are sorted by their places in the list, and moved once at the end. References
  // from files need not order consistently ("B" < "9" < "A1" < "B"); the sort stays inside the
  // range all the same.
  std::vector<int> order(m_components.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  BoundedMiddleQuickSort(order, 0, GetSize() - 1, [](int k) { return k; }, less);
  std::vector<std::unique_ptr<CComponent>> sorted;
  sorted.reserve(m_components.size());
  // Only the unique pointers move, so each component object keeps its address. Its index changes,
  // so an index taken before the sort may now name another component.
  for (int k : order) sorted.push_back(std::move(m_components[static_cast<size_t>(k)]));
  m_components = std::move(sorted);
}

// --- Pins and nets ---

void CComponentArray::RebuildNetPins() {
  // Without a document nothing changes, not even the pin total.
  if (!m_pDoc) return;
  CNetArray& nets = m_pDoc->GetNetList();
  const CShapeLib& lib = m_pDoc->GetCacheLibrary();
  const CPadStackArray& table = lib.GetPadStacks();
  const int netCount = nets.GetSize();
  m_nTotalPins = 0;
  std::vector<std::vector<CmpPadRec>> before;
  before.reserve(static_cast<size_t>(netCount));
  // A snapshot of each net's pins, so a net whose pins come back unchanged can keep its sub-net
  // numbers.
  for (int n = 0; n < netCount; ++n) before.push_back(nets.GetNet(n)->GetPins());
  nets.RemoveAllPins();
  for (int i = 0; i < GetSize(); ++i) {
    CComponent& c = *m_components[static_cast<size_t>(i)];
    const CShape* shape = lib.GetShape(c.GetShapeIndex());
    // Every component's pad-net list gets one entry per pin of its shape, even when there are no
    // nets.
    c.ResizePadNets(shape ? shape->GetPinCount() : 0);
    // With no nets no pin is added and m_nTotalPins stays 0.
    if (!shape || netCount < 1) continue;
    const bool mirrored = c.IsMirrored();
    for (int j = 0; j < shape->GetPinCount(); ++j) {
      int net = c.GetPadNet(j);
      // A stale net index puts the pin into net 0, as GetPadNet(n, p) reads it.
      if (net >= netCount) net = 0;
      const CPoint pos = c.PadPosition(shape, j);
      const int s = shape->GetPadStackIndex(j);
      const int angle = ClampToInt32(static_cast<int64_t>(c.GetRotation()) + shape->GetPadAngle(j));
      // The pad stack's layers on the side the component sits on.
      const auto mask = static_cast<uint32_t>(table.GetLayerMask(s, mirrored));
      nets.GetNet(net)->AddPin(pos.x, pos.y, i, j, s, angle, mirrored, mask);
      ++m_nTotalPins;
    }
  }
  // Every net, also one whose pins are all gone. A net whose pins came back as they were keeps its sub-net
  // numbers; one whose pins changed numbers them again, and joins them again, at its next use.
  PadStackExtents extents(&m_pDoc->GetNetDocument().GetPadStacks());
  for (int n = 0; n < netCount; ++n) {
    CNet& net = *nets.GetNet(n);
    net.CalcBoundingBox(extents);
    const std::vector<CmpPadRec>& old = before[static_cast<size_t>(n)];
    bool same = static_cast<int>(old.size()) == net.GetPinCount();
    for (int i = 0; same && i < net.GetPinCount(); ++i) {
      // The current sub-net word is copied into the old record, so the comparison ignores it.
      CmpPadRec was = old[static_cast<size_t>(i)];
      was.subNetWord = net.GetPin(i).subNetWord;
      same = was == net.GetPin(i);
    }
    if (same) {
      // Unchanged pins get back their old sub-net words, and the net's dirty flags stay as they
      // were.
      for (int i = 0; i < net.GetPinCount(); ++i) net.GetPin(i).subNetWord = old[static_cast<size_t>(i)].subNetWord;
    } else {
      net.SetSubNetsDirty(true);
      net.SetRatsnestDirty(true);
    }
  }
}

// Refreshes one component's pins in nets with SetPin, where RebuildNetPins uses AddPin. Returns
// the shape's pin count, skipped pins included; 0 without a document or shape.
int CComponentArray::UpdatePins(int n, CNetArray& nets) {
  const CComponent* c = GetComponent(n);
  if (!c || !m_pDoc) return 0;
  const CShapeLib& lib = m_pDoc->GetCacheLibrary();
  const CShape* shape = lib.GetShape(c->GetShapeIndex());
  if (!shape) return 0;
  const int netCount = nets.GetSize();
  const bool mirrored = c->IsMirrored();
  for (int p = 0; p < shape->GetPinCount(); ++p) {
    const int net = c->GetPadNet(p);
    // Pins in net 0, and those a stale net index put there, wait for the next full rebuild.
    if (net == 0 || net >= netCount) continue;
    const CPoint pos = c->PadPosition(shape, p);
    const int s = shape->GetPadStackIndex(p);
    const int angle = ClampToInt32(static_cast<int64_t>(c->GetRotation()) + shape->GetPadAngle(p));
    const auto mask = static_cast<uint32_t>(lib.GetPadStacks().GetLayerMask(s, mirrored));
    nets.GetNet(net)->SetPin(pos.x, pos.y, n, p, s, angle, mirrored, mask);
  }
  return shape->GetPinCount();
}

void CComponentArray::ResetPadNets() {
  for (auto& c : m_components) {
    // Every entry 0, one per pin of the shape; without a document the list becomes empty.
    c->ResetPadNets(m_pDoc ? m_pDoc->GetCacheLibrary().GetPinCount(c->GetShapeIndex()) : 0);
  }
}

// --- Counts ---

int CComponentArray::CountLayerUse() {
  // Both counters are cleared first, so they always describe the current list. The return value is
  // the component count, with or without a document.
  m_outlineLayerUse.fill(0);
  m_padLayerUse.fill(0);
  if (!m_pDoc) return GetSize();
  const CShapeLib& lib = m_pDoc->GetCacheLibrary();
  const CPadStackArray& table = lib.GetPadStacks();
  const auto count = [](std::array<int32_t, kLayerCount>& counter, int layer) {
    if (layer >= 0 && layer < kLayerCount) ++counter[static_cast<size_t>(layer)];
  };
  for (const auto& c : m_components) {
    const CShape* shape = lib.GetShape(c->GetShapeIndex());
    if (!shape) continue;
    const bool mirrored = c->IsMirrored();
    for (int p = 0; p < shape->GetPinCount(); ++p) {
      const int s = shape->GetPadStackIndex(p);
      for (int k = 0; k < kPadSlots; ++k) {
        // Each pad-stack slot holding a pad counts one on its layer, on the mirrored layer for a
        // bottom-side component. Layers outside 0..kLayerCount-1 are not counted.
        if (table.GetPad(s, k)) count(m_padLayerUse, mirrored ? MirroredLayer(k) : k);
      }
    }
    for (int r = 0; r < shape->GetLineCount(); ++r) {
      const int layer = shape->GetLineLayer(r);
      // One count per outline record of the shape, per component.
      count(m_outlineLayerUse, mirrored ? MirroredLayer(layer) : layer);
    }
  }
  return GetSize();
}

int CComponentArray::GetOutlineLayerUse(int layer) const {
  return layer >= 0 && layer < kLayerCount ? m_outlineLayerUse[static_cast<size_t>(layer)] : 0;
}

int CComponentArray::GetPadLayerUse(int layer) const {
  return layer >= 0 && layer < kLayerCount ? m_padLayerUse[static_cast<size_t>(layer)] : 0;
}

// --- Text sizes ---

int CComponentArray::GetTextWidth(int kind) const {
  // Kinds 0..2 only; others read 0 and are ignored when set.
  return kind >= 0 && kind < 3 ? m_textWidths[static_cast<size_t>(kind)] : 0;
}

void CComponentArray::SetTextWidth(int kind, int width) {
  if (kind >= 0 && kind < 3) m_textWidths[static_cast<size_t>(kind)] = width;
}

int CComponentArray::GetTextHeight(int kind) const {
  return kind >= 0 && kind < 3 ? m_textHeights[static_cast<size_t>(kind)] : 0;
}

void CComponentArray::SetTextHeight(int kind, int height) {
  if (kind >= 0 && kind < 3) m_textHeights[static_cast<size_t>(kind)] = height;
}

// --- Moving and text centring (needed by AddFromNetlist) ---

void CComponentArray::MoveBy(int n, int dx, int dy) {
  CComponent* c = GetComponent(n);
  // A move-locked component does not move at all: texts, rectangle and net pins stay too.
  if (!c || c->TestFlag(CComponent::kLockMove)) return;
  const CPoint pos = Offset(c->GetPosition(), dx, dy);
  c->SetPosition(pos.x, pos.y);
  for (int k = 0; k < CComponent::kTextKinds; ++k) c->SetTextPos(k, Offset(c->GetTextPos(k), dx, dy));
  // The rectangle is shifted rather than recomputed, as shape, rotation and mirror are unchanged.
  const CRect r = c->GetRect();
  const CPoint tl = Offset(r.TopLeft(), dx, dy);
  const CPoint br = Offset(r.BottomRight(), dx, dy);
  c->SetRect(CRect(tl.x, tl.y, br.x, br.y));
  if (!m_pDoc) return;
  CNetArray& nets = m_pDoc->GetNetList();
  // With no nets there is no pin to move.
  if (nets.GetSize() < 1) return;
  const int pads = GetPadCount(n);
  for (int p = 0; p < pads; ++p) {
    // GetPadNet maps stale nets to 0, so those pins are moved inside net 0. Every net touched is
    // marked for new sub-nets.
    CNet* net = nets.GetNet(GetPadNet(n, p));
    net->MovePins(n, p, dx, dy);
    net->SetSubNetsDirty(true);
  }
}

void CComponentArray::CenterText(int n, int kind) {
  CComponent* c = GetComponent(n);
  if (!c || kind < 0 || kind >= CComponent::kTextKinds || !m_pDoc) return;
  CRect r = c->GetRect();
  r.NormalizeRect();
  // Kind 2 shows the shape name from the library, not a stored text.
  const std::string text = kind == 2 ? GetShapeName(n) : c->GetText(kind);
  CRect e;
  m_pDoc->GetFont().GetTextExtent(text, GetTextHeight(kind), e);
  e.NormalizeRect();
  const int64_t rw = static_cast<int64_t>(r.right) - r.left;
  const int64_t rh = static_cast<int64_t>(r.bottom) - r.top;
  const int64_t ew = static_cast<int64_t>(e.right) - e.left;
  const int64_t eh = static_cast<int64_t>(e.bottom) - e.top;
  // The text is turned 90000 when the rectangle is taller than wide and the text is wider than the
  // rectangle: a rectangle 100 wide and 300 tall with a text 200 wide gives 90000.
  const int angle = rw < rh && rw < ew ? 90000 : 0;
  const int64_t cx = r.left + rw / 2;
  const int64_t cy = r.top + rh / 2;
  CPoint p;
  if (angle == 90000) {
    // A turned text is centred with its height across x and its width along y.
    p = CPoint(ClampToInt32(cx - eh / 2), ClampToInt32(cy + ew / 2));
  } else {
    // On a mirrored component the text's anchor moves right of the centre by half its width, so
    // the text still covers the centre.
    p = CPoint(ClampToInt32(c->IsMirrored() ? cx + ew / 2 : cx - ew / 2), ClampToInt32(cy - eh / 2));
  }
  c->SetTextPos(kind, p);
  c->SetTextAngle(kind, angle);
}
