// A design built from a netlist in the real windows, saved, opened again and saved as another
// file: the two files are the same bytes, and the Netlist Table shows the nets' widths as before.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "dialogs/NetlistTable.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"

namespace fs = std::filesystem;

namespace round_trip_gui_test {

constexpr int kMm = 100000;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each net's name and widths as the Netlist Table shows them (its row without the counts).
std::vector<std::string> NetRows(CKyraxDoc& doc) {
  CNetlistTable table(doc);
  std::vector<std::string> rows;
  for (int n = 0; n < doc.m_pNets->GetSize(); ++n) {
    std::vector<std::string> cells;
    std::string line = table.BuildRowLine(n) + ",";
    for (size_t from = 0, comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      cells.push_back(line.substr(from, comma - from));
    std::string row = cells.at(CNetlistTable::kColName);
    for (int col = CNetlistTable::kColCurrentWidth; col <= CNetlistTable::kColMinSpace; ++col) row += "," + cells.at(col);
    rows.push_back(row);
  }
  return rows;
}

class RoundTripGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    LoadShapeLibrary(StarterLibrary());
    AnswerNewDesign("AMP");
  }
};

TEST_F(RoundTripGuiTest, ADesignLoadedFromANetlistReopensAsItWasSaved) {
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  const fs::path first = doc_->GetPathName().Bytes();

  // Netlist/Load of four parts, the parts put on the board, a plane over it, File/Save.
  const fs::path netlist = temp_.Path() / "AMP.NET";
  std::ofstream(netlist, std::ios::binary)
      << "[\nU1\nDIP-8\nNE555\n]\n[\nU2\nDIP-8\nNE555\n]\n[\nU3\nDIP-14\n7400\n]\n[\nU4\nDIP-16\n4017\n]\n"
         "(\nVCC\nU1-8\nU2-8\nU3-14\nU4-16\n)\n(\nGND\nU1-1\nU2-1\nU3-7\nU4-8\n)\n(\nOUT\nU1-3\nU2-2\nU4-14\n)\n";
  shell_.fileAnswers.push_back(netlist.string());
  Command(ID_NETLIST_LOAD);
  wxTheApp->ProcessPendingEvents();
  CComponentArray& comps = *doc_->m_pComponents;
  ASSERT_EQ(comps.GetSize(), 4);
  for (int n = 0; n < comps.GetSize(); ++n) comps.SetPos(n, (10 + 12 * n) * kMm, 20 * kMm);
  comps.UpdateAllRects();
  comps.RebuildNetPins();
  doc_->SetCurLayer(1);
  doc_->m_rcBand = CRect(2 * kMm, 2 * kMm, 58 * kMm, 38 * kMm);
  doc_->AddPlaneRect();
  const std::vector<std::string> saved = NetRows(*doc_);
  ASSERT_EQ(saved.size(), 4u);
  ASSERT_TRUE(router_.Send(ID_FILE_SAVE));
  EXPECT_EQ(NetRows(*doc_), saved);
  EXPECT_EQ(saved[1], "VCC,0.200 mm,0.200 mm,2.500 mm,0.200 mm");

  // Closed, opened again from the file, saved under another name.
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  OpenDesign(first.string());
  EXPECT_EQ(NetRows(*doc_), saved);
  const fs::path second = temp_.Path() / "AMP copy.PCB";
  ASSERT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(second.string())));
  const std::vector<uint8_t> a = ReadBytes(first);
  const std::vector<uint8_t> b = ReadBytes(second);
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  EXPECT_TRUE(a == b) << "first difference at byte " << (diff.first - a.begin()) << " of " << a.size();
}

// New PCB Design from the shipped template, nothing else done: closed, opened again and saved as another file,
// it is the same bytes and the layer box shows the same work layer.
TEST_F(RoundTripGuiTest, ANewDesignReopensAsItWasMade) {
  newDesign_.name_ = "NEWD";
  newDesign_.template_ = std::string(KYRAX_SOURCE_DATA_DIR) + "/Template/Template1.PCB";
  {
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
  }
  const fs::path first = doc_->GetPathName().Bytes();
  const wxString layer = frame_->m_pLayerCombo->GetValue();
  EXPECT_FALSE(layer.empty());

  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  OpenDesign(first.string());
  EXPECT_EQ(frame_->m_pLayerCombo->GetValue(), layer);
  const fs::path second = temp_.Path() / "NEWD copy.PCB";
  ASSERT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(second.string())));
  const std::vector<uint8_t> a = ReadBytes(first);
  const std::vector<uint8_t> b = ReadBytes(second);
  std::string diffs;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) diffs += " " + std::to_string(i) + ":" + std::to_string(a[i]) + ">" + std::to_string(b[i]);
  EXPECT_TRUE(a == b) << "differences at" << diffs << " of " << a.size() << " and " << b.size();
}

}  // namespace round_trip_gui_test
