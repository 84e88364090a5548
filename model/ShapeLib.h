#pragma once
// A shape library: a named list of shapes together with the tables their records point into, its
// own padstack table (pins) and its own pen table (outlines). The libraries of the ".SHP" file
// stand in a CShapeLibArray (model/ShapeLibArray.h); every design holds one more, named "Cache",
// whose padstack table is the design's padstack table.
//
// Library body (class tag "CShapeLib", schema 0; the design file stores its "Cache" body without
// a tag): int32 version 8036, string name, int32 current shape, the pen table (32-bit widths; 16-bit
// widths in old units before version 8036), the padstack table, then the shapes as an object array
// of CShape.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FreeName.h"
#include "model/PadStackArray.h"
#include "model/Shape.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class DrawContext;
class LayerColors;

class CShapeLib;
class CShapeLibArray;
class IPadStackUsers;

// Names of shapes and of groups as the user tells them apart: letter case and blanks around a name do
// not count. A name the user types is stored trimmed; one read from a file keeps what it has.
std::string LibraryNameKey(std::string_view name);
bool SameLibraryName(std::string_view a, std::string_view b);

// Whoever finds groups by name (a set of libraries) rules on the names of the groups it owns: a group it
// keeps takes a new name only when it agrees, whichever way the name comes (SetName, assignment, reading).
class ShapeLibNameKeeper {
 public:
  // False, said to the user, when group may not be named name.
  virtual bool MayRename(const CShapeLib& group, const std::string& name) const = 0;

 protected:
  ~ShapeLibNameKeeper() = default;
  // Marks group as kept by keeper (null: by nobody). Only a keeper does it.
  static void Keep(CShapeLib& group, const ShapeLibNameKeeper* keeper);
};

class CShapeLib : public ArchiveObject {
 public:
  static constexpr int32_t kLibraryVersion = 8036;
  static constexpr const char* kCacheName = "Cache";
  static constexpr const char* kDefaultName = "NoName";
  static constexpr uint32_t kDefaultPenWidth = 20000;  // 0.2 mm

  // Named "NoName", pens {0, 0.2 mm}, current pen 1, a padstack table holding only "Dummy".
  CShapeLib();
  explicit CShapeLib(const std::string& name);
  // Name, current shape, pens, current pen, scale, deep copies of shapes and padstacks; the
  // usage counts start empty. A copy is kept by no keeper; an assignment keeps its target's keeper,
  // and its target's name where the keeper refuses the new one.
  CShapeLib(const CShapeLib& other);
  CShapeLib& operator=(const CShapeLib& other);
  ~CShapeLib() override;

  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  // Reading checks what it read: broken data (a negative version among it, which no program
  // writes, in a library file or a design) throws ArchiveError and leaves the library as it
  // was; harmless faults are repaired and listed in GetLoadRepairs(). Old versions are converted
  // to units and centred; a library not named "Cache" and not marked as the design's library gets
  // shape-pad usage and sorted shapes.
  void Serialize(Archive& ar) override;
  // What the last read repaired, one text per library and kind of fault; empty when it was sound.
  // The caller shows them.
  const std::vector<std::string>& GetLoadRepairs() const { return m_loadRepairs; }
  // The version the last read found; 0 for a library that was not read. Copies do not take it over.
  int32_t GetReadVersion() const { return m_readVersion; }

  const std::string& GetName() const { return m_name; }
  // False, with the name unchanged, when the group's keeper refuses the name.
  bool SetName(const std::string& name);
  // Exactly "Cache": the design's own library.
  bool IsCache() const { return m_name == kCacheName; }
  // The document marks its own library: it is then read as the design's library whatever name it
  // was stored under (never sorted, usages kept), since components index its shapes as stored.
  // A role of the object, not of its content: copies do not take it over.
  void SetDesignLibrary(bool on) { m_designLibrary = on; }
  bool IsDesignLibrary() const { return m_designLibrary; }

  // --- Shapes. An index outside the list answers null, an empty text, 0 or an empty rect. ---
  int GetShapeCount() const { return static_cast<int>(m_shapes.size()); }
  CShape* GetShape(int i);
  const CShape* GetShape(int i) const;
  std::string GetShapeName(int i) const;
  CRect GetShapeRect(int i) const;
  int GetPinCount(int i) const;
  // Appends an empty shape; its index, or none when a shape of that name (SameLibraryName) is there
  // already: the browser, the parts and the library file tell shapes apart by name.
  [[nodiscard]] std::optional<int> AddShape(const std::string& name);
  // name (without blanks around it) when no shape has it, else the first of name_2, name_3, ... that is free: a shape made
  // for one part (name plus its reference) when that name is taken already. Shapes added one by
  // one under names of one stem cost in step with their number, not its square. None only when
  // every number is taken.
  [[nodiscard]] std::optional<std::string> FreeShapeName(const std::string& name) const;
  // That sequence of names: name, name_2, name_3, ...
  static const FreeNames& ShapeNameSequence();
  // Appends a pin or outline record to shape i with the whole 16-bit word as given.
  void AddShapePad(int i, int x, int y, uint16_t word, int angle);
  void AddShapeLine(int i, int x, int y, uint16_t word);
  // Deletes shape i; later shapes move down one index.
  void RemoveShape(int i);
  // First shape whose name is name as SameLibraryName sees it, or -1.
  int FindShape(const std::string& name) const;
  // First shape named exactly name (case-sensitive, blanks count), or -1.
  int FindShapeNamed(const std::string& name) const { return m_shapes.FindExact(name); }
  int GetCurrentShape() const { return m_currentShape; }
  // Clamped to the last index, then to at least 0.
  void SetCurrentShape(int i);

