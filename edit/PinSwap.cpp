// The pin-swap tool.
#include "edit/PinSwap.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <utility>

#include "core/Placement.h"
#include "core/ScreenMap.h"
#include "document/KyraxDoc.h"
#include "edit/ToolView.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/DrawContext.h"
#include "platform/InputFile.h"
#include "platform/Text.h"

namespace {

// The tool's two edit states: kReady waits for the first pin (or a click on a component to show
// its list), kSecondPin waits for the pin to exchange it with.
constexpr int kReady = 1;
constexpr int kSecondPin = 2;
// No list can name more distinct pins than this; a longer file is read no further.
constexpr size_t kMaxListedPins = 65536;

// Strips spaces, tabs, CRs and LFs from both ends and gives an empty string when nothing else is
// left; "  <PINLIST\t" becomes "<PINLIST".
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The trailing CR is dropped so that files with CRLF line ends match the same markers and numbers
// as LF files; false only at the end of the stream.
bool NextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

CSwap::CSwap(CKyraxDoc& doc) : m_doc(doc) {}

// Scans in a fixed order: a line containing "<PINSWAP", then "<TYPE " lines until one names the
// type, then a line that trims to "<PINLIST", then one pin number per line until a line containing
// "/>". Running out of lines at any stage gives false.
bool CSwap::ReadPinSwapInfo(std::istream& in, const std::string& type) {
  m_pins.clear();
  std::string line;
  do {
    if (!NextLine(in, line)) return false;
  } while (line.find("<PINSWAP") == std::string::npos);
  for (;;) {
    do {
      if (!NextLine(in, line)) return false;
    } while (line.find("<TYPE ") == std::string::npos);
    const std::string t = Trim(line);
    // "<TYPE " and the closing character are not part of the name.
    const std::string name = t.size() > 7 ? t.substr(6, t.size() - 7) : std::string();
    if (name == type) break;
  }
  do {
    if (!NextLine(in, line)) return false;
  } while (Trim(line) != "<PINLIST");
  // The file numbers pins from 1 and the list keeps pad indexes from 0, so a line "12" is stored
  // as 11.
  while (NextLine(in, line)) {
    if (line.find("/>") != std::string::npos) return true;
    // A line without a number adds 65535, which matches no pin.
    if (m_pins.size() < kMaxListedPins) m_pins.push_back(static_cast<uint16_t>(std::atoi(line.c_str()) - 1));
  }
  return false;
}

// With no design folder the bare file name is relative, so it resolves against the process's
// current directory.
std::filesystem::path CSwap::InfoPath() const {
  const PathName folder = m_doc.GetDesignFolder();
  return folder.empty() ? std::filesystem::path(kInfoFileName) : folder.Fs() / kInfoFileName;
}

// Two wordings: one when the file could not be opened, the other naming the type when the file
// opened but its list was not found complete.
std::string CSwap::NoInfoMessage(const std::filesystem::path& file, bool fileRead, const std::string& type) {
  if (!fileRead) return StrFormat("%s\n\nThe pin list file %s was not found or cannot be read.", kNoInfo, file.string().c_str());
  return StrFormat("%s\n\n%s has no complete pin list for the type \"%s\".", kNoInfo, file.string().c_str(),
                   type.c_str());
}

// The list is cleared before the file is opened, so a file that cannot be opened leaves it empty.
bool CSwap::ReadPinSwapInfo(const std::string& type) {
  m_pins.clear();
  InputFile in(InfoPath());
  if (!in) return false;
  SkipByteOrderMark(in);
  return ReadPinSwapInfo(in, type);
}

// Negative pins are rejected before the cast; otherwise -1 would become 65535 and match the entry
// of a line without a number.
bool CSwap::IsSwappable(int pin) const {
  return pin >= 0 && std::find(m_pins.begin(), m_pins.end(), static_cast<uint16_t>(pin)) != m_pins.end();
}

// The list is cached by component index, so further clicks on the same component do not read the
// file again. On failure m_nComponent becomes -1, so Draw marks nothing and the next click reads
// the file again.
bool CSwap::LoadComponent(ToolView& view, int c) {
  if (c == m_nComponent) return true;
  // A design never saved has no folder of its own to find the file in.
  if (m_doc.GetPathName().empty()) {
    m_nComponent = -1;
    view.Report(kNeedsSavedDesign);
    return false;
  }
  const std::string type = m_doc.m_pComponents->GetType(c);
  if (!ReadPinSwapInfo(type)) {
    m_nComponent = -1;
    // Say where the list was looked for: the file is written by the schematic side, by hand.
    const std::filesystem::path file = InfoPath();
    // The file is opened a second time only to choose between the two messages.
    view.Report(NoInfoMessage(file, InputFile(file).good(), type));
    return false;
  }
  m_nComponent = c;
  return true;
}

void CSwap::OnSpaceBarDown(ToolView& view) {
  CNetArray& nets = *m_doc.m_pNets;
  CComponentArray& comps = *m_doc.m_pComponents;
  comps.SetDocument(&m_doc);
  CPoint p = m_doc.m_ptMouseRaw;
  const int32_t mask = LayerMaskBit(m_doc.GetCurLayer());

  // In kReady a pin of the current net under the mouse starts a swap; with no pin hit, a component
  // under the mouse only has its list loaded and its pins marked.
  if (m_doc.IsEditState(kReady)) {
    const int pin = nets.HitTestPin(p, CNet::kPickCurNet, mask);
    if (pin < 0) {
      p = m_doc.m_ptMouseRaw;
      const int c = comps.HitTest(p, CComponentArray::kHitIgnoreLock, mask);
      if (c < 0 || !LoadComponent(view, c)) return;
      view.Redraw(true);
      return;
    }
    // The net index and the pin's position in that net are kept, because Swap finds both records
    // through them.
    m_nFirstNet = nets.GetCurNetIndex();
    m_nFirstPin = pin;
    const CmpPadRec& rec = nets.GetNet(m_nFirstNet)->GetPin(pin);
    if (!LoadComponent(view, rec.component)) return;
    // The test uses the record's pad, the component's 0-based pad index, which is what m_pins
    // holds.
    if (IsSwappable(rec.pad)) {
      m_doc.SetEditState(kSecondPin);
      view.Redraw(true);
    } else {
      view.Report(kCannotSwap);
    }
    return;
  }

  const int pin = nets.HitTestPin(p, CNet::kPickCurNet, mask);
  if (pin < 0) return;
  m_nSecondNet = nets.GetCurNetIndex();
  m_nSecondPin = pin;
  const CmpPadRec& second = nets.GetNet(m_nSecondNet)->GetPin(pin);
  const CNet* firstNet = nets.GetNet(m_nFirstNet);
  // The second pin must belong to the component whose list was loaded by the first click.
  if (second.component != m_nComponent) {
    view.Report(kOtherComponent);
    return;
  }
  if (!IsSwappable(second.pad)) {
    view.Report(kCannotSwapOther);
    return;
  }
  // The first pin may be gone meanwhile (an undo): choose it again.
  if (!firstNet || m_nFirstPin >= firstNet->GetPinCount()) {
    m_doc.SetEditState(kReady);
    return;
  }
  // Pads are compared rather than pin positions, because the same position in two different nets
  // would be two different pins.
  if (second.pad == firstNet->GetPin(m_nFirstPin).pad) {
    view.Report(kSamePin);
    return;
  }
  Swap(view);
}

// Saves undo before anything changes. The component's pad-to-net table is updated crosswise, then
// the two records trade places in the nets' pin lists, so each net keeps its slot but now holds
// the other pin.
void CSwap::Swap(ToolView& view) {
  CNetArray& nets = *m_doc.m_pNets;
  CNet* a = nets.GetNet(m_nFirstNet);
  CNet* b = nets.GetNet(m_nSecondNet);
  CmpPadRec& first = a->GetPin(m_nFirstPin);
  CmpPadRec& second = b->GetPin(m_nSecondPin);
  m_doc.SaveUndo();
  m_doc.m_pComponents->SetPadNet(m_nComponent, first.pad, m_nSecondNet);
  m_doc.m_pComponents->SetPadNet(m_nComponent, second.pad, m_nFirstNet);
  a->SetRatsnestDirty(true);
  b->SetRatsnestDirty(true);
  std::swap(first, second);
  for (CNet* net : {a, b}) {
    net->CalcBoundingBox(&m_doc);
    // The pins came with the other net's sub-net numbers: number the islands again, so the
    // ratsnest joins what is really apart.
    net->BuildSubNets(&m_doc);
  }
  // A net with index 0 gets no ratsnest here. The b != a test keeps a swap within one net from
  // building its ratsnest twice.
  if (m_nFirstNet > 0) a->BuildRatsnest(&m_doc);
  if (m_nSecondNet > 0 && b != a) b->BuildRatsnest(&m_doc);
  m_doc.SetModified();
  m_doc.SetEditState(kReady);
  view.Redraw(true);
}

// Marks each listed pad of the loaded component that has a shape on the working layer, or on its
// mirror layer for a mirrored component.
void CSwap::Draw(DrawContext& dc) {
  const CComponentArray& comps = *m_doc.m_pComponents;
  const CComponent* comp = comps.GetComponent(m_nComponent);
  if (!comp) return;
  const CPadStackArray& stacks = m_doc.GetCacheLibrary().GetPadStacks();
  const bool mirrored = comps.IsMirrored(m_nComponent);
  const int work = m_doc.GetCurLayer();
  const int slot = mirrored ? MirroredLayer(work) : work;
  const ScreenMap map = ScreenMap::Of(m_doc);
  const int curNet = m_doc.m_pNets->GetCurNetIndex();
  const DcPen oldPen = dc.SelectPen(DcPen{PS_SOLID, 1, RGB(128, 128, 0)});
  const DcBrush oldBrush = dc.SelectBrush(DcBrush::SolidBrush(RGB(191, 191, 0)));
  for (const uint16_t pin : m_pins) {
    // Entries past the component's pad count are skipped, which also covers the 65535 entries of
    // lines without a number.
    if (pin >= comps.GetPadCount(m_nComponent)) continue;
    const int stack = comps.GetPadStack(m_nComponent, pin);
    if (!stacks.GetPad(stack, slot)) continue;
    const bool current = comps.GetPadNet(m_nComponent, pin) == curNet;
    dc.SelectPen(DcPen{PS_SOLID, 1, current ? RGB(255, 255, 0) : RGB(128, 128, 0)});
    dc.SelectBrush(DcBrush::SolidBrush(current ? RGB(255, 255, 0) : RGB(191, 191, 0)));
    const Placement at{map.ToScreen(comps.GetPadPos(m_nComponent, pin)), comps.GetPadAngle(m_nComponent, pin),
                       mirrored};
    stacks.DrawPad(dc, stack, slot, at, map.Zoom());
  }
  // The pen and brush selected before the loop are put back so that later drawing is not left in
  // the marker colours.
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

std::unique_ptr<PinSwapTool> MakePinSwapTool(CKyraxDoc& doc) { return std::make_unique<CSwap>(doc); }

// When the document holds no CSwap the click is ignored.
void PinSwapHandler::OnSpaceBarDown(ToolView& view) {
  if (auto* swap = dynamic_cast<CSwap*>(view.GetDocument().m_pSwap.get())) swap->OnSpaceBarDown(view);
}

// Only the first pin is let go. The loaded component and its list stay, so its pins remain marked.
void PinSwapHandler::EndMode(ToolView& view) {
  view.GetDocument().SetEditState(kReady);
  view.Redraw(true);
}
