#include "model/ShapeLib.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/Units.h"
#include "core/Utility.h"
#include "platform/Text.h"

namespace {

// Whether the last padstack is the marker that the table appended while reading because the file
// had none: it must not go through the old-unit conversion, it is built in units already.
bool EndsWithAppendedMarker(const CPadStackArray& table) {
  const int n = table.GetCount();
  if (n == 0 || table.FindPadStack(CPadStackArray::kDummyName) != n - 1) return false;
  CPadStackArray fresh;
  fresh.SetDefaultPadStacks();
  const CPadStack* marker = fresh.GetPadStack(0);
  const CPadStack* last = table.GetPadStack(n - 1);
  return marker && last->GetFlags() == marker->GetFlags() && last->GetPadImages() == marker->GetPadImages();
}

// Lengths of a library body older than 8036 are in 1/256000 inch.
void ConvertOldUnits(std::vector<uint32_t>& pens, CPadStackArray& padStacks,
                     std::vector<std::unique_ptr<CShape>>& shapes) {
  for (uint32_t& w : pens) w = static_cast<uint32_t>(OldCoordToUnits(static_cast<int>(w)));
  const int convert = padStacks.GetCount() - (EndsWithAppendedMarker(padStacks) ? 1 : 0);
  for (int s = 0; s < convert; ++s) {
    CPadStack* p = padStacks.GetPadStack(s);
    for (int l = 0; l < CPadStack::kSlotCount; ++l) {
      CPad& pad = p->GetSlot(l);
      const CRect r = pad.GetRect();
      pad.SetShape(pad.GetShapeKind(), OldCoordToUnits(r.left), OldCoordToUnits(r.top), OldCoordToUnits(r.right),
                   OldCoordToUnits(r.bottom));
    }
  }
  for (auto& shape : shapes) {
    for (CShapePadRec& pin : shape->GetPins()) {
      pin.x = OldCoordToUnits(pin.x);
      pin.y = OldCoordToUnits(pin.y);
    }
    for (CLineRec& r : shape->GetOutline()) {
      r.x = OldCoordToUnits(r.x);
      r.y = OldCoordToUnits(r.y);
    }
  }
}

// Checks every index the shapes' records hold against the library's tables. Harmless faults are
// repaired and described in repairs; a fault that cannot be repaired throws.
void CheckRecords(Archive& ar, const std::string& libName, std::vector<uint32_t>& pens,
                  const CPadStackArray& padStacks, std::vector<std::unique_ptr<CShape>>& shapes,
                  std::vector<std::string>& repairs) {
  const int penCount = static_cast<int>(pens.size());
  const int padStackCount = padStacks.GetCount();
  int badLayers = 0, badPens = 0, badPins = 0;
  for (auto& shape : shapes) {
    for (CLineRec& r : shape->GetOutline()) {
      // A layer that does not exist would index past every per-layer table; the last drawing
      // layer keeps the line visible and off the copper.
      if (r.GetLayer() > CLineRec::kMaxLayer) {
        r.SetLayer(CLineRec::kMaxLayer);
        ++badLayers;
      }
      if (r.GetPen() >= penCount) {
        r.SetPen(1);
        ++badPens;
      }
    }
  }
  if (badPens > 0) {
    if (pens.empty()) pens.push_back(0);
    if (pens.size() < 2) pens.push_back(CShapeLib::kDefaultPenWidth);
  }
  int marker = -1;
  for (auto& shape : shapes) {
    for (CShapePadRec& pin : shape->GetPins()) {
      if (pin.GetPadStackIndex() < padStackCount) continue;
      // The marker padstack has no copper: the pin keeps its number but makes no contact.
      if (marker < 0) marker = padStacks.FindPadStack(CPadStackArray::kDummyName);
      if (!pin.SetPadStackIndex(marker)) {
        ar.Fail(StrFormat("library \"%s\", shape \"%s\": a pin refers to padstack %d of a table of %d", libName.c_str(),
                          shape->GetName().c_str(), pin.GetPadStackIndex(), padStackCount));
      }
      ++badPins;
    }
  }
  if (badLayers > 0) {
    repairs.push_back(StrFormat("Library \"%s\": %d outline records on a layer above %d were moved to layer %d.",
                                libName.c_str(), badLayers, CLineRec::kMaxLayer, CLineRec::kMaxLayer));
  }
  if (badPens > 0) {
    repairs.push_back(StrFormat("Library \"%s\": %d outline records with a pen past the pen table of %d entries now use pen 1.",
                                libName.c_str(), badPens, penCount));
  }
  if (badPins > 0) {
    repairs.push_back(StrFormat("Library \"%s\": %d pins on a padstack past the table of %d padstacks now use \"%s\".",
                                libName.c_str(), badPins, padStackCount, CPadStackArray::kDummyName));
  }
}

}  // namespace

