/*
 * Maps pad and pen requests to aperture indices and builds each aperture's Gerber text.
 * FindPadAperture and FindRoundAperture normalise a request and hand it to Find, which tries a
 * one-entry cache, then a map of earlier answers, then the list, and only then calls AddAperture.
 * AddAperture writes a C, R or O definition for centred shapes at quarter turns and merges it with
 * an earlier equal one. Any other shape gets a CUSTOM definition plus a macro from
 * BuildApertureMacro. Records are never removed once kept, so a returned index stays valid.
 */
#include "io/gerber/GerberApertures.h"

#include <algorithm>
#include <cstdint>

#include "core/Geometry.h"
#include "core/Units.h"
#include "io/OutputFiles.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "platform/Text.h"

namespace {

// Folds any sum of turns into 0..359999 thousandths of a degree; C++ % keeps the dividend's sign,
// so -90000 % 360000 is -90000, which the next line turns into 270000.
int NormalRotation(int64_t r) {
  r %= 360000;
  if (r < 0) r += 360000;
  return static_cast<int>(r);
}

std::string Inch(int units) { return FormatFixed(UnitsToInch(units), 4, 5); }

// A point of a macro: turned about the flash point, y written upward.
std::string MacroPoint(CPoint p, int rotation) {
  const CPoint t = RotatePoint(p.x, p.y, rotation);
  // Extents run y downward and Gerber y runs upward, hence the negation; it goes through 64 bits
  // and is clamped because negating INT32_MIN overflows an int.
  return Inch(t.x) + "," + Inch(ClampToInt32(-static_cast<int64_t>(t.y)));
}

// Centred means left = -right and top = -bottom, e.g. (-50,-30,50,30) is centred and
// (-50,-30,60,30) is not; the sums run in 64 bits so extreme extents cannot overflow.
bool IsCentred(const CRect& r) {
  return static_cast<int64_t>(r.left) + r.right == 0 && static_cast<int64_t>(r.top) + r.bottom == 0;
}

}  // namespace

const char* GerberApertureList::GetApertureTypeName(int type) {
  switch (type) {
    case 1: return "Round";
    case 2: return "Oval";
    case 3: return "Square";
    case 4: return "Rectangle";
    case 5: return "Oblong";
    case 6: return "Octagon";
    case 7: return "Connector";
    case 8: return "Device";
    case 9: return "Draw";
    default: return "Error!";
  }
}

int GerberApertureList::FindPadAperture(int padStack, int slot, bool mirrored, int rotation) {
  const CPad* pad = m_padStacks.GetPad(padStack, slot);
  if (!pad) return -1;
  const int kind = pad->GetShapeKind();
  // Connector, device and line pads have no copper on the board: they flash nothing.
  if (kind < PAD_ROUND || kind > PAD_OCTAGON_W) return -1;
  const CRect extent = pad->GetRect();
  int turn = NormalRotation(static_cast<int64_t>(rotation) + pad->GetAngle());
  // A centred round pad looks the same at any turn, so all its turns share one aperture; an
  // off-centre one keeps its turn because its offset turns with it.
  if (kind == PAD_ROUND && IsCentred(extent)) turn = 0;
  return Find(kind, extent, mirrored, turn);
}

int GerberApertureList::FindRoundAperture(int half) {
  // A pen of half-width half is a centred square extent of side 2*half, which AddAperture writes
  // as a C definition of diameter 2*half.
  return Find(kPenType, CRect(-half, -half, half, half), false, 0);
}

