#pragma once
// "Display componentstext" and "Padinfo": what they show of the design and what OK writes back.
class CKyraxDoc;

// The component texts of the current display set's current record.
struct CDisplayCompTextDlg {
  int m_bReference = 0;
  int m_bShape = 0;
  int m_bType = 0;
  void Load(CKyraxDoc& doc);
  // Written back Reference, Shape, Type; false (nothing written) without a current record.
  bool Store(CKyraxDoc& doc) const;
};

// The pin information mode (0 nothing .. 6 net indexes) and the mark of unconnected pins.
struct CPadInfoDlg {
  int m_nMode = -1;
  int m_bMarkers = 0;
  void Load(const CKyraxDoc& doc);
  void Store(CKyraxDoc& doc) const;
};