CShapeLib::CShapeLib() : CShapeLib(kDefaultName) {}

CShapeLib::CShapeLib(const std::string& name) : m_name(name), m_pens{0, kDefaultPenWidth} {
  m_padStacks.SetDefaultPadStacks();
}

CShapeLib::CShapeLib(const CShapeLib& other) : ArchiveObject(other) { CopyFrom(other); }

CShapeLib& CShapeLib::operator=(const CShapeLib& other) {
  if (this == &other) return *this;
  std::string name = MayTakeName(other.m_name) ? other.m_name : m_name;
  CopyFrom(other);
  m_name = std::move(name);
  return *this;
}

bool CShapeLib::SetName(const std::string& name) {
  if (!MayTakeName(name)) return false;
  m_name = name;
  return true;
}

void ShapeLibNameKeeper::Keep(CShapeLib& group, const ShapeLibNameKeeper* keeper) { group.m_keeper = keeper; }

CShapeLib::~CShapeLib() = default;

void CShapeLib::CopyFrom(const CShapeLib& other) {
  m_name = other.m_name;
  m_currentShape = other.m_currentShape;
  m_pens = other.m_pens;
  m_currentPen = other.m_currentPen;
  m_scale = other.m_scale;
  std::vector<std::unique_ptr<CShape>> shapes;
  shapes.reserve(other.m_shapes.size());
  for (const auto& s : other.m_shapes) shapes.push_back(std::make_unique<CShape>(*s));
  m_shapes.Change([&](ShapeList::Items& items) { items = std::move(shapes); });
  m_padStacks = other.m_padStacks;
  m_usageCounts.clear();
  m_loadRepairs.clear();
}

const ArchiveClass& CShapeLib::GetClass() {
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CShapeLib", 0, [] { return std::unique_ptr<ArchiveObject>(new CShapeLib()); }});
  return cls;
}

void CShapeLib::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(kLibraryVersion);
    ar.WriteString(m_name);
    ar.WriteInt32(m_currentShape);
    ar.WriteCount(static_cast<uint32_t>(m_pens.size()));
    for (uint32_t w : m_pens) ar.WriteUInt32(w);
    m_padStacks.Serialize(ar);
    ar.WriteObjectArray(m_shapes.All());
    return;
  }

  // Everything is read into locals first, so a broken body leaves this library as it was.
  const int32_t version = ar.ReadInt32();
  std::string name = ar.ReadString();
  // The version tells how the rest is read; no program writes a negative one, so nothing after it can be trusted.
  if (version < 0) {
    ar.Fail(StrFormat("the library \"%s\" says it is of version %d, which no program writes", name.c_str(), version));
  }
  const int32_t currentShape = ar.ReadInt32();
  std::vector<uint32_t> pens;
  if (version >= kLibraryVersion) {
    const uint32_t n = ar.ReadCount(4);
    pens.resize(n);
    for (uint32_t& w : pens) w = ar.ReadUInt32();
  } else {
    for (uint16_t w : ar.ReadUInt16Array()) pens.push_back(w);
  }
  CPadStackArray padStacks;
  padStacks.Serialize(ar);
  const bool dummyAdded = padStacks.AddedDummyOnLoad();
  std::vector<std::unique_ptr<CShape>> shapes;
  ar.ReadObjectArray(shapes, CShape::GetClass());

  const bool old = version < kLibraryVersion;
  if (old) ConvertOldUnits(pens, padStacks, shapes);
  std::vector<std::string> repairs;
  CheckRecords(ar, name, pens, padStacks, shapes, repairs);

  if (MayTakeName(name)) m_name = std::move(name);
  m_pens = std::move(pens);
  m_padStacks = std::move(padStacks);
  m_shapes.Change([&](ShapeList::Items& items) { items = std::move(shapes); });
  m_usageCounts.clear();
  m_loadRepairs = std::move(repairs);
  m_readVersion = version;
  // A stale selection is normal (removing a shape does not move it); clamp it quietly.
  SetCurrentShape(currentShape);

  if (old) CenterAllShapes();
  if (!IsCache() && !m_designLibrary) {
    for (int s = 0; s < m_padStacks.GetCount(); ++s) m_padStacks.SetShapePad(s);
    SortAllShapes();
    // Every table this program writes holds the marker; an older group is converted whole, which is
    // said when it is first written. (Order and centring are not said: the program's own writes
    // need not keep them, as a shape added or a padstack given a hole shows.)
    if (!old && dummyAdded) {
      m_loadRepairs.push_back(StrFormat("Library \"%s\": the padstack \"%s\" was missing and was added.",
                                        m_name.c_str(), CPadStackArray::kDummyName));
    }
  }
}