int GerberApertureList::Find(int type, const CRect& extent, bool mirrored, int rotation) {
  // A repeat of the last request returns at once without hashing; the empty check keeps a fresh
  // list from answering with the initial index -1.
  if (!m_list.empty() && type == m_lastType && extent == m_lastExtent && mirrored == m_lastMirrored &&
      rotation == m_lastRotation)
    return m_lastIndex;
  m_lastType = type;
  m_lastExtent = extent;
  m_lastMirrored = mirrored;
  m_lastRotation = rotation;
  const Request request{type, extent, mirrored, rotation};
  const auto known = m_answers.find(request);
  if (known != m_answers.end()) {
    m_lastIndex = known->second;
    return m_lastIndex;
  }
  m_lastIndex = -1;
  // The linear search also finds apertures added by a direct AddAperture call, which m_answers
  // never records.
  for (int i = 0; i < GetCount() && m_lastIndex < 0; ++i) {
    const CApertRec& a = m_list[static_cast<size_t>(i)];
    if (a.type == type && a.extent == extent && a.mirrored == mirrored && a.rotation == rotation) m_lastIndex = i;
  }
  // AddAperture may hand back an earlier index when the definitions merge, and that index is what
  // gets remembered for this request.
  if (m_lastIndex < 0) m_lastIndex = AddAperture(type, extent, mirrored, rotation);
  m_answers.emplace(request, m_lastIndex);
  return m_lastIndex;
}

int GerberApertureList::AddAperture(int type, const CRect& extent, bool mirrored, int rotation) {
  const int r = GetCount();
  m_list.push_back(CApertRec{type, extent, mirrored, rotation, 0, {}, {}});
  CApertRec& a = m_list.back();
  // C, R and O have no offset and no free angle, so only centred shapes at quarter turns qualify;
  // octagons and off-centre or obliquely turned pads always get a macro.
  const bool standard = rotation % 90000 == 0 && IsCentred(extent) &&
                        (type == PAD_ROUND || type == PAD_OVAL || type == PAD_SQUARE || type == PAD_RECTANGLE ||
                         type == kPenType);
  if (!standard) {
    const std::string code = std::to_string(r + kFirstDCode);
    // The macro name carries the D-code, e.g. CUSTOM12 for aperture 2, and BuildApertureMacro
    // reads this record back by index, which is why it was pushed first.
    a.definition = "%ADD" + code + "CUSTOM" + code + "*%\n";
    a.macro = BuildApertureMacro(r);
    return r;
  }
  int w = ClampToInt32(static_cast<int64_t>(extent.right) - extent.left);
  int h = ClampToInt32(static_cast<int64_t>(extent.bottom) - extent.top);
  // A quarter or three-quarter turn swaps the sides: a 60 x 20 rectangle at 90000 is written as 20
  // x 60.
  if (rotation == 90000 || rotation == 270000) std::swap(w, h);
  if (type == PAD_ROUND || type == kPenType) {
    a.definition = StrFormat("%%ADD%dC,%s*%%\n", r + kFirstDCode, Inch(w).c_str());
  } else {
    a.definition = StrFormat("%%ADD%d%c,%sX%s*%%\n", r + kFirstDCode, type == PAD_OVAL ? 'O' : 'R', Inch(w).c_str(),
                             Inch(h).c_str());
  }
  // An earlier aperture of the same type whose definition reads the same takes this one's place.
  const auto body = [](const std::string& d) {
    // Strips "%ADD" and the D-code digits, so "%ADD12R,0.0500X0.0200*%" and
    // "%ADD15R,0.0500X0.0200*%" compare equal.
    size_t i = 4;  // past "%ADD"
    while (i < d.size() && d[i] >= '0' && d[i] <= '9') ++i;
    return d.substr(i);
  };
  const std::string mine = body(a.definition);
  for (int i = 0; i < r; ++i) {
    const CApertRec& e = m_list[static_cast<size_t>(i)];
    // Types must match, so a round pad and a pen of equal diameter, or a square and a rectangle of
    // equal size, keep separate D-codes; macros never merge. Merging pops the new record, so the
    // count is unchanged.
    if (e.type == type && e.macro.empty() && body(e.definition) == mine) {
      m_list.pop_back();
      return i;
    }
  }
  return r;
}

