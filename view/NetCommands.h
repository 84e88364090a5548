#pragma once
// The board view's netlist, routing and design-rule commands: netlist load and save, new nets,
// the rebuilds of the connectivity, the connection tools (Connect Pins, Pinswapping, Route Manual
// Tracks), the autorouter's runs and the design-rule switches. Commands that change nets first
// empty the design-rule error list, so that no error points at a changed net.
#include <string>

#include "view/KyraxView.h"

class CImportNetlist;
class CNetArray;
class CKyraxDoc;
class CShapeLibArray;
class CommandTarget;

// What these commands need of the window around the view.
class NetCommandHost {
 public:
  virtual ~NetCommandHost() = default;
  // The program's shape libraries, where a netlist finds the shapes the design lacks; may be null.
  virtual const CShapeLibArray* GetShapeLibraries() const { return nullptr; }
  // The backup settings of the Files page (Netlist Load writes a backup first).
  virtual BackupSettings GetBackupSettings() const { return {}; }
  virtual void SetWaitCursor(bool /*on*/) {}
  // The "Edit Netgroups" dialog; it changes the net groups itself.
  virtual void RunEditNetGroups(CKyraxDoc& /*doc*/) {}
  // The netlist import itself; the default runs the importer on the file.
  virtual bool RunNetlistImport(CImportNetlist& importer, CKyraxDoc& doc, const std::string& path);
};

class NetCommands {
 public:
  static constexpr unsigned kDefineNetGroups = 32886;
  static constexpr unsigned kPinSwap = 33029;
  static constexpr unsigned kAutorouter1 = 33068;
  static constexpr int kPinInfoNetIndex = 6;

  NetCommands(CKyraxView& view, NetCommandHost& host);
  void Register(CommandTarget& target);

  // The file a netlist Load proposes: the linked netlist, else "<folder>/<title>.NET" of the
  // design.
  static std::string ProposedNetlistPath(const CKyraxDoc& doc);
  // The file a netlist Save proposes: "<folder>/<title>_EXPORT.NET" beside the design, never the
  // linked netlist.
  static std::string ProposedExportPath(const CKyraxDoc& doc);
  // Whether a netlist Save to path would replace the design's linked netlist.
  static bool IsLinkedNetlist(const CKyraxDoc& doc, const std::string& path);

  void Load();
  void Save();
  void AddNet();

 private:
  // Looked up each time: opening a design again replaces the net list.
  CNetArray& Nets();
  bool HasNets() const;
  // The autorouter works on copper layers 1 to 16 only.
  bool CanRouteOnWorkLayer() const;

  CKyraxView& view_;
  CKyraxDoc& doc_;
  NetCommandHost& host_;
};
