/*
 * Constructs, resets, archives and flags one layer record. The archive class is registered once,
 * on the first GetClass call.
 */
#include "model/Layer.h"

#include <memory>
#include <utility>

// Delegates to the default constructor first, so the library name and reserved values keep their
// defaults.
CLayer::CLayer(int number, const std::string& nick, const std::string& name, bool visible) : CLayer() {
  m_number = number;
  m_nick = nick;
  m_name = name;
  m_visible = visible;
}

const ArchiveClass& CLayer::GetClass() {
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CLayer", 1, [] { return std::unique_ptr<ArchiveObject>(new CLayer()); }});
  return cls;
}

void CLayer::Reset() {
  m_number = 0;
  m_name = "UnNamed";
  m_nick = "DWG";
  m_libraryName = "NoLibName";
  // 0.25 mm in the seven middle values; nobody reads them, but files carry them.
  m_reserved = {0, 0, 25000, 25000, 25000, 25000, 25000, 25000, 25000, 0, 0};
  m_visible = true;
  m_enabled = true;
}

void CLayer::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(m_number);
    ar.WriteString(m_name);
    ar.WriteString(m_nick);
    ar.WriteString(m_libraryName);
    for (int32_t v : m_reserved) ar.WriteInt32(v);
    ar.WriteInt32(m_visible ? 1 : 0);
    ar.WriteInt32(m_enabled ? 1 : 0);
    return;
  }
  // Every field is read into locals in the order Serialize writes them, and the members are
  // assigned only at the end.
  const int32_t number = ar.ReadInt32();
  std::string name = ar.ReadString();
  std::string nick = ar.ReadString();
  std::string libraryName = ar.ReadString();
  std::array<int32_t, kReservedCount> reserved{};
  for (int32_t& v : reserved) v = ar.ReadInt32();
  // Any nonzero value reads as true; storing writes exactly 1 or 0.
  const bool visible = ar.ReadInt32() != 0;
  const bool enabled = ar.ReadInt32() != 0;
  m_number = number;
  m_name = std::move(name);
  m_nick = std::move(nick);
  m_libraryName = std::move(libraryName);
  m_reserved = reserved;
  m_visible = visible;
  m_enabled = enabled;
}

bool CLayer::SetVisible(bool on) {
  if (m_visible == on) return false;
  m_visible = on;
  return true;
}

bool CLayer::SetEnabled(bool on) {
  if (m_enabled == on) return false;
  m_enabled = on;
  return true;
}
