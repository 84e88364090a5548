/*
 * Fills a grid with one row per component, each row built as a comma-separated line, and re-sorts
 * the rows when a heading is clicked. Fill records the display unit and measure it used.
 * FollowUnit compares that unit with the current one and refills, keeping the user's sort. Compare
 * picks the ordering for each column.
 */
#include "dialogs/CompTable.h"

#include "core/StringTable.h"
#include "core/Units.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "platform/GridModel.h"
#include "platform/Text.h"

void CCompTable::Fill(GridModel& grid, const std::function<int(const std::string&)>& measure) {
  // A fill starts unsorted, and m_nUnit marks that the rows now exist in this unit.
  m_sort = TableSortState{};
  m_nUnit = m_pDoc->m_nUnits;
  m_measure = measure;
  grid.Clear();
  grid.SetHeadingsCsv(LoadResString(394), measure);
  const CComponentArray& comps = m_pDoc->GetComponentArray();
  for (int i = 0; i < comps.GetSize(); ++i) grid.AddRowCsv(BuildRowLine(i), i);
}

std::string CCompTable::BuildRowLine(int i) const {
  const CComponent* c = m_pDoc->GetComponentArray().GetComponent(i);
  if (!c) return {};
  const int unit = m_pDoc->m_nUnits;
  const uint32_t flags = c->GetFlags();
  // Placed by the user: with Add or as a copy, or moved onto the board (a part from a netlist comes in beside it).
  const CRect board(0, 0, m_pDoc->m_sizeBoard.cx, m_pDoc->m_sizeBoard.cy);
  // A component counts as placed when it carries the place flag, or when its outline meets the
  // board rectangle that starts at 0,0.
  const bool placed = (flags & CComponent::kFlagFromPlace) != 0 || m_pDoc->GetComponentArray().IntersectsRect(i, board);
  // Rotation is stored in thousandths of a degree, so 90500 shows as "90.500".
  return StrFormat("%d,%s,%s,%s,%s,%s,%3.3f,%s,%s,%s,%s", i + 1, CsvQuote(c->GetReference()).c_str(),
                   CsvQuote(c->GetType()).c_str(),
                   CsvQuote(m_pDoc->GetCacheLibrary().GetShapeName(c->GetShapeIndex())).c_str(),
                   FormatLength(unit, c->GetPosition().x).c_str(), FormatLength(unit, c->GetPosition().y).c_str(),
                   c->GetRotation() * 0.001, YesNoText(c->IsMirrored()).c_str(),
                   YesNoText((flags & CComponent::kFlagFromTemplate) != 0).c_str(),
                   YesNoText(placed).c_str(),
                   YesNoText((flags & CComponent::kFlagFromNetlist) != 0).c_str());
}

// Columns 0, 4, 5 and 6 (Nr, X, Y, Rotate) hold numbers and compare as numbers. All other columns
// compare as text.
int CCompTable::Compare(int col, const std::string& a, const std::string& b) {
  switch (col) {
    case 0:
    case 4:
    case 5:
    case 6:
      return CompareNumbers(a, b);
    case 1:
      return NaturalOrder(a, b);
    default:
      return CompareTexts(a, b);
  }
}

bool CCompTable::FollowUnit(GridModel& grid) {
  if (m_nUnit < 0 || m_pDoc->m_nUnits == m_nUnit) return false;
  // Fill resets the sort state, so it is saved first and put back afterwards. The refilled rows,
  // still in list order, are then sorted the same way again.
  const TableSortState sort = m_sort;
  Fill(grid, m_measure);
  m_sort = sort;
  const int col = sort.col;
  grid.SortRows(col, sort.ascending, [col](const std::string& a, const std::string& b) { return Compare(col, a, b); });
  return true;
}

bool CCompTable::OnHeadingClick(GridModel& grid, int col) {
  // An out-of-range column, or a click that m_sort.Click refuses, leaves the rows as they are.
  if (col < 0 || col >= grid.GetNumberCols() || !m_sort.Click(col)) return false;
  grid.SortRows(col, m_sort.ascending, [col](const std::string& a, const std::string& b) { return Compare(col, a, b); });
  return true;
}
