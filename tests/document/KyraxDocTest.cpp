// The design document's members and defaults, its kinds, paths, title and lifecycle.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

#include "DocFixture.h"
#include "document/Undo.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace kyrax_doc_test {

// Pairs a readable name with a getter and the value expected after construction or reset.
// Everything is widened to double, so bools, chars, ints, point coordinates and the zoom step all
// compare through one EXPECT_EQ.
struct Field {
  const char* name;
  std::function<double(const CKyraxDoc&)> get;
  double expected;
};
#define FIELD(member, value) \
  Field { #member, [](const CKyraxDoc& d) { return static_cast<double>(d.member); }, static_cast<double>(value) }

// Every scalar member that the defaults set, with its default.
std::vector<Field> ResetFields() {
  // Only scalars go in this table; ExpectDefaults checks collections, tables and owned objects
  // separately. The "armed" entry reads IsUndoArmed() rather than a member, so a reset must also
  // disarm the undo step that Scribble arms.
  return {
      FIELD(m_nDesignKind, 1),        FIELD(m_bRotateMode, 1),          FIELD(m_bPrinting, 0),
      FIELD(m_bPensDirty, 1),         FIELD(m_bJustOpened, 0),          FIELD(m_bDrcActive, 0),
      FIELD(m_bShapeEdit, 0),         FIELD(m_bLibraryEdited, 0),
      FIELD(m_bCompOffBoard, 0),      FIELD(m_bPathFinder1, 0),         FIELD(m_bPathFinder2, 0),
      FIELD(m_bTemplateLoad, 0),      FIELD(m_bRulerLocked, 0),         FIELD(m_bRatsnestActive, 0),
      FIELD(m_bOnlyAtWorkLayer, 0),   FIELD(m_bRubberBandOn, 0),        FIELD(m_bZoomWindow, 0),
      FIELD(m_cLastKey, 0),           FIELD(m_cPrevKey, 0),             FIELD(m_dZoomStep, 0.2),
      FIELD(m_nBackupMinutes, 0),     FIELD(m_nUnits, 1),               FIELD(m_nPickedComp, -1),
      FIELD(m_nSpare, 0),             FIELD(m_nPadRotation, 0),         FIELD(m_nPinInfoMode, 1),
      FIELD(m_nSelectableLayers, 0),  FIELD(m_nSelFilter, 0x10000204),  FIELD(m_nEditState, 1),
      FIELD(m_nLastRotateAngle, 0),   FIELD(m_nFileVersion, 20200708),  FIELD(m_nPadOrderNext, 1),
      FIELD(m_bPenstyle45, 0),        FIELD(m_nViewFlags, 0),           FIELD(m_nDrawMode, 13),
      FIELD(m_bSubnetMark, 1),        FIELD(m_nGridOriginX, 0),         FIELD(m_nGridOriginY, 0),
      FIELD(m_bTracksOfComps, 1),     FIELD(m_bRefillBusy, 0),
      FIELD(m_nCurPlane, CKyraxDoc::kNoPlane), FIELD(m_bActivity, 0), FIELD(m_nPenZoom, 1),
      {"armed", [](const CKyraxDoc& d) { return d.IsUndoArmed() ? 1.0 : 0.0; }, 0},
      FIELD(m_nTool, 33199),          FIELD(m_nZoom, 600),              FIELD(m_nEditTime, 0),
      FIELD(m_timeNetlist, 0),        FIELD(m_sizeBoard.cx, 1000),      FIELD(m_sizeBoard.cy, 800),
      FIELD(m_ptMouseRaw.x, 0),       FIELD(m_ptScroll.x, 0),           FIELD(m_ptScroll.y, 0),
      FIELD(m_ptCursor.x, 0),         FIELD(m_ptPrevCursor.y, 0),       FIELD(m_ptRulerOrigin.x, 0),
      FIELD(m_ptBandStart.y, 0),      FIELD(m_rcBand.right, 0),         FIELD(m_rcZoom.bottom, 0),
      FIELD(m_hCursorZoom, 245),      FIELD(m_hCursorBoardSize, 243),   FIELD(m_hCursorSelect, 249),
  };
}
#undef FIELD

// Every field away from its default, and the collections the defaults rebuild disturbed.
void Scribble(CKyraxDoc& d) {
  // SetEditState is called rather than written directly because the call also arms the undo step.
  // The plain write of m_nEditState further down replaces the number but does not disarm it.
  d.SetEditState(2);  // an edit begun: its step armed
  d.m_nDesignKind = 3;
  // Bools that default to 1 are set false and those that default to 0 are set true, so a reset
  // that skips any of them shows up.
  d.m_bRotateMode = d.m_bPensDirty = d.m_bTracksOfComps = false;
  d.m_bPrinting = d.m_bJustOpened = d.m_bDrcActive = d.m_bShapeEdit = true;
  d.m_bLibraryEdited = d.m_bCompOffBoard = d.m_bPathFinder1 = d.m_bPathFinder2 = d.m_bTemplateLoad = true;
  d.m_bRulerLocked = d.m_bRatsnestActive = d.m_bOnlyAtWorkLayer = d.m_bRubberBandOn = d.m_bZoomWindow = true;
  d.m_bPenstyle45 = d.m_bRefillBusy = d.m_bActivity = true;
  d.m_cLastKey = 'Z';
  d.m_cPrevKey = 'Z';
  d.m_dZoomStep = 0.5;
  // Each of these gets 7, which is off every default listed for them, m_nPickedComp's -1 included.
  d.m_nBackupMinutes = d.m_nUnits = d.m_nPickedComp = d.m_nSpare = d.m_nPadRotation = 7;
  d.m_nPinInfoMode = d.m_nEditState = d.m_nLastRotateAngle = d.m_nFileVersion = d.m_nPadOrderNext = 7;
  d.m_nSelectableLayers = d.m_nSelFilter = d.m_nViewFlags = 7;
  d.m_nDrawMode = 15;
  d.m_bSubnetMark = 0;
  d.m_nGridOriginX = d.m_nGridOriginY = d.m_nCurPlane = d.m_nPenZoom = d.m_nZoom = d.m_nEditTime = 7;
  // A tool other than the default one, so the reset has to choose the default tool again.
  d.m_nTool = 32858;
  d.m_timeNetlist = 7;
  d.m_sizeBoard = CSize(7, 7);
  d.m_ptMouseRaw = d.m_ptScroll = d.m_ptCursor = d.m_ptPrevCursor = d.m_ptRulerOrigin = d.m_ptBandStart = CPoint(7, 7);
  d.m_rcBand = d.m_rcZoom = CRect(1, 1, 7, 7);
  // Zero is none of the three handle values listed in ResetFields, so the reset must set each of
  // them again.
  d.m_hCursorZoom = d.m_hCursorBoardSize = d.m_hCursorSelect = 0;
  // ExpectDefaults checks every group's minimum space for 0 and the names for the full 256-entry
  // list. One nonzero entry and a one-name list show whether both are rebuilt.
  d.m_aGroupMinSpace[5] = 7;
  d.m_aGroupNames = {"x"};
  // Rows 2, 3 and 4 are the normal, bright and print rows that ExpectDefaultColors reads, and
  // layer 1 is one of the layers in kColors.
  d.m_aColors[2][1] = d.m_aColors[3][1] = d.m_aColors[4][1] = 7;
  d.m_aLayerUseA[3] = d.m_aLayerUseB[4] = 7;
  // One stray record, so the reset must empty the outline and not just leave it as it was.
  d.m_aBoardOutline.push_back(CLineRec());
  d.m_strNetlistPath = "x.NET";
  d.m_pCompTemplate->SetReference("R1");
  d.m_pCompTemplate->SetType("10k");
  d.m_pCompTemplate->SetGroup(3);
  d.m_pCompTemplate->SetCluster(4);
  // Emptied, so the reset must rebuild 31 layers with work layer 1 and at least one display set
  // and one output job with its default printer.
  d.m_pLayers->RemoveAll();
  d.m_pDisplaySets->RemoveAll();
  d.m_pOutputJobs->RemoveAll();
  // Detached from the document, so ExpectDefaults' pointer checks prove the reset wires each
  // collection back to this document.
  d.m_pLines->SetDocument(nullptr);
  d.m_pNets->SetDocument(nullptr);
  d.m_pComponents->SetDocument(nullptr);
  // Net 0 exists before any net is added, and the reset must put its group back to 0.
  d.m_pNets->GetNet(0)->SetGroup(9);
}

// Checked after the constructor and again after ResetDefaults. It covers the scalar table first,
// then the tables, the collections and their owner links.
void ExpectDefaults(const CKyraxDoc& d) {
  for (const Field& f : ResetFields()) EXPECT_EQ(f.get(d), f.expected) << f.name;

  EXPECT_TRUE(d.m_aBoardOutline.empty());
  EXPECT_TRUE(d.m_strNetlistPath.empty());
  for (int g = 0; g < CKyraxDoc::kGroupCount; ++g) EXPECT_EQ(d.m_aGroupMinSpace[static_cast<size_t>(g)], 0);
  // ASSERT rather than EXPECT, because front() and back() below would read an empty vector if the
  // size were wrong.
  ASSERT_EQ(d.m_aGroupNames.size(), 256u);
  EXPECT_EQ(d.m_aGroupNames.front(), "Group1");
  EXPECT_EQ(d.m_aGroupNames.back(), "Group256");
  EXPECT_EQ(d.m_pNets->GetNet(0)->GetGroup(), 0);
  // Layers 0 to 30, the same 31 that the layer count below expects.
  for (int layer = 0; layer < 31; ++layer) {
    EXPECT_EQ(d.m_aLayerUseA[layer], 0);
    EXPECT_EQ(d.m_aLayerUseB[layer], 0);
  }

  EXPECT_EQ(d.m_pLayers->GetLayerCount(), 31);
  EXPECT_EQ(d.m_pLayers->GetWorkLayer(), 1);
  EXPECT_GT(d.m_pDisplaySets->GetJobCount(), 0);
  ASSERT_GT(d.m_pOutputJobs->GetJobCount(), 0);
  EXPECT_EQ(d.m_pOutputJobs->GetJob(0)->m_strPrinter, "Office");
  EXPECT_EQ(d.m_pCompTemplate->GetReference(), "");
  EXPECT_EQ(d.m_pCompTemplate->GetType(), "");
  EXPECT_EQ(d.m_pCompTemplate->GetGroup(), 0);
  EXPECT_EQ(d.m_pCompTemplate->GetCluster(), 0);
  // A positive cell height means the stroke font loaded. The missing-font test expects 0 here
  // instead.
  EXPECT_GT(d.m_pFont->GetCellHeight(), 0);

  // The collections know their document.
  EXPECT_EQ(d.m_pLines->GetDocument(), static_cast<const LineDrawServices*>(&d));
  // Each collection keeps the document through one interface. Casting &d to that interface
  // compares the same subobject address that GetDocument gives back.
  EXPECT_EQ(d.m_pNets->GetDocument(), static_cast<const INetListDocument*>(&d));
  EXPECT_EQ(d.m_pComponents->GetDocument(), static_cast<const ComponentServices*>(&d));
  // Both start empty, and a reset drops any pin swap tool or plane fill that was running.
  EXPECT_EQ(d.m_pSwap, nullptr);
  EXPECT_EQ(d.m_pPlaneBuild, nullptr);
}

// Normal and highlight colour of a layer after the defaults; print = normal.
struct ColorCase {
  int layer;
  COLORREF normal;
  COLORREF bright;
};
// A sample of layers with their expected normal and bright values. For layer 0 the two are equal.
const ColorCase kColors[] = {
    {0, 0x003700, 0x003700},  {1, 0x00C400, 0x00FF00},  {2, 0x0000C4, 0x0000FF},  {3, 0xA5A5A5, 0xC0C0C0},
    {21, 0x00A5A5, 0x00FFFF}, {22, 0xA5A500, 0xFFFF00}, {26, 0x808080, 0xC0C0C0}, {30, 0xA5A5A5, 0xC0C0C0},
};

// Row 2 is checked against normal, row 3 against bright, and row 4, the print row, against normal
// again.
void ExpectDefaultColors(const CKyraxDoc& d) {
  for (const ColorCase& c : kColors) {
    EXPECT_EQ(d.m_aColors[2][c.layer], c.normal) << c.layer;
    EXPECT_EQ(d.m_aColors[3][c.layer], c.bright) << c.layer;
    EXPECT_EQ(d.m_aColors[4][c.layer], c.normal) << c.layer;
  }
}

// The tests build documents with MakeDoc and, between calls, script or read the shell, frame and
// env the base provides.
class DocTest : public DocTestBase {};

// Checks the shared defaults first, then the fields that only construction sets.
TEST_F(DocTest, ConstructionSetsEveryDefault) {
  auto doc = MakeDoc();
  ExpectDefaults(*doc);
  ExpectDefaultColors(*doc);

  // Values only the constructor sets.
  EXPECT_EQ(doc->m_nPadComboMode, 1);
  EXPECT_TRUE(doc->m_bRebuildBackBuffer);
  EXPECT_FALSE(doc->m_bBackupPending);
  EXPECT_EQ(doc->m_bLoadOk, 0);
  EXPECT_EQ(doc->GetDefaultMenu(), 0);
  // An index of -1 with a count of 0 means no undo step is stored yet.
  EXPECT_EQ(doc->GetUndoIndex(), -1);
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_TRUE(doc->m_pPlanes.empty());
  EXPECT_EQ(doc->m_pImportNetlist, nullptr);
  EXPECT_EQ(doc->m_pTempLib, nullptr);
  EXPECT_EQ(doc->m_pCacheLib->GetName(), "Cache");
  EXPECT_TRUE(doc->m_pCacheLib->IsDesignLibrary());
  EXPECT_EQ(doc->m_lfPinFont.lfHeight, 15);
  EXPECT_EQ(doc->m_lfPinFont.lfWeight, 400);
  EXPECT_EQ(doc->m_lfPinFont.GetFaceName(), "Arial");
  EXPECT_EQ(doc->m_pPinFont.height, 15);
  EXPECT_EQ(doc->m_pPinFont.face, "Arial");
  for (const auto& row : doc->m_apCompTextPen) {
    for (const DcPen& pen : row) EXPECT_EQ(pen, (DcPen{PS_SOLID, 1, 0x808080}));
  }
  EXPECT_EQ(doc->m_pCursorPen, (DcPen{PS_SOLID, 1, 0x00FFFF}));
  EXPECT_EQ(doc->m_pGreyPen, (DcPen{PS_SOLID, 1, 0x969696}));
  EXPECT_EQ(doc->m_pGreyBrush, DcBrush::SolidBrush(0x969696));
  // With the font found, construction shows no message at all.
  EXPECT_TRUE(shell.messages.empty());
}

// Fields that only the constructor sets are changed as well, to show that the reset leaves them
// alone.
TEST_F(DocTest, ResetRestoresEveryDefaultAndKeepsWhatOnlyTheConstructorSets) {
  auto doc = MakeDoc();
  Scribble(*doc);
  doc->m_nPadComboMode = 4;
  doc->m_bRebuildBackBuffer = false;
  doc->m_aOldRefs = {"R1"};
  doc->m_aBottomLines = {"line"};

  // ResetDefaults reports 1 here, after a full Scribble.
  EXPECT_EQ(doc->ResetDefaults(), 1);
  ExpectDefaults(*doc);
  ExpectDefaultColors(*doc);
  EXPECT_EQ(doc->m_nPadComboMode, 1);  // the idle tool's, set when the reset chooses it
  // The false written before the reset survives it, because only the constructor sets this flag to
  // true.
  EXPECT_FALSE(doc->m_bRebuildBackBuffer);
  // Both lists keep what was written, so the reset does not touch them.
  EXPECT_EQ(doc->m_aOldRefs, std::vector<std::string>{"R1"});
  EXPECT_EQ(doc->m_aBottomLines, std::vector<std::string>{"line"});
}

// The frame's stored pane choices are read when the document is made. The left pane is shown to
// the frame once, right away.
TEST_F(DocTest, PaneChoicesComeFromTheFrameAndTheLeftPaneFollowsAtOnce) {
  frame.leftChoice = true;
  frame.bottomChoice = true;
  auto doc = MakeDoc();
  EXPECT_TRUE(doc->m_bShowLeftPane);
  EXPECT_TRUE(doc->m_bShowBottomPane);
  EXPECT_EQ(frame.leftPaneShown, std::vector<bool>{true});

  // With no active child window the call returns false, yet it still records the choice.
  frame.hasActiveChild = false;
  EXPECT_FALSE(doc->ShowBottomPane(false));
  EXPECT_FALSE(doc->m_bShowBottomPane);  // kept for the window that opens it
}

// With the font path pointing at nothing, construction reports once, leaves the font empty, and
// still builds the 31 layers.
TEST_F(DocTest, MissingStrokeFontIsReportedAndTheDocumentStillMade) {
  env.fontPath = (TestDir() / "none.dat").string();
  auto doc = MakeDoc();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Font not found"});
  EXPECT_EQ(doc->m_pFont->GetCellHeight(), 0);
  EXPECT_EQ(doc->m_pLayers->GetLayerCount(), 31);
}

// Each interface the document serves answers from the same members that the test writes directly.
TEST_F(DocTest, ServicesAnswerFromTheDocument) {
  auto doc = MakeDoc();
  doc->m_nZoom = 1234;
  doc->m_ptScroll = CPoint(5, 6);
  doc->m_aColors[0][3] = 0x123456;
  doc->m_apLayerPen[1][4] = DcPen{PS_SOLID, 1, 0xABCDEF};
  EXPECT_EQ(static_cast<TextDrawServices&>(*doc).GetZoom(), 1234);
  EXPECT_EQ(static_cast<INetDocument&>(*doc).GetScrollOffset(), CPoint(5, 6));
  EXPECT_EQ(static_cast<LayerColors&>(*doc).GetLayerColor(0, 3), 0x123456u);
  EXPECT_EQ(static_cast<LineDrawServices&>(*doc).GetLayerColor(0, 3), 0x123456u);
  EXPECT_EQ(static_cast<ComponentServices&>(*doc).GetLayerPen(1, 4).color, 0xABCDEFu);
  // Out of the tables still answers without reading past them.
  EXPECT_EQ(doc->GetLayerColor(5, 0), 0xFFFFFFu);
  // Layer 31 is one past the 31 layers, which run 0 to 30.
  EXPECT_EQ(doc->GetLayerColor(0, 31), 0xFFFFFFu);
  EXPECT_EQ(doc->GetLayerPen(2, 0).style, PS_NULL);  // draws nothing

  // The count of 2 includes net 0, which exists before GND is added.
  const int n = doc->m_pNets->AddNet("GND");
  EXPECT_EQ(doc->FindNet("GND"), n);
  EXPECT_EQ(doc->GetNetCount(), 2);
  // Net 7 does not exist, so it has no points, and the point lookup gives -1 for no pad stack.
  EXPECT_EQ(doc->GetNetPointCount(7), 0);
  EXPECT_EQ(doc->GetPointPadStack(0, 3), -1);
  // The current layer is the work layer of the display set's current record.
  EXPECT_EQ(doc->GetCurLayer(), doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer);
  // Index 256 is past the last group, 255, so it reads 0. Index 255 reads back what was stored.
  EXPECT_EQ(doc->GetNetGroupMinSpace(256), 0);
  doc->m_aGroupMinSpace[255] = 30000;
  EXPECT_EQ(doc->GetNetGroupMinSpace(255), 30000);
}

// ---------------------------------------------------------------------------------------------
// Board

TEST_F(DocTest, SetBoardRectGivesExactlyTheFivePointsOfTheRectangle) {
  // The outline is first grown to nine records, so the test shows the call replaces the outline
  // and does not merely overwrite its first five.
  auto doc = MakeDoc();
  doc->m_aBoardOutline.resize(9);
  doc->SetBoardRect(100, 200, 5000, 4000);
  ASSERT_EQ(doc->m_aBoardOutline.size(), 5u);
  const CPoint expected[5] = {{100, 200}, {5000, 200}, {5000, 4000}, {100, 4000}, {100, 200}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(doc->m_aBoardOutline[static_cast<size_t>(i)].GetPoint(), expected[i]) << i;
    // The first point carries pen 0 and the four after it carry pen 1. The fifth point repeats the
    // first to close the outline.
    EXPECT_EQ(doc->m_aBoardOutline[static_cast<size_t>(i)].GetPen(), i == 0 ? 0 : 1) << i;
  }
  // The board size is the right and bottom corner, 5000 by 4000, not the width and height of 4900
  // by 3800.
  EXPECT_EQ(doc->m_sizeBoard, CSize(5000, 4000));
}

// ---------------------------------------------------------------------------------------------
// Paths and title

TEST_F(DocTest, FolderAndFileNameKeepThePathAsGiven) {
  // Backslashes come back as forward slashes in the folder, and only the last extension is
  // dropped, so amp.board.pcb gives amp.board. A bare name has an empty folder.
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/home/ann/Proj/Amp.PCB", "/home/ann/Proj", "Amp"},
      {"/home/ann/proj.v2/amp.board.pcb", "/home/ann/proj.v2", "amp.board"},
      {"C:\\Designs\\Amp.PCB", "C:/Designs", "Amp"},
      {"/Amp.PCB", "/", "Amp"},
      {"Amp.PCB", "", "Amp"},
      {"", "", ""},
  };
  auto doc = MakeDoc();
  for (const Case& c : cases) {
    // Passing false keeps these paths out of the recent-file list, which is checked empty after
    // the loop.
    doc->SetPathName(PathName::FromDesktop(c.path), false);
    EXPECT_EQ(doc->GetDesignFolder().Bytes(), c.folder) << c.path;
    EXPECT_EQ(doc->GetDesignFileName().Bytes(), c.name) << c.path;
  }
  EXPECT_TRUE(frame.recentFiles.empty());
}

