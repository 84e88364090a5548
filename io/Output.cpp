/*
 * One output job is set up, copied, registered with the archive, and stored or loaded here.
 * SetDefaults first empties the records and the flags, so the orientation and default-printer bits
 * it then sets start from zero. Loading reads every field into locals, repairs an unusable scale
 * or current record, and only then replaces the members and the repair list together.
 */
#include "io/Output.h"

#include <cmath>
#include <utility>

#include "core/Utility.h"
#include "io/PrinterQuery.h"

namespace {
constexpr int kDeviceWindows = 7;
}  // namespace

COutput::COutput() { SetDefaults(); }

COutput::COutput(const COutput& other) : ArchiveObject(other) {
  // SetDefaults empties the records and sets current record 0; the fields copied below overwrite
  // the rest of its defaults.
  SetDefaults();
  m_nFlags = other.m_nFlags;
  m_nReserved = other.m_nReserved;
  m_dScale = other.m_dScale;
  m_nOffsetX = other.m_nOffsetX;
  m_nOffsetY = other.m_nOffsetY;
  m_strDevice = other.m_strDevice;
  m_strDirectory = other.m_strDirectory;
  m_strName = other.m_strName;
  m_strPrinter = other.m_strPrinter;
}

COutput::~COutput() = default;

const ArchiveClass& COutput::GetClass() {
  // The static local registers the class once, on the first call.
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"COutput", 0, [] { return std::unique_ptr<ArchiveObject>(new COutput()); }});
  return cls;
}

void COutput::SetDefaults() {
  RemoveAllRecords();
  // The flags were zeroed just above, so these two leave them at 9: orientation 1 plus the bit 8
  // of kUseDefaultPrinter.
  SetOrientation(1);
  SetUseDefaultPrinter(true);
  m_nReserved = 0;
  m_dScale = 1.0;
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_strDevice = GetDeviceName(kDeviceWindows);
  m_strDirectory = kDefaultDirectory;
  m_strName.clear();
  m_strPrinter.clear();
}

void COutput::RemoveAllRecords() {
  m_aRecords.clear();
  m_nCurRecord = 0;
  m_nFlags = 0;
}

void COutput::SetOrientation(int orientation) {
  // Only the low two bits change: flags 9 with orientation 2 give (9 & ~3) | 2 = 10; a larger
  // orientation loses its higher bits.
  m_nFlags = (m_nFlags & ~kOrientationMask) | (static_cast<uint32_t>(orientation) & kOrientationMask);
}

void COutput::SetUseDefaultPrinter(bool on) {
  m_nFlags = on ? (m_nFlags | kUseDefaultPrinter) : (m_nFlags & ~kUseDefaultPrinter);
}

void COutput::CheckPrinter(IPrinterQuery& printers) {
  if (m_strDevice != GetDeviceName(kDeviceWindows)) return;
  // A name that does not fit the spooler's buffer, or no name at all, opens no printer.
  const bool usable =
      !m_strPrinter.empty() && m_strPrinter.size() < kPrinterNameBuffer && printers.PrinterExists(m_strPrinter);
  // The stored printer name is kept and only the flag switches; PrinterExists is asked only for a
  // name that is non-empty and shorter than 200.
  if (!usable) SetUseDefaultPrinter(true);
}

COutputRec* COutput::GetRecord(int i) {
  return i >= 0 && i < GetRecordCount() ? m_aRecords[static_cast<size_t>(i)].get() : nullptr;
}

const COutputRec* COutput::GetRecord(int i) const {
  return i >= 0 && i < GetRecordCount() ? m_aRecords[static_cast<size_t>(i)].get() : nullptr;
}

void COutput::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    // The writes follow the order the load below reads.
    ar.WriteInt32(m_nCurRecord);
    ar.WriteUInt32(m_nFlags);
    ar.WriteInt32(m_nReserved);
    ar.WriteDouble(m_dScale);
    ar.WriteInt32(m_nOffsetX);
    ar.WriteInt32(m_nOffsetY);
    ar.WriteString(m_strDevice);
    ar.WriteString(m_strDirectory);
    ar.WriteString(m_strName);
    ar.WriteString(m_strPrinter);
    ar.WriteObjectArray(m_aRecords);
    return;
  }

  // Read into locals first: a refused job leaves this one as it was.
  int32_t curRecord = ar.ReadInt32();
  const uint32_t flags = ar.ReadUInt32();
  const int32_t reserved = ar.ReadInt32();
  double scale = ar.ReadDouble();
  const int32_t offsetX = ar.ReadInt32();
  const int32_t offsetY = ar.ReadInt32();
  std::string device = ar.ReadString();
  std::string directory = ar.ReadString();
  std::string name = ar.ReadString();
  std::string printer = ar.ReadString();
  std::vector<std::unique_ptr<COutputRec>> records;
  ar.ReadObjectArray(records, COutputRec::GetClass());

  LoadRepairs repairs;
  // Printing divides by the scale and multiplies coordinates with it.
  if (!std::isfinite(scale) || scale < kMinScale) {
    scale = 1.0;
    repairs.scale = true;
  }
  const bool curRecordValid =
      records.empty() ? curRecord == 0 : curRecord >= 0 && curRecord < static_cast<int32_t>(records.size());
  if (!curRecordValid) {
    curRecord = 0;
    repairs.currentRecord = true;
  }

  m_aRecords = std::move(records);
  m_nCurRecord = curRecord;
  m_nFlags = flags;
  m_nReserved = reserved;
  m_dScale = scale;
  m_nOffsetX = offsetX;
  m_nOffsetY = offsetY;
  m_strDevice = std::move(device);
  m_strDirectory = std::move(directory);
  m_strName = std::move(name);
  m_strPrinter = std::move(printer);
  // Each load replaces the repairs, so those of an earlier load do not linger.
  m_loadRepairs = repairs;
}
