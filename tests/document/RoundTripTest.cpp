// A design saved, opened and saved again: the second file is the first, byte for byte, and the
// reopened design shows the user what the saved one showed. Designs made by New PCB Design, by a
// netlist load and by the editing tools, each saved as the program saves it.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "TestPaths.h"
#include "ScriptedNewDesign.h"
#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "dialogs/DisplayList.h"
#include "dialogs/NetlistTable.h"
#include "dialogs/NewDesign.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/Layer.h"
#include "model/LayerArray.h"
#include "model/KyraxText.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"

namespace round_trip_test {

namespace fs = std::filesystem;
constexpr int kMm = 100000;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the user reads of the nets' widths: each net's name, current width and rules in the
// Netlist Table, and the width drop list of each.
std::vector<std::string> NetWidths(CKyraxDoc& doc) {
  CNetlistTable table(doc);
  std::vector<std::string> rows;
  for (int n = 0; n < doc.m_pNets->GetSize(); ++n) {
    std::vector<std::string> cells;
    const std::string line = table.BuildRowLine(n) + ",";
    for (size_t from = 0, comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      cells.push_back(line.substr(from, comma - from));
    // Net 0 is named "0" by every read, and so by every save.
    std::string row = n == 0 ? "net 0" : cells.at(CNetlistTable::kColName);
    for (int col = CNetlistTable::kColCurrentWidth; col <= CNetlistTable::kColMinSpace; ++col) row += "," + cells.at(col);
    // Which widths the drop list offers; saving may sort it and merge a width listed twice.
    std::vector<std::string> choices = table.WidthChoices(n);
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    row += " |";
    for (const std::string& w : choices) row += " " + w;
    rows.push_back(row);
  }
  return rows;
}

// The whole row of every net, counts included, with the connections still to route worked out.
std::vector<std::string> NetRows(CKyraxDoc& doc) {
  doc.m_pNets->RebuildConnections();
  doc.m_pNets->BuildToDoList();
  CNetlistTable table(doc);
  std::vector<std::string> rows;
  for (int n = 0; n < doc.m_pNets->GetSize(); ++n) rows.push_back(table.BuildRowLine(n));
  return rows;
}

class RoundTripTest : public DocTestBase {
 public:
  RoundTripTest() {
    newDesign.name_ = "BOARD";
    env.newDesignDialog = &newDesign;
  }

  // File/New: the dialog writes the new design at once.
  std::unique_ptr<CKyraxDoc> NewDesign() {
    newDesign.folder_ = TestDir().string();
    auto doc = MakeDoc();
    EXPECT_TRUE(doc->OnNewDocument());
    return doc;
  }

  // Netlist/Load of a netlist of four parts of the starter library, each part then moved onto
  // the board, and a plane over the board on the top side.
  void LoadNetlistPlacePartsAddPlane(CKyraxDoc& doc) {
    CShapeLibArray libs;
    ASSERT_TRUE(libs.LoadFile(std::string(KYRAX_SOURCE_DATA_DIR) + "/Kyrax.SHP"));
    const fs::path netlist = TestDir() / "BOARD.NET";
    WriteText(netlist,
              "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n[\nU3\nDIP-14\n7400\n]\n[\nU4\nDIP-16\n4017\n]\n"
              "(\nVCC\nU1-8\nU2-8\nU3-14\nU4-16\n)\n(\nGND\nU1-1\nU2-1\nU3-7\nU4-8\n)\n(\nOUT\nU1-3\nU2-2\nU4-14\n)\n");
    CImportNetlist import(&libs);
    ASSERT_TRUE(import.Load(&doc, netlist.string()));
    CComponentArray& comps = *doc.m_pComponents;
    ASSERT_EQ(comps.GetSize(), 4);
    for (int n = 0; n < comps.GetSize(); ++n) comps.SetPos(n, (10 + 12 * n) * kMm, 20 * kMm);
    comps.UpdateAllRects();
    comps.RebuildNetPins();
    doc.SetCurLayer(1);
    doc.m_rcBand = CRect(2 * kMm, 2 * kMm, 58 * kMm, 38 * kMm);
    doc.AddPlaneRect();
    ASSERT_EQ(doc.m_pPlanes.size(), 1u);
  }

  ScriptedNewDesign newDesign;
};

struct Case {
  const char* name;
  const char* shippedTemplate;  // of New PCB Design; null: none
  // Edits the new design; empty: New PCB Design alone, whose file the dialog wrote.
  std::function<void(RoundTripTest&, CKyraxDoc&)> edit;
};

TEST_F(RoundTripTest, ADesignOpensAndSavesAgainToTheSameBytesAndShowsTheSame) {
  const Case cases[] = {
      {"New PCB Design", nullptr, {}},
      {"New PCB Design from a shipped template", "Template1.PCB", {}},
      {"netlist load, parts placed, a plane", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) { t.LoadNetlistPlacePartsAddPlane(doc); }},
      {"tracks, a via, a free pad, a text, lines and a plane", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         CNetArray& nets = *doc.m_pNets;
         CNet& a = *nets.GetNet(nets.AddNet("A"));
         a.SetCurPenWidth(40000);
         a.AddTrackPoint(5 * kMm, 5 * kMm, 1, 0);
         a.AddTrackPoint(15 * kMm, 5 * kMm, 1, a.GetCurPen());
         a.AddTrackPoint(15 * kMm, 15 * kMm, 1, a.GetCurPen());
         const CPadStackArray& padStacks = doc.GetPadStacks();
         a.AddVia(15 * kMm, 15 * kMm, padStacks.GetDefaultPadStack(CPadStack::kUsageVia), 0, false);
         nets.GetNet(0)->AddVia(30 * kMm, 30 * kMm, padStacks.GetDefaultPadStack(CPadStack::kUsageGeneral), 90000,
                                false);
         nets.AddNet("B");  // no copper: its width is the rule's
         CKyraxText text;
         text.SetText("REV 1");
         text.SetPos(CPoint(40 * kMm, 5 * kMm));
         text.SetLayer(21);
         doc.m_pTexts->AddText(&text);
         const int pen = doc.m_pLines->AddPenWidth(25000);
         doc.m_pLines->StartPolyline(1 * kMm, 1 * kMm, 59 * kMm, 1 * kMm, 21, pen, 0);
         doc.m_pLines->AddPoint(59 * kMm, 39 * kMm, 21, pen, 0);
         doc.SetCurLayer(2);
         doc.m_rcBand = CRect(2 * kMm, 2 * kMm, 30 * kMm, 30 * kMm);
         doc.AddPlaneRect();
         // Saved with nothing selected (the new text and plane were): a read deselects.
         doc.m_pTexts->SelectAll(false);
       }},
      // The Pens dialog's Change to a width the net has already.
      {"duplicate pens", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         CNet& a = *doc.m_pNets->GetNet(doc.m_pNets->AddNet("A"));
         a.SetCurPenWidth(30000);
         a.AddTrackPoint(5 * kMm, 5 * kMm, 1, 0);
         a.AddTrackPoint(15 * kMm, 5 * kMm, 1, 1);
         a.AddTrackPoint(15 * kMm, 15 * kMm, 1, 2);
         doc.m_pNets->ReplacePenWidth(30000, 20000);
         const int pen = doc.m_pLines->AddPenWidth(30000);
         doc.m_pLines->StartPolyline(1 * kMm, 1 * kMm, 59 * kMm, 1 * kMm, 21, pen, 0);
         std::vector<uint32_t> pens = doc.m_pLines->GetPens();
         pens[static_cast<size_t>(pen)] = 20000;
         doc.m_pLines->SetPens(pens);
       }},
      // A track deleted: its width stays in the table unused, the current width another one.
      {"unused pen table", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         CNet& a = *doc.m_pNets->GetNet(doc.m_pNets->AddNet("A"));
         a.SetCurPenWidth(50000);
         a.AddTrackPoint(5 * kMm, 5 * kMm, 1, 0);
         a.AddTrackPoint(15 * kMm, 5 * kMm, 1, a.GetCurPen());
         a.DeletePoint(1);
         a.DeletePoint(0);
         a.SetCurPenWidth(30000);
         CNet& b = *doc.m_pNets->GetNet(doc.m_pNets->AddNet("B"));
         b.SetCurPenWidth(60000);
         b.AddTrackPoint(5 * kMm, 8 * kMm, 1, 0);
         b.AddTrackPoint(15 * kMm, 8 * kMm, 1, b.GetCurPen());
         b.SetCurPenWidth(20000);
       }},
      // A click twice on the same spot while drawing.
      {"repeated points", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         CNet& a = *doc.m_pNets->GetNet(doc.m_pNets->AddNet("A"));
         a.AddTrackPoint(5 * kMm, 5 * kMm, 1, 0);
         a.AddTrackPoint(15 * kMm, 5 * kMm, 1, 1);
         a.AddTrackPoint(15 * kMm, 5 * kMm, 1, 1);
         a.AddTrackPoint(15 * kMm, 15 * kMm, 1, 1);
         doc.m_pLines->StartPolyline(1 * kMm, 1 * kMm, 59 * kMm, 1 * kMm, 21, 1, 0);
         doc.m_pLines->AddPoint(59 * kMm, 1 * kMm, 21, 1, 0);
         doc.m_pLines->AddPoint(59 * kMm, 39 * kMm, 21, 1, 0);
       }},
      {"net 0 renamed", nullptr, [](RoundTripTest&, CKyraxDoc& doc) { doc.m_pNets->GetNet(0)->SetName("  "); }},
      // A standard width added last, so out of order, and chosen.
      {"net 0 current width added last", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         CNet& zero = *doc.m_pNets->GetNet(0);
         zero.SetCurPen(zero.FindOrAddPen(15000));
       }},
      // Holes always visible switched on while the work layer is an inner layer.
      {"holes always visible on an inner layer", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         doc.SetCurLayer(3);
         doc.SetHolesAlwaysVisible(true);
       }},
      // Saved while a component tool, which snaps to the block grid, was chosen.
      {"saved in a component tool", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         doc.m_pGrids->SetGuideFactor(2);
         doc.SetTool(ID_COMP_COPY);
       }},
      // View/Component Text/Reference on the current display set.
      {"display set shows references", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) { doc.m_pDisplaySets->GetCurRecord()->SetCompTextType(1); }},
      // The layer key 0: no work layer and no layer shown.
      {"no work layer", nullptr, [](RoundTripTest&, CKyraxDoc& doc) { doc.SetCurLayerByKey('0', false, false); }},
      // Every saved display set deleted, then View/Select Layerset opened and left without a choice.
      {"layer set list opened without saved sets", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         doc.m_pDisplaySets->GetJob(0)->m_aRecords.resize(1);
         CDisplayList list(doc);
         list.OnInitDialog();
       }},
      // Set Grid Offset at a pin left of the board, or a click above it.
      {"grid origin off the board", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         doc.m_nGridOriginX = -12700;
         doc.m_nGridOriginY = -3 * kMm;
       }},
      // A part moved without its net's pins following: the file holds the pins and boxes a reopen makes.
      {"pins not yet following their part", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         doc.m_pComponents->SetPos(0, -30 * kMm, 20 * kMm);
       }},
      // Zoomed far out and scrolled: the view goes far beyond the board, and the file keeps where it was.
      {"scrolled far off the board", nullptr,
       [](RoundTripTest&, CKyraxDoc& doc) {
         doc.SetZoom(640000);
         doc.ScrollBy(1539758000, 815356000);
       }},
      // A track drawn between two pins of a net of three, saved before anything numbers the net's sub-nets again.
      {"sub-nets not yet numbered", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         doc.m_pNets->UpdateSubNets();
         CNet& out = *doc.m_pNets->GetNet(doc.m_pNets->FindNet("OUT"));
         ASSERT_EQ(out.GetPinCount(), 3);
         const CmpPadRec from = out.GetPins()[0], to = out.GetPins()[1];
         out.AddTrackPoint(from.x, from.y, 1, 0);
         out.AddTrackPoint(to.x, from.y, 1, 1);
         out.AddTrackPoint(to.x, to.y, 1, 1);
         out.SetSubNetsDirty(true);
       }},
      // The board seen from below while the bottom copper is switched off: the top tracks go to a layer that joins
      // nothing, so the sub-nets numbered before no longer hold.
      {"board mirrored onto switched-off copper", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         CNet& out = *doc.m_pNets->GetNet(doc.m_pNets->FindNet("OUT"));
         const CmpPadRec from = out.GetPins()[0], to = out.GetPins()[1];
         out.AddTrackPoint(from.x, from.y, 1, 0);
         out.AddTrackPoint(to.x, from.y, 1, 1);
         out.AddTrackPoint(to.x, to.y, 1, 1);
         doc.GetLayerArray().GetLayer(2)->SetEnabled(false);
         doc.m_pNets->UpdateSubNets();
         doc.OnBoardMirror();
       }},
      // A track drawn from an unconnected pin, in no net, which is the current net: a read numbers the current net
      // for the status line, so the file must hold the numbers that gives.
      {"track in no net, the current net", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         doc.m_pNets->SetCurNet(0);
         CNet& none = *doc.m_pNets->GetNet(0);
         ASSERT_GE(none.GetPinCount(), 1);
         const CmpPadRec from = none.GetPins()[0];
         none.AddTrackPoint(from.x, from.y, 1, 0);
         none.AddTrackPoint(from.x + 5 * kMm, from.y, 1, 1);
       }},
      // A bottom track joins two pins; its net is numbered for the status line while the bottom copper is switched
      // off, which is then switched on again: the numbers taken without the bottom are stale.
      {"net numbered while a layer was switched off", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         CNetArray& nets = *doc.m_pNets;
         nets.UpdateSubNets();
         const int outNet = nets.FindNet("OUT");
         CNet& out = *nets.GetNet(outNet);
         const CmpPadRec from = out.GetPins()[0], to = out.GetPins()[1];
         out.AddTrackPoint(from.x, from.y, 2, 0);
         out.AddTrackPoint(to.x, from.y, 2, 1);
         out.AddTrackPoint(to.x, to.y, 2, 1);
         CLayer& bottom = *doc.GetLayerArray().GetLayer(2);
         bottom.SetEnabled(false);
         nets.SetCurNet(outNet);
         nets.GetCurNetStatusText(true);
         bottom.SetEnabled(true);
       }},
      // Update from NetPins with a track of no net that no net's pin reaches: net 0 keeps its points, but the rebuild
      // cleared their numbers; net 0 is the current net again, which a read numbers.
      {"update from net pins keeps the copper of no net", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         CNetArray& nets = *doc.m_pNets;
         nets.SetCurNet(0);
         CNet& none = *nets.GetNet(0);
         ASSERT_GE(none.GetPinCount(), 1);
         const CmpPadRec from = none.GetPins()[0];
         none.AddTrackPoint(from.x, from.y, 1, 0);
         none.AddTrackPoint(from.x + 5 * kMm, from.y, 1, 1);
         nets.GetCurNetStatusText(true);
         ASSERT_FALSE(none.IsSubNetsDirty());
         ASSERT_TRUE(nets.UpdateFromNetPins(doc));
         ASSERT_EQ(none.GetPointCount(), 2);
         // A net not marked out of date holds the numbers a fresh count gives.
         if (!none.IsSubNetsDirty()) {
           CNet fresh(none);
           fresh.SetSubNetsDirty(true);
           fresh.BuildSubNets(&doc.GetNetDocument());
           for (int i = 0; i < none.GetPointCount(); ++i) EXPECT_EQ(none.GetPoint(i).subNet, fresh.GetPoint(i).subNet);
         }
         nets.SetCurNet(0);
       }},
      // A via beside a pin, its net numbered, then the via's padstack grown over the pin (Edit Pad Stack): the net
      // is not touched, yet its copper joins.
      {"padstack grown over a pin", nullptr,
       [](RoundTripTest& t, CKyraxDoc& doc) {
         t.LoadNetlistPlacePartsAddPlane(doc);
         CNetArray& nets = *doc.m_pNets;
         CNet& out = *nets.GetNet(nets.FindNet("OUT"));
         const CmpPadRec from = out.GetPins()[0];
         CPadStackArray& stacks = doc.GetCacheLibrary().GetPadStacks();
         const int via = stacks.GetDefaultPadStack(CPadStack::kUsageVia);
         out.AddVia(from.x + 4 * kMm, from.y, via, 0, false);
         nets.UpdateSubNets();
         for (int slot = 0; slot < CPadStack::kSlotCount; ++slot) {
           CPad& pad = stacks.GetPadStack(via)->GetSlot(slot);
           pad.SetWidth(8 * kMm);
           pad.SetHeight(8 * kMm);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.messages.clear();
    newDesign.template_ =
        c.shippedTemplate ? std::string(KYRAX_SOURCE_DATA_DIR) + "/Template/" + c.shippedTemplate : "";
    auto doc = NewDesign();
    const fs::path first = doc->GetPathName().Bytes();
    std::vector<std::string> widths = NetWidths(*doc);
    if (c.edit) {
      c.edit(*this, *doc);
      if (HasFatalFailure()) return;
      widths = NetWidths(*doc);
      ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(first.string())));
    }
    // Saving may tidy the copper (a repeated point goes), never a width.
    EXPECT_EQ(NetWidths(*doc), widths);
    const std::vector<std::string> rows = NetRows(*doc);

    const int workLayer = doc->GetCurLayer();
    auto reopened = MakeDoc();
    ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(first.string())));
    // Shown in its window, as the user sees it, on the work layer the user left, in the idle tool's grid.
    RasterSurface surface(64, 64, 0);
    RasterDC dc(surface);
    reopened->Draw(dc);
    EXPECT_EQ(reopened->GetCurLayer(), workLayer);
    EXPECT_EQ(reopened->m_pGrids->GetCurGrid(), 0);
    EXPECT_EQ(NetWidths(*reopened), widths);
    EXPECT_EQ(NetRows(*reopened), rows);
    const fs::path second = TestDir() / (std::string(c.name) + ".PCB");
    ASSERT_TRUE(reopened->OnSaveDocument(PathName::FromDesktop(second.string())));
    const std::vector<uint8_t> a = ReadBytes(first);
    const std::vector<uint8_t> b = ReadBytes(second);
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(a == b) << "first difference at byte " << (diff.first - a.begin()) << " of " << a.size() << " and "
                        << b.size();
    if (a != b) fs::copy_file(first, TestDir() / (std::string(c.name) + " as saved.PCB"));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  }
}

