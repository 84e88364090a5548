/*
 * Registers CNetErrorRec under its class tag with a factory, then stores or loads its fields in
 * one order that both directions share.
 */
#include "nets/NetErrorRec.h"

#include <memory>

const ArchiveClass& CNetErrorRec::GetClass() {
  // The function-local static registers the class on the first call only; every later call returns
  // that same entry.
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CNetErrorRec", 0, [] { return std::unique_ptr<ArchiveObject>(new CNetErrorRec()); }});
  return cls;
}

void CNetErrorRec::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    // The reading branch below takes these fields in this exact order, so any change here must be
    // matched there.
    ar.WriteInt32(layer);
    ar.WriteString(objectA);
    ar.WriteInt32(netA);
    ar.WriteInt32(posA.x);
    ar.WriteInt32(posA.y);
    ar.WriteString(objectB);
    ar.WriteInt32(netB);
    ar.WriteInt32(posB.x);
    ar.WriteInt32(posB.y);
    return;
  }
  // Read whole before taking anything, so a truncated record leaves this one as it was.
  CNetErrorRec r;
  r.layer = ar.ReadInt32();
  r.objectA = ar.ReadString();
  r.netA = ar.ReadInt32();
  r.posA.x = ar.ReadInt32();
  r.posA.y = ar.ReadInt32();
  r.objectB = ar.ReadString();
  r.netB = ar.ReadInt32();
  r.posB.x = ar.ReadInt32();
  r.posB.y = ar.ReadInt32();
  *this = std::move(r);
}