// The import's extension, or none, becomes .PCB and any inner dots stay. With no name given, the
// current path is used. With neither, nothing changes.
TEST_F(DocTest, PathAfterImportDropsOnlyTheExtension) {
  struct Case {
    const char* current;
    const char* name;
    const char* path;   // "" when nothing changes
    const char* title;
  } cases[] = {
      {"", "/d/old.v1.PLY", "/d/old.v1.PCB", "old.v1.PCB"},
      {"", "/d/MY PROJ v2.1.PLY", "/d/MY PROJ v2.1.PCB", "MY PROJ v2.1.PCB"},
      {"", "/d/proj.v2/board", "/d/proj.v2/board.PCB", "board.PCB"},
      {"/d/Amp.lmc", "", "/d/Amp.PCB", "Amp.PCB"},
      {"", "", "", ""},
  };
  // Each case gets a fresh document, and the recent files are cleared after SetPathName so that
  // only what the import adds is counted.
  for (const Case& c : cases) {
    auto doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop(c.current), false);
    frame.recentFiles.clear();
    doc->SetPathAfterImport(c.name);
    if (*c.path == '\0') {
      EXPECT_EQ(doc->GetPathName().Bytes(), c.current);
      EXPECT_TRUE(frame.recentFiles.empty());
      continue;
    }
    EXPECT_EQ(doc->GetPathName().Bytes(), c.path) << c.name;
    EXPECT_EQ(doc->GetTitle(), c.title) << c.name;
    // The new path is added to the recent files exactly once.
    EXPECT_EQ(frame.recentFiles, std::vector<std::string>{c.path});
  }

  // A shape-edit document takes no path from an import at all.
  auto shapeDoc = MakeDoc();
  shapeDoc->m_bShapeEdit = true;
  shapeDoc->SetPathAfterImport("/d/x.PLY");
  EXPECT_EQ(shapeDoc->GetPathName().Bytes(), "");
}

