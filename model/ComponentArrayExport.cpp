// Component list: the report of the net of every component pin, alone or compared with the net
// names of the design's schematic netlist.
#include <string>
#include <vector>

#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Utility.h"
#include "model/ComponentArray.h"
#include "model/DocServices.h"
#include "nets/NetArray.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// The report's name as the program has always written it; the folder keeps its own spelling,
// since letter case matters to the file system here.
constexpr const char* kReportName = "NETALIASES.TXT";

void Tell(const std::string& text) {
  Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

// The folder of a native design path; empty for a bare file name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

size_t CountCommas(const std::string& s) {
  size_t n = 0;
  for (char ch : s) n += ch == ',' ? 1 : 0;
  return n;
}

// Splits at the first three commas: reference, pin, the design's net and the rest (the
// schematic's net). The line holds at least three commas.
struct PinLine {
  std::string reference, pin, pcbNet, schNet;
};

PinLine SplitPinLine(const std::string& line) {
  PinLine out;
  std::string* fields[] = {&out.reference, &out.pin, &out.pcbNet};
  size_t start = 0;
  for (std::string* field : fields) {
    const size_t comma = line.find(',', start);
    *field = line.substr(start, comma - start);
    start = comma + 1;
  }
  out.schNet = line.substr(start);
  return out;
}

std::string ReportHeader(const char* title) { return std::string(title) + "\n\nTimeStamp: " + GetNowText() + "\n\n"; }

}  // namespace

void CComponentArray::ExportNetnames(NetNameExportServices& view) {
  if (!m_pDoc) return;
  // The report belongs in the design's folder: a design that was never saved has none.
  const std::string designPath = CDir::NativePath(view.GetPathName()).Bytes();
  if (designPath.empty()) {
    Tell("Please save the design first: the net name report is written into the design's folder.");
    return;
  }
  const bool compare = Shell::Get().MessageBox(LoadResString(kIdsCompareWithNetlist), LoadResString(kIdsAppTitle),
                                               MB_YESNO | MB_ICONQUESTION) == IDYES;
  const std::string folder = FolderOf(designPath);
  const std::string path = folder.empty() ? std::string(kReportName) : folder + "/" + kReportName;
  const CNetArray& nets = m_pDoc->GetNetList();

  std::string report;
  if (compare) {
    const std::string netlist = view.GetNetlistPath();
    if (netlist.empty()) {
      Tell("No schematic netlist is linked to this design, so there is nothing to compare with.");
      return;
    }
    std::vector<std::string> lines;
    for (int n = 0; n < GetSize(); ++n) {
      for (int p = 0; p < GetPadCount(n); ++p) {
        lines.push_back(
            StrFormat("%s,%d,%s", GetReference(n).c_str(), p + 1, nets.GetNetName(GetPadNet(n, p)).c_str()));
      }
    }
    const bool read = view.AddSchNetNames(netlist, lines);
    bool anyName = false;
    for (const std::string& line : lines) anyName = anyName || CountCommas(line) >= 3;
    // Without a single schematic name every pin would be listed as wrong: say what happened.
    if (!read || (!anyName && !lines.empty())) {
      Tell(StrFormat("No net names could be read from the netlist\n%s", netlist.c_str()));
      return;
    }
    report = ReportHeader("Netaliases Errors:");
    report += StrFormat("%-4s\t%-20s\t%-4s\t%-20s\t%-20s\n", "Nr.", "Reference", "Pin", "PCB Netname", "SCH Netname");
    int count = 0;
    for (std::string& line : lines) {
      if (CountCommas(line) < 3) line += ",0";
      const PinLine f = SplitPinLine(line);
      // Names that differ only in letter case are one net, as the netlist import takes them.
      if (CompareNoCase1252(f.pcbNet, f.schNet) == 0) continue;
      ++count;
      report += StrFormat("%-4d\t%-20s\t%-4s\t%-20s\t%-20s", count, f.reference.c_str(), f.pin.c_str(),
                          f.pcbNet.c_str(), f.schNet.c_str());
      report += "\n";
    }
  } else {
    report = ReportHeader("Netaliases:");
    report += StrFormat("%-4s\t%-20s\t%-4s\t%-20s\n", "Nr.", "Reference", "Pin", "Netname");
    for (int n = 0; n < GetSize(); ++n) {
      report += " \n";
      for (int p = 0; p < GetPadCount(n); ++p) {
        report += StrFormat("%-4d\t%-20s\t%-4d\t%-20s\n", n + 1, GetReference(n).c_str(), p + 1,
                            nets.GetNetName(GetPadNet(n, p)).c_str());
      }
    }
  }

  std::string error;
  // Read by people: UTF-8, its names turned from the design's text in one go.
  if (!WriteFileAtomically(path, Cp1252ToUtf8(report), &error)) {
    Tell(StrFormat("The net name report could not be written:\n%s", error.empty() ? path.c_str() : error.c_str()));
    return;
  }
  Shell::Get().ShowTextFile(path);
}