  // --- Pens: entry 0 is the move pen (width 0). ---
  int GetPenCount() const { return static_cast<int>(m_pens.size()); }
  // Width of pen p in units; 0 for a pen past the table.
  uint32_t GetPenWidth(int p) const;
  const std::vector<uint32_t>& GetPens() const { return m_pens; }
  std::vector<uint32_t>& GetPens() { return m_pens; }
  int GetCurrentPen() const { return m_currentPen; }
  void SetCurrentPen(int p) { m_currentPen = p; }

  // Divisor from units to device pixels for drawing; 1 until a caller sets it. Drawing state only,
  // never stored: a library anyone may only read is still drawn at the scale its viewer needs.
  int GetScale() const { return m_scale; }
  void SetScale(int divisor) const { m_scale = divisor; }

  // One usage count per padstack, filled by the usage count of the padstack editors; not stored.
  const std::vector<uint32_t>& GetUsageCounts() const { return m_usageCounts; }
  std::vector<uint32_t>& GetUsageCounts() { return m_usageCounts; }

  CPadStackArray& GetPadStacks() { return m_padStacks; }
  const CPadStackArray& GetPadStacks() const { return m_padStacks; }

  // --- Per-shape geometry that needs the padstacks ---
  void MoveShape(int i, int dx, int dy);
  // Bounds of pin positions and outline points, seeded with 1000 units around the first point;
  // (-10, -10, 10, 10) for an empty shape. Pad sizes and pen widths do not count.
  void UpdateShapeRect(int i);
  // Pin 0 when its padstack has a drill, else the centre of pins and outline points.
  CPoint GetShapeRefPoint(int i) const;
  CPoint GetShapeCentre(int i) const;
  // Moves the reference point to (0, 0) and updates the bounds.
  void CenterShape(int i);
  void CenterAllShapes();

  // --- Drawing (model/ShapeDraw.cpp). A shape point p lands on the device at (p + (x, y)) / scale;
  // a shape index outside the list draws nothing. ---
  // The outline polylines that start on layer and the pads of slot layer, with the DC's pen and
  // brush (the library editor's preview).
  void DrawShapeLayer(DrawContext& dc, int i, int x, int y, int layer) const;
  // Top silkscreen and top copper pads in grey (the shape the component tool is about to place).
  void DrawShapeGhost(DrawContext& dc, int i, int x, int y) const;
  // The outline of one layer of a component placed at offset (x, y), turned by angle and, when
  // mirrored, flipped onto the other side: the records of the mirrored layer are drawn. Colour
  // [colorSet][layer], pens of the library's widths.
  void DrawComponentOutline(DrawContext& dc, const LayerColors& colors, int i, int x, int y, int angle, bool mirrored,
                            int layer, int colorSet) const;

  // Natural order of names (R1, R2, R10) between first and last inclusive (NaturalOrder); shapes of
  // one name keep their order.
  void SortShapes(int first, int last);
  void SortAllShapes();