// The text given to SetTitle is ignored. The title is built from the file name, the tool's string
// and the changed mark.
TEST_F(DocTest, TitleShowsFileToolGridOffsetAndModifiedMark) {
  auto doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop("/designs/AMP.PCB"), false);
  doc->SetModified();
  doc->SetTitle("ignored");
  // The text after the line break of the tool's string goes before the mark is added.
  EXPECT_EQ(doc->GetTitle(), "Design] - [AMP ->View*");

  doc->MarkSaved();
  // The grid-offset tool puts the origin in the title in millimetres. 254000 units shows as 2.540
  // mm and 100000 as 1.000 mm, which is 100000 units to the millimetre.
  doc->m_nTool = ID_SETTINGS_SET_GRID_OFFSET;
  doc->m_nGridOriginX = 254000;
  doc->m_nGridOriginY = 100000;
  doc->SetTitle();
  EXPECT_EQ(doc->GetTitle(), "Design] - [AMP ->Set Grid Offset(2.540 mm,1.000 mm)");
}

TEST_F(DocTest, SetModifiedArmsTheBackup) {
  auto doc = MakeDoc();
  EXPECT_FALSE(doc->IsModified());
  doc->SetModified();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_bBackupPending);
  doc->MarkSaved();
  EXPECT_TRUE(doc->m_bBackupPending);  // the backup clears it, not a save
}

