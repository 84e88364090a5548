/*
 * Tests the output model. COutputRec is one record with layer slots and a packed option word,
 * COutput is a job that owns records and a flags word, and COutputArray holds jobs and tracks
 * which one is current. ExpectDefaultJob compares a generated default job, field by field, against
 * ExpectedJob tables. The tests cover constructor defaults, the default job sets, bit-level option
 * setters, index-to-value lookups, copy semantics and the bounds checks on current job and record
 * lookups.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "io/PrinterQuery.h"

namespace output_test {

// Every option bit that no accessor uses: setters must leave them alone.
constexpr uint32_t kUnusedBits = 0x8u | 0x80u | 0xE00u | 0x0F000000u | 0xC0000000u;

// Expected values for one record; layers lists the nonzero slots in slot order, as GetLayers
// returns them.
struct ExpectedRecord {
  std::string name;
  std::string suffix;
  std::vector<int> layers;
  int workLayer;
};

// Expected values for the job fields that differ between default jobs; everything else is checked
// as shared by ExpectDefaultJob.
struct ExpectedJob {
  std::string name;
  std::string device;
  std::string printer;
  int reserved;
  std::vector<ExpectedRecord> records;
};

// Checks the fields every default job shares: empty directory, scale 1, zero offsets, orientation
// 1, default printer, flags 9 and current record 0. Then it checks each record. Display sets pass
// color 1 and output jobs pass 0.
void ExpectDefaultJob(const COutput& job, const ExpectedJob& e, int color) {
  SCOPED_TRACE(e.name);
  EXPECT_EQ(job.m_strName, e.name);
  EXPECT_EQ(job.m_strDevice, e.device);
  EXPECT_EQ(job.m_strDirectory, "");
  EXPECT_EQ(job.m_strPrinter, e.printer);
  EXPECT_EQ(job.m_nReserved, e.reserved);
  EXPECT_EQ(job.m_dScale, 1.0);
  EXPECT_EQ(job.m_nOffsetX, 0);
  EXPECT_EQ(job.m_nOffsetY, 0);
  EXPECT_EQ(job.GetOrientation(), 1);
  EXPECT_TRUE(job.GetUseDefaultPrinter());
  EXPECT_EQ(job.m_nFlags, 9u);
  EXPECT_EQ(job.m_nCurRecord, 0);
  // ASSERT rather than EXPECT, so a count mismatch stops here before the loop dereferences records
  // that do not exist.
  ASSERT_EQ(job.GetRecordCount(), static_cast<int>(e.records.size()));
  for (size_t i = 0; i < e.records.size(); ++i) {
    const COutputRec& r = *job.m_aRecords[i];
    SCOPED_TRACE(e.records[i].name);
    EXPECT_EQ(r.m_strName, e.records[i].name);
    EXPECT_EQ(r.m_strSuffix, e.records[i].suffix);
    EXPECT_EQ(r.GetLayers(), e.records[i].layers);
    EXPECT_EQ(r.m_nWorkLayer, e.records[i].workLayer);
    // Every default record has output 1 and a zero option word, so no text, hole or mirror options
    // are set.
    EXPECT_EQ(r.m_nOutput, 1);
    EXPECT_EQ(r.m_nColor, color);
    EXPECT_EQ(r.m_nOptions, 0u);
    // Layers come first; every slot after them is empty.
    for (size_t s = e.records[i].layers.size(); s < r.m_aLayers.size(); ++s) EXPECT_EQ(r.m_aLayers[s], 0) << s;
  }
}

// A bare job's directory is "A:\\", while ExpectDefaultJob expects "" for generated jobs, so the
// defaults builders overwrite it.
TEST(OutputDefaults, RecordAndJob) {
  const COutputRec r;
  EXPECT_EQ(r.m_strName, "UnNamed");
  EXPECT_EQ(r.m_strSuffix, "");
  EXPECT_EQ(r.m_nOutput, 1);
  EXPECT_EQ(r.m_nColor, 0);
  EXPECT_EQ(r.m_nOptions, 0u);
  EXPECT_TRUE(r.GetLayers().empty());
  EXPECT_EQ(r.m_nWorkLayer, 1);

  const COutput j;
  EXPECT_EQ(j.GetRecordCount(), 0);
  EXPECT_EQ(j.m_nCurRecord, 0);
  EXPECT_EQ(j.m_nFlags, 9u);  // portrait, default printer
  EXPECT_EQ(j.m_nReserved, 0);
  EXPECT_EQ(j.m_dScale, 1.0);
  EXPECT_EQ(j.m_strDevice, "WINDOWS");
  EXPECT_EQ(j.m_strDirectory, "A:\\");
  EXPECT_EQ(j.m_strName, "");
  EXPECT_EQ(j.m_strPrinter, "");

  const COutputArray a;
  EXPECT_EQ(a.GetJobCount(), 0);
  EXPECT_EQ(a.GetCurJob(), 0);
  EXPECT_EQ(a.GetCurRecord(), nullptr);
  EXPECT_EQ(a.GetCurCompTextType(), 0);
}

TEST(OutputDefaults, DisplaySets) {
  // The display-sets list kind is built with one job holding eight records. The "*Custom" record
  // comes first and is made current.
  COutputArray a(COutputArray::ListKind::kDisplaySets);
  a.SetDefaultDisplaySets();
  ASSERT_EQ(a.GetJobCount(), 1);
  EXPECT_EQ(a.GetCurJob(), 0);
  ExpectDefaultJob(*a.GetJob(0),
                   {"",
                    "DISPLAY",
                    "",
                    0,
                    {
                        {"*Custom", "", {21, 2, 1, 26}, 2},
                        {"Copper on Top", "", {1, 26}, 1},
                        {"Copper on Bottom", "", {2, 26}, 2},
                        {"Copper on Top and Bottom", "", {1, 2, 26}, 2},
                        {"Silkscreen", "", {21, 26}, 21},
                        {"All Layers on Top", "", {1, 17, 21, 26}, 1},
                        {"All Layers on Bottom", "", {2, 18, 22, 26}, 2},
                        {"All Layers", "", {1, 2, 17, 21, 18, 22, 26}, 2},
                    }},
                   1);
  // After the defaults are built, the current record is job 0's record 0, as a pointer to the same
  // object.
  EXPECT_EQ(a.GetCurRecord(), a.GetJob(0)->GetRecord(0));
}

TEST(OutputDefaults, OutputJobs) {
  // The scripted query supplies the default printer name. Only the "Windows Printing" job takes it
  // as m_strPrinter, together with reserved 1.
  ScriptedPrinterQuery printers;
  printers.defaultPrinter = "Office Laser";
  COutputArray a;
  a.SetDefaultOutputJobs(printers);
  ASSERT_EQ(a.GetJobCount(), 3);
  EXPECT_EQ(a.GetCurJob(), 0);
  const std::vector<ExpectedJob> expected = {
      {"Windows Printing",
       "WINDOWS",
       "Office Laser",
       1,
       {
           {"Signal Top", ".TOP", {1, 26}, 1},
           {"Signal Bottom", ".BOT", {2, 26}, 1},
           {"Soldermask Bottom", ".SMB", {18}, 1},
           {"Silkscreen Top", ".SST", {21}, 1},
       }},
      {"GERBER Plot and Drill",
       "GERBER RS-274X, Inch, 2.4, Single File, Leading Zero",
       "",
       0,
       {
           {"SIGNAL TOP", ".SST", {1}, 1},
           {"SIGNAL BOTTOM", ".SST", {2}, 1},
           {"SILKSCREEN TOP", ".SST", {21}, 1},
           {"SILKSCREEN BOTTOM", ".SST", {22}, 1},
           {"SOLDERMASK TOP", ".SST", {17}, 1},
           {"SOLDERMASK BOTTOM", ".SST", {18}, 1},
           {"DRILL PROGRAM", ".SST", {26}, 1},
       }},
      {"EXCELLON Drill PROGRAM", "EXCELLON, Inch, 2.4, Leading Zero", "", 0, {{"DRILL PROGRAM", ".SST", {26}, 1}}},
  };
  // Output jobs are checked with color 0, unlike the display sets.
  for (size_t i = 0; i < expected.size(); ++i) ExpectDefaultJob(*a.GetJob(static_cast<int>(i)), expected[i], 0);
}

// Both builders discard whatever jobs exist and reset the current job to 0, even when it was 1 or
// 2. With no default printer, the printing job's printer stays empty.
TEST(OutputDefaults, ReplaceWhatWasThere) {
  ScriptedPrinterQuery printers;  // no default printer
  COutputArray a;
  a.m_aJobs.push_back(std::make_unique<COutput>());
  a.m_aJobs.push_back(std::make_unique<COutput>());
  a.SetCurJob(1);
  a.SetDefaultOutputJobs(printers);
  EXPECT_EQ(a.GetJobCount(), 3);
  EXPECT_EQ(a.GetCurJob(), 0);
  EXPECT_EQ(a.GetJob(0)->m_strPrinter, "");

  a.SetCurJob(2);
  a.SetDefaultDisplaySets();
  EXPECT_EQ(a.GetJobCount(), 1);
  EXPECT_EQ(a.GetCurJob(), 0);
}

// Each setter starting from a word with every unused bit set and one field filled in.
TEST(OutputRecOptions, SettersChangeOnlyTheirBits) {
  // what labels the failure, before seeds m_nOptions, apply runs one setter, and after is the
  // whole expected word.
  struct Case {
    const char* what;
    uint32_t before;
    void (*apply)(COutputRec&);
    uint32_t after;
  };
  // Keeping the unused bits set in both before and after proves that no setter clears a bit
  // outside its field.
  const uint32_t u = kUnusedBits;
  // Worked layout: show-reference 0x10 sets text kind 1, show-type 0x40 sets kind 2 and show-shape
  // 0x20 sets kind 3. The kind sits in the low three bits, and turning text on also sets bit 28.
  // SetCompTextType(10) keeps 10 & 7 = 2. Hole percent uses bits 12-15, minimum hole bits 16-19,
  // and NPTH mode bits 20-23, where 0x12 keeps 0x2.
  const Case cases[] = {
      {"reference on", u, [](COutputRec& r) { r.SetShowReference(true); }, u | 0x10u | 1u | (1u << 28)},
      {"type on", u, [](COutputRec& r) { r.SetShowType(true); }, u | 0x40u | 2u | (1u << 28)},
      {"shape on", u, [](COutputRec& r) { r.SetShowShape(true); }, u | 0x20u | 3u | (1u << 28)},
      // Off clears the kind even while another text bit is still on.
      {"reference off", u | 0x50u | 2u, [](COutputRec& r) { r.SetShowReference(false); }, u | 0x40u | (1u << 28)},
      {"type off", u | 0x60u | 3u, [](COutputRec& r) { r.SetShowType(false); }, u | 0x20u | (1u << 28)},
      {"shape off", u | 0x20u | 3u, [](COutputRec& r) { r.SetShowShape(false); }, u | (1u << 28)},
      {"kind keeps low 3 bits", u | 3u, [](COutputRec& r) { r.SetCompTextType(10); }, u | 2u},
      {"mirrored on", u, [](COutputRec& r) { r.SetMirrored(true); }, u | 0x100u},
      {"mirrored off", u | 0x100u, [](COutputRec& r) { r.SetMirrored(false); }, u},
      {"no border on", u, [](COutputRec& r) { r.SetNoBorder(true); }, u | (1u << 29)},
      {"text bits valid off", u | (1u << 28), [](COutputRec& r) { r.SetTextBitsValid(false); }, u},
      {"hole percent", u | 0xF000u, [](COutputRec& r) { r.SetHolePercentIndex(2); }, u | 0x2000u},
      {"minimal hole", u | 0xF0000u, [](COutputRec& r) { r.SetHoleMinDiaIndex(3); }, u | 0x30000u},
      {"npth mode", u | 0xF00000u, [](COutputRec& r) { r.SetNpthMode(1); }, u | 0x100000u},
      {"npth mode masked to 4 bits", u, [](COutputRec& r) { r.SetNpthMode(0x12); }, u | 0x200000u},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so no case inherits another's word.
    COutputRec r;
    r.m_nOptions = c.before;
    c.apply(r);
    EXPECT_EQ(r.m_nOptions, c.after) << c.what;
  }
}

TEST(OutputRecOptions, Getters) {
  COutputRec r;
  // Decoding: npth 2<<20, min dia 1<<16, percent 2<<12, kind 3, mirrored 0x100, shape 0x20, type
  // 0x40, text-valid bit 28, no-border bit 29. Reference reads false because 0x10 is absent, even
  // though the kind is 3.
  r.m_nOptions = (1u << 29) | (1u << 28) | (2u << 20) | (1u << 16) | (2u << 12) | 0x100u | 0x40u | 0x20u | 3u;
  EXPECT_EQ(r.GetCompTextType(), 3);
  EXPECT_FALSE(r.GetShowReference());
  EXPECT_TRUE(r.GetShowShape());
  EXPECT_TRUE(r.GetShowType());
  EXPECT_TRUE(r.GetMirrored());
  EXPECT_TRUE(r.GetTextBitsValid());
  EXPECT_TRUE(r.GetNoBorder());
  EXPECT_EQ(r.GetNpthMode(), 2);
  EXPECT_EQ(r.GetHoleMinDiaIndex(), 1);
  EXPECT_EQ(r.GetHolePercentIndex(), 2);
}

// Index 0 gives 100 percent and 30000, 1 gives 30 and 40000, 2 gives 20 and 50000. Both 3 and 15
// give 100 and 60000, so an index past the table falls back rather than reading beyond it.
TEST(OutputRecOptions, HoleChoicesMapUnknownIndexes) {
  const struct {
    int index;
    int percent;
    int minDia;
  } cases[] = {{0, 100, 30000}, {1, 30, 40000}, {2, 20, 50000}, {3, 100, 60000}, {15, 100, 60000}};
  for (const auto& c : cases) {
    COutputRec r;
    r.SetHolePercentIndex(c.index);
    r.SetHoleMinDiaIndex(c.index);
    EXPECT_EQ(r.GetHolePercent(), c.percent) << c.index;
    EXPECT_EQ(r.GetHoleMinDia(), c.minDia) << c.index;
  }
}

// Zero marks an empty slot. GetLayers skips zeros but keeps slot order, and slot 30 shows the
// array has at least 31 slots.
TEST(OutputRec, LayersSkipEmptySlots) {
  COutputRec r;
  r.m_aLayers[1] = 5;
  r.m_aLayers[3] = 7;
  r.m_aLayers[30] = 26;
  EXPECT_EQ(r.GetLayers(), (std::vector<int>{5, 7, 26}));
}

// CopyFrom copies names, output, color, options and layer slots but resets the work layer to 1,
// while the copy constructor keeps 6. The options value 0xC0000108 carries unused bits through
// both copies.
TEST(OutputRec, CopyFromResetsWorkLayerCopyConstructorKeepsIt) {
  COutputRec src;
  src.m_strName = "Inner";
  src.m_strSuffix = ".IN1";
  src.m_nOutput = 0;
  src.m_nColor = 1;
  src.m_nOptions = 0xC0000108u;
  src.m_aLayers[0] = 5;
  src.m_aLayers[4] = 6;
  src.m_nWorkLayer = 6;

  COutputRec copied;
  copied.m_nWorkLayer = 9;
  copied.CopyFrom(src);
  EXPECT_EQ(copied.m_strName, "Inner");
  EXPECT_EQ(copied.m_strSuffix, ".IN1");
  EXPECT_EQ(copied.m_nOutput, 0);
  EXPECT_EQ(copied.m_nColor, 1);
  EXPECT_EQ(copied.m_nOptions, 0xC0000108u);
  EXPECT_EQ(copied.m_aLayers, src.m_aLayers);
  EXPECT_EQ(copied.m_nWorkLayer, 1);

  const COutputRec constructed(src);
  EXPECT_EQ(constructed.m_nWorkLayer, 6);
  EXPECT_EQ(constructed.m_aLayers, src.m_aLayers);
  EXPECT_EQ(constructed.m_nOptions, src.m_nOptions);
}

// Copy-constructing a job copies every setting but no records, and sets the current record to 0.
TEST(OutputJob, CopyHasNoRecords) {
  COutput src;
  src.m_aRecords.push_back(std::make_unique<COutputRec>());
  src.m_aRecords.push_back(std::make_unique<COutputRec>());
  src.m_nCurRecord = 1;
  src.m_nFlags = 0xF2u;
  src.m_nReserved = 7;
  src.m_dScale = 2.5;
  src.m_nOffsetX = -100;
  src.m_nOffsetY = 200;
  src.m_strDevice = "DXF";
  src.m_strDirectory = "CAM";
  src.m_strName = "Job";
  src.m_strPrinter = "P";

  const COutput copy(src);
  EXPECT_EQ(copy.GetRecordCount(), 0);
  EXPECT_EQ(copy.m_nCurRecord, 0);
  EXPECT_EQ(copy.m_nFlags, 0xF2u);
  EXPECT_EQ(copy.m_nReserved, 7);
  EXPECT_EQ(copy.m_dScale, 2.5);
  EXPECT_EQ(copy.m_nOffsetX, -100);
  EXPECT_EQ(copy.m_nOffsetY, 200);
  EXPECT_EQ(copy.m_strDevice, "DXF");
  EXPECT_EQ(copy.m_strDirectory, "CAM");
  EXPECT_EQ(copy.m_strName, "Job");
  EXPECT_EQ(copy.m_strPrinter, "P");
}

// Orientation is stored in the low bits and the default-printer flag is 0x8. Starting from 0xF0,
// orientation 2 and the default printer give 0xF0 | 0x2 | 0x8 = 0xFA. Clearing the printer flag
// and setting orientation 1 gives 0xF1, which is how default flags of 9 arise.
TEST(OutputJob, FlagsAndRemoveAllRecords) {
  COutput j;
  j.m_nFlags = 0xF0u;
  j.SetOrientation(2);
  EXPECT_EQ(j.GetOrientation(), 2);
  j.SetUseDefaultPrinter(true);
  EXPECT_EQ(j.m_nFlags, 0xFAu);
  j.SetUseDefaultPrinter(false);
  j.SetOrientation(1);
  EXPECT_EQ(j.m_nFlags, 0xF1u);
  EXPECT_FALSE(j.GetUseDefaultPrinter());

  j.m_aRecords.push_back(std::make_unique<COutputRec>());
  j.m_nCurRecord = 0;
  // RemoveAllRecords also zeroes the whole flags word, so the upper bits set earlier are gone.
  j.RemoveAllRecords();
  EXPECT_EQ(j.GetRecordCount(), 0);
  EXPECT_EQ(j.m_nFlags, 0u);
  // GetRecord answers nullptr for an index past the end or below zero.
  EXPECT_EQ(j.GetRecord(0), nullptr);
  EXPECT_EQ(j.GetRecord(-1), nullptr);
}

TEST(OutputArray, CurrentJobAndRecordLookups) {
  COutputArray a;
  for (int i = 0; i < 3; ++i) a.m_aJobs.push_back(std::make_unique<COutput>());
  // With three jobs, an index of 3 or -1 sets the current job to 0 rather than keeping the
  // previous one.
  a.SetCurJob(2);
  EXPECT_EQ(a.GetCurJob(), 2);
  a.SetCurJob(3);
  EXPECT_EQ(a.GetCurJob(), 0);
  a.SetCurJob(1);
  a.SetCurJob(-1);
  EXPECT_EQ(a.GetCurJob(), 0);

  // No records yet: nothing current, kind 0.
  a.SetCurJob(1);
  EXPECT_EQ(a.GetCurRecord(), nullptr);
  EXPECT_EQ(a.GetCurCompTextType(), 0);

  auto rec = std::make_unique<COutputRec>();
  rec->SetShowShape(true);
  // AddRecord takes ownership and accepts only an existing job index. The new record becomes the
  // current one, so the text kind reads 3 from the shape bit.
  EXPECT_TRUE(a.AddRecord(1, std::move(rec)));
  EXPECT_EQ(a.GetCurCompTextType(), 3);
  EXPECT_FALSE(a.AddRecord(3, std::make_unique<COutputRec>()));
  EXPECT_FALSE(a.AddRecord(-1, std::make_unique<COutputRec>()));
  EXPECT_EQ(a.GetJob(1)->GetRecordCount(), 1);

  // A stale current record answers no record rather than reading past the array.
  a.GetJob(1)->m_nCurRecord = 4;
  EXPECT_EQ(a.GetCurRecord(), nullptr);
  EXPECT_EQ(a.GetCurCompTextType(), 0);

  // RemoveAll empties the list and returns the current job to 0.
  a.RemoveAll();
  EXPECT_EQ(a.GetJobCount(), 0);
  EXPECT_EQ(a.GetCurJob(), 0);
}

}  // namespace output_test
