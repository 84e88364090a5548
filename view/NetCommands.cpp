// The netlist, routing and design-rule commands of the board view.
#include "view/NetCommands.h"

#include <functional>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "dialogs/Config.h"
#include "document/KyraxDoc.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/NetlistText.h"
#include "io/reports/ExportNetlist.h"
#include "model/ComponentArray.h"
#include "model/DocServices.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "view/CommandRouter.h"

namespace {

// The document's import slot holds the reader for exactly as long as it runs.
class ImportSlot {
 public:
  ImportSlot(CKyraxDoc& doc, CImportNetlist& importer) : doc_(doc) { doc_.m_pImportNetlist = &importer; }
  ~ImportSlot() { doc_.m_pImportNetlist = nullptr; }
  ImportSlot(const ImportSlot&) = delete;
  ImportSlot& operator=(const ImportSlot&) = delete;

 private:
  CKyraxDoc& doc_;
};

// The component array's view of the document for the net-name report.
class NetNameServices : public NetNameExportServices {
 public:
  NetNameServices(CKyraxDoc& doc, const CShapeLibArray* libraries) : doc_(doc), libraries_(libraries) {}
  PathName GetPathName() const override { return doc_.OutputNamePath(); }
  std::string GetNetlistPath() const override { return doc_.m_strNetlistPath; }
  bool AddSchNetNames(const std::string& netlistPath, std::vector<std::string>& lines) override {
    if (doc_.m_pImportNetlist) return false;  // a load is running
    CImportNetlist importer(libraries_);
    ImportSlot slot(doc_, importer);
    return importer.AddSchNetNames(&doc_, netlistPath, &lines);
  }

