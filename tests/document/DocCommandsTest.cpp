// The commands on the whole design: mirror and turn the board, transparent colours, the guide
// factor keys; and Paste, which reads clipboard bytes as a design and
// adds its objects to the open one.
#include <random>

#include "DocFixture.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace doc_commands_test {

// Keeps every update hint in the order it arrives, so a test can check both which notifications a
// command sent and how many.
class RecordingView : public DocView {
 public:
  std::vector<unsigned> hints;
  void OnDocumentUpdate(unsigned hint) override { hints.push_back(hint); }
};

class DocCommandsTest : public DocTestBase {
 protected:
  // Reads the fixture design as raw bytes; if the file cannot be opened, the stream yields nothing
  // and the vector comes back empty.
  static std::vector<uint8_t> FixtureBytes() {
    std::ifstream in(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A failed load is recorded by EXPECT_TRUE, but the document is still returned, so the test goes
  // on with whatever was loaded.
  std::unique_ptr<CKyraxDoc> Fixture() {
    auto doc = MakeDoc();
    EXPECT_TRUE(doc->LoadDesignBytes(FixtureBytes(), "fixture"));
    return doc;
  }
  // Every coordinate the board transforms move.
  static std::vector<int> Coordinates(CKyraxDoc& doc) {
    // The order of the sections is fixed, so two snapshots of the same design compare element by
    // element; component rotations are included, so a turn that moved no point would still change
    // the vector.
    std::vector<int> out;
    for (const CLineRec& p : doc.m_aBoardOutline) out.insert(out.end(), {p.x, p.y});
    for (int i = 0; i < doc.m_pLines->GetSize(); ++i) out.insert(out.end(), {doc.m_pLines->GetPoint(i).x, doc.m_pLines->GetPoint(i).y});
    for (int c = 0; c < doc.m_pComponents->GetSize(); ++c) {
      const CPoint p = doc.m_pComponents->GetPos(c);
      out.insert(out.end(), {p.x, p.y, doc.m_pComponents->GetRotation(c)});
    }
    for (int n = 0; n < doc.m_pNets->GetSize(); ++n) {
      const CNet& net = *doc.m_pNets->GetNet(n);
      for (int i = 0; i < net.GetPointCount(); ++i) out.insert(out.end(), {net.GetPoint(i).x, net.GetPoint(i).y});
    }
    for (int t = 0; t < doc.m_pTexts->GetSize(); ++t) {
      const CPoint p = doc.m_pTexts->GetText(t)->GetPos();
      out.insert(out.end(), {p.x, p.y});
    }
    for (const auto& plane : doc.m_pPlanes)
      for (const CPoint& p : plane->Outline()) out.insert(out.end(), {p.x, p.y});
    return out;
  }
};

TEST_F(DocCommandsTest, RotatingTurnsTheBoardAndFourTurnsRestoreEveryCoordinate) {
  auto doc = Fixture();
  // A board that is not square makes the width and height swap visible: 100 by 80 mm must become
  // 80 by 100 mm.
  doc->SetBoardRect(0, 0, MmToUnits(100), MmToUnits(80));
  const std::vector<int> before = Coordinates(*doc);
  RecordingView view;
  doc->AddView(&view);

  doc->OnBoardRotate90();
  EXPECT_EQ(doc->GetBoardWidth(), MmToUnits(80));
  EXPECT_EQ(doc->GetBoardHeight(), MmToUnits(100));
  // The outline's corner (100 mm, 0) goes to (0, 0) and (0, 0) to (0, 100 mm).
  EXPECT_EQ(doc->m_aBoardOutline[0].GetPoint(), CPoint(0, MmToUnits(100)));
  // Exactly one redraw hint is expected, not one per moved object.
  EXPECT_EQ(view.hints, std::vector<unsigned>{ID_VIEW_REDRAW});
  EXPECT_TRUE(doc->IsModified());
  EXPECT_NE(Coordinates(*doc), before);

  // Three more quarter turns complete a full turn, so every coordinate and rotation must come back
  // exactly; any rounding in the transform would show up here.
  for (int i = 0; i < 3; ++i) doc->OnBoardRotate90();
  EXPECT_EQ(Coordinates(*doc), before);
  doc->RemoveView(&view);
}

// The whole rotation, board size included, must be undone by a single Undo, and redone by a single
// Redo.
TEST_F(DocCommandsTest, RotatingIsOneUndoStep) {
  auto doc = Fixture();
  const std::vector<int> before = Coordinates(*doc);
  const CSize size = doc->m_sizeBoard;
  doc->OnBoardRotate90();
  ASSERT_TRUE(doc->CanUndo());
  doc->Undo();
  EXPECT_EQ(Coordinates(*doc), before);
  EXPECT_EQ(doc->m_sizeBoard, size);
  doc->Redo();
  // Redo swaps the two sides again, for example 100 by 80 becomes 80 by 100.
  EXPECT_EQ(doc->m_sizeBoard, CSize(size.cy, size.cx));
}

TEST_F(DocCommandsTest, MirroringFlipsTheDisplaySetAndTheOutlineWithTheBoard) {
  auto doc = Fixture();
  // An L-shaped outline shows whether it went with the board.
  doc->m_aBoardOutline.clear();
  for (CPoint p : {CPoint(0, 0), CPoint(600, 0), CPoint(600, 300), CPoint(1000, 300), CPoint(1000, 800), CPoint(0, 800),
                   CPoint(0, 0)}) {
    CLineRec r;
    r.x = p.x;
    r.y = p.y;
    doc->m_aBoardOutline.push_back(r);
  }
  // The board size must match the outline, because mirroring reflects x across the width: x
  // becomes 1000 - x, so 600 goes to 400 and 1000 goes to 0.
  doc->m_sizeBoard = CSize(1000, 800);
  // The same record pointer is checked after the command, so the mirror flag is expected to change
  // in that record itself.
  const COutputRec* rec = doc->m_pDisplaySets->GetCurRecord();
  ASSERT_NE(rec, nullptr);
  const bool wasMirrored = rec->GetMirrored();

  doc->OnBoardMirror();
  EXPECT_NE(rec->GetMirrored(), wasMirrored);
  EXPECT_TRUE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_aBoardOutline[1].GetPoint(), CPoint(400, 0));
  EXPECT_EQ(doc->m_aBoardOutline[3].GetPoint(), CPoint(0, 300));

  // A second mirror must undo the first, both for the flag and for the outline points.
  doc->OnBoardMirror();
  EXPECT_EQ(rec->GetMirrored(), wasMirrored);
  EXPECT_FALSE(doc->IsMirrorView());
  EXPECT_EQ(doc->m_aBoardOutline[1].GetPoint(), CPoint(600, 0));
}

TEST_F(DocCommandsTest, TransparentColorsToggleBetweenTheTwoDrawModes) {
  auto doc = MakeDoc();
  RecordingView view;
  doc->AddView(&view);
  struct Case {
    int from, to;
  };
  // Modes 13 and 15 swap with each other, and any other mode, such as 7, goes to 13.
  for (Case c : {Case{13, 15}, Case{15, 13}, Case{7, 13}}) {
    doc->m_nDrawMode = c.from;
    doc->OnToggleTransparentColors();
    EXPECT_EQ(doc->m_nDrawMode, c.to) << c.from;
  }
  // Each toggle sends one ID_VIEW_TRANSPARENT_COLORS hint, so three cases give three equal hints.
  EXPECT_EQ(view.hints, (std::vector<unsigned>(3, ID_VIEW_TRANSPARENT_COLORS)));
  doc->RemoveView(&view);
}

TEST_F(DocCommandsTest, GuideFactorKeysStayWithinZeroToFour) {
  auto doc = MakeDoc();
  EXPECT_EQ(doc->GetSnapToGuidesText(), "Snap to &Guidelines 0\t[ ]");
  doc->OnSnapToGuidesDecrement();
  EXPECT_EQ(doc->m_pGrids->GetGuideFactor(), 0);
  EXPECT_FALSE(doc->IsModified());  // nothing below 0
  // The fifth increment stays at 4, so the factor is clamped at the top as well as at 0.
  for (int expected : {1, 2, 3, 4, 4}) {
    doc->OnSnapToGuidesIncrement();
    EXPECT_EQ(doc->m_pGrids->GetGuideFactor(), expected);
  }
  EXPECT_EQ(doc->GetSnapToGuidesText(), "Snap to &Guidelines 4\t[ ]");
  doc->m_pGrids->SetGuideFactor(1);
  // Factor 1 with guides built from the nets gives a non-empty guide list, so the next check can
  // show that lowering to 0 empties it.
  doc->m_pGrids->SetGuidesFromNet(*doc);
  doc->OnSnapToGuidesDecrement();
  EXPECT_EQ(doc->m_pGrids->GetGuideFactor(), 0);
  EXPECT_TRUE(doc->m_pGrids->GetGuides().empty());
}

TEST_F(DocCommandsTest, BackupRequestLooksInTheBackupFolderForThisDesign) {
  auto doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop("/p/amp.PCB"), false);
  const FileDialogRequest r = doc->BackupOpenRequest("/b");
  // From "/p/amp.PCB" and folder "/b" the request becomes "/b/AMP BAK*": the base name in
  // capitals, followed by a wildcard pattern for backups.
  EXPECT_EQ(r.initialPath.Bytes(), "/b/AMP BAK*");
  EXPECT_EQ(r.defaultExt, "PCB");
  EXPECT_FALSE(r.save);
}

