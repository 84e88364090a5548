#pragma once
// The apertures of one Gerber file: one per distinct pad shape (kind, extent, mirror, turn) and
// per round pen. Aperture i is D-code i + 10. Standard shapes become C, R or O definitions (equal
// definitions share one D-code); everything else becomes an aperture macro of its own.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "io/gerber/DrawingGather.h"
#include "platform/Types.h"

class CPadStackArray;

class GerberApertureList : public ApertureLookup {
 public:
  static constexpr int kFirstDCode = 10;
  static constexpr int kPenType = 9;  // the type of every round pen aperture

  struct CApertRec {
    int type = 0;      // pad kind 1..6, 9 for a round pen
    CRect extent;      // relative to the flash point, y downward, before mirror and turn
    bool mirrored = false;
    int rotation = 0;  // thousandths of a degree, 0..359999
    int used = 0;      // operations counted for the listing
    std::string macro;       // empty for a standard aperture
    std::string definition;  // the %ADD line
  };

  explicit GerberApertureList(const CPadStackArray& padStacks) : m_padStacks(padStacks) {}

  int FindPadAperture(int padStack, int slot, bool mirrored, int rotation) override;
  int FindRoundAperture(int half) override;
  // Appends an aperture and builds its texts; an earlier index when its definition merges.
  int AddAperture(int type, const CRect& extent, bool mirrored, int rotation);
  std::string BuildApertureMacro(int index) const;
  static const char* GetApertureTypeName(int type);

  int GetCount() const { return static_cast<int>(m_list.size()); }
  CApertRec& Get(int i) { return m_list[static_cast<size_t>(i)]; }
  const CApertRec& Get(int i) const { return m_list[static_cast<size_t>(i)]; }

 private:
  int Find(int type, const CRect& extent, bool mirrored, int rotation);

  const CPadStackArray& m_padStacks;
  std::vector<CApertRec> m_list;
  // The last request and its answer: runs of equal pads or pens skip the search.
  int m_lastType = -1;
  CRect m_lastExtent{0, 0, 0, 0};
  bool m_lastMirrored = false;
  int m_lastRotation = -1;
  int m_lastIndex = -1;
  // Every answer given, by request: a request asked again gets the same aperture, as the list
  // only grows and an earlier equal aperture stays first.
  struct Request {
    int type;
    CRect extent;
    bool mirrored;
    int rotation;
    friend bool operator==(const Request&, const Request&) = default;
  };
  struct RequestHash {
    size_t operator()(const Request& r) const {
      uint64_t h = static_cast<uint32_t>(r.type) * 0x9E3779B97F4A7C15ull;
      for (int v : {r.extent.left, r.extent.top, r.extent.right, r.extent.bottom, r.rotation, r.mirrored ? 1 : 0})
        h = (h ^ static_cast<uint32_t>(v)) * 0x100000001B3ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_map<Request, int, RequestHash> m_answers;
};
