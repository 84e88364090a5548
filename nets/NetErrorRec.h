#pragma once
// One design-rule violation: two objects of different nets closer than their clearance on one
// copper layer. The net list keeps a list of them for the bottom pane and the board view.
//
// Stored with the class tag "CNetErrorRec", schema 0: int32 layer, string object A, int32 net A,
// int32 x and y of A, string object B, int32 net B, int32 x and y of B. The design file does not
// hold the list; the next test rebuilds it.
#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/Types.h"

class CNetErrorRec : public ArchiveObject {
 public:
  CNetErrorRec() = default;
  CNetErrorRec(const CNetErrorRec&) = default;
  CNetErrorRec& operator=(const CNetErrorRec&) = default;
  ~CNetErrorRec() override = default;

  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  void Serialize(Archive& ar) override;

  friend bool operator==(const CNetErrorRec& a, const CNetErrorRec& b) {
    return a.layer == b.layer && a.objectA == b.objectA && a.netA == b.netA && a.posA == b.posA &&
           a.objectB == b.objectB && a.netB == b.netB && a.posB == b.posB;
  }

  int32_t layer = 1;     // the copper layer of the conflict
  std::string objectA;   // "Track", "Via", "Pad U1(3)", ...
  int32_t netA = 0;
  CPoint posA;
  std::string objectB;
  int32_t netB = 0;
  CPoint posB;
};
