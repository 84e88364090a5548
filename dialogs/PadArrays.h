#pragma once
// The dialogs that make many objects at once: a rectangular and a circular array of pads, the
// texts of "Copy Rectangular Array...", and a coil drawn as one polyline. Counts are bounded and
// every position is worked out in 64 bits and checked against the board's coordinate range
// before anything is made; a refusal is told in a message and changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Units.h"
#include "document/DocHost.h"
#include "platform/Types.h"

class CKyraxDoc;

namespace pad_arrays {
// Objects of one array, and coil windings, at most.
inline constexpr int kMaxPads = 10000;
inline constexpr int kMaxWindings = 1000;
using ::kCoordRange;
// Copies of a copy array (cells), and their smallest distance.
inline constexpr int kMaxCopyCells = 1000;
inline constexpr int kMinCopyStep = 10000;  // 0.1 mm
inline constexpr int kMinCoilInner = 16;

bool InCoordRange(int64_t v);
// The messages of a refusal.
std::string TooManyText(int limit);
std::string OutOfRangeText();
}  // namespace pad_arrays

// A pad to place: position, rotation in thousandths of a degree.
struct PadPlace {
  CPoint pos;
  int rotation = 0;
  friend bool operator==(const PadPlace&, const PadPlace&) = default;
};

// "Place a Rectangular Array of Pads". The pads are placed by OK.
class CDlgAddPadArray {
 public:
  static constexpr unsigned kCommand = 33050;
  static constexpr unsigned kHelpContext = 0x10000 + kCommand;

  // The texts start at the cursor, 0.1 inch apart, 8 by 2 pads, no rotation.
  explicit CDlgAddPadArray(CKyraxDoc& doc);

  // The pads the texts ask for, row by row. Empty with the message text in *error for a count
  // outside 1 to kMaxPads or a rotation beyond a turn (naming the field), an array too large or
  // one leaving the coordinate range.
  std::optional<std::vector<PadPlace>> Compute(std::string* error) const;
  // Places the pads in the current net with the default padstack of the pad kind chosen. False
  // after a message when refused (the dialog then stays open).
  bool OnOK();

  std::string m_strXStart, m_strYStart, m_strXDistance, m_strYDistance;
  std::string m_strXCount, m_strYCount, m_strArrayRotation, m_strPadRotation;

 private:
  CKyraxDoc* m_pDoc;  // not owned
};

// "Place a Circular Array of Pads": the opener fills the texts and places the pads after OK.
class CDlgAddPadArrayCircular {
 public:
  static constexpr unsigned kCommand = 33051;
  static constexpr unsigned kHelpContext = 0x10000 + kCommand;

  // The opener's defaults: centre at the cursor, radius 0.5 inch, 12 pads from 0 to 360 degrees.
  void Init(const CKyraxDoc& doc);
  // Exactly Number of Pads pads, at first + k x (last - first) / n; none unless first < last.
  // Angle 0 lies below the centre (positive y), 90 towards positive x. Empty with the message in
  // *error for a field out of its range (a radius not above 0, a count outside 1 to kMaxPads, an
  // angle beyond a turn, the last within a turn after that) or pads outside the coordinate range.
  std::optional<std::vector<PadPlace>> Compute(const CKyraxDoc& doc, std::string* error) const;
  // The command after OK: an undo snapshot, then the pads. False after a message when refused.
  bool Place(CKyraxDoc& doc) const;

  std::string m_strCenterX, m_strCenterY, m_strRadius, m_strFirstAngle, m_strLastAngle, m_strFirstRotation;
  std::string m_strCount;
  bool m_bIncrementRotation = false;
};

// "Place Coil": the graphic-lines tool fills the texts and adds the coil after OK.
class CPlaceCoilDlg {
 public:
  static constexpr unsigned kCommand = 33263;

  void Init(const CKyraxDoc& doc);
  // The polyline around (cx, cy): a move-to at the inner radius, then one vertex every 2 degrees
  // while the radius grows to the outer one. Empty below the smallest inner diameter.
  static std::vector<CPoint> CoilVertices(int cx, int cy, int inner, int outer, int windings, bool counterClockwise);
  // The refusal message for a diameter below the smallest coil, windings outside 1 to
  // kMaxWindings or a coil reaching out of the coordinate range around the cursor; empty when the
  // coil can be made.
  std::string Check(const CKyraxDoc& doc) const;
  // The command after OK: an undo snapshot and the coil at the cursor on the work layer with the
  // current line pen, nothing selected. False after a message when refused.
  bool AddCoil(CKyraxDoc& doc) const;

  std::string m_strInner, m_strOuter, m_strWindings = "10";
  bool m_bCounterClockwise = false;
};

// "Copy Rectangular Array...": the increment choices and the check of OK.
class CCopySelectedDlg {
 public:
  static constexpr unsigned kCommand = 33084;
  static constexpr int kDefaultIncrementItem = 4;  // "100"
  static const std::vector<std::string>& IncrementChoices();
  // The request as the dialog opens: 2 by 2 cells, distances as the document proposed them,
  // reference step "100".
  static void Init(CopyArrayRequest& request);
  // The refusal message for texts the copy cannot make (too many cells, too small a distance,
  // copies outside the coordinate range); empty when OK may close.
  static std::string Check(const CopyArrayRequest& request, int unit);
};
