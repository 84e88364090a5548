/*
 * Plain field structs describe a job list, its jobs and their records with the values a test
 * expects. Writer turns such a list into archive bytes, and the Expect functions compare a loaded
 * COutputArray against the same structs. The bytes nest as the list does: the current job and a
 * 16-bit job count, then each tagged job with its fields, a 16-bit record count and its tagged
 * records. WriteList runs a fresh Writer each time, so class numbering starts anew in every byte
 * list.
 */
#pragma once
// Job lists written byte by byte, independent of the code under test (tests/ArchiveBytes.h), with
// the archive's class tags under one map numbering for classes and objects.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"

namespace output_test {

// The defaults are what a record holds when a test sets nothing; slots holds 31 layer entries,
// where zero is an empty slot.
struct RecFields {
  int32_t output = 1;
  int32_t color = 0;
  std::string name = "UnNamed";
  std::string suffix;
  std::array<uint8_t, 31> slots{};
  int32_t workLayer = 1;
  uint32_t options = 0;
};

// In the printer test, flags 9 loads with the default printer switched on and flags 1 loads
// without it.
struct JobFields {
  int32_t curRecord = 0;
  uint32_t flags = 9;
  int32_t reserved = 0;
  double scale = 1.0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  std::string device = "WINDOWS";
  std::string directory = "A:\\";
  std::string name;
  std::string printer;
  std::vector<RecFields> records;
};

struct ListFields {
  int32_t curJob = 0;
  std::vector<JobFields> jobs;
  // Class names as tagged; a test may put a wrong one here.
  std::string jobClass = "COutput";
  std::string recClass = "COutputRec";
  // The schema goes with every new class tag; a nonzero schema makes the load refuse the list.
  uint16_t schema = 0;
};

class Writer {
 public:
  ArchiveBytes out;

  // A new object of class cls: the class itself the first time, a class reference afterwards.
  void Tag(const std::string& cls, uint16_t schema) {
    // Classes and objects share one count: with next_ at 1, the first new class takes 1 and its
    // object 2, and a second new class takes 3. A later reference to the first class writes
    // 0x8001.
    auto it = classes_.find(cls);
    if (it == classes_.end()) {
      out.NewClass(cls, schema);
      classes_[cls] = next_++;
    } else {
      // The high bit marks a reference, and the low bits carry the class's number.
      out.U16(static_cast<uint16_t>(0x8000 | it->second));
    }
    ++next_;  // the object
  }

  // The field order here is the stored layout of a record: output, colour, name, suffix, the 31
  // slot bytes, work layer, options.
  void Record(const RecFields& r, const ListFields& l) {
    Tag(l.recClass, l.schema);
    out.I32(r.output).I32(r.color).Str(r.name).Str(r.suffix);
    for (uint8_t s : r.slots) out.U8(s);
    out.I32(r.workLayer).U32(r.options);
  }
  void Job(const JobFields& j, const ListFields& l) {
    Tag(l.jobClass, l.schema);
    out.I32(j.curRecord).U32(j.flags).I32(j.reserved).F64(j.scale).I32(j.offsetX).I32(j.offsetY);
    out.Str(j.device).Str(j.directory).Str(j.name).Str(j.printer);
    // The record count is cut to 16 bits before the records follow, each tagged with the list's
    // record class and schema.
    out.U16(static_cast<uint16_t>(j.records.size()));
    for (const RecFields& r : j.records) Record(r, l);
  }
  void List(const ListFields& l) {
    // The list itself gets no class tag; its current job and its 16-bit job count come first.
    out.I32(l.curJob).U16(static_cast<uint16_t>(l.jobs.size()));
    for (const JobFields& j : l.jobs) Job(j, l);
  }

 private:
  // Holds the number each class name received on its first tag, within this writer only.
  std::map<std::string, uint32_t> classes_;
  uint32_t next_ = 1;
};

inline std::vector<uint8_t> WriteList(const ListFields& l) {
  Writer w;
  w.List(l);
  return w.out.b;
}

// Fills slots from the start in list order and leaves the rest zero; Slots({0, 5, 0, 7}) sets slot
// 1 to 5 and slot 3 to 7.
inline std::array<uint8_t, 31> Slots(std::initializer_list<int> layers) {
  std::array<uint8_t, 31> s{};
  size_t i = 0;
  for (int l : layers) s[i++] = static_cast<uint8_t>(l);
  return s;
}

inline void ExpectRecord(const COutputRec& r, const RecFields& f, const std::string& where) {
  // Puts where into every failure message of the checks below.
  SCOPED_TRACE(where);
  EXPECT_EQ(r.m_nOutput, f.output);
  EXPECT_EQ(r.m_nColor, f.color);
  EXPECT_EQ(r.m_strName, f.name);
  EXPECT_EQ(r.m_strSuffix, f.suffix);
  EXPECT_EQ(r.m_aLayers, f.slots);
  EXPECT_EQ(r.m_nWorkLayer, f.workLayer);
  EXPECT_EQ(r.m_nOptions, f.options);
}

inline void ExpectJob(const COutput& j, const JobFields& f, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(j.m_nCurRecord, f.curRecord);
  EXPECT_EQ(j.m_nFlags, f.flags);
  EXPECT_EQ(j.m_nReserved, f.reserved);
  // Compares the scale bit for bit, so a NaN matches only the same NaN pattern and 0.0 differs
  // from -0.0.
  EXPECT_EQ(std::bit_cast<uint64_t>(j.m_dScale), std::bit_cast<uint64_t>(f.scale));
  EXPECT_EQ(j.m_nOffsetX, f.offsetX);
  EXPECT_EQ(j.m_nOffsetY, f.offsetY);
  EXPECT_EQ(j.m_strDevice, f.device);
  EXPECT_EQ(j.m_strDirectory, f.directory);
  EXPECT_EQ(j.m_strName, f.name);
  EXPECT_EQ(j.m_strPrinter, f.printer);
  // ASSERT leaves the function on a count mismatch, so the loop never indexes past m_aRecords.
  ASSERT_EQ(j.GetRecordCount(), static_cast<int>(f.records.size()));
  for (size_t i = 0; i < f.records.size(); ++i) {
    // The trace names the job and the record, for example "job 0 record 1".
    ExpectRecord(*j.m_aRecords[i], f.records[i], where + " record " + std::to_string(i));
  }
}

inline void ExpectList(const COutputArray& a, const ListFields& f) {
  EXPECT_EQ(a.GetCurJob(), f.curJob);
  // On a job count mismatch this returns before any job is indexed.
  ASSERT_EQ(a.GetJobCount(), static_cast<int>(f.jobs.size()));
  for (size_t i = 0; i < f.jobs.size(); ++i) ExpectJob(*a.m_aJobs[i], f.jobs[i], "job " + std::to_string(i));
}

}  // namespace output_test