// ---------------------------------------------------------------------------------------------
// New, close

class ScriptedNewDesignDialog : public NewDesignDialog {
 public:
  // The dialog counts its runs, writes its flags into the document so the effect can be seen, and
  // returns the answer the test chose.
  bool answer = true;
  unsigned viewFlags = 0;
  int runs = 0;
  bool Run(CKyraxDoc& doc) override {
    ++runs;
    doc.m_nViewFlags = viewFlags;
    return answer;
  }
};

// Records the order of calls. SetUp marks the document as a shape edit with the shape-edit menu,
// as a real session would.
class ScriptedShapeEdit : public ShapeEditSession {
 public:
  std::vector<std::string> calls;
  CShapeLib lib{"Edited"};
  bool SetUp(CKyraxDoc& doc) override {
    calls.push_back("SetUp");
    doc.m_bShapeEdit = true;
    doc.m_hMenu = CKyraxDoc::kShapeEditMenu;
    return true;
  }
  void WriteBack(CKyraxDoc&) override { calls.push_back("WriteBack"); }
  CShapeLib* GetLibrary() override { return &lib; }
};

TEST_F(DocTest, NewDesignRunsTheDialogAndCancelGivesNoDocument) {
  ScriptedNewDesignDialog dialog;
  env.newDesignDialog = &dialog;

  // A cancelled dialog gives no document and hides the panes once.
  dialog.answer = false;
  auto cancelled = MakeDoc();
  EXPECT_FALSE(cancelled->OnNewDocument());
  EXPECT_EQ(frame.hidePanesCalls, 1);

  dialog.answer = true;
  dialog.viewFlags = CKyraxDoc::kViewHolesVisible;
  auto doc = MakeDoc();
  // Set off its default before the call; reading 1 afterwards shows the call resets before it runs
  // the dialog.
  doc->m_nDesignKind = 3;
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_EQ(doc->m_nDesignKind, 1);  // reset before the dialog
  EXPECT_EQ(doc->GetCurLayer(), 26);
  // The dialog ran once for each of the two OnNewDocument calls.
  EXPECT_EQ(dialog.runs, 2);

  // With no dialog to run, a new design cannot be made.
  env.newDesignDialog = nullptr;
  EXPECT_FALSE(MakeDoc()->OnNewDocument());
}

