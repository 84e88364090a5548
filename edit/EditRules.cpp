/*
 * Checks positions against the board's widened range and validates the typed rotation, turning
 * degrees into thousandths of a degree.
 */
#include "edit/EditRules.h"

#include <cmath>
#include <cstdlib>

#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "platform/Text.h"

bool InBoardRange(const CKyraxDoc& doc, int64_t x, int64_t y) {
  const int64_t w = doc.GetBoardWidth(), h = doc.GetBoardHeight();
  return x >= -w && x <= 2 * w && y >= -h && y <= 2 * h;
}

bool CheckTypedRotation(const std::string& degrees) {
  FieldReader fields;
  fields.Number("Degrees", degrees, -360.0, 360.0, 3);
  return fields.Report("Rotation");
}

int TypedAngle(const std::string& degrees) {
  // Read as CheckTypedRotation read it, in the C locale.
  const double d = ParseDouble(degrees).value_or(0.0);
  // Example: "370.5" reduces to 10.5 and gives 10500; "-400" keeps its sign, -40 and -40000.
  return static_cast<int>(std::fmod(d, 360.0) * 1000.0);
}