CShape* CShapeLib::GetShape(int i) { return ValidShape(i) ? m_shapes[static_cast<size_t>(i)].get() : nullptr; }

const CShape* CShapeLib::GetShape(int i) const {
  return ValidShape(i) ? m_shapes[static_cast<size_t>(i)].get() : nullptr;
}

std::string CShapeLib::GetShapeName(int i) const {
  const CShape* s = GetShape(i);
  return s ? s->GetName() : std::string();
}

CRect CShapeLib::GetShapeRect(int i) const {
  const CShape* s = GetShape(i);
  return s ? s->GetBounds() : CRect();
}

int CShapeLib::GetPinCount(int i) const {
  const CShape* s = GetShape(i);
  return s ? s->GetPinCount() : 0;
}

std::string LibraryNameKey(std::string_view name) { return MakeLower1252(Trim(name)); }

bool SameLibraryName(std::string_view a, std::string_view b) { return CompareNoCase1252(Trim(a), Trim(b)) == 0; }

struct CShapeLib::ShapeList::NameIndex {
  std::unordered_map<std::string, int> first;  // LibraryNameKey -> its first shape
  std::unordered_set<std::string> shared;      // keys of more than one shape (or once were, since the last made)
  uint64_t names = 0;                          // ShapeNamesChanged() when made
  size_t count = 0;                            // the shapes it covers
  FreeNames freeNames = ShapeNameSequence();   // searches by LibraryNameKey of the stem, while no name left
};

namespace {
// Below this many shapes a scan is quicker than keeping an index.
constexpr size_t kIndexFrom = 16;
}  // namespace

CShapeLib::ShapeList::ShapeList() = default;
CShapeLib::ShapeList::~ShapeList() = default;

void CShapeLib::ShapeList::PushBack(std::unique_ptr<CShape> shape) {
  const std::string name = LibraryNameKey(shape->GetName());
  m_items.push_back(std::move(shape));
  // Appending moves no shape: an index up to date takes the new one in; one behind stays behind.
  if (m_index && m_index->count + 1 == m_items.size()) {
    if (!m_index->first.emplace(name, static_cast<int>(m_items.size()) - 1).second) m_index->shared.insert(name);
    m_index->count = m_items.size();
  }
}

void CShapeLib::ShapeList::Erase(size_t i) {
  if (i >= m_items.size()) return;
  // The last shape (an import's shape built aside) leaves the others where they are.
  const bool last = i + 1 == m_items.size();
  if (last && m_index && m_index->count == m_items.size() && m_index->names == ShapeNamesChanged()) {
    const std::string name = LibraryNameKey(m_items.back()->GetName());
    const auto it = m_index->first.find(name);
    if (it != m_index->first.end() && it->second == static_cast<int>(i)) {
      m_index->first.erase(it);
      m_index->freeNames.Freed(name);
    }
    m_index->count = m_items.size() - 1;
  } else {
    m_index.reset();
  }
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
}