TEST_F(DocTest, ShapeEditDocumentClosesWithoutAskingAndWritesItselfBack) {
  ScriptedShapeEdit session;
  ScriptedNewDesignDialog dialog;
  env.newDesignDialog = &dialog;
  frame.shapeEditRequest = &session;
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnNewDocument());
  // The shape-edit request takes the place of the new-design dialog, which never runs.
  EXPECT_EQ(dialog.runs, 0);
  EXPECT_EQ(doc->GetDefaultMenu(), CKyraxDoc::kShapeEditMenu);
  EXPECT_EQ(doc->GetShapeEditLibrary(), &session.lib);

  doc->SetModified();
  // The close goes ahead without asking and keeps the changed mark, so the write-back at close
  // still sees the change.
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(doc->IsModified()) << "the close no longer knows the shape was changed";
  EXPECT_TRUE(shell.messages.empty());

  frame.toolbarRebuilds.clear();
  // Closing writes the shape back and rebuilds the toolbar once, with no document.
  doc->OnCloseDocument();
  EXPECT_EQ(session.calls, (std::vector<std::string>{"SetUp", "WriteBack"}));
  ASSERT_EQ(frame.toolbarRebuilds.size(), 1u);
  EXPECT_EQ(frame.toolbarRebuilds[0], nullptr);
}