std::string GerberApertureList::BuildApertureMacro(int index) const {
  const CApertRec& a = Get(index);
  int64_t l = a.extent.left, r = a.extent.right;
  // Mirroring is about the y axis: left -10, right 30 become left -30, right 10; top and bottom
  // stay.
  if (a.mirrored) {
    l = -static_cast<int64_t>(a.extent.right);
    r = -static_cast<int64_t>(a.extent.left);
  }
  const int64_t t = a.extent.top, b = a.extent.bottom;
  const auto at = [](int64_t x, int64_t y) { return CPoint(ClampToInt32(x), ClampToInt32(y)); };
  std::vector<std::string> primitives;
  switch (a.type) {
    case PAD_SQUARE:
    case PAD_RECTANGLE: {
      // Outline primitive: exposure on, four vertices after the start, five points closing on the
      // first, then rotation 0.0 because the points are already turned.
      std::string p = "4,1,4,\n";
      for (CPoint q : {at(l, t), at(r, t), at(r, b), at(l, b), at(l, t)}) p += MacroPoint(q, a.rotation) + ",\n";
      primitives.push_back(p + "0.0\n");
      break;
    }
    case PAD_OCTAGON:
    case PAD_OCTAGON_W: {
      // Corners are cut by a quarter of the shorter side: a 100 x 60 box is cut by 15, giving
      // eight vertices plus the closing repeat.
      const int64_t c = std::min(r - l, b - t) / 4;
      std::string p = "4,1,8,\n";
      for (CPoint q : {at(l + c, t), at(r - c, t), at(r, t + c), at(r, b - c), at(r - c, b), at(l + c, b),
                       at(l, b - c), at(l, t + c), at(l + c, t)})
        p += MacroPoint(q, a.rotation) + ",\n";
      primitives.push_back(p + "0.0\n");
      break;
    }
    case PAD_ROUND: {
      // Off-centre: a circle at its offset.
      const CPoint c = at((l + r) / 2, (t + b) / 2);
      // Circle primitive: exposure, diameter taken from the width, and the centre, which is the
      // only part the turn moves.
      primitives.push_back("1,1," + Inch(ClampToInt32(r - l)) + "," + MacroPoint(c, a.rotation) + "\n");
      break;
    }
    case PAD_OVAL: {
      // A centre line of the smaller side's width with a circle at each end, as the copper tests
      // see an oval pad.
      const int64_t w = r - l, h = b - t;
      // For a 100 x 40 oval hw is 20: the ends sit at l+20 and r-20 on the middle line, and the
      // line and both circles are 40 wide.
      const int64_t hw = std::min(w, h) >> 1;
      CPoint p1, p2;
      if (w >= h) {
        const int64_t y = (t + b) / 2;
        p1 = at(l + hw, y);
        p2 = at(r - hw, y);
      } else {
        const int64_t x = (l + r) / 2;
        p1 = at(x, t + hw);
        p2 = at(x, b - hw);
      }
      const std::string d = Inch(ClampToInt32(2 * hw));
      // When w equals h both ends coincide, so a single circle is written and the zero-length line
      // is left out.
      if (p1 != p2)
        primitives.push_back("20,1," + d + "," + MacroPoint(p1, a.rotation) + "," + MacroPoint(p2, a.rotation) +
                             ",0\n");
      primitives.push_back("1,1," + d + "," + MacroPoint(p1, a.rotation) + "\n");
      if (p1 != p2) primitives.push_back("1,1," + d + "," + MacroPoint(p2, a.rotation) + "\n");
      break;
    }
    default:
      break;
  }
  // Primitives are joined by "*" lines and the block closes with "*%", giving the %AM ... *% form.
  std::string block = "%AMCUSTOM" + std::to_string(index + kFirstDCode) + "*\n";
  for (size_t i = 0; i < primitives.size(); ++i) {
    if (i > 0) block += "*\n";
    block += primitives[i];
  }
  return block + "*%\n";
}
