/*
 * Builds the two drill files of one output record. CollectHoles gathers the drilled pads from the
 * net points and the component pads, filtered by the record's non-plated mode, with y measured
 * down from the board height. BuildFiles groups the holes into tools by diameter and writes a
 * drill text, plus an info text that lists the board's size and each tool's diameter and hole
 * count. GenerateOutput writes both files through one atomic batch. BuildFiles sets m_boardHeight
 * before calling CollectHoles, because the y flip reads it.
 */
#include "io/excellon/Excellon.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputFiles.h"
#include "io/OutputRec.h"
#include "io/gerber/DrawingGather.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

// Format 2.3 keeps five decimals and any other format six, the same choice BuildFiles makes for
// the drill lines.
std::string CExcellon::FormatCoordinate(int units, bool format23) { return FormatInchDigits(units, format23 ? 5 : 6); }

std::string CExcellon::Extension(char letter, int recordIndex) {
  // The record index counts from 0 and the extension from 1: record 0 with 't' gives ".t01", and
  // record 11 gives ".t12".
  return StrFormat(".%c%02d", letter, recordIndex + 1);
}

void CExcellon::CollectHoles(CKyraxDoc& doc, int npthMode) {
  m_holes.clear();
  const CPadStackArray& table = doc.GetCacheLibrary().GetPadStacks();
  // A missing stack, a stack the non-plated filter rejects, or a hole size of 0 or less adds
  // nothing. The flip is done in 64 bits and then clamped: with a board height of 100000, a pad at
  // y 20000 is stored at 80000.
  const auto keep = [&](int s, CPoint at) {
    const CPadStack* ps = table.GetPadStack(s);
    if (!ps || !PassesNpthFilter(npthMode, ps->IsNonPlated())) return;
    const int d = ps->GetHoleSize();
    if (d <= 0) return;
    m_holes.push_back({at.x, ClampToInt32(static_cast<int64_t>(m_boardHeight) - at.y), d});
  };
  const CNetArray& nets = doc.GetNetList();
  for (int n = 0; n < nets.GetSize(); ++n) {
    for (const NetRec& p : nets.GetNet(n)->GetPoints())
      if (p.IsPadPoint()) keep(p.GetPadStack(), CPoint(p.x, p.y));
  }
  const CComponentArray& comps = *doc.m_pComponents;
  for (int c = 0; c < comps.GetSize(); ++c) {
    for (int p = 0; p < comps.GetPadCount(c); ++p) {
      const int s = comps.GetPadStack(c, p);
      // A negative pad stack index means the pad is passed over.
      if (s >= 0) keep(s, comps.GetPadPos(c, p));
    }
  }
}

