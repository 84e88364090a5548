// Any bytes as a netlist of one format (KYRAX_FUZZ_NETLIST_FORMAT): the component records and the net
// sections read to the end of the file, whatever it holds.
#include "FuzzSupport.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/netlist/NetlistText.h"

namespace {

class CountingSink : public netlist_syntax::NetSink {
 public:
  void OnNet(const std::string& name) override { size += netlist_syntax::NetNameFor(name).size(); }
  void OnPin(const std::string& reference, const std::string& pin) override { size += reference.size() + pin.size(); }
  size_t size = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string path = fuzz::WriteScratch("IN.NET", data, size);
  NetlistFile file;
  fuzz::Require(file.Open(path), "the scratch file does not open");
  netlist_syntax::DetectFormat(file);
  file.Rewind();
  netlist_syntax::ComponentRecord rec;
  size_t records = 0;
  while (netlist_syntax::ReadComponentRecord(file, KYRAX_FUZZ_NETLIST_FORMAT, rec)) {
    fuzz::Require(++records <= size + 1, "more component records than bytes");
  }
  file.Rewind();
  CountingSink sink;
  netlist_syntax::ReadNets(file, KYRAX_FUZZ_NETLIST_FORMAT, sink);
  fuzz::Require(sink.size <= 2 * size + 64 * 1024, "the net reader made up text");
  return 0;
}
