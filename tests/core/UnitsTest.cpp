/*
 * Pins down the length conversions and texts of the units layer, where one mil is 2540 integer
 * units, one millimetre 100000 and one inch 2540000. Conversions come from millimetres, inches,
 * mils, DOS units and old coordinates, and results clamp to the int range. Lengths are formatted
 * and parsed in display codes 0 (inch), 1 (mm) and 2 (mil). ParseLength reads a leading number and
 * ignores the rest, while the Try forms refuse malformed or out-of-range text, and IsLengthText
 * tells those two refusals apart. A round-trip test ties FormatLengthField to TryParseLength, and
 * the last test checks that no text follows the process locale.
 */
#include "core/Units.h"

#include <gtest/gtest.h>

#include "ProcessLocale.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace units_test {

// NaN is the non-finite input that the conversions map to 0 rather than to a limit.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(UnitsTest, SharedConstants) {
  // 1984.375 is one inch in DOS units: DosToUnits(1280) gives 2540000, and 2540000 / 1280 is
  // 1984.375.
  EXPECT_EQ(DosUnit, 1984.375);
  EXPECT_EQ(Units25Mil, 63500);
  EXPECT_EQ(Units50Mil, 127000);
  EXPECT_EQ(Units100Mil, 254000);
  // Pi with eleven decimals, not the full-precision value.
  EXPECT_EQ(DegToRad, 0.017453292519944444);
  // M_PI / 180 gives a different double, so code that needs this exact factor must use DegToRad
  // and not recompute it.
  EXPECT_NE(DegToRad, M_PI / 180.0);
}

// Pairs a double-to-int conversion with an input and its expected result, so one table can cover
// both MmToUnits and InchToUnits.
struct DoubleToIntCase {
  int (*fn)(double);
  double in;
  int out;
};

// The product is truncated toward zero, not rounded. So -0.29 mm gives -28999 rather than -29000,
// 0.000019 mm (1.9 units) gives 1, and 0.0000003 inch (0.762 units) gives 0.
TEST(UnitsTest, ConversionsIntoUnitsTruncateTowardZero) {
  const DoubleToIntCase cases[] = {
      {MmToUnits, 0.29, 28999},  // 0.29 * 100000.0 is 28999.999999999996
      {MmToUnits, -0.29, -28999},
      {MmToUnits, 0.2, 20000},
      {MmToUnits, 0.635, 63500},
      {MmToUnits, 1.27, 127000},
      {MmToUnits, 2.54, 254000},
      {MmToUnits, -0.5, -50000},
      {MmToUnits, 0.000019, 1},
      {MmToUnits, -0.000019, -1},
      {InchToUnits, 0.1, 254000},
      {InchToUnits, -0.1, -254000},
      {InchToUnits, 1.0, 2540000},
      {InchToUnits, 0.0000003, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.in), c.out) << c.in;
}

TEST(UnitsTest, IntegerConversions) {
  EXPECT_EQ(MilToUnits(1), 2540);
  EXPECT_EQ(MilToUnits(-50), -127000);
  // 845466 mil is 2147483640 units, the largest whole mil below INT32_MAX, so it converts without
  // clamping.
  EXPECT_EQ(MilToUnits(845466), 2147483640);
  EXPECT_EQ(DosToUnits(1280), 2540000);
  // 1984.375 truncates to 1984, and to -1984 for -1, so DOS units also truncate toward zero.
  EXPECT_EQ(DosToUnits(1), 1984);
  EXPECT_EQ(DosToUnits(-1), -1984);
  EXPECT_EQ(DosToUnits(3), 5953);  // 5953.125
}

TEST(UnitsTest, UnitsToMilIsIntegerDivisionBy2540) {
  // Integer division truncates toward zero, so -2539 gives 0 and not -1.
  EXPECT_EQ(UnitsToMil(2539), 0);
  EXPECT_EQ(UnitsToMil(-2539), 0);
  EXPECT_EQ(UnitsToMil(INT32_MAX), INT32_MAX / 2540);
  EXPECT_EQ(UnitsToMil(INT32_MIN), INT32_MIN / 2540);
  // Every multiple of 2540 and its neighbours, where a factor one ulp lower would fall short.
  for (int n = -845465; n <= 845465; ++n) {
    // n stops at 845465 so that u plus or minus 2539 still fits in an int: 845465 * 2540 + 2539 is
    // 2147483639.
    const int u = n * 2540;
    ASSERT_EQ(UnitsToMil(u), n) << u;
    // The neighbour lies on the side away from zero, so it must still truncate back to n.
    ASSERT_EQ(UnitsToMil(u + (n < 0 ? -2539 : 2539)), n) << u;
  }
}

