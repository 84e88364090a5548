#pragma once
// One output job: a device, where and how to produce, and its records in order (one per printed
// sheet or written file). The display-set list uses the same class for its one "DISPLAY" job.
// Fields are public: the dialogs, writers and the document read and write them directly.
//
// Stored with the class tag "COutput", schema 0: int32 current record, uint32 flags, int32
// reserved, double scale, int32 offset x, int32 offset y, strings device, directory, name and
// printer, then the records as an object array of COutputRec.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/OutputRec.h"
#include "platform/Archive.h"

class IPrinterQuery;

class COutput : public ArchiveObject {
 public:
  static constexpr uint32_t kOrientationMask = 0x3;  // 1 portrait, 2 landscape
  static constexpr uint32_t kUseDefaultPrinter = 1u << 3;
  static constexpr const char* kDefaultDirectory = "A:\\";
  // The printer name is handed to the spooler in a buffer of this size; longer names cannot be
  // opened.
  static constexpr size_t kPrinterNameBuffer = 200;
  // The job dialog stores 1.0 for any scale below this; loading applies the same rule.
  static constexpr double kMinScale = 0.1;

  // What a load repaired in this job (not stored).
  struct LoadRepairs {
    bool scale = false;          // not a number of at least 0.1, now 1.0
    bool currentRecord = false;  // past the records, now 0
  };

  // No records, then SetDefaults.
  COutput();
  // Defaults, then Flags, Reserved, Scale, the offsets, Device, Directory, Name and Printer: the
  // copy has no records and current record 0.
  COutput(const COutput& other);
  COutput& operator=(const COutput&) = delete;
  ~COutput() override;

  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  // Loading checks the scale and the current record (GetLoadRepairs); the records check
  // themselves. The printer test belongs to the job list, which knows the printers.
  void Serialize(Archive& ar) override;
  const LoadRepairs& GetLoadRepairs() const { return m_loadRepairs; }

  // No records; orientation 1, default printer on, Reserved 0, Scale 1.0, offsets 0, device
  // "WINDOWS", directory "A:\", empty name and printer.
  void SetDefaults();
  // Deletes every record; Current record and Flags become 0.
  void RemoveAllRecords();

  int GetOrientation() const { return static_cast<int>(m_nFlags & kOrientationMask); }
  void SetOrientation(int orientation);
  bool GetUseDefaultPrinter() const { return (m_nFlags & kUseDefaultPrinter) != 0; }
  void SetUseDefaultPrinter(bool on);

  // A "WINDOWS" job whose printer cannot be opened prints on the default printer instead.
  void CheckPrinter(IPrinterQuery& printers);

  int GetRecordCount() const { return static_cast<int>(m_aRecords.size()); }
  // Null for an index outside the records.
  COutputRec* GetRecord(int i);
  const COutputRec* GetRecord(int i) const;

  std::vector<std::unique_ptr<COutputRec>> m_aRecords;
  int32_t m_nCurRecord = 0;
  std::string m_strDevice;
  std::string m_strDirectory;
  std::string m_strPrinter;
  std::string m_strName;
  double m_dScale = 1.0;
  uint32_t m_nFlags = 0;
  int32_t m_nOffsetX = 0;
  int32_t m_nOffsetY = 0;
  int32_t m_nReserved = 0;

 private:
  LoadRepairs m_loadRepairs;
};
