/*
 * Tests how COutputArray is stored and loaded. Build fills a list from the field structs, Store
 * serializes it at the current version, and Load reads bytes at a chosen version through a
 * scripted printer query, then checks that every byte was read. Expected bytes come from
 * WriteList, so a store must match them exactly and a load must give the fields back through
 * ExpectList. Further tests cover offset conversion for old versions, text bits derived from a
 * record's kind, falling back to the default printer, repairs of harmless faults with their
 * messages, the default display sets, and refusal of broken data with the list left as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "OutputBytes.h"
#include "core/DesignVersions.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "io/PrinterQuery.h"
#include "platform/Archive.h"

namespace output_storage_test {

using namespace output_test;

// Bit 28 of a record's options. When it is set, the component text bits are kept as stored; when
// it is clear, the load derives them from the kind in the lowest bits.
constexpr uint32_t kTextBitsValid = 1u << 28;

// The list built through the public fields, as the dialogs and the defaults build them.
COutputArray Build(const ListFields& f, COutputArray::ListKind kind = COutputArray::ListKind::kOutputJobs) {
  // Each job and record goes into the list as a unique_ptr in field order, so job i and record i
  // line up with the struct indexes ExpectList compares.
  COutputArray a(kind);
  a.m_nCurJob = f.curJob;
  for (const JobFields& jf : f.jobs) {
    auto j = std::make_unique<COutput>();
    j->m_nCurRecord = jf.curRecord;
    j->m_nFlags = jf.flags;
    j->m_nReserved = jf.reserved;
    j->m_dScale = jf.scale;
    j->m_nOffsetX = jf.offsetX;
    j->m_nOffsetY = jf.offsetY;
    j->m_strDevice = jf.device;
    j->m_strDirectory = jf.directory;
    j->m_strName = jf.name;
    j->m_strPrinter = jf.printer;
    for (const RecFields& rf : jf.records) {
      auto r = std::make_unique<COutputRec>();
      r->m_nOutput = rf.output;
      r->m_nColor = rf.color;
      r->m_strName = rf.name;
      r->m_strSuffix = rf.suffix;
      r->m_aLayers = rf.slots;
      r->m_nWorkLayer = rf.workLayer;
      r->m_nOptions = rf.options;
      j->m_aRecords.push_back(std::move(r));
    }
    a.m_aJobs.push_back(std::move(j));
  }
  return a;
}

// Stores at the current version only; the older layouts are exercised by loading.
std::vector<uint8_t> Store(COutputArray& a) {
  ScriptedPrinterQuery printers;
  Archive ar = Archive::ForStoring();
  a.Serialize(ar, kDesignVersionCurrent, printers);
  return ar.TakeBytes();
}

void Load(COutputArray& a, std::vector<uint8_t> bytes, int version, IPrinterQuery& printers) {
  COutput::GetClass();
  COutputRec::GetClass();
  Archive ar = Archive::ForLoading(std::move(bytes));
  a.Serialize(ar, version, printers);
  // Every byte must be read; trailing data fails here even when all the fields match.
  EXPECT_TRUE(ar.AtEnd());
}

void Load(COutputArray& a, std::vector<uint8_t> bytes, int version = kDesignVersionCurrent) {
  // The query knows only "Office Laser", the printer Sample's print job names, so that job keeps
  // its own printer on load.
  ScriptedPrinterQuery printers;
  printers.printers = {"Office Laser"};
  Load(a, std::move(bytes), version, printers);
}

// Two jobs that between them use every field, unused option and flag bits included.
ListFields Sample() {
  ListFields l;
  l.curJob = 1;
  JobFields print;
  print.curRecord = 1;
  print.flags = 0x32u;  // landscape, named printer, two unused bits
  print.reserved = 7;
  print.scale = 1.25;
  print.offsetX = -12345;
  print.offsetY = 67890;
  print.directory = "C:\\PLOT";
  print.name = "Print";
  print.printer = "Office Laser";
  RecFields top;
  top.color = 1;
  top.name = "Top";
  top.suffix = ".TOP";
  top.slots = Slots({0, 5, 0, 7});
  // The last slot, index 30, holds layer 26, so the end of the slot array is covered too.
  top.slots[30] = 26;
  top.workLayer = 5;
  // Bit 28 is set among many other bits, so the load keeps these text bits exactly as written.
  top.options = 0xC0000000u | kTextBitsValid | (2u << 20) | (1u << 16) | (1u << 12) | 0x100u | 0x10u | 0x88u | 1u;
  RecFields bottom;
  bottom.output = 0;
  bottom.name = "Bottom";
  bottom.slots = Slots({2});
  bottom.workLayer = 0;
  // Kind 2 with 0x40 and bit 28 is the same value a stored kind 2 gets when it is converted in the
  // text-bit test.
  bottom.options = 0x0F000000u | kTextBitsValid | 0x40u | 2u;
  print.records = {top, bottom};

  JobFields dxf;
  dxf.flags = 1;
  dxf.scale = 0.5;
  // The device is not "WINDOWS", so no printer is looked up for this job.
  dxf.device = "DXF";
  dxf.directory = "";
  dxf.name = "Drawing";
  RecFields outline;
  outline.name = "Outline";
  outline.slots = Slots({25, 27});
  dxf.records = {outline};
  l.jobs = {print, dxf};
  return l;
}

TEST(OutputStorage, StoresTheExactBytesAndReadsThemBack) {
  const ListFields sample = Sample();
  COutputArray built = Build(sample);
  // The bytes come from the independent writer, so the store below is checked byte for byte
  // against a second encoding.
  const std::vector<uint8_t> expected = WriteList(sample);
  EXPECT_EQ(Store(built), expected);

  COutputArray loaded;
  Load(loaded, expected);
  ExpectList(loaded, sample);
  EXPECT_TRUE(loaded.GetLoadRepairs().empty());
}

TEST(OutputStorage, DefaultsSurviveARoundTrip) {
  ScriptedPrinterQuery printers;
  // SetDefaultOutputJobs takes its printer from this query.
  printers.defaultPrinter = "Office Laser";
  printers.printers = {"Office Laser"};
  for (bool display : {false, true}) {
    SCOPED_TRACE(display ? "display sets" : "output jobs");
    COutputArray a(display ? COutputArray::ListKind::kDisplaySets : COutputArray::ListKind::kOutputJobs);
    if (display) {
      a.SetDefaultDisplaySets();
    } else {
      a.SetDefaultOutputJobs(printers);
    }
    const std::vector<uint8_t> bytes = Store(a);
    COutputArray b(a.GetKind());
    Load(b, bytes, kDesignVersionCurrent, printers);
    // Storing the loaded copy must give the same bytes again, so the defaults lose nothing in a
    // round trip.
    EXPECT_EQ(Store(b), bytes);
    EXPECT_TRUE(b.GetLoadRepairs().empty());
  }
}

// The layout is the same in every version; only the print offsets of designs before 8036 are in
// the old unit (1/256000 inch, converted through millimetres with two decimals).
TEST(OutputStorage, OlderVersionsConvertTheOffsets) {
  // Traced for the old unit: 256000, one inch or 25.4 mm, loads as 2540000, and -2906, rounded to
  // -0.29 mm, loads as -28999.
  const struct {
    int version;
    int32_t x;
    int32_t y;
  } cases[] = {
      {8032, 2540000, -28999}, {8033, 2540000, -28999}, {8034, 2540000, -28999},
      {8035, 2540000, -28999}, {8036, 256000, -2906},   {20040201, 256000, -2906},
      {20200708, 256000, -2906}, {20250101, 256000, -2906},  // a newer file reads as the newest layout
  };
  ListFields f = Sample();
  for (JobFields& j : f.jobs) {
    j.offsetX = 256000;  // one inch
    j.offsetY = -2906;   // -0.28833 mm, written as -0.29
  }
  const std::vector<uint8_t> bytes = WriteList(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Each case loads the same bytes into a fresh list; only the offsets differ between versions,
    // and every other field is expected unchanged.
    COutputArray a;
    Load(a, bytes, c.version);
    ListFields expected = f;
    for (JobFields& j : expected.jobs) {
      j.offsetX = c.x;
      j.offsetY = c.y;
    }
    ExpectList(a, expected);
  }
}

TEST(OutputStorage, RecordsBeforeTheTextBitsGetThemFromTheirKind) {
  // These bits mean nothing for text and come through unchanged.
  const uint32_t unused = 0x0F000000u | 0x88u;
  // Kind 1 gains 0x10, kind 2 gains 0x40 and kind 3 gains 0x20, each with bit 28 set; stored 2,
  // for example, loads as 0x10000042.
  const struct {
    uint32_t stored;
    uint32_t loaded;
  } cases[] = {
      {1u, 1u | 0x10u | kTextBitsValid},
      {2u, 2u | 0x40u | kTextBitsValid},
      {3u, 3u | 0x20u | kTextBitsValid},
      {unused | 2u, unused | 2u | 0x40u | kTextBitsValid},
      {0u, 0u},                                  // no kind: nothing to convert, bit 28 stays clear
      {0x70u, 0x70u},                            // no kind, the text bits kept as they were
      {kTextBitsValid | 2u, kTextBitsValid | 2u},  // already valid: the bits are authoritative
  };
  // All three versions give the same result, so the conversion turns on bit 28 and not on the file
  // version.
  for (int version : {8032, 8036, kDesignVersionCurrent}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "version " << version << " options 0x" << std::hex << c.stored);
      ListFields f;
      f.jobs.resize(1);
      f.jobs[0].records.resize(1);
      f.jobs[0].records[0].options = c.stored;
      COutputArray a;
      Load(a, WriteList(f), version);
      ASSERT_EQ(a.GetJobCount(), 1);
      EXPECT_EQ(a.GetJob(0)->GetRecord(0)->m_nOptions, c.loaded);
      EXPECT_TRUE(a.GetLoadRepairs().empty());
    }
  }
}

TEST(OutputStorage, PrinterThatCannotBeOpenedSwitchesToTheDefault) {
  // The two names sit on either side of the length limit: the 199-character name is looked up and
  // kept, while the 200-character name is never asked for and the default is used.
  const std::string name199(199, 'P');
  const std::string name200(200, 'P');
  const struct {
    const char* what;
    std::string device;
    std::string printer;
    uint32_t flags;
    bool useDefault;
    bool asked;
  } cases[] = {
      {"installed", "WINDOWS", "Office Laser", 1, false, true},
      {"gone", "WINDOWS", "Old Plotter", 1, true, true},
      {"no name", "WINDOWS", "", 1, true, false},
      {"199 characters", "WINDOWS", name199, 1, false, true},
      {"200 characters", "WINDOWS", name200, 1, true, false},
      {"default already on stays on", "WINDOWS", "Office Laser", 9, true, true},
      {"device text compared exactly", "windows", "Old Plotter", 1, false, false},
      {"not a printing job", "DXF", "Old Plotter", 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedPrinterQuery printers;
    // The query holds both long names, so the 200-character case falls back because of its length
    // alone.
    printers.printers = {"Office Laser", name199, name200};
    ListFields f;
    f.jobs.resize(1);
    f.jobs[0].device = c.device;
    f.jobs[0].printer = c.printer;
    f.jobs[0].flags = c.flags;
    COutputArray a;
    Load(a, WriteList(f), kDesignVersionCurrent, printers);
    ASSERT_EQ(a.GetJobCount(), 1);
    EXPECT_EQ(a.GetJob(0)->GetUseDefaultPrinter(), c.useDefault);
    // Every case loads orientation 1, whichever printer ends up in use.
    EXPECT_EQ(a.GetJob(0)->GetOrientation(), 1);
    EXPECT_EQ(a.GetJob(0)->m_strPrinter, c.printer);  // the name is kept for when it comes back
    // A printer is looked up only when the device is exactly "WINDOWS" and the name is non-empty
    // and under 200 characters, and each such name is asked once.
    EXPECT_EQ(printers.asked, c.asked ? std::vector<std::string>{c.printer} : std::vector<std::string>{});
  }
}

// One job with two sound records; each case damages one thing.
ListFields Sound() {
  ListFields f;
  f.jobs.resize(1);
  f.jobs[0].records.resize(2);
  // Record 0 uses layers 1 and 2 and record 1 uses layer 21, all within 0 to 30, so the undamaged
  // list loads with no repair.
  f.jobs[0].records[0].slots = Slots({1, 2});
  f.jobs[0].records[1].slots = Slots({21});
  return f;
}

TEST(OutputValidation, HarmlessFaultsAreRepairedAndListed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // damage and repaired each start from a fresh Sound(); message is the single line the load must
  // list.
  struct Case {
    const char* what;
    std::function<void(ListFields&)> damage;
    std::function<void(ListFields&)> repaired;  // what the loaded list then holds
    std::string message;                        // empty: sound, nothing listed
  };
  // scale(s) gives a modifier that sets the first job's scale, used both for damage and for the
  // expectation.
  const auto scale = [](double s) { return [s](ListFields& f) { f.jobs[0].scale = s; }; };
  const auto scaleOne = [](ListFields& f) { f.jobs[0].scale = 1.0; };
  // The number at the end counts the jobs repaired, one here.
  const std::string scaleMsg = "Output jobs: print scales below 0.1 or not a number were set to 1.0: 1.";
  const std::vector<Case> cases = {
      {"current job past the list", [](ListFields& f) { f.curJob = 1; }, [](ListFields& f) { f.curJob = 0; },
       "Output jobs: the current job 1 does not exist; the first job is now current."},
      {"negative current job", [](ListFields& f) { f.curJob = -1; }, [](ListFields& f) { f.curJob = 0; },
       "Output jobs: the current job -1 does not exist; the first job is now current."},
      {"current record past the records", [](ListFields& f) { f.jobs[0].curRecord = 2; },
       [](ListFields& f) { f.jobs[0].curRecord = 0; },
       "Output jobs: jobs that selected a record they do not have now select their first record: 1."},
      {"negative current record", [](ListFields& f) { f.jobs[0].curRecord = -3; },
       [](ListFields& f) { f.jobs[0].curRecord = 0; },
       "Output jobs: jobs that selected a record they do not have now select their first record: 1."},
      {"current record of a job without records",
       [](ListFields& f) {
         // A job without records has no valid current record, so it falls back to 0 and is counted
         // like the other cases.
         f.jobs[0].records.clear();
         f.jobs[0].curRecord = 1;
       },
       [](ListFields& f) {
         f.jobs[0].records.clear();
         f.jobs[0].curRecord = 0;
       },
       "Output jobs: jobs that selected a record they do not have now select their first record: 1."},
      {"last record current", [](ListFields& f) { f.jobs[0].curRecord = 1; },
       [](ListFields& f) { f.jobs[0].curRecord = 1; }, ""},
      {"slots above layer 30", [](ListFields& f) { f.jobs[0].records[0].slots = Slots({1, 31, 2, 255, 30}); },
       [](ListFields& f) { f.jobs[0].records[0].slots = Slots({1, 0, 2, 0, 30}); },
       "Output jobs: layer slots naming a layer above 30 were emptied: 2."},
      {"work layer above 30", [](ListFields& f) { f.jobs[0].records[1].workLayer = 31; },
       [](ListFields& f) { f.jobs[0].records[1].workLayer = 1; },
       "Output jobs: work layers outside 0 to 30 were replaced by layer 1: 1."},
      {"negative work layer", [](ListFields& f) { f.jobs[0].records[1].workLayer = -1; },
       [](ListFields& f) { f.jobs[0].records[1].workLayer = 1; },
       "Output jobs: work layers outside 0 to 30 were replaced by layer 1: 1."},
      {"work layers 0 and 30",
       [](ListFields& f) {
         // 0 and 30 are the ends of the accepted work-layer range, and both load without repair.
         f.jobs[0].records[0].workLayer = 0;
         f.jobs[0].records[1].workLayer = 30;
       },
       [](ListFields& f) {
         f.jobs[0].records[0].workLayer = 0;
         f.jobs[0].records[1].workLayer = 30;
       },
       ""},
      // Kind 5 is no text at all; bit 28 clear, so nothing is converted either.
      {"unknown text kind", [](ListFields& f) { f.jobs[0].records[0].options = 0x0F000100u | 5u; },
       [](ListFields& f) { f.jobs[0].records[0].options = 0x0F000100u; },
       "Output jobs: records with an unknown component text kind now show no component text: 1."},
      {"scale 0", scale(0.0), scaleOne, scaleMsg},
      {"negative scale", scale(-2.0), scaleOne, scaleMsg},
      {"scale NaN", scale(nan), scaleOne, scaleMsg},
      {"scale infinite", scale(inf), scaleOne, scaleMsg},
      {"scale below the dialog's minimum", scale(0.05), scaleOne, scaleMsg},
      {"scale at the minimum", scale(0.1), scale(0.1), ""},
      {"large scale", scale(1e6), scale(1e6), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListFields damaged = Sound();
    c.damage(damaged);
    ListFields expected = Sound();
    c.repaired(expected);
    COutputArray a;
    Load(a, WriteList(damaged));
    ExpectList(a, expected);
    // A sound case must list nothing, and a damaged case exactly its one line.
    EXPECT_EQ(a.GetLoadRepairs(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    for (const auto& j : a.m_aJobs) {
      for (const auto& r : j->m_aRecords) {
        // Whatever was repaired, no record keeps a layer above 30.
        for (int layer : r->GetLayers()) EXPECT_LE(layer, 30);
      }
    }
  }
}

TEST(OutputValidation, OneLinePerKindOfFaultCountedOverAllJobs) {
  // Two copies of the same damaged job make each per-job fault count 2, while the current-job
  // fault is listed once.
  ListFields f = Sound();
  f.jobs.push_back(f.jobs[0]);
  f.curJob = 9;
  for (JobFields& j : f.jobs) {
    j.scale = 0.0;
    // Slot 3 holds 40, which is above 30, so it is emptied; one such slot in each job gives the
    // count 2.
    j.records[0].slots[3] = 40;
    j.records[1].workLayer = 99;
  }
  // A display-set list, so every message starts with "Display sets:" instead of "Output jobs:".
  COutputArray a(COutputArray::ListKind::kDisplaySets);
  Load(a, WriteList(f));
  // Each kind of fault gives a single line, however many jobs it touched.
  EXPECT_EQ(a.GetLoadRepairs(), (std::vector<std::string>{
                                    "Display sets: the current job 9 does not exist; the first job is now current.",
                                    "Display sets: print scales below 0.1 or not a number were set to 1.0: 2.",
                                    "Display sets: layer slots naming a layer above 30 were emptied: 2.",
                                    "Display sets: work layers outside 0 to 30 were replaced by layer 1: 2.",
                                }));

  // The next sound load forgets them.
  Load(a, WriteList(Sound()));
  EXPECT_TRUE(a.GetLoadRepairs().empty());
}

TEST(OutputValidation, DisplaySetListWithoutASetGetsTheDefaults) {
  ListFields noJobs;
  ListFields noRecords;
  noRecords.jobs.resize(1);
  ListFields currentJobEmpty = Sound();  // job 1 is current and has no sets
  currentJobEmpty.jobs.emplace_back();
  currentJobEmpty.curJob = 1;
  const std::string restored = "Display sets: the design held no display set; the default display sets were restored.";
  // None of these three lists leaves a usable display set, so each is replaced by the defaults:
  // one DISPLAY job with 8 sets, the current one named "*Custom".
  for (const ListFields* f : {&noJobs, &noRecords, &currentJobEmpty}) {
    COutputArray display(COutputArray::ListKind::kDisplaySets);
    Load(display, WriteList(*f));
    ASSERT_EQ(display.GetJobCount(), 1);
    EXPECT_EQ(display.GetJob(0)->m_strDevice, "DISPLAY");
    EXPECT_EQ(display.GetJob(0)->GetRecordCount(), 8);
    ASSERT_NE(display.GetCurRecord(), nullptr);
    EXPECT_EQ(display.GetCurRecord()->m_strName, "*Custom");
    EXPECT_EQ(display.GetLoadRepairs(), std::vector<std::string>{restored});
  }

  // An output-job list may well be empty, or hold jobs without records.
  for (const ListFields* f : {&noJobs, &noRecords}) {
    COutputArray jobs;
    Load(jobs, WriteList(*f));
    // An output-job list loads as written, with no repair.
    ExpectList(jobs, *f);
    EXPECT_TRUE(jobs.GetLoadRepairs().empty());
  }
}

TEST(OutputValidation, BrokenDataIsRefusedAndTheListKeptAsItWas) {
  ScriptedPrinterQuery printers;
  // SetDefaultOutputJobs needs this default printer to build the starting list for each case.
  printers.defaultPrinter = "Office Laser";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string reason;
  };
  std::vector<Case> cases;
  {
    ListFields f = Sample();
    // A job tagged with the record class; the reason names the class the load expected.
    f.jobClass = "COutputRec";
    cases.push_back({"a record where a job belongs", WriteList(f), "where COutput is expected"});
  }
  {
    ListFields f = Sample();
    f.recClass = "COutput";
    cases.push_back({"a job where a record belongs", WriteList(f), "where COutputRec is expected"});
  }
  {
    ListFields f = Sample();
    f.recClass = "CFoo";
    cases.push_back({"unknown class", WriteList(f), "unknown class CFoo"});
  }
  {
    ListFields f = Sample();
    f.schema = 1;
    cases.push_back({"other schema", WriteList(f), "schema 1"});
  }
  {
    // Six bytes: a zero current job and a little-endian job count of 0x7000, with nothing after
    // it.
    std::vector<uint8_t> b = {0, 0, 0, 0, 0x00, 0x70};  // current job 0, 0x7000 jobs, no data
    cases.push_back({"count beyond the data", b, "count 28672"});
  }
  const std::vector<uint8_t> sample = WriteList(Sample());
  // Every prefix of the sample, from zero bytes up to one byte short, must be refused; the empty
  // reason matches any message.
  for (size_t n = 0; n < sample.size(); ++n) {
    cases.push_back({"truncated", std::vector<uint8_t>(sample.begin(), sample.begin() + static_cast<long>(n)), ""});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " (" << c.bytes.size() << " bytes)");
    COutputArray a;
    // The list starts from the defaults so that it can be compared with its stored bytes after the
    // refused load.
    a.SetDefaultOutputJobs(printers);
    const std::vector<uint8_t> before = Store(a);
    COutput::GetClass();
    COutputRec::GetClass();
    Archive ar = Archive::ForLoading(c.bytes);
    try {
      a.Serialize(ar, kDesignVersionCurrent, printers);
      // Reached only when Serialize returns without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const ArchiveError& e) {
      const std::string what = e.what();
      // rfind from position 0 checks that the message starts with the list-kind prefix.
      EXPECT_EQ(what.rfind("Output jobs: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    // A refused load must leave the list storing exactly the bytes it stored before.
    EXPECT_EQ(Store(a), before);
  }
}

}  // namespace output_storage_test