bool CExcellon::BuildFiles(CKyraxDoc& doc, const COutput& job, const COutputRec& rec, int recordIndex,
                           std::string& infoPath, std::string& info, std::string& drillPath, std::string& drill,
                           bool crlf) {
  m_error.clear();
  m_boardHeight = doc.GetBoardHeight();
  const std::string folder = JobOutputFolder(job.m_strDirectory, "OUTPUT", doc.OutputNamePath(), m_error);
  if (folder.empty()) return false;
  const PathName title = doc.GetDesignFileName();
  const std::string infoName = OutputFileName(title.Bytes() + Extension('t', recordIndex));
  // The name as written, upper-cased as the file is named: file names on this system keep their case.
  const std::string attached = OutputFileName(title.Bytes() + Extension('e', recordIndex));
  infoPath = folder + "/" + infoName;
  drillPath = folder + "/" + attached;

  CollectHoles(doc, rec.GetNpthMode());
  // A device text containing "2.3" anywhere selects five decimals.
  const bool format23 = job.m_strDevice.find("2.3") != std::string::npos;
  // Tools by diameter, smallest first; each tool's holes in collection order.
  std::map<int, std::vector<size_t>> byDiameter;
  for (size_t i = 0; i < m_holes.size(); ++i) byDiameter[m_holes[i].diameter].push_back(i);
  m_tools.clear();
  drill.clear();
  drill.reserve(16 * byDiameter.size() + 21 * m_holes.size() + 8);
  // The drill file is the large one: its lines are made with their final ends, not converted after.
  const char* eol = crlf ? "\r\n" : "\n";
  const int decimals = format23 ? 5 : 6;
  for (const auto& [diameter, holes] : byDiameter) {
    m_tools.push_back({diameter, static_cast<int>(holes.size())});
    // Tool numbers are positions in m_tools, so T1 is the smallest diameter; the info table
    // numbers the tools the same way.
    drill += StrFormat("T%d%s", static_cast<int>(m_tools.size()), eol);
    for (size_t i : holes) {
      // The buffer holds 'X', 'Y', up to kInchDigitsMax digits per coordinate, and two line-end
      // bytes.
      char line[2 * kInchDigitsMax + 4];
      char* p = line;
      *p++ = 'X';
      p = WriteInchDigits(p, m_holes[i].x, decimals);
      *p++ = 'Y';
      p = WriteInchDigits(p, m_holes[i].y, decimals);
      // The line end is written directly here, so the drill text needs no later ToCrLf pass over
      // the whole file.
      if (crlf) *p++ = '\r';
      *p++ = '\n';
      drill.append(line, static_cast<size_t>(p - line));
    }
  }
  drill += "M00";
  drill += eol;

  info = StrFormat("\n%s\n\n", "PCB Factory information file");
  const auto field = [&](const char* key, const std::string& value, const char* end) {
    info += StrFormat("%-20s: %s%s", key, value.c_str(), end);
  };
  // People at the board maker read this file: UTF-8, naming the drill file as it is named on disk.
  field("Projectname", title.Bytes(), "\n");
  field("Description", Cp1252ToUtf8(rec.m_strName), "\n");
  field("Timestamp", m_timeText.empty() ? GetNowText() : m_timeText, "\n");
  field("Created by", "KyraxPCB " + GetVersionInfoValue("ProductVersion"), "\n\n");
  field("Attached datafile", attached, "\n\n");
  field("Device", job.m_strDevice, "\n\n");
  const auto size = [&](const char* key, int units, const char* end) {
    info += StrFormat("%-20s: %11s = %12s%s", key, FormatLength(1, units).c_str(), FormatLength(0, units).c_str(), end);
  };
  size("Board width", doc.GetBoardWidth(), "\n");
  size("Board height", doc.GetBoardHeight(), "\n");
  size("Board offset", 0, "\n");
  size("Board offset", 0, "\n\n");
  info += StrFormat("%6s    %s%10s\n", "TOOL", "......Tooldiameters......", "USED");
  for (size_t t = 0; t < m_tools.size(); ++t) {
    const int n = static_cast<int>(t) + 1;
    // Two-digit tool numbers get one less column of padding, so "T9" and "T10" rows end their
    // diameter column at the same place.
    info += StrFormat(n < 10 ? "   T%d%15s%15s%10d\n" : "   T%d%14s%15s%10d\n", n,
                      FormatLength(1, m_tools[t].diameter).c_str(), FormatLength(0, m_tools[t].diameter).c_str(),
                      m_tools[t].count);
  }
  // The info text is built with "\n" throughout and converted as a whole, unlike the drill text.
  if (crlf) info = ToCrLf(info);
  return true;
}

bool CExcellon::GenerateOutput(int jobIndex, int recordIndex, CKyraxDoc& doc) {
  m_error.clear();
  const COutput* job = doc.m_pOutputJobs->GetJob(jobIndex);
  const COutputRec* rec = job ? job->GetRecord(recordIndex) : nullptr;
  // A missing job or record writes nothing and still reports success.
  if (!rec) return true;
  std::string infoPath, info, drillPath, drill;
  // Files written from here always get CR LF line ends.
  if (!BuildFiles(doc, *job, *rec, recordIndex, infoPath, info, drillPath, drill, true)) return false;
  // Both files in place together, their folder synced once.
  AtomicFileBatch batch;
  if (!WriteOutputBytes(infoPath, info, &m_error, &batch) || !WriteOutputBytes(drillPath, drill, &m_error, &batch))
    return false;
  std::vector<std::string> failed;
  if (batch.Commit(&failed)) return true;
  // When the commit names no failed file, the error is string 621 followed by the drill file's
  // path.
  m_error = failed.empty() ? LoadResString(621) + drillPath : failed.front();
  return false;
}