TEST_F(DocTest, ModifiedDesignAsksBeforeClosing) {
  auto doc = MakeDoc();
  doc->SetPathName(PathName::FromDesktop((TestDir() / "Amp.PCB").string()), false);
  // An unchanged design closes without a question.
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(shell.messages.empty());

  doc->SetModified();
  shell.answers = {IDCANCEL};
  EXPECT_FALSE(doc->SaveModified());
  shell.answers = {IDNO};
  EXPECT_TRUE(doc->SaveModified());
  // Answering No closes the design without writing the file.
  EXPECT_FALSE(std::filesystem::exists(TestDir() / "Amp.PCB"));
  ASSERT_EQ(shell.messages.size(), 2u);
  EXPECT_EQ(shell.messages[0].text, "Save changes to Amp?");
}

// A design opened from an automatic backup and saved there would be renamed and at last deleted by the next
// backups: the close asks where to save it. Other names ask nothing more.
TEST_F(DocTest, ADesignNamedAsAnAutomaticBackupIsAskedWhereToSave) {
  // The trigger is "BAK" followed by two digits at the end of the name, in either case. A single
  // digit, or words after the digits, do not trigger it.
  struct Case {
    const char* name;
    std::vector<int> answers;  // to "Save changes", then to the backup question
    bool asked;
    bool closes;
    bool writtenThere;
  };
  const Case cases[] = {
      {"AMP BAK 02.PCB", {IDYES, IDNO}, true, true, true},
      {"amp v2.1 bak 07.pcb", {IDYES, IDCANCEL}, true, false, false},
      {"AMP BAK 2.PCB", {IDYES}, false, true, true},
      {"BAK 02 NOTES.PCB", {IDYES}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = TestDir() / c.name;
    // Removed first, so a file existing afterwards was written by this case.
    std::filesystem::remove(file);
    auto doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop(file.string()), false);
    doc->SetModified();
    // Cleared so that the backup question, if asked, is the second message.
    shell.messages.clear();
    shell.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(doc->SaveModified(), c.closes);
    EXPECT_EQ(std::filesystem::exists(file), c.writtenThere);
    // Asked means exactly two messages, the second one naming the automatic backup.
    const bool asked = shell.messages.size() == 2 && shell.messages[1].text.find("automatic backup") != std::string::npos;
    EXPECT_EQ(asked, c.asked);
  }
}

// ---------------------------------------------------------------------------------------------
// Open

class ScriptedImport : public DesignImport {
 public:
  // Logs the format, the path and whether the document held this importer while Import ran, and
  // returns the scripted result.
  ScriptedImport(CKyraxDoc& doc, std::vector<std::string>& log, bool ok, bool ply)
      : doc_(doc), log_(log), ok_(ok), ply_(ply) {}
  bool Import(const std::string& path) override {
    // The document holds the importer while it runs.
    const bool held = ply_ ? doc_.m_pImportPly != nullptr : doc_.m_pImportLmc != nullptr;
    log_.push_back((ply_ ? "ply " : "lmc ") + path + (held ? " held" : " not held"));
    return ok_;
  }

 private:
  CKyraxDoc& doc_;
  std::vector<std::string>& log_;
  bool ok_;
  bool ply_;
};

// Both makers share one log and one result, so a single test can read every import in the order it
// ran.
class ScriptedImports : public DesignImportFactory {
 public:
  std::vector<std::string> log;
  bool ok = true;
  std::unique_ptr<DesignImport> MakePlyImport(CKyraxDoc& doc) override {
    return std::make_unique<ScriptedImport>(doc, log, ok, true);
  }
  std::unique_ptr<DesignImport> MakeLmcImport(CKyraxDoc& doc) override {
    return std::make_unique<ScriptedImport>(doc, log, ok, false);
  }
};