TEST(UnitsTest, UnitsToLengthsMultiplyByTheFactors) {
  // A multiplication, not a division: the two differ in the last bit.
  EXPECT_EQ(UnitsToMm(3), 3.0000000000000004e-05);
  EXPECT_NE(UnitsToMm(3), 3 / 100000.0);
  EXPECT_EQ(UnitsToInch(1), 3.9370078740157486e-07);
  EXPECT_NE(UnitsToInch(1), 1 / 2540000.0);
  // 31750 units is 12.5 mil, but multiplying by the mil factor lands one ulp above it.
  EXPECT_EQ(UnitsToMilD(31750.0), 12.500000000000002);
  EXPECT_EQ(UnitsToMm(-127000), -1.27);
  EXPECT_EQ(MmToUnitsD(0.29), 28999.999999999996);
  EXPECT_EQ(InchToUnitsD(0.5), 1270000.0);
  EXPECT_EQ(MilToUnitsD(0.5), 1270.0);
  // 256000 old coordinates make 25.4 mm, which is one inch.
  EXPECT_EQ(OldCoordToMm(256000), 25.4);
}

// Results outside the int range saturate at INT32_MAX or INT32_MIN, and infinity counts as out of
// range. NaN gives 0 instead of the undefined behaviour of a plain float-to-int cast.
TEST(UnitsTest, ValuesBeyondTheIntRangeClampInsteadOfOverflowing) {
  EXPECT_EQ(MmToUnits(1e10), INT32_MAX);
  EXPECT_EQ(MmToUnits(-1e10), INT32_MIN);
  EXPECT_EQ(MmToUnits(kNaN), 0);
  EXPECT_EQ(InchToUnits(std::numeric_limits<double>::infinity()), INT32_MAX);
  // The integer inputs clamp too, even though their products overflow an int.
  EXPECT_EQ(MilToUnits(INT32_MAX), INT32_MAX);
  EXPECT_EQ(MilToUnits(INT32_MIN), INT32_MIN);
  EXPECT_EQ(DosToUnits(INT32_MAX), INT32_MAX);
  EXPECT_EQ(RoundToInt(3e9), INT32_MAX);
  EXPECT_EQ(RoundToInt(-3e9), INT32_MIN);
  EXPECT_EQ(RoundToInt(kNaN), 0);
  // The fraction is dropped toward zero, so these values just past the limits land exactly on
  // them.
  EXPECT_EQ(TruncToInt(2147483647.9), INT32_MAX);
  EXPECT_EQ(TruncToInt(-2147483648.9), INT32_MIN);
}

