#pragma once
// "Layer Table": the design's enabled layers with their three display colours, use counts, nick
// and mirror nick. Names are edited in place, colours through the colour choice; the board is
// redrawn at once. Each row keeps the number of the layer it shows.
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

class CKyraxDoc;
class GridModel;

class CLayerTable {
 public:
  static constexpr const char* kHeadings = "Name,Normal,Bright,Print,Draw,Pads,Nick,Mirr";
  static constexpr int kColName = 0;
  static constexpr int kColNick = 6;

  struct Row {
    std::string csv;
    int layer = 0;
    COLORREF colors[3] = {};  // normal, bright, print
  };

  explicit CLayerTable(CKyraxDoc& doc) : m_pDoc(&doc) {}

  // Recounts the layer use, then one row per enabled layer 0..30.
  std::vector<Row> BuildRows();
  // Headings and rows into a grid model; returns the rows as built (for their colours).
  std::vector<Row> Fill(GridModel& grid, const std::function<int(const std::string&)>& measure);
  // The row showing the work layer, -1 when it is not listed.
  static int WorkLayerRow(const GridModel& grid, int workLayer);

  static bool IsColourColumn(int col) { return col >= 1 && col <= 3; }
  // The layer's colour shown in column 1..3; 0 for anything else.
  COLORREF GetColour(int layer, int col) const;
  // Stores a chosen colour: the pens are rebuilt, the design is marked modified and the board is
  // redrawn. False (nothing changed) for a column or layer outside the table.
  bool SetColour(int layer, int col, COLORREF color);
  // A finished name edit: true when the layer took the name (the design is then modified). The name keeps the
  // layer's number in front, typed or not ("Top Copper" on layer 1 is " 1 Top Copper"). The caller shows the
  // layer's name as it now is.
  bool Rename(int layer, const std::string& text);
  std::string GetName(int layer) const;
  // The work layer of the current display record (whatever it holds; rows are found by key).
  int GetWorkLayer() const;

  // The board view's redraw, called after a colour change.
  std::function<void()> m_onRedraw;

 private:
  CKyraxDoc* m_pDoc;  // not owned
};
