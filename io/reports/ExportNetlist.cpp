/*
 * Writes the design's parts and nets as a fixed-column component file and a net file. The
 * component file is written first, and both go through one ExportReport, so a single message tells
 * how the export went.
 */
#include "io/reports/ExportNetlist.h"

#include "core/Dir.h"
#include "core/StringTable.h"
#include "document/KyraxDoc.h"
#include "io/netlist/NetlistText.h"
#include "io/reports/ExportReport.h"
#include "model/ComponentArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

std::string CExportNetlist::NetFilePath(const std::string& path) {
  // The extension is checked on the desktop form of the path: "amp" becomes "amp.NET", while
  // "amp.net" is kept as chosen.
  return CDir::GetExtension(PathName::FromDesktop(path)).empty() ? path + ".NET" : path;
}

std::string CExportNetlist::ComponentFilePath(const std::string& path) {
  return netlist_text::WithExtension(NetFilePath(path), ".CMP");
}

std::string CExportNetlist::BuildComponentFile(const CKyraxDoc& doc) {
  std::string s = "# Kyrax Formatted Netlist for MENTOR Board Station V6\n"
                  "# Reference         .... Value Field         Module Field\n";
  const CComponentArray& comps = *doc.m_pComponents;
  for (int c = 0; c < comps.GetSize(); ++c) {
    s += StrFormat("%-20sPART %-20s%-20s\n", comps.GetReference(c).c_str(), comps.GetType(c).c_str(),
                   comps.GetShapeName(c).c_str());
  }
  return s;
}

std::string CExportNetlist::BuildNetFile(const CKyraxDoc& doc) {
  std::string s;
  const CNetArray& nets = *doc.m_pNets;
  const CComponentArray& comps = *doc.m_pComponents;
  // Net 0 holds the pins of no net: it is not a net of the schematic.
  for (int n = 1; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    const std::string prefix = "NET '" + nets.GetNetName(n) + "'";
    std::string line = prefix;
    int onLine = 0;
    for (const CmpPadRec& pin : net.GetPins()) {
      // Pads are counted from 0 in the design but written from 1, so pad 1 of R1 is written
      // "R1-2".
      line += " " + comps.GetReference(pin.component) + "-" + StrFormat("%d", pin.pad + 1);
      // Every five pins the line is flushed and a new one starts with the same NET prefix. Seven
      // pins give lines of five and two; a net without pins writes nothing.
      if (++onLine == 5) {
        s += line + "\n";
        line = prefix;
        onLine = 0;
      }
    }
    if (onLine > 0) s += line + "\n";
  }
  return s;
}

bool CExportNetlist::SaveNetlist(const CKyraxDoc& doc, const std::string& path) {
  ExportReport report;
  // The netlist and its component file are read byte for byte by the tools of their format, which take the
  // design's code page.
  const bool ok = report.Write(ComponentFilePath(path), BuildComponentFile(doc), TextFileEncoding::kDesignCodePage) &&
                  report.Write(NetFilePath(path), BuildNetFile(doc), TextFileEncoding::kDesignCodePage);
  report.Tell();
  return ok;
}
