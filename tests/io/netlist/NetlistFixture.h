#pragma once
// A design document with a cache of the footprints the fixture netlists use, in a folder of its
// own per test, and helpers to copy fixture netlists there and to read what the import did.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/DocFixture.h"
#include "io/netlist/ImportNetlist.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"

namespace netfix {

namespace fs = std::filesystem;

inline fs::path DataDir() { return fs::path(KYRAX_TEST_DATA_DIR) / "netlist"; }

// "REF-pin" -> net name, for every pad of every component that is on a net other than 0.
using PinNets = std::map<std::string, std::string>;

class NetlistTest : public DocTestBase {
 protected:
  NetlistTest() {
    doc = MakeDoc();
    doc->SetPathName(PathName::FromDesktop((TestDir() / "BOARD.PCB").string()), false);
    CShapeLib& lib = *doc->m_pCacheLib;
    pad = lib.GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), 80000, 0,
                                         CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    AddShape("SM1206", 2);
    AddShape("SM0805", 2);
    AddShape("SO8", 8);
    AddShape("PATTERN", 1);
    AddShape("DIP14", 14);
  }

  int AddShape(const std::string& name, int pins) {
    CShapeLib& lib = *doc->m_pCacheLib;
    const int s = lib.AddShape(name).value();
    for (int p = 0; p < pins; ++p) lib.AddShapePad(s, p * 254000, 0, static_cast<uint16_t>(pad), 0);
    lib.UpdateShapeRect(s);
    return s;
  }

  // Copies a fixture file into the test folder under another name; its new path.
  std::string Copy(const std::string& fixture, const std::string& name) {
    const fs::path to = TestDir() / name;
    fs::copy_file(DataDir() / fixture, to, fs::copy_options::overwrite_existing);
    return to.string();
  }
  std::string Write(const std::string& name, const std::string& text) {
    WriteText(TestDir() / name, text);
    return (TestDir() / name).string();
  }

  CComponentArray& Comps() { return *doc->m_pComponents; }
  CNetArray& Nets() { return *doc->m_pNets; }

  PinNets DesignPinNets() {
    PinNets out;
    for (int n = 0; n < Comps().GetSize(); ++n) {
      for (int p = 0; p < Comps().GetPadCount(n); ++p) {
        const int net = Comps().GetPadNet(n, p);
        if (net != 0) out[Comps().GetReference(n) + "-" + std::to_string(p + 1)] = Nets().GetNetName(net);
      }
    }
    return out;
  }
  std::set<std::string> DesignRefs() {
    std::set<std::string> out;
    for (int n = 0; n < Comps().GetSize(); ++n) out.insert(Comps().GetReference(n));
    return out;
  }

  std::unique_ptr<CKyraxDoc> doc;
  int pad = 0;
};

}  // namespace netfix
