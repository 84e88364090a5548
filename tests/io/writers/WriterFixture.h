/*
 * Builds one small design in a fresh document for the manufacturing writers, and offers helpers to
 * read files, run outside programs and compare output with golden files. The constructor creates
 * the document and then fills it in a fixed order: pad stacks, shapes that use them, components
 * placed from those shapes, nets whose pins come from the components, then lines, text and last
 * the output job. Indices returned along the way (pad stacks, shapes, pens) are kept in fields or
 * locals and passed to later calls, so the steps cannot be reordered freely. Tests reach the
 * design through doc and Job(), and check results with ExpectGolden or by running a reader through
 * Run once HasProgram finds it.
 */
#pragma once
// A small design for the manufacturing writers: a 50 x 40 mm board with two resistors (one
// turned), a bottom-side part whose pins carry their own angles and odd pads, a net with a track
// and a via, a non-plated hole, a silkscreen line and a text; and an output job with one record
// per film. Independent readers (gerbv, ezdxf) are run when installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "core/Units.h"
#include "document/DocFixture.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxText.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

namespace writers_test {

// Units per millimetre: 50 * kMm spans the 50 mm board width, and 254000 below is 2.54 mm.
constexpr int kMm = 100000;

class WriterTest : public DocTestBase {
 protected:
  WriterTest() {
    // MakeDoc must run first, because BuildDesign dereferences doc throughout.
    doc = MakeDoc();
    BuildDesign();
  }

  // The folder of the design file (named "Board.PCB" in the test's own folder).
  std::filesystem::path Folder() { return TestDir(); }