// ---------------------------------------------------------------------------------------------
// Paste

TEST_F(DocCommandsTest, PasteAddsTheObjectsUnderNewReferencesAndIsOneUndoStep) {
  // Pasting the document's own stored design must double every object list, except the nets and
  // shapes that are matched by name.
  auto doc = Fixture();
  const int components = doc->m_pComponents->GetSize();
  const int nets = doc->m_pNets->GetSize();
  const int lines = doc->m_pLines->GetSize();
  const int texts = doc->m_pTexts->GetSize();
  const size_t planes = doc->m_pPlanes.size();
  const int shapes = doc->m_pCacheLib->GetShapeCount();
  ASSERT_GT(components, 0);
  ASSERT_GT(nets, 1);
  // The current layer is saved so the test can check that pasting does not change it.
  const int workLayer = doc->GetCurLayer();
  RecordingView view;
  doc->AddView(&view);

  ASSERT_TRUE(doc->PasteDesignBytes(doc->StoreDesign()));
  EXPECT_EQ(doc->GetCurLayer(), workLayer);
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(doc->m_pComponents->GetSize(), 2 * components);
  EXPECT_EQ(doc->m_pNets->GetSize(), nets);  // joined by name
  EXPECT_EQ(doc->m_pLines->GetSize(), 2 * lines);
  EXPECT_EQ(doc->m_pTexts->GetSize(), 2 * texts);
  EXPECT_EQ(doc->m_pPlanes.size(), 2 * planes);
  // The pasted shapes match the existing ones by name and content, so no shape is added.
  EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), shapes);
  // References stay unique, and each copy's pins sit on the same nets as its original's.
  for (int c = 0; c < components; ++c) {
    // Copies are appended after the originals, so the copy of component c sits at c + components.
    const int copy = c + components;
    EXPECT_NE(doc->m_pComponents->GetReference(copy), doc->m_pComponents->GetReference(c));
    // FindRef returning the copy's own index shows that no other component holds its reference.
    EXPECT_EQ(doc->m_pComponents->FindRef(doc->m_pComponents->GetReference(copy)), copy);
    for (int p = 0; p < doc->m_pComponents->GetPadCount(c); ++p)
      EXPECT_EQ(doc->m_pComponents->GetPadNet(copy, p), doc->m_pComponents->GetPadNet(c, p));
  }
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(view.hints, std::vector<unsigned>{ID_VIEW_REDRAW});

  // A single Undo removes every pasted object.
  doc->Undo();
  EXPECT_EQ(doc->m_pComponents->GetSize(), components);
  EXPECT_EQ(doc->m_pLines->GetSize(), lines);
  EXPECT_EQ(doc->m_pPlanes.size(), planes);
  doc->RemoveView(&view);
}