// .ply goes to the ply importer, .LMC and .lay to the lmc importer, and each importer is released
// afterwards. A failed import fails the open.
TEST_F(DocTest, OlderFormatsGoThroughTheirImportersAndOtherFilesAreRefused) {
  ScriptedImports imports;
  env.importers = &imports;
  auto doc = MakeDoc();
  EXPECT_TRUE(doc->OnOpenDocument(PathName::FromDesktop("/d/Old.ply")));
  EXPECT_EQ(doc->m_pImportPly, nullptr);
  // The netlist path is the design's path with .NET in place of its extension.
  EXPECT_EQ(doc->m_strNetlistPath, "/d/Old.NET");
  EXPECT_TRUE(doc->OnOpenDocument(PathName::FromDesktop("/d/Draw.LMC")));
  EXPECT_TRUE(doc->OnOpenDocument(PathName::FromDesktop("/d/Draw.lay")));
  EXPECT_EQ(doc->m_pImportLmc, nullptr);
  imports.ok = false;
  EXPECT_FALSE(doc->OnOpenDocument(PathName::FromDesktop("/d/Bad.PLY")));
  EXPECT_EQ(imports.log, (std::vector<std::string>{"ply /d/Old.ply held", "lmc /d/Draw.LMC held",
                                                   "lmc /d/Draw.lay held", "ply /d/Bad.PLY held"}));

  // Another extension reaches no importer, as the log shows, and no message is shown.
  EXPECT_FALSE(doc->OnOpenDocument(PathName::FromDesktop("/d/notes.txt")));
  EXPECT_TRUE(shell.messages.empty());
}

// _sch gives kind 3 and _panel kind 2, in either case, wherever they appear in the path. Panel is
// tested last, so a panel folder wins over a _SCH file.
TEST_F(DocTest, OpenedDesignKindFollowsTheMarksInThePathThePanelTestLast) {
  // A design file to open under each name.
  std::vector<uint8_t> bytes = MakeDoc()->StoreDesign();
  struct Case {
    const char* folder;
    const char* file;
    int kind;
  } cases[] = {
      {"plain", "board.pcb", 1},
      {"plain", "amp_sch.pcb", 3},
      {"plain", "amp_panel.PCB", 2},
      {"A_PANEL.OLD", "B_SCH.PCB", 2},
  };
  for (const Case& c : cases) {
    const auto folder = TestDir() / c.folder;
    std::filesystem::create_directories(folder);
    const auto path = folder / c.file;
    WriteText(path, std::string(bytes.begin(), bytes.end()));
    auto doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(path.string()))) << c.file;
    EXPECT_EQ(doc->m_nDesignKind, c.kind) << c.folder << "/" << c.file;
    EXPECT_TRUE(doc->m_bJustOpened);
    EXPECT_EQ(doc->GetPathName().Bytes(), path.string());
  }
}

// Each failure adds exactly one message: first for the missing file, then for a file too short to
// hold a design.
TEST_F(DocTest, OpenOfAMissingOrDamagedFileFailsWithAMessage) {
  auto doc = MakeDoc();
  EXPECT_FALSE(doc->OnOpenDocument(PathName::FromDesktop((TestDir() / "missing.PCB").string())));
  EXPECT_EQ(shell.messages.size(), 1u);
  WriteText(TestDir() / "short.PCB", "\x01\x02");
  EXPECT_FALSE(doc->OnOpenDocument(PathName::FromDesktop((TestDir() / "short.PCB").string())));
  EXPECT_EQ(shell.messages.size(), 2u);
}

TEST_F(DocTest, ADesignIsReadWholeFromAFileOrAPipe) {
  auto source = MakeDoc();
  source->GetNetList().GetNet(source->GetNetList().AddNet("SIG"))->AddTrack(1000, 1000, 90000, 1000, 1, 1);
  const std::vector<uint8_t> bytes = source->StoreDesign();
  const auto file = TestDir() / "Amp.PCB";
  WriteText(file, std::string(bytes.begin(), bytes.end()));
  auto fromFile = MakeDoc();
  ASSERT_TRUE(fromFile->OnOpenDocument(PathName::FromDesktop(file.string())));
  // Net 1 is SIG, and its one track gives two points.
  EXPECT_EQ(fromFile->GetNetList().GetNet(1)->GetPointCount(), 2);

  // A pipe has no size to read at once: it is read as a stream.
  const auto pipe = TestDir() / "Pipe.PCB";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Ignored so that a reader closing early ends the write with an error, not the whole test
  // process.
  const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
  // Opening the FIFO for writing blocks until a reader opens it, so the write runs on its own
  // thread.
  std::thread writer([&] {
    std::ofstream out(pipe, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  });
  auto fromPipe = MakeDoc();
  const bool opened = fromPipe->OnOpenDocument(PathName::FromDesktop(pipe.string()));
  // Had the read given up early, the writer must neither wait for a reader nor die of the pipe.
  const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  // Joined before the old SIGPIPE handler comes back, so the writer never runs under it.
  writer.join();
  if (fd >= 0) ::close(fd);
  std::signal(SIGPIPE, oldHandler);
  ASSERT_TRUE(opened);
  // Read from the pipe, the design stores the same bytes as when read from the file.
  EXPECT_EQ(fromPipe->StoreDesign(), fromFile->StoreDesign());
}

// A save killed before its rename left a hidden temporary of the whole design beside it: opening the design
// clears it. Temporaries of other files, and of a process that still runs, stay.
TEST_F(DocTest, OpeningADesignClearsTheTemporaryAKilledSaveOfItLeft) {
  const std::vector<uint8_t> bytes = MakeDoc()->StoreDesign();
  const auto file = TestDir() / "Amp v2.PCB";
  WriteText(file, std::string(bytes.begin(), bytes.end()));
  // The child exits at once and is waited for, so its pid names a process that no longer runs.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), live = std::to_string(::getpid());
  // The temporary's name is a dot, the design's file name, .tmp-, a pid, and -0.
  const auto stale = TestDir() / (".Amp v2.PCB.tmp-" + dead + "-0");
  const std::vector<std::filesystem::path> kept = {
      TestDir() / (".Amp v2.PCB.tmp-" + live + "-0"),  // a save still running
      TestDir() / (".Amp.PCB.tmp-" + dead + "-0"),     // another design's
      TestDir() / ("Amp v2.PCB.tmp-" + dead + "-0"),   // no name of ours
  };
  WriteText(stale, std::string(bytes.begin(), bytes.end()));
  for (const auto& path : kept) WriteText(path, "x");
  auto doc = MakeDoc();
  ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(file.string())));
  // Only the stale temporary of this design, left by a dead pid, is removed.
  EXPECT_FALSE(std::filesystem::exists(stale));
  for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// ---------------------------------------------------------------------------------------------
