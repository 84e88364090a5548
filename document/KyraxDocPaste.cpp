// Paste: design bytes from the clipboard, read through the design reader into a design of their
// own and only then added to this one.
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "document/CommandUnderWay.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {


// Keeps what the reader says to itself: a paste reports once, in its own words.
class QuietShell : public ScriptedShell {
 public:
  explicit QuietShell(Shell& outer) : outer_(outer) {}
  bool SetClipboard(const std::string& f, const std::vector<uint8_t>& d) override { return outer_.SetClipboard(f, d); }
  std::optional<std::vector<uint8_t>> GetClipboard(const std::string& f) override { return outer_.GetClipboard(f); }

 private:
  Shell& outer_;
};

class ShellSwap {
 public:
  ShellSwap(Shell& inner, Shell& outer) : outer_(outer) { Shell::Install(&inner); }
  ~ShellSwap() { Shell::Install(&outer_); }
  ShellSwap(const ShellSwap&) = delete;
  ShellSwap& operator=(const ShellSwap&) = delete;

 private:
  Shell& outer_;
};

}  // namespace

bool CKyraxDoc::PasteDesignBytes(std::vector<uint8_t> bytes) {
  const auto refuse = [] {
    Shell::Get().MessageBox(LoadResString(kIdsNotSupported), LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  };
  if (bytes.empty() || bytes.size() > kMaxPasteBytes) return refuse();
  // The pasted design never shows: no frame to ask about panes, no engines to run.
  DocEnvironment quietEnv = m_env;
  quietEnv.frame = nullptr;
  quietEnv.engines = nullptr;
  auto pasted = std::make_unique<CKyraxDoc>(quietEnv);
  bool read = false;
  {
    Shell& outer = Shell::Get();
    QuietShell quiet(outer);
    ShellSwap swap(quiet, outer);
    read = pasted->LoadDesignBytes(std::move(bytes), "clipboard");
  }
  if (!read) return refuse();

  // A refused merge takes back the paste alone: an edit a tool holds stays as it is.
  const std::unique_ptr<CUndo> before = TakeUndoSnapshot();
  const ChangeMark mark = GetChangeMark();
  const size_t pushes = m_pCommand->Pushes();
  const bool armed = m_pCommand->Armed();
  m_pCommand->Arm(true);
  AddUndo(0xFFFF);
  if (!MergeDesign(*pasted)) {
    if (m_pCommand->Pushes() > pushes) m_pCommand->TakeBackPush();
    PutDesignBack(*before);
    PutChangeMarkBack(mark);
    m_pCommand->Arm(armed);
    return false;
  }
  UpdateAllViews(kCmdRedraw);
  SetModifiedFlag();
  SetModified();
  return true;
}

bool CKyraxDoc::MergeDesign(const CKyraxDoc& other) {
  SelectAll(false);

  // Only what their parts and vias use comes: an unused padstack or shape of theirs takes no room here. Shapes
  // first, as everything else points into them.
  const CShapeLib& theirLib = *other.m_pCacheLib;
  std::vector<bool> shapeUsed(static_cast<size_t>(theirLib.GetShapeCount()), false);
  for (int c = 0; c < other.m_pComponents->GetSize(); ++c) {
    const int s = other.m_pComponents->GetComponent(c)->GetShapeIndex();
    if (s >= 0 && s < theirLib.GetShapeCount()) shapeUsed[static_cast<size_t>(s)] = true;
  }
  std::vector<int> shapeMap(shapeUsed.size(), -1);
  for (int s = 0; s < theirLib.GetShapeCount(); ++s) {
    if (!shapeUsed[static_cast<size_t>(s)]) continue;
    // Found by name, or copied in under it. A shape of ours of that name that draws or connects otherwise would move
    // their pads off their tracks: theirs takes the first of name_2, name_3, ... that is free or alike.
    const std::string stem = theirLib.GetShapeName(s);
    const std::optional<std::string> name = CShapeLib::ShapeNameSequence().First(stem, [&](const std::string& n) {
      const int ours = m_pCacheLib->FindShape(n);
      return ours >= 0 && !m_pCacheLib->IsSameShape(ours, theirLib, s);
    });
    if (!name) {
      Shell::Get().MessageBox(StrFormat("No free name is left for the pasted shape %s.", stem.c_str()),
                              LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
      return false;
    }
    const std::optional<int> mine = m_pCacheLib->CopyShape(theirLib, s, *name);
    if (!mine) return false;  // said why; their parts on it could not come
    shapeMap[static_cast<size_t>(s)] = *mine;
  }
  // Via padstacks as their vias come; a table with no room has said so, and the paste is refused whole.
  const CPadStackArray& theirStacks = theirLib.GetPadStacks();
  CPadStackArray& ourStacks = m_pCacheLib->GetPadStacks();
  std::vector<std::optional<int>> stackMap(static_cast<size_t>(theirStacks.GetCount()));
  const auto mapStack = [&](int s) {
    if (s < 0 || s >= static_cast<int>(stackMap.size())) return -1;
    std::optional<int>& mine = stackMap[static_cast<size_t>(s)];
    if (!mine) mine = ourStacks.FindOrAddPadStack(*theirStacks.GetPadStack(s));
    return *mine;
  };

  // Nets by name; net 0 stays net 0. The first net of each name, as FindNet answers, looked up by
  // hash: a scan per net would make a paste of many nets cost their square.
  std::unordered_map<std::string, int> ourNets;
  for (int n = 0; n < m_pNets->GetSize(); ++n) ourNets.emplace(m_pNets->GetNet(n)->GetName(), n);
  std::vector<int> netMap(static_cast<size_t>(other.m_pNets->GetSize()), 0);
  for (int n = 1; n < other.m_pNets->GetSize(); ++n) {
    const CNet& theirs = *other.m_pNets->GetNet(n);
    const auto found = ourNets.find(theirs.GetName());
    int mine = found == ourNets.end() ? -1 : found->second;
    if (mine < 0) {
      m_pNets->AddNetWithRules(theirs.GetName(), theirs.GetMinWidth(), theirs.GetMaxWidth(), theirs.GetMinSpace());
      mine = m_pNets->GetSize() - 1;
      ourNets.emplace(theirs.GetName(), mine);
    }
    netMap[static_cast<size_t>(n)] = mine;
  }
  for (int n = 0; n < other.m_pNets->GetSize() && n < static_cast<int>(netMap.size()); ++n) {
    const CNet& theirs = *other.m_pNets->GetNet(n);
    CNet* ours = m_pNets->GetNet(netMap[static_cast<size_t>(n)]);
    if (!ours) continue;
    for (int i = 0; i < theirs.GetPointCount(); ++i) {
      const NetRec& p = theirs.GetPoint(i);
      if (p.IsPadPoint()) {
        const int stack = mapStack(p.GetPadStack());
        if (stack < 0) return false;
        ours->AddVia(p.x, p.y, stack, p.GetRotation(), p.IsMirrored());
        continue;
      }
      // A width the net's pen table has no room for was said; drawn as a move it would vanish.
      int pen = p.GetPen();
      if (pen > 0 && (pen = ours->FindOrAddPen(theirs.GetPenWidth(pen))) < 0) return false;
      ours->AddTrackPoint(p.x, p.y, p.GetLayer(), pen);
    }
  }

  // Graphic lines with their pens by width.
  const CDrawRecArray& theirLines = *other.m_pLines;
  for (int i = 0; i < theirLines.GetSize(); ++i) {
    CDrawRec rec = theirLines.GetRec(i);
    rec.flags &= ~CDrawRec::kSelected;
    if (rec.GetPen() > 0) {
      const uint32_t width = theirLines.GetPenWidth(rec.GetPen());
      const int pen = m_pLines->AddPenWidth(width);
      if (pen < 0) {
        CDrawRecArray::SayPenTableFull(width);
        return false;
      }
      rec.SetPen(pen);
    }
    m_pLines->AddRecord(rec);
  }

  for (int i = 0; i < other.m_pTexts->GetSize(); ++i) {
    CKyraxText text = *other.m_pTexts->GetText(i);
    text.SetFlags(text.GetFlags() & ~CKyraxText::kFlagSelected);
    m_pTexts->AddText(&text);
  }

  // Components under references of their own, on our shapes, their pads on our nets.
  ReferenceIndex refs(*m_pComponents);
  for (int c = 0; c < other.m_pComponents->GetSize(); ++c) {
    CComponent copy = *other.m_pComponents->GetComponent(c);
    const int theirShape = copy.GetShapeIndex();
    const int shape = theirShape >= 0 && theirShape < static_cast<int>(shapeMap.size()) ? shapeMap[theirShape] : -1;
    if (shape < 0) continue;
    copy.SetShapeIndex(shape);
    copy.SetSelected(false);
    if (refs.Find(copy.GetReference()) >= 0) copy.SetReference(refs.MakeNewRef(copy.GetReference()));
    for (int p = 0; p < copy.GetPadNetCount(); ++p) {
      const int net = copy.GetPadNet(p);
      copy.SetPadNet(p, net > 0 && net < static_cast<int>(netMap.size()) ? netMap[static_cast<size_t>(net)] : 0);
    }
    m_pComponents->AddNew();
    *m_pComponents->GetComponent(m_pComponents->GetSize() - 1) = copy;
    refs.Add(copy.GetReference(), m_pComponents->GetSize() - 1);
  }
  m_pComponents->UpdateAllRects();
  m_pComponents->RebuildNetPins();

  for (const auto& plane : other.m_pPlanes) {
    auto copy = std::make_unique<CPour>(*plane, plane->GetName(), false);
    const int net = plane->GetNet();
    copy->SetNet(net > 0 && net < static_cast<int>(netMap.size()) ? netMap[static_cast<size_t>(net)] : net);
    m_pPlanes.push_back(std::move(copy));
  }
  CountLayerUse();
  return true;
}
