#pragma once
// The Gerber and DXF writers turn the objects of one output record into one flat list of drawing
// records (flashes of pads, strokes of pens, in board units) by the same rules. Gathering runs
// twice: an aperture pass that only asks for apertures, which fixes their order (D-codes, block
// numbers), then the gathering pass that asks again and stores the records.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

class CKyraxDoc;
class CKyraxText;
class COutput;
class COutputRec;

// One point of the drawing: a flash of a pad, or a point of a stroke. A stroke is a start record
// followed by records that carry the pen's aperture, each drawn from the previous point.
struct DrawingRecord {
  static constexpr int kStrokeStart = -1;
  int aperture = kStrokeStart;
  uint8_t layer = 0;  // the layer (or pad slot) the record belongs to
  int x = 0;
  int y = 0;  // growing downward, as in the document
};

// The writer's aperture list as gathering asks it.
class ApertureLookup {
 public:
  virtual ~ApertureLookup() = default;
  // The pad of padstack s on a slot as the board shows it: owner rotation plus the pad's own angle,
  // its extent mirrored in x for a bottom-side owner. -1 when the slot has no pad that flashes.
  virtual int FindPadAperture(int padStack, int slot, bool mirrored, int rotation) = 0;
  // The round aperture of diameter 2 x half.
  virtual int FindRoundAperture(int half) = 0;
  // The character codes of a text in the stroke font's code page (OEM 437).
  std::string MapTextCodes(std::string_view text) const;
};

class DrawingGather {
 public:
  DrawingGather(CKyraxDoc& doc, const COutput& job, const COutputRec& rec, ApertureLookup& apertures);

  // The record's layers: flag[n] for each layer n that stands in one of its slots.
  bool HasLayer(int layer) const { return layer >= 0 && layer < 31 && m_flags[static_cast<size_t>(layer)]; }
  bool HasAnyLayer() const;

  void RunAperturePass();
  // Appends the records to out; step runs after the graphic lines, the nets, the components, the
  // planes and the texts.
  void RunGatherPass(std::vector<DrawingRecord>& out, const std::function<void()>& step = {});

  // Planes that hold no fill: left out of the drawing and named here for the caller to report.
  const std::vector<std::string>& GetUnfilledPlanes() const { return m_unfilledPlanes; }

 private:
  // Where records go: nowhere during the aperture pass.
  void Start(CPoint p, int layer);
  void Point(int aperture, CPoint p, int layer);
  // A start with nothing after it draws nothing: it is taken back.
  void EndStroke();

  bool PassesNpth(int padStack) const;
  int LinePenAperture(int pen);
  int ShapePenAperture(int pen);
  int NetPenAperture(int net, int pen);

  void Outline();
  void LinesOn(int layer);
  void TracksOn(int layer);
  void TracksByPen(const std::vector<int>& slots);
  void NetPadsOn(int layer, bool filter);
  void ComponentsOn(int layer);
  void PlanesOn(int layer);
  void TextsOn(int layer);
  void ComponentTextsOn(int layer);
  void Text(const CKyraxText& text, int layer);

  CKyraxDoc& m_doc;
  const COutput& m_job;
  const COutputRec& m_rec;
  ApertureLookup& m_apertures;
  std::vector<bool> m_flags;
  int m_npthMode = 0;
  std::vector<DrawingRecord>* m_out = nullptr;  // null in the aperture pass
  size_t m_strokeStart = 0;                     // index of the open stroke's start record
  bool m_strokeOpen = false;
  std::vector<std::string> m_unfilledPlanes;
};

// The non-plated filter of an output record: 0 all, 1 plated only, 2 non-plated only.
bool PassesNpthFilter(int mode, bool nonPlated);
