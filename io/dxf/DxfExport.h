#pragma once
// Writes one record of an output job as one text DXF drawing (version AC1006, millimetres): every
// layer of the record becomes a DXF layer, pads become insertions of blocks, and every stroke
// (board outline, graphic lines, tracks, component outlines, plane fill, texts) a wide polyline.
#include <string>
#include <vector>

#include "io/gerber/DrawingGather.h"
#include "platform/Types.h"

class CKyraxDoc;
class COutput;
class COutputRec;
class CPadStackArray;

class CDxfExport : public ApertureLookup {
 public:
  static constexpr int kPenType = 9;

  struct CApertureRecord {
    int layer = 0;  // the pad slot; 0 for round pens
    int type = 0;   // pad kind, 9 for a round pen
    CRect extent;
    bool mirrored = false;
    int rotation = 0;
    std::string block;  // empty for a pen
  };

  explicit CDxfExport(CKyraxDoc& doc);

  // Writes the record's file; false only when it could not be written (GetError names it).
  bool GenerateOutput(int job, int record);
  // The drawing's text and path; false when there is nothing to write.
  bool BuildFile(const COutput& job, const COutputRec& rec, std::string& path, std::string& text);

  int FindPadAperture(int padStack, int slot, bool mirrored, int rotation) override;
  int FindRoundAperture(int half) override;

  // "%3.5f" of the millimetres with trailing zeros dropped, one digit kept after the point.
  static std::string FormatMillimetre(int units);
  static std::string FormatReal(double value);

  const std::string& GetError() const { return m_error; }
  const std::vector<std::string>& GetUnfilledPlanes() const { return m_unfilledPlanes; }
  const std::vector<CApertureRecord>& GetApertures() const { return m_apertures; }

 private:
  int AddAperture(int layer, int type, const CRect& extent, bool mirrored, int rotation);
  std::string BuildBlock(int index) const;
  std::string Nick(int layer) const;
  void WriteHeader(std::string& out, const COutputRec& rec) const;
  size_t WritePolyline(std::string& out, size_t start) const;
  void WriteInsert(std::string& out, const DrawingRecord& r) const;

  CKyraxDoc& m_doc;
  const CPadStackArray* m_padStacks = nullptr;
  std::vector<CApertureRecord> m_apertures;
  std::vector<DrawingRecord> m_records;
  int m_boardHeight = 0;
  std::string m_error;
  std::vector<std::string> m_unfilledPlanes;
};