TEST(UnitsTest, RoundToIntHalvesAwayFromZero) {
  const struct {
    double in;
    int out;
  } cases[] = {
      {2.5, 3}, {-2.5, -3}, {-2.4, -2}, {2.4, 2}, {0.0, 0}, {-0.5, -1}, {0.5, 1}, {-0.49, 0},
      // The sum x + 0.5 is rounded before the truncation.
      {0.49999999999999994, 1},
      {2147483646.5, 2147483647},
      {-2147483647.5, INT32_MIN},
  };
  // The last two cases sit at the int limits. 2147483646.5 rounds up to INT32_MAX, and
  // -2147483647.5 rounds away from zero to INT32_MIN, both without clamping.
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

// An old coordinate becomes a millimetre text with two decimals, which is then converted and
// truncated. Results are therefore multiples of 1000 units, or one below after binary rounding, as
// 2923 shows.
TEST(UnitsTest, OldCoordGoesThroughTwoDecimalMillimetres) {
  const struct {
    int in;
    int out;
  } cases[] = {
      {256000, 2540000},    // one inch
      {-256000, -2540000},
      {1, 0},               // 0.0000992 mm prints as 0.00
      {0, 0},
      {2923, 28999},        // 0.29001 mm -> "0.29" -> 28999 after truncation
      {-2923, -28999},
      {100787, 1000000},    // 9.99996 mm -> "10.00"
      {50, 0},              // 0.00496 mm -> "0.00"
      {51, 1000},           // 0.00506 mm -> "0.01"
  };
  for (const auto& c : cases) EXPECT_EQ(OldCoordToUnits(c.in), c.out) << c.in;
}

TEST(UnitsTest, ClampToInt32KeepsWideResultsInRange) {
  EXPECT_EQ(ClampToInt32(int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(ClampToInt32(int64_t{INT32_MIN} - 1), INT32_MIN);
  EXPECT_EQ(ClampToInt32(INT64_MIN), INT32_MIN);
  EXPECT_EQ(ClampToInt32(-5), -5);
  // The static_assert shows that ClampToInt32 can be evaluated in a constant expression.
  static_assert(ClampToInt32(int64_t{1} << 40) == INT32_MAX);
}

// Code 0 prints inches with four decimals, 1 millimetres with three, and 2 whole mils truncated
// toward zero. So -2539 prints as "0 mil" with no minus sign, and any other code gives an empty
// string.
TEST(UnitsTest, FormatLength) {
  const struct {
    int code;
    int units;
    const char* text;
  } cases[] = {
      {0, 254000, "0.1000 inch"},
      {0, -2540000, "-1.0000 inch"},
      {0, 127, "0.0001 inch"},  // 0.00005 rounds up by printf
      {0, 254000000, "100.0000 inch"},
      {1, 127000, "1.270 mm"},
      {1, -127000, "-1.270 mm"},
      {1, 0, "0.000 mm"},
      {1, 1234567, "12.346 mm"},
      {2, 127000, "50 mil"},
      {2, 2539, "0 mil"},
      {2, -2539, "0 mil"},
      {2, -5080, "-2 mil"},
      {5, 100, ""},
      {-1, 100, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLength(c.code, c.units), c.text) << c.code << " " << c.units;
}

// Trailing zeros and a bare point are dropped, and only millimetres end with "mm.". Small values
// keep as many decimals as they need: 1 unit prints as 0.00001 mm or 0.00000039 inch.
TEST(UnitsTest, FormatLengthTrimmed) {
  const struct {
    int code;
    double units;
    const char* text;
  } cases[] = {
      {1, 100000.0, "1 mm."},
      {1, 1000000.0, "10 mm."},  // zeros before the point stay
      {1, 50000.0, "0.5 mm."},
      {1, -50000.0, "-0.5 mm."},
      {1, 1.0, "0.00001 mm."},
      {0, 31750.0, "0.0125 inch"},
      {0, 0.0, "0 inch"},
      {0, 254000000.0, "100 inch"},
      {0, 1.0, "0.00000039 inch"},
      {2, 31750.0, "12.5 mil"},
      {2, 2540.0, "1 mil"},
      {2, 1270.0, "0.5 mil"},
      {3, 100.0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLengthTrimmed(c.code, c.units), c.text) << c.code << " " << c.units;
}

// Leading whitespace is skipped, and exponents such as 1e-1 are read. Unparsable text and unknown
// codes give 0. In mils only the integer part counts: 12.9 becomes 12 mil, which is 30480 units.
TEST(UnitsTest, ParseLength) {
  const struct {
    int code;
    const char* text;
    int units;
  } cases[] = {
      {1, "  2.54mm", 254000},
      {1, "2.54 inch", 254000},  // the unit word is not looked at
      {1, "1,5", 100000},        // the comma ends the number
      {1, "0.29", 28999},
      {1, "-0.5", -50000},
      {1, "", 0},
      {0, "abc", 0},
      {0, "0.1", 254000},
      {0, "\t1e-1", 254000},
      {2, "12.9", 30480},        // mils are whole numbers
      {2, "-3", -7620},
      {2, "50 mil", 127000},
      {7, "5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLength(c.code, c.text), c.units) << c.code << " '" << c.text << "'";
}

// The double form keeps the untruncated product, but mils still lose their fraction, so 0.5 mil
// gives 0.0.
TEST(UnitsTest, ParseLengthDouble) {
  const struct {
    int code;
    const char* text;
    double units;
  } cases[] = {
      {2, "0.5", 0.0},
      {2, "12.9", 30480.0},
      {1, "0.29", 28999.999999999996},  // not truncated
      {1, " 1.5 mm", 150000.0},
      {0, "0.0125", 31750.0},
      {0, "x", 0.0},
      {4, "1", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLengthDouble(c.code, c.text), c.units) << c.code << " '" << c.text << "'";
}

// Each text here is past the int range. For example, 845.47 inch is 2147493800 units, 845467 mil
// is 2147486180 and 21474.83648 mm is 2147483648.
TEST(UnitsTest, TryParseRefusesWhatACoordinateCannotHold) {
  const struct {
    int code;
    const char* text;
  } refused[] = {
      {1, "1e30"},
      {1, "1e999"},
      {1, "-1e999"},
      {0, "1e400 mm"},
      {0, "845.47"},
      {0, "-845.47"},
      {2, "845467"},
      {2, "-845467"},
      {2, "99999999999"},
      {1, "21474.83648"},
      {1, "-21474.836485"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(TryParseLength(c.code, c.text).has_value()) << c.code << " '" << c.text << "'";
    EXPECT_FALSE(TryParseLengthDouble(c.code, c.text).has_value()) << c.code << " '" << c.text << "'";
    // Still written as a length: a field answers it with its range, not as a typo.
    EXPECT_TRUE(IsLengthText(c.code, c.text)) << c.code << " '" << c.text << "'";
  }

  // The limits themselves are taken, by both forms alike, also from a text just beyond that rounds to them.
  EXPECT_EQ(TryParseLength(1, "21474.836473 mm"), INT32_MAX);
  // 21474.836473 mm is 2147483647.3 units, which is taken as exactly INT32_MAX.
  EXPECT_EQ(TryParseLengthDouble(1, "21474.836473 mm"), 2147483647.0);
  // -2147483648.4 units is kept as INT32_MIN. The refused -21474.836485 mm is -2147483648.5, which
  // lies past it.
  EXPECT_EQ(TryParseLengthDouble(1, "-21474.836484"), -2147483648.0);
  EXPECT_EQ(TryParseLength(1, "21474.83647"), INT32_MAX);
  EXPECT_EQ(TryParseLength(1, "-21474.83648"), INT32_MIN);
  // -845467 mil was refused above, while -845466 mil, -2147483640 units, is the last whole mil
  // inside the range.
  EXPECT_EQ(TryParseLength(2, "-845466"), -2147483640);
}

// What a user types into a length field, in each display unit: a unit word wins over the field's
// unit, a bare number is in the field's unit, anything else is refused.
TEST(UnitsTest, TypedLengthsTakeTheirUnitWord) {
  // A sentinel that no case parses to marks the texts that must be refused.
  constexpr int kRefused = INT32_MIN + 7;
  // Unlike ParseLength, the Try forms round to the nearest unit, so "0.29" gives 29000. They also
  // keep fractional mils: 12.9 mil is 32766 units, and 7.874 mil (19999.96) gives 20000. The words
  // mm, inch, in, a double quote, mil and mils are accepted in any case, with a point after mm,
  // and blank text gives 0. Cm, m, min, hex, nan, commas, repeated words and text after the unit
  // are refused.
  const struct {
    int code;
    const char* text;
    int units;
  } cases[] = {
      {0, "5", 12700000},           {0, "5 mm", 500000},         {0, "5mm", 500000},
      {0, "0.1000 inch", 254000},   {0, "0.1\"", 254000},        {0, "100 mil", 254000},
      {0, "7.874 MIL", 20000},      {0, " 2 in ", 5080000},      {0, "", 0},
      {1, "5", 500000},             {1, "5 mm", 500000},         {1, "  2.54MM", 254000},
      {1, "5 inch", 12700000},      {1, "5in", 12700000},        {1, "5 \"", 12700000},
      {1, "200 mil", 508000},       {1, "0.29", 29000},          {1, "1 mm.", 100000},
      {1, "-0.001", -100},          {1, "1e1 mm", 1000000},      {1, "   ", 0},
      {2, "7", 17780},              {2, "7.874", 20000},         {2, "12.9", 32766},
      {2, "0.5 mm", 50000},         {2, "1 inch", 2540000},      {2, "12.5 mil", 31750},
      {1, "100 mils", 254000},      {0, "100 MILS", 254000},     {1, "2 cm", kRefused},
      {1, "5 cm", kRefused},        {1, "5 m", kRefused},        {0, "5 min", kRefused},
      {1, "abc", kRefused},         {1, "mm", kRefused},         {1, "1,5", kRefused},
      {2, "5 mil mil", kRefused},   {1, "5 mm 3", kRefused},     {1, "inch 5", kRefused},
      {1, "nan", kRefused},         {1, "0x10", kRefused},       {9, "5", kRefused},
  };
  for (const auto& c : cases) {
    const std::optional<int> units = TryParseLength(c.code, c.text);
    const std::optional<double> unitsD = TryParseLengthDouble(c.code, c.text);
    // Every text refused here is no length at all, whatever its size.
    EXPECT_EQ(IsLengthText(c.code, c.text), c.units != kRefused) << c.code << " '" << c.text << "'";
    if (c.units == kRefused) {
      EXPECT_FALSE(units.has_value()) << c.code << " '" << c.text << "'";
      EXPECT_FALSE(unitsD.has_value()) << c.code << " '" << c.text << "'";
    } else {
      EXPECT_EQ(units, c.units) << c.code << " '" << c.text << "'";
      ASSERT_TRUE(unitsD.has_value()) << c.code << " '" << c.text << "'";
      // The double result is only checked to within half a unit of the int result.
      EXPECT_NEAR(*unitsD, c.units, 0.5) << c.code << " '" << c.text << "'";
    }
  }
}

// FormatLengthField keeps FormatLength's decimals for round values and adds more where needed. So
// 20000 units prints as 0.007874 inch, 28999 as 0.28999 mm and -1 as -0.0004 mil, and each reads
// back exactly.
TEST(UnitsTest, FieldTextsReadBackAsTheSameLength) {
  const struct {
    int code;
    int units;
    const char* text;
  } shown[] = {
      {0, 254000, "0.1000 inch"}, {0, 20000, "0.007874 inch"}, {0, 1, "0.0000004 inch"},
      {1, 20000, "0.200 mm"},     {1, 28999, "0.28999 mm"},    {1, -127000, "-1.270 mm"},
      {2, 254000, "100 mil"},     {2, 20000, "7.874 mil"},     {2, 50000, "19.685 mil"},
      {2, 0, "0 mil"},            {2, -1, "-0.0004 mil"},      {5, 100, ""},
  };
  for (const auto& c : shown) EXPECT_EQ(FormatLengthField(c.code, c.units), c.text) << c.code << " " << c.units;

  // Every length, in every unit, comes back from its text.
  std::vector<int> lengths = {0, 1, -1, 2539, 2540, 2541, 20000, 28999, 50000, 63500, 127, INT32_MAX, INT32_MIN,
                              INT32_MAX - 1, INT32_MIN + 1, 999999999, -1000000000};
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // The fixed seed makes the 20000 extra lengths the same on every run. Shifting by i % 24 keeps
    // the sign and spreads the magnitudes from the full int range down to small values.
    seed = seed * 1664525u + 1013904223u;
    lengths.push_back(static_cast<int>(seed) >> (i % 24));
  }
  for (int code = 0; code <= 2; ++code) {
    for (int units : lengths) {
      const std::string text = FormatLengthField(code, units);
      ASSERT_EQ(TryParseLength(code, text), units) << code << " '" << text << "'";
    }
  }
}

// A German locale uses a comma as the decimal separator, so a locale-aware printf or strtod would
// break these texts. The test is skipped where that locale is not installed.
TEST(UnitsTest, TextsIgnoreAGermanProcessLocale) {
  ProcessLocale locale;
  if (!locale.Set("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";

  EXPECT_EQ(FormatLength(0, 254000), "0.1000 inch");
  EXPECT_EQ(FormatLength(1, -127000), "-1.270 mm");
  EXPECT_EQ(FormatLengthTrimmed(1, 50000.0), "0.5 mm.");
  EXPECT_EQ(FormatLengthTrimmed(0, 31750.0), "0.0125 inch");
  EXPECT_EQ(ParseLength(1, "2.54"), 254000);
  // "1,5" still stops at the comma and gives 1 mm, so the locale's comma is not read as a decimal
  // point.
  EXPECT_EQ(ParseLength(1, "1,5"), 100000);
  EXPECT_EQ(ParseLengthDouble(0, "0.0125"), 31750.0);
  EXPECT_EQ(TryParseLength(1, "0.29 mm"), 29000);
  EXPECT_EQ(FormatLengthField(2, 20000), "7.874 mil");
  EXPECT_EQ(OldCoordToUnits(2923), 28999);
  EXPECT_EQ(OldCoordToUnits(256000), 2540000);
}

}  // namespace units_test