// Destruction

struct Lifetimes {
  // Counts destructor runs, so a test can check each owned object is destroyed exactly once.
  int router = 0;
  int swap = 0;
  int fill = 0;
};

class CountedRouter : public DocRouter {
 public:
  explicit CountedRouter(Lifetimes& l) : l_(l) {}
  ~CountedRouter() override { ++l_.router; }
  // A path count of 3, read through GetRouterPathCount, shows the document made its router through
  // env.engines.
  int GetPathPointCount() const override { return 3; }
  INetRouter* GetNetRouter() override { return nullptr; }

 private:
  Lifetimes& l_;
};

class CountedSwap : public PinSwapTool {
 public:
  explicit CountedSwap(Lifetimes& l) : l_(l) {}
  ~CountedSwap() override { ++l_.swap; }
  void Draw(DrawContext&) override {}

 private:
  Lifetimes& l_;
};

class CountedFill : public PlaneFillRun {
 public:
  explicit CountedFill(Lifetimes& l) : l_(l) {}
  ~CountedFill() override { ++l_.fill; }

 private:
  Lifetimes& l_;
};

class CountedEngines : public DocEngines {
 public:
  explicit CountedEngines(Lifetimes& l) : l_(l) {}
  std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc&) override { return std::make_unique<CountedRouter>(l_); }
  std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc&) override { return std::make_unique<CountedSwap>(l_); }

 private:
  Lifetimes& l_;
};

TEST_F(DocTest, DestructionReleasesEverythingTheDocumentOwns) {
  Lifetimes lifetimes;
  CountedEngines engines(lifetimes);
  env.engines = &engines;
  {
    auto doc = MakeDoc();
    EXPECT_EQ(doc->GetRouterPathCount(), 3);
    doc->m_pSwap = engines.MakePinSwap(*doc);
    doc->m_pPlaneBuild = std::make_unique<CountedFill>(lifetimes);
    doc->m_pTempLib = std::make_unique<CShapeLib>("Temp");
    doc->m_pPlanes.push_back(std::make_unique<CPour>(0, 1, 0, 0, 1, 20000, 50000, 0));
    doc->m_pTexts->AddText();
    doc->m_pLines->StartPolyline(0, 0, 1000, 0, 21, 1, 0);
    doc->m_pNets->AddNet("N1");
    doc->m_pComponents->AddNew();
    doc->SaveUndo();
    doc->SaveUndo();
    EXPECT_EQ(doc->GetUndoCount(), 2);
  }
  // The sanitizers watch the rest.
  EXPECT_EQ(lifetimes.router, 1);
  EXPECT_EQ(lifetimes.swap, 1);
  EXPECT_EQ(lifetimes.fill, 1);
}

TEST_F(DocTest, ResetDropsAPinSwapToolAndAPlaneFillInProgress) {
  Lifetimes lifetimes;
  CountedEngines engines(lifetimes);
  env.engines = &engines;
  auto doc = MakeDoc();
  doc->m_pSwap = engines.MakePinSwap(*doc);
  doc->m_pPlaneBuild = std::make_unique<CountedFill>(lifetimes);
  // The reset destroys the swap tool and the fill but keeps the router.
  doc->ResetDefaults();
  EXPECT_EQ(lifetimes.swap, 1);
  EXPECT_EQ(lifetimes.fill, 1);
  EXPECT_EQ(lifetimes.router, 0);  // the router lives as long as the document
}

TEST_F(DocTest, LogFontKeepsItsSixtyBytes) {
  LogFont f;
  f.lfHeight = -13;
  f.lfWeight = 700;
  f.lfItalic = 1;
  f.lfPitchAndFamily = 0x22;
  // Forty characters go in and 31 come back, so the face name is cut to 31.
  f.SetFaceName(std::string(40, 'x'));
  EXPECT_EQ(f.GetFaceName(), std::string(31, 'x'));
  Archive out = Archive::ForStoring();
  f.Write(out);
  // Written size is exactly LogFont::kSize, and reading it back gives an equal font and consumes
  // the whole archive.
  ASSERT_EQ(out.Bytes().size(), LogFont::kSize);
  Archive in = Archive::ForLoading(out.TakeBytes());
  LogFont g;
  g.Read(in);
  EXPECT_EQ(g, f);
  EXPECT_TRUE(in.AtEnd());
}

}  // namespace kyrax_doc_test