// A component whose reference number is at the int limit: the pasted copy must not take the same
// reference, though one more than the highest number does not exist.
TEST_F(DocCommandsTest, PasteBesideAReferenceAtTheIntLimitGivesANewReference) {
  auto doc = Fixture();
  CComponentArray& comps = *doc->m_pComponents;
  // The prefix is everything before the first digit; for "R12" it is "R".
  const std::string prefix = comps.GetReference(0).substr(0, comps.GetReference(0).find_first_of("0123456789"));
  // 2147483647 is INT_MAX, so adding one to the highest reference number would overflow.
  comps.GetComponent(0)->SetReference(prefix + "2147483647");
  ASSERT_TRUE(doc->PasteDesignBytes(doc->StoreDesign()));
  // Each reference being found at its own index means no two components share one.
  for (int c = 0; c < comps.GetSize(); ++c)
    EXPECT_EQ(comps.FindRef(comps.GetReference(c)), c) << comps.GetReference(c);
}

// Pasted nets join the first net of their name here, one added by the same paste included; a name this
// design lacks is added once.
TEST_F(DocCommandsTest, PastedNetsJoinTheFirstNetOfTheirName) {
  auto target = MakeDoc();
  // The duplicate GND sits at index 3, so the test shows which GND pasted objects join.
  for (const char* name : {"GND", "VCC", "GND"}) target->m_pNets->AddNet(name);
  auto source = MakeDoc();
  source->SetBoardRect(0, 0, MmToUnits(50), MmToUnits(50));
  const std::vector<std::string> theirs = {"VCC", "N1", "GND", "N1", "N2"};
  for (size_t k = 0; k < theirs.size(); ++k) {
    const int n = source->m_pNets->AddNet(theirs[k]);
    CNet& net = *source->m_pNets->GetNet(n);
    // Each source net gets a track at x = k + 1 mm, so its destination net can be identified by
    // its x coordinate alone.
    const int x = MmToUnits(static_cast<int>(k + 1));
    net.AddTrack(x, MmToUnits(1), x, MmToUnits(2), 1, std::max(net.FindOrAddPen(MmToUnits(1) / 4), 1));
  }
  const std::vector<uint8_t> bytes = source->StoreDesign();
  auto reread = MakeDoc();
  ASSERT_TRUE(reread->LoadDesignBytes(bytes, "source"));
  // One more than the five names, for net 0, which every design holds; the duplicate N1 is kept as
  // its own net.
  ASSERT_EQ(reread->m_pNets->GetSize(), 1 + static_cast<int>(theirs.size()));
  ASSERT_GT(reread->m_pNets->GetNet(1)->GetPointCount(), 0);

  ASSERT_TRUE(target->PasteDesignBytes(bytes));
  std::vector<std::string> names;
  for (int n = 0; n < target->m_pNets->GetSize(); ++n) names.push_back(target->m_pNets->GetNetName(n));
  // Only N1 and N2 are new; the second N1 joins the N1 that this same paste added.
  const std::vector<std::string> expectedNames = {target->m_pNets->GetNetName(0), "GND", "VCC", "GND", "N1", "N2"};
  EXPECT_EQ(names, expectedNames);
  // Where each pasted net's point went: VCC, N1, GND, N1, N2.
  const int expectedNet[] = {2, 4, 1, 4, 5};
  for (size_t k = 0; k < theirs.size(); ++k) {
    const CNet& net = *target->m_pNets->GetNet(expectedNet[k]);
    bool found = false;
    // A net holds the pasted track if any of its points has that track's x coordinate.
    for (int i = 0; i < net.GetPointCount(); ++i) found = found || net.GetPoint(i).x == MmToUnits(static_cast<int>(k + 1));
    EXPECT_TRUE(found) << theirs[k];
  }
}