  // --- Copying shapes, pens and padstack usage (model/ShapeLibCopy.cpp) ---
  // The first pen of that width, searching from entry 0, else the width appended; it becomes the
  // current pen. Outline records can use pens 0..15 only.
  int AddPen(uint32_t width);
  // Outline records of all shapes that use pen p.
  int GetPenUseCount(int p) const;
  // Drops unused and duplicate pens, sorts the widths ascending and renumbers the outline
  // records; {0, 0.2 mm} when no pen is used. The current pen becomes 1.
  void CompactPens();
  // Copies shape i of source under name (its own name when empty), merging padstacks and pens;
  // the index of the shape of that name here. A shape of that name (SameLibraryName) is returned
  // as it is. None when source has no shape i, and, with a message and nothing copied, when the
  // copy would need a pen past entry 15 even after CompactPens, or a padstack index the pins
  // cannot hold.
  [[nodiscard]] std::optional<int> CopyShape(const CShapeLib& source, int i, const std::string& name);
  // Replaces this library's shape of that name by a fresh copy of the source's, at the same
  // index; -1 when either library lacks the name or the copy is refused (the old shape stays).
  int ReplaceShape(const CShapeLib& source, const std::string& name);
  // Whether shape own here and shape theirs of source draw and connect alike: the same pins at the
  // same places and angles on padstacks of the same shape, the same outline with the same pen widths.
  bool IsSameShape(int own, const CShapeLib& source, int theirs) const;
  // How the pins of shape theirs of source differ from those of shape own here, by pin number (1 for
  // the first pin), each list rising: pins only theirs has, pins only own has, pins at another place
  // or angle, pins on a padstack of another shape (as IsSameShape compares them).
  struct PinChanges {
    std::vector<int> added, removed, moved, otherPad;
    bool None() const { return added.empty() && removed.empty() && moved.empty() && otherPad.empty(); }
  };
  PinChanges ComparePins(int own, const CShapeLib& source, int theirs) const;
  // A shape sought in the libraries: its index here, or why there is none.
  struct LibraryShape {
    std::optional<int> index;  // none when no library has the shape or its copy was refused
    bool refused = false;      // a library has it, but its copy was refused (and said)
  };
  // Copies the first shape named exactly name of the libraries in file order, else the first whose name differs
  // in letter case alone (FindShapeOwnerAnyCase): netlists and DOS files write footprints upper-cased.
  [[nodiscard]] LibraryShape CopyShapeFromLibraries(const CShapeLibArray& libs, const std::string& name);
  // One usage count per padstack. "Cache": pins of the placed components and pad points of the
  // nets (in a shape-edit document: the working library's pins and net 0's pad points); any
  // other library: the pins of its shapes.
  void UpdatePadStackUsage(IPadStackUsers& users);
  // Removes padstack i when the table holds at least two and nothing uses it, renumbering pins,
  // net points ("Cache") and this table's defaults; false when refused.
  bool RemovePadStack(IPadStackUsers& users, int i);
  // Removes every unused padstack but the marker "Dummy" in one renumbering, rebuilds the nets'
  // pins once, then lets the document check the table; the number removed.
  int RemoveUnusedPadStacks(IPadStackUsers& users);
  // Inserts a copy of p at index i (0..count) and renumbers; false when i is out of range or the
  // table is full for pins.
  bool InsertPadStack(IPadStackUsers& users, const CPadStack& p, int i);

  // The shapes in their order, with the look-up by name they keep. Read access hands out no shape's
  // owner, so the list changes only through the members below: appending and removing the last
  // keep the look-up, any other change forgets it. Nothing can move, replace or drop a shape
  // behind the look-up's back.
  class ShapeList {
   public:
    using Items = std::vector<std::unique_ptr<CShape>>;
    ShapeList();
    ~ShapeList();
    ShapeList(const ShapeList&) = delete;
    ShapeList& operator=(const ShapeList&) = delete;

    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const std::unique_ptr<CShape>& operator[](size_t i) const { return m_items[i]; }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }
    const Items& All() const { return m_items; }

    void PushBack(std::unique_ptr<CShape> shape);
    void Erase(size_t i);
    // Any other change: edit(items) may replace, reorder or drop shapes; the look-up is made again.
    template <typename Edit>
    void Change(Edit&& edit) {
      m_index.reset();
      edit(m_items);
    }
    // The first shape of the name (SameLibraryName), or -1. One probe while no name
    // changed and no shape came or went; made again on the next look-up after that, so that
    // reading a library of n shapes stays in step with n.
    int Find(const std::string& name) const;
    // The first shape named exactly name (case and blanks count), or -1; through the same look-up.
    int FindExact(const std::string& name) const;
    // The first free name of stem's sequence (ShapeNameSequence); where a search of a stem ended is
    // kept with the look-up, and forgotten with it, or when a shape leaves.
    std::optional<std::string> FreeName(const std::string& stem) const;

   private:
    struct NameIndex;
    NameIndex& Index() const;
    Items m_items;
    mutable std::unique_ptr<NameIndex> m_index;
  };

 private:
  bool ValidShape(int i) const { return i >= 0 && i < GetShapeCount(); }
  void CopyFrom(const CShapeLib& other);
  bool MayTakeName(const std::string& name) const {
    return name == m_name || !m_keeper || m_keeper->MayRename(*this, name);
  }
  friend class ShapeLibNameKeeper;
  const ShapeLibNameKeeper* m_keeper = nullptr;
  std::string m_name;
  ShapeList m_shapes;
  int32_t m_currentShape = 0;
  std::vector<uint32_t> m_pens;
  std::vector<uint32_t> m_usageCounts;
  int32_t m_currentPen = 1;
  mutable int32_t m_scale = 1;
  CPadStackArray m_padStacks;
  std::vector<std::string> m_loadRepairs;
  bool m_designLibrary = false;
  int32_t m_readVersion = 0;
};
