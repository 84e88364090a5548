#pragma once
// One layer of a design's layer table (model/LayerArray.h): its number, display name (" 1 Signal
// Top"), three-letter nick, and whether the design uses it (enabled) and the current display set
// shows it (visible).
//
// Stored with the class tag "CLayer", schema 1: int32 number, strings name, nick and library layer
// name, eleven reserved int32 values, int32 visible, int32 enabled. CLayer::GetClass() registers
// the class with ArchiveClassRegistry::Global() on first use.
#include <array>
#include <cstdint>
#include <string>

#include "platform/Archive.h"

class CLayer : public ArchiveObject {
 public:
  static constexpr int kReservedCount = 11;

  // The defaults: number 0, "UnNamed", "DWG", "NoLibName", visible and enabled.
  CLayer() { Reset(); }
  CLayer(int number, const std::string& nick, const std::string& name, bool visible);

  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  void Serialize(Archive& ar) override;

  void Reset();

  int GetNumber() const { return m_number; }
  const std::string& GetName() const { return m_name; }
  const std::string& GetNick() const { return m_nick; }
  // Kept only to be written back.
  const std::string& GetLibraryName() const { return m_libraryName; }
  const std::array<int32_t, kReservedCount>& GetReserved() const { return m_reserved; }

  bool IsVisible() const { return m_visible; }
  bool IsEnabled() const { return m_enabled; }
  // Each answers true only when the flag changed.
  bool SetVisible(bool on);
  bool SetEnabled(bool on);

 private:
  // Names and numbers change only through the table, which keeps them consistent.
  friend class CLayerArray;

  int32_t m_number = 0;
  std::string m_name;
  std::string m_nick;
  std::string m_libraryName;
  std::array<int32_t, kReservedCount> m_reserved{};
  bool m_visible = true;
  bool m_enabled = true;
};