TEST_F(DocCommandsTest, PasteIntoAnotherDesignBringsShapesPadstacksAndNets) {
  auto target = MakeDoc();
  target->SetBoardRect(0, 0, MmToUnits(50), MmToUnits(50));
  auto source = Fixture();
  ASSERT_TRUE(target->PasteDesignBytes(source->StoreDesign()));
  // When nothing clashes, components keep their order and references, so they can be compared by
  // index.
  EXPECT_EQ(target->m_pComponents->GetSize(), source->m_pComponents->GetSize());
  EXPECT_EQ(target->m_pNets->GetSize(), source->m_pNets->GetSize());
  for (int c = 0; c < source->m_pComponents->GetSize(); ++c) {
    EXPECT_EQ(target->m_pComponents->GetShapeName(c), source->m_pComponents->GetShapeName(c));
    EXPECT_EQ(target->m_pComponents->GetReference(c), source->m_pComponents->GetReference(c));
  }
  // Net 0 is skipped; only named nets are looked up.
  for (int n = 1; n < source->m_pNets->GetSize(); ++n)
    EXPECT_GE(target->m_pNets->FindNet(source->m_pNets->GetNetName(n)), 1);
  // The pasted design's pins are counted on the target's nets.
  EXPECT_EQ(target->m_pComponents->GetTotalPins(), source->m_pComponents->GetTotalPins());
  // The design written and read again is the same design.
  auto reread = MakeDoc();
  // Writing and reading back checks that the pasted objects are stored completely.
  ASSERT_TRUE(reread->LoadDesignBytes(target->StoreDesign(), "again"));
  EXPECT_EQ(reread->m_pComponents->GetSize(), target->m_pComponents->GetSize());
  EXPECT_EQ(reread->m_pNets->GetSize(), target->m_pNets->GetSize());
  EXPECT_EQ(reread->m_pComponents->GetTotalPins(), target->m_pComponents->GetTotalPins());
}