  void BuildDesign() {
    doc->SetPathName(PathName::FromDesktop((TestDir() / "Board.PCB").string()), false);
    doc->SetBoardRect(0, 0, 50 * kMm, 40 * kMm);
    CShapeLib& lib = *doc->m_pCacheLib;
    CPadStackArray& table = lib.GetPadStacks();
    using R = CPadStackArray;
    // Each AddPadStack returns the new stack's index, kept in a field for shapes, vias and tests;
    // rectangles are given in millimetres, so -0.8..0.8 makes a 1.6 mm square.
    round = table.AddPadStack("C1.6", 1, R::RectFromMm(-0.8, -0.8, 0.8, 0.8), MmToUnits(0.8), 0,
                              CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    rect = table.AddPadStack("SMT-RCT", 4, R::RectFromMm(-0.5, -0.25, 0.5, 0.25), 0, 1, CPadStack::kUsageShape,
                             CPadStack::kTypeBitsSmt);
    oct = table.AddPadStack("OCT", 5, R::RectFromMm(-1.0, -1.0, 1.0, 1.0), MmToUnits(1.0), 0,
                            CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    oval = table.AddPadStack("OVAL", 2, R::RectFromMm(-1.0, -0.6, 1.0, 0.6), MmToUnits(0.7), 0,
                             CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    via = table.AddPadStack("VIA", 1, R::RectFromMm(-0.4, -0.4, 0.4, 0.4), MmToUnits(0.3), 0, CPadStack::kUsageVia,
                            CPadStack::kTypeBitsTht);
    npth = table.AddPadStack("NPTH", 1, R::RectFromMm(-1.5, -1.5, 1.5, 1.5), 0, 0, CPadStack::kUsageGeneral,
                             CPadStack::kTypeBitsNpth);
    // Gives the non-plated stack a shape in slot 26, the layer the DRILL film below covers, with
    // the same 3 mm extent as its outline.
    table.GetPadStack(npth)->GetSlot(26).SetShape(1, R::RectFromMm(-1.5, -1.5, 1.5, 1.5));

    // Packs a layer number above a 4-bit pen index: word(21, 1) is 21 * 16 + 1 = 337. Pens must
    // stay below 16 or they spill into the layer bits.
    const auto word = [](int layer, int pen) { return static_cast<uint16_t>((layer << 4) | pen); };
    // Library pen table: index 0 has width 0, index 1 is the 0.2 mm pen used by the outline below.
    lib.GetPens() = {0, static_cast<uint32_t>(MmToUnits(0.2))};
    r0805 = lib.AddShape("R0805").value();
    lib.AddShapePad(r0805, -kMm, 0, static_cast<uint16_t>(rect), 0);
    lib.AddShapePad(r0805, kMm, 0, static_cast<uint16_t>(rect), 0);
    // Three points on layer 21, the first with pen 0 and the others with pen 1, running from (-2,
    // -1) mm to (2, -1) and then to (2, 1).
    lib.AddShapeLine(r0805, -2 * kMm, -kMm, word(21, 0));
    lib.AddShapeLine(r0805, 2 * kMm, -kMm, word(21, 1));
    lib.AddShapeLine(r0805, 2 * kMm, kMm, word(21, 1));
    // Recomputes the shape's bounds once all its records are in; components take their outline
    // rectangle from these bounds.
    lib.UpdateShapeRect(r0805);
    dip = lib.AddShape("DIP3").value();
    lib.AddShapePad(dip, 0, 0, static_cast<uint16_t>(oct), 0);
    // The pins are 2.54 mm apart, and the middle oval pad carries its own rotation of 90000 on top
    // of whatever the component adds.
    lib.AddShapePad(dip, 254000, 0, static_cast<uint16_t>(oval), 90000);
    lib.AddShapePad(dip, 508000, 0, static_cast<uint16_t>(round), 0);
    lib.UpdateShapeRect(dip);

    CComponentArray& comps = *doc->m_pComponents;
    // Components are numbered in the order they are added (R1 is 0, R2 is 1, U1 is 2), and
    // SetPadNet below uses these numbers.
    AddComponent(r0805, "R1", "10k", 10 * kMm, 10 * kMm, 0, false);
    AddComponent(r0805, "R2", "10k", 20 * kMm, 10 * kMm, 90000, false);
    // U1 is mirrored, which puts it on the bottom side.
    AddComponent(dip, "U1", "LM358", 30 * kMm, 25 * kMm, 0, true);
    // Gives each component one pad-net entry per shape pad before SetPadNet writes into them.
    comps.RebuildNetPins();

    CNetArray& nets = *doc->m_pNets;
    const int gnd = nets.AddNet("GND");
    // R1's pad 1, R2's pad 0 and U1's third (round) pad join GND.
    comps.SetPadNet(0, 1, gnd);
    comps.SetPadNet(1, 0, gnd);
    comps.SetPadNet(2, 2, gnd);
    // Rebuilt again so that GND's pin list holds the three pads just assigned.
    comps.RebuildNetPins();
    CNet& net = *nets.GetNet(gnd);
    // The net's pen index for a 0.3 mm track.
    const int pen = net.FindOrAddPen(MmToUnits(0.3));
    // The track starts at R1's pad 1, which sits at 10 mm + 1 mm = 11 mm; the first point has pen
    // 0 and the later ones the 0.3 mm pen, all on layer 1, ending on the via at (25, 20) mm.
    net.AddTrackPoint(11 * kMm, 10 * kMm, 1, 0);
    net.AddTrackPoint(20 * kMm, 10 * kMm, 1, pen);
    net.AddTrackPoint(20 * kMm, 20 * kMm, 1, pen);
    net.AddTrackPoint(25 * kMm, 20 * kMm, 1, pen);
    net.AddVia(25 * kMm, 20 * kMm, via, 0, false);
    // The hole goes in as a via on net 0, the net where pads without a net are registered.
    nets.GetNet(0)->AddVia(45 * kMm, 35 * kMm, npth, 0, false);

    CDrawRecArray& lines = *doc->m_pLines;
    // Pen index for 0.25 mm silkscreen lines; as with the track, the first point uses pen 0.
    const int linePen = lines.AddPenWidth(MmToUnits(0.25));
    lines.AddPoint(2 * kMm, 2 * kMm, 21, 0, 0);
    lines.AddPoint(8 * kMm, 2 * kMm, 21, linePen, 0);
    lines.AddPoint(8 * kMm, 6 * kMm, 21, linePen, 0);

    CKyraxText text;
    text.SetText("KX");
    text.SetPos(CPoint(5 * kMm, 35 * kMm));
    text.SetHeight(2 * kMm);
    text.SetWidth(MmToUnits(0.2));
    text.SetLayer(21);
    doc->m_pTexts->AddText(&text);

    MakeJobs();
  }

  // One job of four films: SIGNAL TOP (1), SILK TOP (21), SIGNAL BOTTOM (2), DRILL (26).
  void MakeJobs() {
    COutputArray& jobs = *doc->m_pOutputJobs;
    // Clears any jobs MakeDoc created, so that GetJob(0) below refers to this job.
    jobs.RemoveAll();
    auto job = std::make_unique<COutput>();
    job->m_strDevice = "GERBER RS-274X, Inch, 2.4, Leading Zero";
    job->m_strDirectory.clear();
    job->m_strName = "Films";
    // Pushed before the records, because AddRecord appends to GetJob(0).
    jobs.m_aJobs.push_back(std::move(job));
    AddRecord("SIGNAL TOP", {1});
    AddRecord("SILK TOP", {21});
    AddRecord("SIGNAL BOTTOM", {2});
    AddRecord("DRILL", {26});
  }

  void AddComponent(int shape, const char* ref, const char* type, int x, int y, int rotation, bool mirrored) {
    CComponentArray& comps = *doc->m_pComponents;
    comps.AddNewWithShape(shape);
    // The appended component is the last one.
    const int c = comps.GetSize() - 1;
    comps.SetPos(c, x, y);
    comps.SetRotation(c, rotation);
    comps.SetMirror(c, mirrored);
    // Text 0 holds the reference and text 1 the type.
    comps.SetText(c, 0, ref);
    comps.SetText(c, 1, type);
  }

  COutputRec& AddRecord(const std::string& name, std::vector<int> layers) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_strName = name;
    rec->m_nOutput = 1;
    // Layers fill m_aLayers from the start, and entries past layers.size() keep their defaults;
    // the list must not be longer than the array.
    for (size_t i = 0; i < layers.size(); ++i) rec->m_aLayers[i] = static_cast<uint8_t>(layers[i]);
    COutput& job = *doc->m_pOutputJobs->GetJob(0);
    job.m_aRecords.push_back(std::move(rec));
    // The record is owned through a unique_ptr, so the returned reference stays valid when later
    // push_backs reallocate the vector.
    return *job.m_aRecords.back();
  }
  // Job 0 is the one MakeJobs created.
  COutput& Job() { return *doc->m_pOutputJobs->GetJob(0); }

  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing or unreadable file yields an empty string, which ExpectGolden reports as a missing
    // golden file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Output of a command and its exit code.
  static int Run(const std::string& command, std::string* output = nullptr) {
    // Standard error is merged into the pipe, so output holds both streams.
    std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    // -1 here is the same value returned for a command that did not exit normally.
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    if (output) *output = out;
    // Decodes the wait status: the exit code if the command exited, otherwise -1, for example when
    // a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Only checks that the path exists; no search through PATH takes place.
  static bool HasProgram(const std::string& path) { return std::filesystem::exists(path); }
  static std::string GoldenPath(const std::string& name) {
    return std::string(KYRAX_TEST_DATA_DIR) + "/writers/" + name;
  }
  // Compares with the golden file; the text written is kept beside the test output for review.
  void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::filesystem::path kept = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "writers_golden" / name;
    std::filesystem::create_directories(kept.parent_path());
    // Written before comparing, so the output is on disk even when the comparison fails or the
    // golden file is missing.
    std::ofstream(kept, std::ios::binary) << actual;
    const std::string golden = ReadFile(GoldenPath(name));
    EXPECT_FALSE(golden.empty()) << "no golden file " << GoldenPath(name) << "; the output is in " << kept;
    // The comparison is byte for byte, so any change in whitespace or line ends fails it.
    EXPECT_TRUE(golden == actual) << name << " differs from its golden file; the output is in " << kept;
  }

  std::unique_ptr<CKyraxDoc> doc;
  // Pad stack and shape indices set by BuildDesign; they are -1 until then.
  int round = -1, rect = -1, oct = -1, oval = -1, via = -1, npth = -1;
  int r0805 = -1, dip = -1;
};

}  // namespace writers_test
