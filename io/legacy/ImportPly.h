#pragma once
// The DOS project import: a ".PLY" main file with its ".CMP" component list and its own ".CNF"
// configuration becomes a complete design: board, components with shapes, positions and
// rotations, tracks and vias in their nets, copper planes and the nets of the pins.
#include <string>
#include <vector>

#include "io/legacy/ImportLmcDrawing.h"

class CImportPly : public CImportLmcDrawing {
 public:
  CImportPly(CKyraxDoc& doc, DosLayerMapRunner& ui, const CShapeLibArray* libraries, std::string programFolder);

  bool Import(const std::string& path) override;

  // --- Steps, public for the tests ---
  bool ReadSettings(const std::string& path);
  bool ReadCmp(const std::string& path);
  bool ReadPly(const std::string& path);
  void SetBoardFromFrame();
  void MakeBoardOutline();
  void PlaceComponents();
  void RotateComponents();
  void BuildDrawing();
  void AssignPadNets() override;

  // The reference point of group g in DOS units.
  CPoint GroupReferencePoint(int g) const;

 private:
  struct OpenPlane {
    bool open = false;
    int number = -1;
    int dosLayer = 0;
    int net = 0;
    int pen = 0;
    CRect box;
  };
  void AddPlane(OpenPlane& plane);
  bool HasShape(int i) const;
};
