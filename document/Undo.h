#pragma once
// One undo snapshot of a design: deep copies of the graphic lines, free texts, components and
// nets (a net, or the whole list of components, unchanged since an earlier snapshot shares its copy), together with what those
// collections refer to and the board transforms change with them (the "Cache" library their shape
// and padstack indexes point into, the board outline and size, the planes and the mirrored-view
// flag), so that a restore never leaves indexes pointing into a library or board that no longer
// matches. The netlist link and its time stamp go with them: a design whose components are back
// from before a netlist load must not claim to match that netlist.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DesignSettings.h"
#include "document/ViewState.h"
#include "model/Shape.h"
#include "platform/Types.h"

class CComponentArray;
class CDrawRecArray;
class CKyraxDoc;
class CNet;
class CNetArray;
class CPour;
class CShapeLib;
class CTextArray;

// The design's settings less the view state (ViewState: the work layer, the layers shown, the current display set and
// record 0): what an undo step compares. CKyraxDoc::StoreSettings keeps them, so that a command given up puts them back.
DesignSettings StoreDesignSettings(const CKyraxDoc& doc);
// A shape library as a design file stores it: two that store the same are the same.
std::vector<uint8_t> StoredShapeLibrary(const CShapeLib& lib);

class CUndo {
 public:
  static constexpr unsigned kLines = 0x01;
  static constexpr unsigned kTexts = 0x02;
  static constexpr unsigned kComponents = 0x04;
  static constexpr unsigned kNets = 0x08;
  static constexpr unsigned kAll = 0x10;  // stored as 0xFFFF

  // The snapshot's nets. Snapshots never change them, so a net that has not changed since one was
  // taken is shared with it instead of being copied again: a click pays for what it changes.
  using NetCopies = std::vector<std::shared_ptr<const CNet>>;
  // What a snapshot may share with one taken later: its nets, and its components, which a click after an open, or a
  // command during a held edit, most often leaves as they were. Copying them anew would touch fresh memory for every
  // part of a large design.
  // The planes too, whose fills a large board holds megabytes of.
  using PlaneCopies = std::vector<std::shared_ptr<const CPour>>;
  struct Shared {
    NetCopies nets;
    std::shared_ptr<const CComponentArray> components;
    PlaneCopies planes;
  };

  // Copies each collection the flags choose; the board state always. A net of which `reuse` (by
  // index) already holds an exact copy shares that copy, and so do the components.
  CUndo(unsigned flags, const CKyraxDoc& doc, const Shared* reuse = nullptr);
  CUndo(const CUndo&) = delete;
  CUndo& operator=(const CUndo&) = delete;
  ~CUndo();

  unsigned GetFlags() const { return m_nFlags; }
  // Empty when the snapshot holds no nets.
  const NetCopies& GetNetCopies() const { return m_shared.nets; }
  const Shared& GetShared() const { return m_shared; }
  // Deselected copies of the nets, each shared with `reuse` where that holds one already.
  static NetCopies CopyNets(const CNetArray& nets, const NetCopies* reuse);
  // Copies of the planes with their fills, each shared with `reuse` (by index) where that holds one already.
  static PlaneCopies CopyPlanes(const std::vector<std::unique_ptr<CPour>>& planes, const PlaneCopies* reuse);
  // A deselected copy of the components, or `reuse` where that is one already.
  static std::shared_ptr<const CComponentArray> CopyComponents(const CComponentArray& comps,
                                                               const std::shared_ptr<const CComponentArray>* reuse);
  // Puts copies of the snapshot's collections in place of the document's, and gives them the
  // document. Neither marks the document modified nor redraws.
  void Restore(CKyraxDoc& doc) const;
  // Whether the design holds what the snapshot holds, selections aside, and the view state (ViewState) aside: only a
  // change of the design is an undo step.
  bool SameDesign(const CKyraxDoc& doc) const;
  // The parts of a design a command may change apart from each other. Components, nets and the design's library point
  // into each other: they are one part.
  static constexpr unsigned kPartLines = 0x01;
  static constexpr unsigned kPartTexts = 0x02;
  static constexpr unsigned kPartComponents = 0x04;  // with the nets and the design's library
  static constexpr unsigned kPartPlanes = 0x08;
  static constexpr unsigned kPartBoard = 0x10;  // outline, size, mirror and the netlist link
  static constexpr unsigned kPartSettings = 0x20;
  // The parts' text heights and pens (Text Options): one setting for every part, told apart from the parts themselves
  // so that it may change while a part is held.
  static constexpr unsigned kPartPartText = 0x40;
  static constexpr unsigned kEveryPart = 0x7F;
  // The parts in which the design differs from the snapshot (0: SameDesign), or from another snapshot.
  unsigned DifferingParts(const CKyraxDoc& doc) const;
  unsigned DifferingParts(const CUndo& other) const;
  // Restore of the parts named alone (the settings are the caller's: CKyraxDoc::PutDesignBack).
  void RestoreParts(CKyraxDoc& doc, unsigned parts) const;
  // The design's library alone, as the snapshot holds it.
  void RestoreLibrary(CKyraxDoc& doc) const;
  const CShapeLib& GetLibrary() const { return *m_pCacheLib; }
  // Whether the board is looked at as when the snapshot was taken: a command that changed nothing else keeps the
  // changed mark it gave the design (a zoom marks it: the file stores where the window looks).
  bool SameView(const CKyraxDoc& doc) const;
  // Settings are put back only where a step changed them: a setting changed later without a step
  // of its own stays when an older step is undone.
  bool SameSettings(const CKyraxDoc& doc) const;
  const DesignSettings& GetSettings() const { return m_settings; }
  // The settings as the step left them, noted when its command ended; without a note, those of the
  // snapshot after it.
  void NoteSettingsAfter(DesignSettings settings) { m_settingsAfter = std::move(settings); }
  const DesignSettings* GetSettingsAfter() const { return m_settingsAfter.empty() ? nullptr : &m_settingsAfter; }
  // Taken while the design was unmodified since the save or read of that count (CKyraxDoc::GetSaveCount).
  bool IsSavedState(uint64_t saveCount) const { return m_bUnmodified && m_nSaveCount == saveCount; }

 private:
  unsigned m_nFlags;
  std::unique_ptr<CDrawRecArray> m_pLines;
  std::unique_ptr<CTextArray> m_pTexts;
  std::unique_ptr<CNetArray> m_pNets;  // the net list's own state; its nets are in m_shared
  // The nets, the components (null when the flags chose none) and the planes; never changed once taken.
  Shared m_shared;
  std::unique_ptr<CShapeLib> m_pCacheLib;
  std::vector<CLineRec> m_aBoardOutline;
  CSize m_sizeBoard;
  bool m_bMirrorView = false;
  std::string m_strNetlistPath;
  int64_t m_timeNetlist = 0;
  // The design's settings when the snapshot was taken (CKyraxDoc::StoreSettings): compared, so that
  // a step that changed settings alone is a change of the design. The netlist link and its time,
  // and the work layer, are among them: undo puts them back only with a step that changed them.
  DesignSettings m_settings;
  DesignSettings m_settingsAfter;
  // The same less how the board is looked at (StoreDesignSettings), and how it was looked at.
  DesignSettings m_designSettings;
  ViewState m_view;
  bool m_bUnmodified = false;
  uint64_t m_nSaveCount = 0;
};