int CShapeLib::ShapeList::Find(const std::string& name) const {
  if (m_items.size() < kIndexFrom) {
    for (size_t i = 0; i < m_items.size(); ++i) {
      if (SameLibraryName(m_items[i]->GetName(), name)) return static_cast<int>(i);
    }
    return -1;
  }
  const NameIndex& index = Index();
  const auto it = index.first.find(LibraryNameKey(name));
  return it == index.first.end() ? -1 : it->second;
}

int CShapeLib::ShapeList::FindExact(const std::string& name) const {
  if (m_items.size() < kIndexFrom) {
    for (size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i]->GetName() == name) return static_cast<int>(i);
    }
    return -1;
  }
  // A shape of exactly that name has its key: none before the key's first shape can have the name, and after it
  // only where the key is shared (a file may hold "R1" and "r1").
  const NameIndex& index = Index();
  const std::string key = LibraryNameKey(name);
  const auto it = index.first.find(key);
  if (it == index.first.end()) return -1;
  const auto first = static_cast<size_t>(it->second);
  if (m_items[first]->GetName() == name) return it->second;
  if (index.shared.count(key) == 0) return -1;
  for (size_t i = first + 1; i < m_items.size(); ++i) {
    if (m_items[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

CShapeLib::ShapeList::NameIndex& CShapeLib::ShapeList::Index() const {
  if (!m_index || m_index->names != ShapeNamesChanged() || m_index->count != m_items.size()) {
    auto index = std::make_unique<NameIndex>();
    index->names = ShapeNamesChanged();
    index->count = m_items.size();
    index->first.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
      std::string key = LibraryNameKey(m_items[i]->GetName());
      if (!index->first.emplace(key, static_cast<int>(i)).second) index->shared.insert(std::move(key));
    }
    m_index = std::move(index);
  }
  return *m_index;
}

std::optional<std::string> CShapeLib::ShapeList::FreeName(const std::string& stem) const {
  NameIndex& index = Index();
  // The program makes no name with blanks around it; trimmed, the stem's key is the key its numbered names start with.
  const std::string trimmed = Trim(stem);
  return index.freeNames.FirstRemembered(trimmed, LibraryNameKey(trimmed), [&index](const std::string& name) {
    return index.first.count(LibraryNameKey(name)) > 0;
  });
}

std::optional<int> CShapeLib::AddShape(const std::string& name) {
  if (FindShape(name) >= 0) return std::nullopt;
  m_shapes.PushBack(std::make_unique<CShape>(name));
  return GetShapeCount() - 1;
}

const FreeNames& CShapeLib::ShapeNameSequence() {
  static const FreeNames names("_", "");
  return names;
}

std::optional<std::string> CShapeLib::FreeShapeName(const std::string& name) const { return m_shapes.FreeName(name); }

void CShapeLib::AddShapePad(int i, int x, int y, uint16_t word, int angle) {
  CShape* s = GetShape(i);
  if (!s) return;
  s->GetPins().emplace_back();
  s->SetPad(s->GetPinCount() - 1, x, y, word, angle);
}

void CShapeLib::AddShapeLine(int i, int x, int y, uint16_t word) {
  CShape* s = GetShape(i);
  if (!s) return;
  s->GetOutline().emplace_back();
  s->SetLine(s->GetLineCount() - 1, x, y, word);
}

void CShapeLib::RemoveShape(int i) {
  if (ValidShape(i)) m_shapes.Erase(static_cast<size_t>(i));
}

int CShapeLib::FindShape(const std::string& name) const { return m_shapes.Find(name); }

void CShapeLib::SetCurrentShape(int i) {
  if (i > GetShapeCount() - 1) i = GetShapeCount() - 1;
  if (i < 0) i = 0;
  m_currentShape = i;
}

uint32_t CShapeLib::GetPenWidth(int p) const {
  return p >= 0 && p < GetPenCount() ? m_pens[static_cast<size_t>(p)] : 0;
}

void CShapeLib::MoveShape(int i, int dx, int dy) {
  if (CShape* s = GetShape(i)) s->Move(dx, dy);
}

void CShapeLib::UpdateShapeRect(int i) {
  CShape* s = GetShape(i);
  if (!s) return;
  if (s->GetPinCount() == 0 && s->GetLineCount() == 0) {
    s->SetBounds(CRect(-10, -10, 10, 10));
    return;
  }
  const CPoint seed = s->GetPinCount() > 0 ? s->GetPadPos(0) : s->GetLinePoint(0);
  int64_t l = static_cast<int64_t>(seed.x) - 1000, t = static_cast<int64_t>(seed.y) - 1000;
  int64_t r = static_cast<int64_t>(seed.x) + 1000, b = static_cast<int64_t>(seed.y) + 1000;
  auto widen = [&](CPoint p) {
    l = std::min<int64_t>(l, p.x);
    t = std::min<int64_t>(t, p.y);
    r = std::max<int64_t>(r, p.x);
    b = std::max<int64_t>(b, p.y);
  };
  for (const CShapePadRec& p : s->GetPins()) widen(p.GetPos());
  for (const CLineRec& p : s->GetOutline()) widen(p.GetPoint());
  s->SetBounds(CRect(ClampToInt32(l), ClampToInt32(t), ClampToInt32(r), ClampToInt32(b)));
}

CPoint CShapeLib::GetShapeRefPoint(int i) const {
  const CShape* s = GetShape(i);
  if (!s) return {};
  // Through-hole parts are referenced to their first pin.
  if (s->GetPinCount() > 0 && m_padStacks.GetPad(s->GetPadStackIndex(0), CPadStack::kDrillSlot) != nullptr) {
    return s->GetPadPos(0);
  }
  return GetShapeCentre(i);
}

CPoint CShapeLib::GetShapeCentre(int i) const {
  const CShape* s = GetShape(i);
  if (!s) return {};
  int64_t minX = 2147483647, minY = 2147483647, maxX = -2147483647, maxY = -2147483647;
  auto take = [&](CPoint p) {
    minX = std::min<int64_t>(minX, p.x);
    minY = std::min<int64_t>(minY, p.y);
    maxX = std::max<int64_t>(maxX, p.x);
    maxY = std::max<int64_t>(maxY, p.y);
  };
  for (const CShapePadRec& p : s->GetPins()) take(p.GetPos());
  for (const CLineRec& p : s->GetOutline()) take(p.GetPoint());
  // In 64 bits the span of two far-apart points cannot overflow; the middle always fits an int.
  return {ClampToInt32((maxX - minX) / 2 + minX), ClampToInt32((maxY - minY) / 2 + minY)};
}

void CShapeLib::CenterShape(int i) {
  CShape* s = GetShape(i);
  if (!s) return;
  const CPoint ref = GetShapeRefPoint(i);
  s->Move(-static_cast<int64_t>(ref.x), -static_cast<int64_t>(ref.y));
  UpdateShapeRect(i);
}

void CShapeLib::CenterAllShapes() {
  for (int i = 0; i < GetShapeCount(); ++i) CenterShape(i);
}

void CShapeLib::SortShapes(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, GetShapeCount() - 1);
  if (first >= last) return;
  std::vector<std::string_view> names;
  for (int k = first; k <= last; ++k) names.push_back(m_shapes[static_cast<size_t>(k)]->GetName());
  const NaturalOrder less(names);
  // Shapes of one name keep their stored order, so a look-up by name finds the same shape after every load.
  std::vector<int> placed;
  for (int k = first; k <= last; ++k) placed.push_back(k);
  std::stable_sort(placed.begin(), placed.end(), [this, &less](int a, int b) {
    return less(m_shapes[static_cast<size_t>(a)]->GetName(), m_shapes[static_cast<size_t>(b)]->GetName());
  });
  std::vector<std::unique_ptr<CShape>> sorted;
  sorted.reserve(placed.size());
  m_shapes.Change([&](ShapeList::Items& items) {
    for (int k : placed) sorted.push_back(std::move(items[static_cast<size_t>(k)]));
    std::move(sorted.begin(), sorted.end(), items.begin() + first);
  });
}

void CShapeLib::SortAllShapes() {
  if (GetShapeCount() >= 2) SortShapes(0, GetShapeCount() - 1);
}