// Our shape under the name of a pasted part's shape has a pin less: the part comes on a copy of its own shape under
// the next free name, each pin on its net; a second paste finds that copy alike and adds no shape.
TEST_F(DocCommandsTest, APastedPartOnAShapeWhoseNameOursHoldsKeepsItsOwnPins) {
  // A second, untouched fixture keeps the original pin-to-net mapping for comparison after doc is
  // changed.
  auto doc = Fixture();
  auto source = Fixture();
  // The bytes are stored before the pin is removed, so the pasted shape still has all its pins.
  const std::vector<uint8_t> original = doc->StoreDesign();
  const int shape = doc->m_pComponents->GetShapeIndex(0);
  const std::string name = doc->m_pCacheLib->GetShapeName(shape);
  CShape& ours = *doc->m_pCacheLib->GetShape(shape);
  const int theirPins = ours.GetPinCount();
  ASSERT_GT(theirPins, 1);
  // Dropping the last pin makes our shape differ from the pasted one while keeping its name.
  ours.GetPins().pop_back();
  const int components = doc->m_pComponents->GetSize();
  for (int paste = 1; paste <= 2; ++paste) {
    SCOPED_TRACE(paste);
    const int shapes = doc->m_pCacheLib->GetShapeCount();
    ASSERT_TRUE(doc->PasteDesignBytes(original));
    EXPECT_TRUE(shell.messages.empty());
    // The first paste adds the "_2" copy; the second paste reuses it.
    EXPECT_EQ(doc->m_pCacheLib->GetShapeCount(), shapes + (paste == 1 ? 1 : 0));
    EXPECT_EQ(doc->m_pCacheLib->GetShapeName(shape), name);
    // Each paste appends a full set of components, so paste n starts at n * components.
    const int first = paste * components;
    for (int c = 0; c < components; ++c) {
      // Only parts on component 0's shape are affected by the clash.
      if (source->m_pComponents->GetShapeIndex(c) != source->m_pComponents->GetShapeIndex(0)) continue;
      const int copy = first + c;
      EXPECT_EQ(doc->m_pComponents->GetShapeName(c), name);
      EXPECT_EQ(doc->m_pComponents->GetShapeName(copy), name + "_2");
      ASSERT_EQ(doc->m_pComponents->GetPadCount(copy), theirPins);
      for (int p = 0; p < theirPins; ++p) {
        // Net names are compared rather than indices, because the two documents number their nets
        // differently.
        EXPECT_EQ(doc->m_pNets->GetNetName(doc->m_pComponents->GetPadNet(copy, p)),
                  source->m_pNets->GetNetName(source->m_pComponents->GetPadNet(c, p)))
            << c << " pin " << p;
      }
    }
  }
}

