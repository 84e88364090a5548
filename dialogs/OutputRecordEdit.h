#pragma once
// What the output item editor and the display set editor share: a record's name, layer lists,
// component-text boxes and hole options, read from the record and written back to it.
#include <string>
#include <vector>

#include "dialogs/LayerLists.h"

class CLayerArray;
class COutputArray;
class COutputRec;

class OutputRecordEdit {
 public:
  std::string m_strTitle;
  std::string m_strName;
  int m_bMirrored = 0;
  int m_bReference = 0;
  int m_bType = 0;
  int m_bShape = 0;
  int m_nNpthMode = 0;
  int m_nHoleSize = 0;
  int m_nMinHole = 0;
  std::vector<std::string> m_holeSizes;
  std::vector<std::string> m_minHoles;
  LayerLists m_lists;  // available and chosen layers

  // The moves between the lists ("-->", "<--", "==>>", "<<==", "Move Up", "Move Down").
  void OnAdd();
  void OnRemove();
  void OnAddAll();
  void OnRemoveAll();
  void OnMoveUp();
  void OnMoveDown();

 protected:
  virtual ~OutputRecordEdit() = default;
  // What a move refreshes; betweenLists is false for reordering.
  virtual void AfterMove(bool betweenLists) = 0;
  OutputRecordEdit(COutputArray& list, const CLayerArray& layers, int displayUnit)
      : m_pList(&list), m_pLayers(&layers), m_nUnit(displayUnit) {}
  // The current record of the current job; null when the stored indexes find none.
  COutputRec* Record();
  // Title, lists and values from the current record; false when there is none.
  bool Load();
  // Layers, name, mirroring, hole options, texts and NPTH mode into the record.
  void Store(COutputRec& rec) const;

  COutputArray* m_pList;
  const CLayerArray* m_pLayers;
  int m_nUnit;
};