 private:
  CKyraxDoc& doc_;
  const CShapeLibArray* libraries_;
};

class WaitCursor {
 public:
  explicit WaitCursor(NetCommandHost& host) : host_(host) { host_.SetWaitCursor(true); }
  ~WaitCursor() { host_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  NetCommandHost& host_;
};

}  // namespace

bool NetCommandHost::RunNetlistImport(CImportNetlist& importer, CKyraxDoc& doc, const std::string& path) {
  return importer.Load(&doc, path);
}

NetCommands::NetCommands(CKyraxView& view, NetCommandHost& host)
    : view_(view), doc_(view.GetDocument()), host_(host) {}

CNetArray& NetCommands::Nets() { return *doc_.m_pNets; }

bool NetCommands::HasNets() const { return doc_.GetNetCount() > 1; }

bool NetCommands::CanRouteOnWorkLayer() const {
  const int layer = doc_.GetCurLayer();
  return layer >= 1 && layer <= 16;
}

std::string NetCommands::ProposedNetlistPath(const CKyraxDoc& doc) {
  if (!doc.m_strNetlistPath.empty()) return doc.m_strNetlistPath;
  const PathName design = doc.OutputNamePath();
  const std::string folder = CDir::GetFolder(design).Bytes();
  const std::string name = CDir::GetFileTitle(design).Bytes() + ".NET";
  return folder.empty() || design.empty() ? name : folder + "/" + name;
}

void NetCommands::Load() {
  if (doc_.m_pImportNetlist) return;  // a load is running
  FileDialogRequest request;
  request.defaultExt = "NET";
  request.initialPath = PathName::FromDesktop(ProposedNetlistPath(doc_));
  // An open dialog cannot start on a file that is not there: it starts in its folder instead.
  const PathName proposed = request.initialPath;
  if (const PathName folder = CDir::GetFolder(proposed);
      !CDir::FileExists(proposed) && !folder.empty() && folder != proposed)
    request.initialPath = folder;
  // The format is told from the file's lines once it is chosen: the filter names every one that is read.
  request.filter = "Netlist: Calay, Mentor, MultiSim, Protel 2.0 or Tango (*.NET)|*.NET||";
  const std::optional<PathName> chosen = Shell::Get().ChooseFile(request);
  if (!chosen) return;
  const std::string& path = chosen->Bytes();

  view_.ArmNetlistPrompt();
  // Only a design with nothing in it yet is given up when its netlist fails: a failed load leaves
  // any other design as it was, open.
  const CKyraxDoc::ChangeMark mark = doc_.GetChangeMark();
  const bool modified = doc_.IsModified();
  const bool newAndEmpty = doc_.GetComponentCount() == 0 && !modified;
  // The design as it was before the load can be restored from this backup.
  view_.AutoBackup(host_.GetBackupSettings());
  bool loaded = false;
  {
    CImportNetlist importer(host_.GetShapeLibraries());
    importer.SetUserDataFolder(UserDataFolder());
    ImportSlot slot(doc_, importer);
    doc_.m_pNets->NetErrArrRemoveAll();
    loaded = host_.RunNetlistImport(importer, doc_, path);
    // New parts lie above the board: shown with everything else where the view does not reach them.
    CRect added;
    if (loaded && importer.GetNewPartsBox(added.left, added.top, added.right, added.bottom)) {
      const CRect seen = doc_.GetVisibleRect();
      if (added.left < seen.left || added.top < seen.top || added.right > seen.right || added.bottom > seen.bottom)
        doc_.ZoomAll();
    }
  }
  if (loaded) {
    view_.ShowLeftPaneAtNextRedraw();
    view_.Redraw(true);
  } else {
    // The design is back as it was before the load, unsaved changes or none, and so is its mark.
    doc_.PutChangeMarkBack(mark);
    if (newAndEmpty && doc_.GetComponentCount() == 0) {
      // A new design that the netlist could not fill is closed again.
      view_.SendCommand(ID_FILE_CLOSE);
    } else {
      view_.Redraw(true);
    }
  }
}

std::string NetCommands::ProposedExportPath(const CKyraxDoc& doc) {
  const PathName design = doc.OutputNamePath();
  const std::string linked = CDir::NativePath(PathName::FromDesktop(doc.m_strNetlistPath)).Bytes();
  const std::string folder = !design.empty() ? CDir::GetFolder(design).Bytes() : netlist_text::FolderOf(linked);
  const std::string title = !design.empty() ? CDir::GetFileTitle(design).Bytes()
                            : !linked.empty()
                                ? netlist_text::NameOf(netlist_text::StemOf(linked))
                                : std::string("NETLIST");
  const std::string name = title + "_EXPORT.NET";
  return folder.empty() ? name : folder + "/" + name;
}

bool NetCommands::IsLinkedNetlist(const CKyraxDoc& doc, const std::string& path) {
  if (doc.m_strNetlistPath.empty()) return false;
  namespace fs = std::filesystem;
  const std::string linked = CDir::NativePath(PathName::FromDesktop(doc.m_strNetlistPath)).Bytes();
  const std::string chosen = CExportNetlist::NetFilePath(path);
  // The netlist's name is looked up without regard to letter case: another spelling in the same
  // folder is the same netlist to the next load.
  if (CompareNoCase1252(netlist_text::NameOf(chosen), netlist_text::NameOf(linked)) != 0) return false;
  const auto folderOf = [](const std::string& p, std::error_code& ec) {
    const std::string folder = netlist_text::FolderOf(p);
    return fs::weakly_canonical(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  };
  std::error_code ea, eb;
  const fs::path a = folderOf(chosen, ea);
  const fs::path b = folderOf(linked, eb);
  if (ea || eb) return netlist_text::FolderOf(chosen) == netlist_text::FolderOf(linked);
  return a == b;
}

void NetCommands::Save() {
  FileDialogRequest request;
  request.save = true;
  request.defaultExt = "NET";
  // Never the linked netlist: that is the schematic's file, and replaced by this export it would
  // come back as a newer netlist to reload.
  request.initialPath = PathName::FromDesktop(ProposedExportPath(doc_));
  request.filter = "Netlist(*.NET)|*.NET||";
  request.overwritePrompt = true;
  const std::optional<PathName> chosen = Shell::Get().ChooseFile(request);
  if (!chosen) return;
  const std::string& path = chosen->Bytes();
  const bool linked = IsLinkedNetlist(doc_, path);
  if (linked && Shell::Get().MessageBox("This is the design's linked netlist, the one its schematic wrote:\n" +
                                            CExportNetlist::NetFilePath(path) +
                                            "\n\nReplace the schematic's netlist with the netlist of this board?",
                                        "Netlist Save", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  CExportNetlist exporter;
  if (!exporter.SaveNetlist(doc_, path) || !linked) return;
  // The design and its netlist now agree: the file the program wrote is no newer netlist to
  // reload, neither now nor at the next open of the saved design.
  doc_.m_timeNetlist =
      netlist_text::ModifiedTime(CDir::NativePath(PathName::FromDesktop(doc_.m_strNetlistPath)).Bytes());
  doc_.SetModified();
}

void NetCommands::AddNet() {
  CNetArray& nets = *doc_.m_pNets;
  std::string name = nets.GetNewNetName(nets.GetSize());
  for (;;) {
    if (!doc_.RunAddNetDialog(name)) return;
    if (nets.FindNet(name) < 0) break;  // exact, case-sensitive
  }
  nets.AddNet(name);
  nets.SetCurNet(nets.GetSize() - 1);
  doc_.UpdateNetCombo();
}

void NetCommands::Register(CommandTarget& t) {
  CKyraxDoc& doc = doc_;
  auto hasNets = [this](CommandState& s) { s.Enable(HasNets()); };
  auto toolCheck = [&doc](unsigned tool) { return [&doc, tool](CommandState& s) { s.SetCheck(doc.IsTool(tool)); }; };

  t.On(ID_NETLIST_LOAD, [this] { Load(); });
  // Each command that may change the design is an undo step of its own.
  auto step = [this](std::function<void()> command) { return [this, command] { doc_.RunAsUndoStep(command); }; };

  // Writing a file is nothing to undo: the time it notes is kept by undo unless a step changed it.
  t.On(ID_NETLIST_SAVE, [this] { Save(); });
  t.OnUpdate(ID_NETLIST_SAVE, hasNets);
  t.On(ID_NETLIST_ADD_NET, step([this] { AddNet(); }));
  t.On(ID_NETLIST_ALL_TO_NET0, step([this] {
    Nets().NetErrArrRemoveAll();
    Nets().AllNetsToNet0(doc_, true);
    view_.Redraw(true);
  }));
  t.On(ID_NETLIST_CONNECT_PINS, step([this] {
    Nets().NetErrArrRemoveAll();
    view_.SetMode(ID_NETLIST_CONNECT_PINS);
    doc_.m_nPinInfoMode = kPinInfoNetIndex;
    doc_.m_bRatsnestActive = true;
    Nets().UpdateRatsnests();
    doc_.SetCurLayer(1);
    view_.Redraw(true);
  }));
  t.OnUpdate(ID_NETLIST_CONNECT_PINS, toolCheck(ID_NETLIST_CONNECT_PINS));
  t.On(ID_NETLIST_DELETE_UNUSED, step([this] { doc_.DeleteUnusedNets(); }));
  t.On(ID_NETLIST_REBUILD_FROM_TRACKS, step([this] {
    Nets().NetErrArrRemoveAll();
    WaitCursor wait(host_);
    Nets().RebuildFromTracks(doc_);
    view_.Redraw(true);
  }));
  t.On(ID_NETLIST_UPDATE_FROM_PINS, step([this] {
    Nets().NetErrArrRemoveAll();
    WaitCursor wait(host_);
    Nets().UpdateFromNetPins(doc_);
    view_.Redraw(true);
  }));
  t.On(kDefineNetGroups, step([this] { host_.RunEditNetGroups(doc_); }));
  t.OnUpdate(kDefineNetGroups, hasNets);
  t.On(kPinSwap, [this] {
    view_.SetMode(kPinSwap);
    view_.SetLongCrosshair(false);
    view_.Redraw(true);
  });
  t.OnUpdate(kPinSwap, toolCheck(kPinSwap));
  t.On(ID_FILE_EXPORT_NETNAMES, [this] {
    NetNameServices services(doc_, host_.GetShapeLibraries());
    doc_.m_pComponents->ExportNetnames(services);
  });
  t.OnUpdate(ID_FILE_EXPORT_NETNAMES,
             [this](CommandState& s) { s.Enable(doc_.GetComponentCount() > 0 && HasNets()); });

  t.On(ID_TOOLS_DRC_ACTIVE, step([this] {
    doc_.SetDrcActive(!doc_.IsDrcActive());
    view_.Redraw(false);
  }));
  t.OnUpdate(ID_TOOLS_DRC_ACTIVE, [this](CommandState& s) {
    s.Enable(HasNets());
    s.SetCheck(HasNets() && doc_.IsDrcActive());
  });
  t.On(ID_TOOLS_DRC_TEST_ALL, [this] {
    WaitCursor wait(host_);
    doc_.DrcTestAll();
  });
  t.OnUpdate(ID_TOOLS_DRC_TEST_ALL, hasNets);
  t.On(ID_TOOLS_RATSNEST_ACTIVE, step([this] {
    if (doc_.m_bRatsnestActive) {
      doc_.m_bRatsnestActive = false;
      view_.Redraw(true);
    } else if (HasNets()) {
      doc_.m_bRatsnestActive = true;
      Nets().UpdateRatsnests();
      view_.Redraw(true);
    }
  }));
  t.OnUpdate(ID_TOOLS_RATSNEST_ACTIVE, [this](CommandState& s) {
    // A design of net 0 alone cannot keep the switch on, whatever its file said.
    if (!HasNets()) doc_.m_bRatsnestActive = false;
    s.Enable(HasNets());
    s.SetCheck(doc_.m_bRatsnestActive);
  });

  auto routeLayer = [this](CommandState& s) { s.Enable(CanRouteOnWorkLayer()); };
  // Each routing command is an undo step of its own: undone, it takes away its copper and
  // nothing of the edit before it. One that laid or took away nothing leaves the design unmarked.
  t.On(ID_TOOLS_ROUTE_ALL_DEFAULT, [this] {
    const bool routed = doc_.RunRouting([this] { Nets().RouteAllDefaultLayer(doc_); });
    view_.Redraw(true);
    if (routed) doc_.SetModified();
  });
  t.OnUpdate(ID_TOOLS_ROUTE_ALL_DEFAULT, routeLayer);
  t.On(ID_TOOLS_ROUTE_ALL_TOP_BOT, [this] {
    const bool routed = doc_.RunRouting([this] { Nets().RouteAllTopBot(doc_); });
    view_.Redraw(true);
    if (routed) doc_.SetModified();
  });
  t.On(ID_TOOLS_ROUTE_MANUAL, [this] { view_.SendCommand(kAutorouter1); });
  t.OnUpdate(ID_TOOLS_ROUTE_MANUAL, [this, routeLayer](CommandState& s) {
    routeLayer(s);
    s.SetCheck(doc_.IsTool(ID_TOOLS_ROUTE_MANUAL));
  });
  t.On(kAutorouter1, [this] { view_.SetMode(ID_TOOLS_ROUTE_MANUAL); });
  t.OnUpdate(kAutorouter1, routeLayer);
  t.On(ID_TOOLS_UNROUTE_ALL, [this] {
    const bool routed = doc_.RunRouting([this] { Nets().UnRouteAll(doc_); });
    view_.Redraw(true);
    if (routed) doc_.SetModified();
  });
  t.On(ID_TOOLS_UNROUTE_NET, [this] {
    const bool routed = doc_.RunRouting([this] { Nets().UnRouteCurNet(doc_); });
    view_.Redraw(true);
    if (routed) doc_.SetModified();
  });
}