TEST_F(DocCommandsTest, BadClipboardBytesAreRefusedOnceAndLeaveTheDesign) {
  const std::vector<uint8_t> valid = FixtureBytes();
  // The padding is zeros after a valid design, so this case is refused by its size alone.
  std::vector<uint8_t> oversized(CKyraxDoc::kMaxPasteBytes + 1, 0);
  std::copy(valid.begin(), valid.end(), oversized.begin());
  const std::vector<std::vector<uint8_t>> cases = {
      {}, {1, 2, 3}, std::vector<uint8_t>(valid.begin(), valid.begin() + 100), oversized};
  auto doc = Fixture();
  const std::vector<uint8_t> before = doc->StoreDesign();
  for (size_t i = 0; i < cases.size(); ++i) {
    shell.messages.clear();
    EXPECT_FALSE(doc->PasteDesignBytes(cases[i])) << i;
    // Each bad input gives exactly one message, leaves the design byte-identical and adds no undo
    // step.
    ASSERT_EQ(shell.messages.size(), 1u) << i;
    EXPECT_EQ(shell.messages[0].text, "Not supported fileformat");
    EXPECT_EQ(doc->StoreDesign(), before) << i;
    EXPECT_FALSE(doc->CanUndo()) << i;
  }
}

// Damaged clipboard data the way damaged design files are tried: each change is refused with
// the design as it was, or pasted as objects that write and read back as a sound design.
TEST_F(DocCommandsTest, DamagedClipboardBytesArePastedSoundlyOrRefused) {
  const std::vector<uint8_t> valid = FixtureBytes();
  // The fixed seed makes the same 400 cases run every time.
  std::mt19937 rng(57637);
  int accepted = 0, refused = 0;
  // The loop stops at the first failing case, so one fault does not flood the output.
  for (int i = 0; i < 400 && !HasFailure(); ++i) {
    auto doc = MakeDoc();
    doc->SetBoardRect(0, 0, MmToUnits(50), MmToUnits(50));
    const std::vector<uint8_t> before = doc->StoreDesign();
    std::vector<uint8_t> bytes = valid;
    // Every fourth case cuts the file to a random length from 0 to size - 1; in the other cases
    // one byte changes, odd cases flipping one bit and even cases writing a random byte.
    if (i % 4 == 3) {
      bytes.resize(rng() % bytes.size());
    } else {
      const size_t at = rng() % bytes.size();
      bytes[at] = i % 2 ? static_cast<uint8_t>(bytes[at] ^ (1u << (rng() % 8))) : static_cast<uint8_t>(rng());
    }
    shell.messages.clear();
    if (doc->PasteDesignBytes(bytes)) {
      ++accepted;
      EXPECT_TRUE(shell.messages.empty());
      auto reread = MakeDoc();
      // The last message is printed when the saved result fails to load again.
      EXPECT_TRUE(reread->LoadDesignBytes(doc->StoreDesign(), "again")) << i << " " << MessageTexts().back();
    } else {
      ++refused;
      EXPECT_EQ(shell.messages.size(), 1u);
      EXPECT_EQ(doc->StoreDesign(), before);
    }
  }
  // Both floors make sure the damage leads to both successful pastes and refusals, not just one of
  // them.
  EXPECT_GT(accepted, 20);
  EXPECT_GT(refused, 20);
}

}  // namespace doc_commands_test