// Saved right after the open, a design writes the sub-net numbers its file holds, which the save that wrote the file
// numbered: the same bytes, and no net is numbered for it. A net changed after the open is numbered as the reopened
// design numbers it.
TEST_F(RoundTripTest, ASaveRightAfterTheOpenNumbersOnlyTheNetsChangedSince) {
  auto doc = NewDesign();
  LoadNetlistPlacePartsAddPlane(*doc);
  if (HasFatalFailure()) return;
  const auto outOf = [](CKyraxDoc& d) -> CNet& { return *d.m_pNets->GetNet(d.m_pNets->FindNet("OUT")); };
  CNet& out = outOf(*doc);
  ASSERT_EQ(out.GetPinCount(), 3);
  const CmpPadRec from = out.GetPins()[0], to = out.GetPins()[1];
  out.AddTrackPoint(from.x, from.y, 1, 0);
  out.AddTrackPoint(to.x, from.y, 1, 1);
  out.AddTrackPoint(to.x, to.y, 1, 1);
  const fs::path first = doc->GetPathName().Bytes();
  ASSERT_TRUE(doc->OnSaveDocument(PathName::FromDesktop(first.string())));

  auto opened = MakeDoc();
  ASSERT_TRUE(opened->OnOpenDocument(PathName::FromDesktop(first.string())));
  const fs::path second = TestDir() / "saved at once.PCB";
  ASSERT_TRUE(opened->OnSaveDocument(PathName::FromDesktop(second.string())));
  EXPECT_TRUE(ReadBytes(first) == ReadBytes(second));
  EXPECT_TRUE(outOf(*opened).IsSubNetsDirty()) << "the save numbered a net it did not need to";

  auto edited = MakeDoc();
  ASSERT_TRUE(edited->OnOpenDocument(PathName::FromDesktop(first.string())));
  CNet& cut = outOf(*edited);
  ASSERT_TRUE(cut.DeletePoint(cut.GetPointCount() - 1));  // the track no longer reaches the second pin
  const fs::path third = TestDir() / "cut.PCB";
  ASSERT_TRUE(edited->OnSaveDocument(PathName::FromDesktop(third.string())));
  EXPECT_FALSE(cut.IsSubNetsDirty());
  auto reopened = MakeDoc();
  ASSERT_TRUE(reopened->OnOpenDocument(PathName::FromDesktop(third.string())));
  reopened->m_pNets->UpdateSubNets();
  const CNet& again = outOf(*reopened);
  ASSERT_EQ(again.GetPointCount(), cut.GetPointCount());
  for (int i = 0; i < again.GetPointCount(); ++i) EXPECT_EQ(again.GetPointSubNet(i), cut.GetPointSubNet(i)) << i;
}

}  // namespace round_trip_test
