// The schematic's net names for the component pin-net report: the netlist read in its format,
// each pin's net name appended to the report line of that pin. The design is not touched.
#include <string>
#include <vector>

#include "core/Dir.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/netlist/NetlistText.h"
#include "platform/PathName.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

class NameCollector : public netlist_syntax::NetSink {
 public:
  explicit NameCollector(std::vector<std::string>* list) : m_list(list) {}
  void OnNet(const std::string& name) override {
    m_net = netlist_syntax::NetNameFor(name);
  }
  void OnPin(const std::string& reference, const std::string& pin) override {
    CImportNetlist::AddNetNameToList(m_net, reference, pin, m_list);
  }
  // A net the design could not hold: its pins would show as netless in the report.
  void OnRefusedNet(const std::string& written, const std::string& why) override {
    m_net.clear();
    refused.push_back("\"" + netlist_syntax::WrittenAsUtf8(written) + "\": " + why);
    const std::string letters = LettersOutsideDesignText(netlist_syntax::WrittenAsUtf8(written));
    if (!letters.empty()) letterList += (letterList.empty() ? "" : ", ") + letters;
  }

  std::vector<std::string> refused;  // each net as written, with why
  std::string letterList;            // the letters among them the design's code page has not

 private:
  std::vector<std::string>* m_list;
  std::string m_net;  // empty until the first net header
};

}  // namespace

bool CImportNetlist::AddSchNetNames(CKyraxDoc* doc, const std::string& givenPath, std::vector<std::string>* list) {
  const std::string path = CDir::NativePath(PathName::FromDesktop(givenPath)).Bytes();
  m_pDoc = doc;
  SetFormat(DetectFormat(path));
  NetlistFile file;
  const std::string netPath = CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  if (!file.Open(netPath)) {
    Shell::Get().MessageBox("'NET' File not found:\n" + netPath, "Load NET File", MB_OK | MB_ICONWARNING);
    return false;
  }
  NameCollector collector(list);
  const bool result = netlist_syntax::ReadNets(file, m_nFormat, collector);
  file.Close();
  if (result && !collector.refused.empty()) {
    // A report that lists such a net's pins as wrong would mislead: nothing is written, the nets are named.
    std::string text = "The net name report was not written: the netlist\n" + netPath +
                       "\nnames nets the design cannot hold" +
                       (collector.letterList.empty() ? std::string(":") : " (letters " + collector.letterList + "):");
    for (const std::string& net : collector.refused) text += "\n" + net;
    Shell::Get().MessageBox(text, "Net Names", MB_OK | MB_ICONWARNING);
    list->clear();
    return false;
  }
  return result;
}

void CImportNetlist::AddNetNameToList(const std::string& net, const std::string& reference, const std::string& pin,
                                      std::vector<std::string>* list) {
  const std::string name = MakeUpper1252(Trim(net));
  // References match whatever their letter case, as in the import.
  const std::string refKey = MakeUpper1252(Trim(reference)) + ",";
  // Real Protel files follow the pin with the part's pin and its kind ("U1-7 7400-7 PASSIVE"): the
  // pin is the first word, or no pin of such a file would ever match.
  const std::string word = Trim(pin);
  const std::string pinKey = "," + word.substr(0, word.find_first_of(" \t")) + ",";
  for (std::string& line : *list) {
    if (line.size() < refKey.size() || MakeUpper1252(line.substr(0, refKey.size())) != refKey) continue;
    if (line.find(pinKey, 1) == std::string::npos) continue;
    line += "," + name;
    return;
  }
}
