// The design document: construction, defaults, lifecycle (new, open, close), paths, title and
// the services the collections ask of their document.
#include "document/KyraxDoc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/Dir.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "document/CommandUnderWay.h"
#include "document/Undo.h"
#include "io/OutputArray.h"
#include "io/PrinterQuery.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxFont.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

const DocEnvironment kEmptyEnvironment;
const DocEnvironment* g_environment = nullptr;

constexpr COLORREF kCompTextPenColor = 0x808080;
constexpr COLORREF kCursorPenColor = 0x00FFFF;
constexpr COLORREF kGreyColor = 0x969696;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Index just past the last folder separator (0 when there is none).
size_t FileNameStart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  if (CDir::DirectoryExists(PathName::FromDesktop(path))) return false;
  InputFile in(CDir::NativePath(PathName::FromDesktop(path)).Fs());
  if (!in) return false;
  bytes.clear();
  // One read of the whole file. A file that grew meanwhile is read on to its end; one whose size
  // cannot be told (a pipe) is read as a stream.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  in.clear();
  if (size > 0) {
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return false;
    if (!in) return true;  // the end came early: a file that shrank is read as it is now
  } else if (size == 0) {
    in.seekg(0);
  }
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The program's environment

const DocEnvironment& DocEnvironment::Get() { return g_environment ? *g_environment : kEmptyEnvironment; }

void DocEnvironment::Install(const DocEnvironment* env) { g_environment = env; }

// ---------------------------------------------------------------------------------------------
// LOGFONT

std::string LogFont::GetFaceName() const {
  const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
  return std::string(lfFaceName.begin(), end);
}

void LogFont::SetFaceName(const std::string& face) {
  lfFaceName.fill('\0');
  std::copy_n(face.begin(), std::min(face.size(), kFaceSize - 1), lfFaceName.begin());
}

void LogFont::Write(Archive& ar) const {
  ar.WriteInt32(lfHeight);
  ar.WriteInt32(lfWidth);
  ar.WriteInt32(lfEscapement);
  ar.WriteInt32(lfOrientation);
  ar.WriteInt32(lfWeight);
  for (uint8_t b : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
                    lfPitchAndFamily}) {
    ar.WriteByte(b);
  }
  ar.WriteBytes(lfFaceName.data(), kFaceSize);
}

void LogFont::Read(Archive& ar) {
  LogFont f;
  f.lfHeight = ar.ReadInt32();
  f.lfWidth = ar.ReadInt32();
  f.lfEscapement = ar.ReadInt32();
  f.lfOrientation = ar.ReadInt32();
  f.lfWeight = ar.ReadInt32();
  for (uint8_t* b : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                     &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily}) {
    *b = ar.ReadByte();
  }
  ar.ReadBytes(f.lfFaceName.data(), kFaceSize);
  *this = f;
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

CKyraxDoc::CKyraxDoc() : CKyraxDoc(DocEnvironment::Get()) {}

CKyraxDoc::CKyraxDoc(const DocEnvironment& env)
    : m_env(env), m_pCommand(std::make_unique<CommandUnderWay>(*this)) {
  Construct();
}

void CKyraxDoc::Construct() {
  m_pLayers = std::make_unique<CLayerArray>();
  m_pOutputJobs = std::make_unique<COutputArray>(COutputArray::ListKind::kOutputJobs);
  m_pDisplaySets = std::make_unique<COutputArray>(COutputArray::ListKind::kDisplaySets);
  m_pLines = std::make_unique<CDrawRecArray>();
  m_pNets = std::make_unique<CNetArray>();
  m_pComponents = std::make_unique<CComponentArray>();
  m_pCacheLib = std::make_unique<CShapeLib>(CShapeLib::kCacheName);
  m_pCacheLib->SetDesignLibrary(true);
  m_pGrids = std::make_unique<CGridArr>();
  m_pFont = std::make_unique<CKyraxFont>();
  m_pTextTemplate = std::make_unique<CKyraxText>();
  m_pTexts = std::make_unique<CTextArray>();
  m_pCompTemplate = std::make_unique<CComponent>();

  // The layer tools start empty; the first drawing builds them.
  DeletePens();
  for (auto& row : m_apCompTextPen) {
    for (DcPen& pen : row) pen = DcPen{PS_SOLID, 1, kCompTextPenColor};
  }
  m_pCursorPen = DcPen{PS_SOLID, 1, kCursorPenColor};
  m_pGreyPen = DcPen{PS_SOLID, 1, kGreyColor};
  m_pGreyBrush = DcBrush::SolidBrush(kGreyColor);

  m_lfPinFont = LogFont();
  m_lfPinFont.lfHeight = 15;
  m_lfPinFont.lfWeight = 400;
  m_lfPinFont.SetFaceName("Arial");
  CreatePinFont();

  if (m_env.engines) m_pRouter = m_env.engines->MakeRouter(*this);
  ResetDefaults();
}

// Members go in the reverse order of their declaration; the collections hold no pointer into
// each other, only back to the document, which outlives them all.
CKyraxDoc::~CKyraxDoc() {
  m_pSwap.reset();
  m_pPlaneBuild.reset();
  m_pCommand->Clear();
  m_pRouter.reset();
}

void CKyraxDoc::CreatePinFont() {
  DcFont font;
  font.height = std::abs(m_lfPinFont.lfHeight);
  font.weight = m_lfPinFont.lfWeight;
  font.italic = m_lfPinFont.lfItalic != 0;
  const std::string face = m_lfPinFont.GetFaceName();
  if (!face.empty()) font.face = face;
  m_pPinFont = font;
}

// ---------------------------------------------------------------------------------------------
// Defaults

int CKyraxDoc::ResetDefaults() {
  m_nDesignKind = 1;
  m_pPlaneBuild.reset();
  m_nCurPlane = kNoPlane;
  m_bSubnetMark = 1;
  m_nViewFlags = 0;
  m_nDrawMode = 13;
  m_nGridOriginX = 0;
  m_nGridOriginY = 0;
  m_bRotateMode = true;
  m_bRefillBusy = false;
  m_bShapeEdit = false;
  m_bLibraryEdited = false;
  m_pCommand->Arm(false);
  m_bActivity = false;

  m_nFileVersion = kDesignVersionCurrent;

  m_nBackupMinutes = 0;
  m_bShowBottomPane = m_env.frame ? m_env.frame->GetBottomPaneChoice() : false;
  m_bCompOffBoard = false;
  m_bPathFinder1 = false;
  m_bPathFinder2 = false;
  m_nPinInfoMode = 1;
  m_bPensDirty = true;
  m_bRulerLocked = false;
  m_nEditTime = 0;
  m_nUnits = 1;
  m_nSpare = 0;

  m_pDisplaySets->SetDefaultDisplaySets();
  // The default printer as far as it is known without asking: a new or opened design asks no print server.
  m_pOutputJobs->SetDefaultOutputJobs(m_env.printers ? m_env.printers->KnownDefaultPrinterName().value_or("") : "");

  // A missing font is reported by the loader; the design opens all the same.
  m_pFont->LoadFont(m_env.fontPath.empty() ? DefaultFontPath() : m_env.fontPath);

  m_bPrinting = false;
  m_bTemplateLoad = false;
  std::fill(std::begin(m_aLayerUseA), std::end(m_aLayerUseA), 0);
  std::fill(std::begin(m_aLayerUseB), std::end(m_aLayerUseB), 0);
  m_timeNetlist = 0;
  m_bJustOpened = false;
  m_bPenstyle45 = false;
  m_bTracksOfComps = true;

  m_pLines->SetDocument(this);
  m_pNets->SetDocument(this);
  m_pComponents->SetDocument(this);

  m_bRatsnestActive = false;
  m_bShowLeftPane = m_env.frame ? m_env.frame->GetLeftPaneChoice() : false;
  ShowLeftPane(m_bShowLeftPane);

  m_nPickedComp = -1;
  m_bDrcActive = false;
  m_ptRulerOrigin = CPoint();
  m_bOnlyAtWorkLayer = false;
  m_nSelFilter = kSelFilterDefault;
  m_nSelectableLayers = 0;
  m_ptMouseRaw = CPoint();
  m_bRubberBandOn = false;
  m_ptBandStart = CPoint();
  m_rcBand = CRect();
  m_rcZoom = CRect();
  m_bZoomWindow = false;
  m_nPenZoom = 1;
  m_dZoomStep = 0.2;
  m_nLastRotateAngle = 0;
  m_nPadRotation = 0;

  m_pCompTemplate->SetReference("");
  m_pCompTemplate->SetType("");
  m_pCompTemplate->SetGroup(0);
  m_pCompTemplate->SetCluster(0);

  m_pLayers->SetDefaults();

  SetTool(ID_VIEW_IDLE);
  m_nEditState = 1;
  m_nPadOrderNext = 1;
  m_cLastKey = 0;
  m_cPrevKey = 0;
  m_ptCursor = CPoint();
  m_ptPrevCursor = CPoint();
  m_nZoom = 600;

  m_aBoardOutline.clear();
  m_ptScroll = CPoint();
  m_sizeBoard = CSize(1000, 800);

  ResetNetGroups();
  SetDefaultColors();

  m_strNetlistPath.clear();
  m_hCursorZoom = kCursorZoom;
  m_hCursorBoardSize = kCursorBoardSize;
  m_hCursorSelect = kCursorSelect;
  return 1;
}

void CKyraxDoc::SetDefaultColors() {
  auto& normal = m_aColors[2];
  auto& bright = m_aColors[3];
  for (int layer = 0; layer < kLayerCount; ++layer) {
    normal[layer] = 0xA5A5A5;
    bright[layer] = 0xC0C0C0;
  }
  normal[0] = bright[0] = 0x003700;
  normal[1] = 0x00C400;
  bright[1] = 0x00FF00;
  normal[2] = 0x0000C4;
  bright[2] = 0x0000FF;
  normal[21] = 0x00A5A5;
  bright[21] = 0x00FFFF;
  normal[22] = 0xA5A500;
  bright[22] = 0xFFFF00;
  normal[26] = 0x808080;
  std::copy(std::begin(normal), std::end(normal), std::begin(m_aColors[4]));
}

void CKyraxDoc::ResetNetGroups() {
  m_aGroupMinSpace.fill(0);
  m_aGroupNames.clear();
  static const std::vector<std::string> defaults = [] {
    std::vector<std::string> names;
    for (int g = 0; g < kGroupCount; ++g) names.push_back("Group" + std::to_string(g + 1));
    return names;
  }();
  m_aGroupNames.assign(defaults.begin(), defaults.end());
  for (int n = 0; n < m_pNets->GetSize(); ++n) {
    if (CNet* net = m_pNets->GetNet(n)) net->SetGroup(0);
  }
}

// ---------------------------------------------------------------------------------------------
// New, open, close

bool CKyraxDoc::OnNewDocument() {
  ResetDefaults();
  if (m_env.frame) m_env.frame->HideDesignPanes();

  if (ShapeEditSession* session = m_env.frame ? m_env.frame->GetShapeEditRequest() : nullptr) {
    m_pShapeEditSession = session;
    return session->SetUp(*this);
  }
  if (!m_env.newDesignDialog || !m_env.newDesignDialog->Run(*this)) return false;
  if (m_nViewFlags & kViewHolesVisible) {
    if (COutputRec* rec = m_pDisplaySets->GetCurRecord()) rec->m_nWorkLayer = 26;
    m_pLayers->SetWorkLayer(26);
  }
  return true;
}

bool CKyraxDoc::RunImport(std::unique_ptr<DesignImport>& slot, bool ply, const std::string& path) {
  if (!m_env.importers) return false;
  slot = ply ? m_env.importers->MakePlyImport(*this) : m_env.importers->MakeLmcImport(*this);
  bool ok = slot && slot->Import(path);
  slot.reset();
  if (ok) {
    // The imported design goes through the design reader's checks and repairs (default padstacks, board
    // size, ...) before it is shown, so that what is saved from it opens again unchanged.
    ok = LoadDesignBytes(StoreDesign(), path);
  }
  if (ok) {
    // No design file holds it yet: closing asks, and the first save proposes a name beside the source.
    m_importSource = PathName::FromDesktop(path);
    SetModifiedFlag();
  }
  // An imported design is shown whole.
  if (ok) ZoomBoard();
  return ok;
}

bool CKyraxDoc::OnOpenDocument(const PathName& file, bool shiftHeld) {
  const std::string& path = file.Bytes();
  m_backupOf = {};
  if (!ResetDefaults()) return false;

  // The linked netlist: the design path with ".NET" for its extension.
  const std::string ext = CDir::GetExtension(file);
  m_strNetlistPath = path.substr(0, path.size() - ext.size()) + ".NET";

  const std::string upperExt = MakeUpper1252(ext);
  if (upperExt == ".PLY") return RunImport(m_pImportPly, true, path);
  if (upperExt == ".LMC" || upperExt == ".LAY") return RunImport(m_pImportLmc, false, path);
  if (upperExt != ".PCB") return false;

  const std::string upper = MakeUpper1252(path);
  if (upper.find("_SCH.") != std::string::npos) m_nDesignKind = 3;
  if (upper.find("_PANEL.") != std::string::npos) m_nDesignKind = 2;

  // A refused version has shown its message and leaves m_bLoadOk 0.
  if (!ReadDesignFile(path, shiftHeld) || !m_bLoadOk) return false;
  m_pNets->MarkSubNetsAsRead();
  SetPathName(file, false);
  m_bJustOpened = true;
  // A save of this design killed before its rename left its temporary beside the file.
  RemoveLeftOverTemporariesOf(CDir::NativePath(file).Bytes());
  if (std::string owner = BackupOwner(path); !owner.empty() && owner != CDir::NativePath(file).Bytes())
    m_backupOf = PathName::FromDesktop(std::move(owner));
  // Opened from its backup, the design stays that design: the recent files (and the design reopened at start-up)
  // name its own file, which offers the newest backup again.
  if (m_env.frame) m_env.frame->AddToRecentFiles(GetDesignFile());
  // A backup holds work no design file has, and the next backups rename it and at last delete it: it comes up
  // changed, so that closing it asks.
  if (IsBackupName(path)) SetModifiedFlag();
  return true;
}

bool CKyraxDoc::LoadTemplateFile(const std::string& path) {
  m_bTemplateLoad = true;
  const bool ok = ReadDesignFile(path, false) && m_bLoadOk;
  m_bTemplateLoad = false;
  if (ok) m_strNetGroupInfo = path;
  return ok;
}

void CKyraxDoc::SayCannotOpen(const std::string& path) {
  Shell::Get().MessageBox(StrFormat("Cannot open the file %s.", path.c_str()), LoadResString(kIdsAppTitle),
                          MB_OK | MB_ICONWARNING);
}

bool CKyraxDoc::ReadDesignFile(const std::string& path, bool shiftHeld) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    SayCannotOpen(path);
    return false;
  }
  // A damaged or refused file leaves its message and m_bLoadOk 0.
  return LoadDesignBytes(std::move(bytes), path, shiftHeld);
}

void CKyraxDoc::OnCloseDocument() {
  if (m_bShapeEdit && m_pShapeEditSession) m_pShapeEditSession->WriteBack(*this);
  m_pShapeEditSession = nullptr;
  if (m_env.frame) m_env.frame->RebuildContextToolbar(nullptr);
  m_views.clear();
}

bool CKyraxDoc::RefuseFileOfOtherWindow(const PathName& path) const {
  if (!m_env.frame || !m_env.frame->FindOtherDesignOfFile(path.Bytes(), this)) return false;
  Shell::Get().MessageBox(CDir::GetFileTitle(path).Bytes() + CDir::GetExtension(path) +
                              " is open in another window.\n\nSave under another name, or close " +
                              "that window first.",
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  return true;
}

bool CKyraxDoc::SaveModified() {
  // A library shape asks nothing: it goes back now when it was changed.
  if (m_bShapeEdit) return !m_env.frame || m_env.frame->PutEditedShapeBack(*this);
  if (!IsModified()) return true;
  const PathName proposed = ProposedSavePath();
  // A design opened from its backup is asked about by its own name.
  std::string name = !m_backupOf.empty() ? CDir::GetFileTitle(m_backupOf).Bytes()
                     : proposed.empty()  ? m_strTitle
                                         : CDir::GetFileTitle(proposed).Bytes();
  if (name.empty()) name = "Untitled";
  // Two open designs of one name: the question says which, as their tabs do.
  if (m_env.frame) {
    if (std::string shared = m_env.frame->SharedTitleName(*this); !shared.empty()) name = std::move(shared);
  }
  switch (Shell::Get().MessageBox(StrFormat("Save changes to %s?", name.c_str()), LoadResString(kIdsAppTitle),
                                  MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL:
      return false;
    case IDYES: {
      PathName path = m_path;
      // A folder that takes no file: another name at once, or the window stays open.
      if (!path.empty() && FolderIsReadOnly(CDir::NativePath(path).Bytes())) {
        if (!AskSaveElsewhere(path)) return false;
        path = {};
      } else if (!path.empty()) {
        const int where = AskWhereToSave(path);
        if (where == IDCANCEL) return false;
        if (where == IDYES) path = {};
        // Its own design file, chosen over the backup it was opened from: one file, one window.
        if (!path.empty() && path != m_path && RefuseFileOfOtherWindow(path)) return false;
      }
      if (path.empty()) {
        FileDialogRequest request;
        request.save = true;
        request.defaultExt = "PCB";
        request.initialPath = m_backupOf.empty() ? proposed : m_backupOf;
        request.filter = "Design Files (*.PCB)|*.PCB|All Files (*.*)|*.*||";
        std::optional<PathName> chosen = Shell::Get().ChooseFile(request);
        // Refused, nothing is written and the window stays with its changes.
        if (!chosen || RefuseLettersOutsideDesignText(*chosen) || RefuseFileOfOtherWindow(*chosen)) return false;
        path = *chosen;
      }
      if (!OnSaveDocument(path)) return false;
      TakeSavedName(path);
      return true;
    }
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------------------------
// Title, path, modified flag

void CKyraxDoc::SetTitle(const std::string&) {
  // A design opened from its backup is named as its own design, which it stays.
  const std::string named = (m_backupOf.empty() ? ProposedSavePath() : m_backupOf).Bytes();
  std::string title = "Design] - [" + CDir::GetFileTitle(PathName::FromDesktop(named)).Bytes() + " ->" + LoadResString(m_nTool);
  if (const size_t nl = title.find('\n'); nl != std::string::npos) title.erase(nl);
  if (m_nTool == ID_SETTINGS_SET_GRID_OFFSET) {
    title += "(" + FormatLength(m_nUnits, m_nGridOriginX) + "," + FormatLength(m_nUnits, m_nGridOriginY) + ")";
  }
  m_strTitle = title;  // the change mark is added by GetTitle
}

void CKyraxDoc::TakeSavedName(const PathName& file) {
  if (m_env.frame && !IsModified() && !GetDesignFile().empty() && file != GetDesignFile())
    m_env.frame->SavedUnderNewName(*this);
  SetPathName(file, true);
}

void CKyraxDoc::SetPathName(const PathName& file, bool addToMru) {
  const std::string& path = file.Bytes();
  // Saved under a name of its own, a design opened from a backup is a design of its own.
  if (path != m_path.Bytes()) m_backupOf = {};
  m_path = file;
  if (addToMru && m_env.frame && !path.empty()) m_env.frame->AddToRecentFiles(file);
}

void CKyraxDoc::SetModifiedFlag() {
  ++m_nMarks;
  m_bModified = true;
}

void CKyraxDoc::PutChangeMarkBack(ChangeMark mark) {
  if (mark.m_bModified)
    SetModifiedFlag();
  else
    m_bModified = false;
}

void CKyraxDoc::MarkSaved() {
  m_bModified = false;
  ++m_nSaveCount;
  // A command under way (an edit a tool holds) ends against the design as written, not as it found it.
  m_pCommand->NoteSaved();
}

void CKyraxDoc::SetModified() {
  SetModifiedFlag();
  m_bBackupPending = true;
}

PathName CKyraxDoc::FolderOfPath(const PathName& path) { return CDir::NativePath(path).Folder(); }

// An imported design not yet saved goes by the name it is offered (backups, outputs, logs).
PathName CKyraxDoc::GetDesignFolder() const { return FolderOfPath(OutputNamePath()); }

PathName CKyraxDoc::GetDesignFileName() const { return CDir::GetFileTitle(OutputNamePath()); }

namespace {

// The design file that goes with an imported file: its name without its extension, with ".PCB". Only
// the extension goes, so "amp v2.1.PLY" stays "amp v2.1" as its tab shows it, and a dotted folder stays whole.
std::string DesignPathFor(std::string path) {
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= FileNameStart(path)) path.erase(dot);
  return path + ".PCB";
}

}  // namespace

void CKyraxDoc::SetPathAfterImport(const std::string& name) {
  if (m_bShapeEdit) return;
  std::string path = name.empty() ? m_path.Bytes() : name;
  if (path.empty()) return;
  path = DesignPathFor(path);
  SetPathName(PathName::FromDesktop(path), true);
  m_strTitle = path.substr(FileNameStart(path));
}

PathName CKyraxDoc::ProposedSavePath() const {
  if (!m_path.empty() || m_importSource.empty()) return m_path;
  return PathName::FromDesktop(DesignPathFor(m_importSource.Bytes()));
}

// ---------------------------------------------------------------------------------------------
// Views and panes

void CKyraxDoc::AddView(DocView* view) {
  if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CKyraxDoc::RemoveView(DocView* view) { std::erase(m_views, view); }

void CKyraxDoc::UpdateAllViews(unsigned hint) {
  // A view may leave the list while it is told.
  const std::vector<DocView*> views = m_views;
  for (DocView* v : views) v->OnDocumentUpdate(hint);
}

// The panes of this document's own window, not of whichever window is active. A document that has no window yet
// (a new design filled from its netlist, a design being read) keeps the wish: its window opens with the panes so.
bool CKyraxDoc::ShowLeftPane(bool show) {
  m_bShowLeftPane = show;
  return m_env.frame && m_env.frame->ShowLeftPaneOf(*this, show);
}

bool CKyraxDoc::ShowBottomPane(bool show) {
  m_bShowBottomPane = show;
  return m_env.frame && m_env.frame->ShowBottomPaneOf(*this, show);
}

// ---------------------------------------------------------------------------------------------
// Board

void CKyraxDoc::SetBoardSize(int width, int height) { m_sizeBoard = CSize(width, height); }

void CKyraxDoc::SetBoardRect(int left, int top, int right, int bottom) {
  m_aBoardOutline.clear();
  const CPoint corners[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  for (int i = 0; i < 5; ++i) {
    CLineRec rec;
    rec.SetPen(i == 0 ? 0 : 1);
    rec.x = corners[i].x;
    rec.y = corners[i].y;
    m_aBoardOutline.push_back(rec);
  }
  SetBoardSize(right, bottom);
}

int CKyraxDoc::GetCurLayer() const {
  const COutputRec* rec = m_pDisplaySets->GetCurRecord();
  return rec ? rec->m_nWorkLayer : 0;
}

int CKyraxDoc::GetNetGroupMinSpace(int group) const {
  return group >= 0 && group < kGroupCount ? m_aGroupMinSpace[static_cast<size_t>(group)] : 0;
}

// ---------------------------------------------------------------------------------------------
// Services of the collections

const CPadStackArray& CKyraxDoc::GetPadStacks() const { return m_pCacheLib->GetPadStacks(); }

int CKyraxDoc::GetRouterPathCount() const { return m_pRouter ? m_pRouter->GetPathPointCount() : 0; }

COLORREF CKyraxDoc::GetLayerColor(int set, int layer) const {
  if (set < 0 || set >= kColorTables || layer < 0 || layer >= kLayerCount) return 0xFFFFFF;
  return m_aColors[set][layer];
}

void CKyraxDoc::ShowCurNetInCombo(int net) {
  if (!ToolbarFrame()) return;
  m_env.frame->SelectNetInCombo(net);
  // The pen box shows the current net's width.
  UpdatePenCombo();
}

int CKyraxDoc::GetCurCompTextType() const { return m_pDisplaySets->GetCurCompTextType(); }

int CKyraxDoc::GetComponentCount() const { return m_pComponents->GetSize(); }

std::string CKyraxDoc::GetComponentReference(int component) const { return m_pComponents->GetReference(component); }

std::vector<int> CKyraxDoc::GetComponentPadNets(int component) const {
  std::vector<int> nets;
  const int pads = m_pComponents->GetPadCount(component);
  for (int p = 0; p < pads; ++p) nets.push_back(m_pComponents->GetPadNet(component, p));
  return nets;
}

int CKyraxDoc::GetNetCount() const { return m_pNets->GetSize(); }

int CKyraxDoc::FindNet(std::string_view name) const { return m_pNets->FindNet(std::string(name)); }

CShapeLib* CKyraxDoc::GetShapeEditLibrary() {
  return m_bShapeEdit && m_pShapeEditSession ? m_pShapeEditSession->GetLibrary() : nullptr;
}

int CKyraxDoc::GetComponentShapeIndex(int component) const { return m_pComponents->GetShapeIndex(component); }

int CKyraxDoc::GetNetPointCount(int net) const {
  const CNet* n = m_pNets->GetNet(net);
  return n ? n->GetPointCount() : 0;
}

int CKyraxDoc::GetPointPadStack(int net, int point) const {
  if (point < 0 || point >= GetNetPointCount(net)) return -1;
  return m_pNets->GetNet(net)->GetPointPadStack(point);
}

void CKyraxDoc::SetPointPadStack(int net, int point, int padStack) {
  if (point < 0 || point >= GetNetPointCount(net)) return;
  m_pNets->GetNet(net)->SetPointPadStack(point, padStack);
}

void CKyraxDoc::RebuildNetPins() { m_pComponents->RebuildNetPins(); }

std::vector<CPoint> CKyraxDoc::GetCurNetPinPositions() const {
  std::vector<CPoint> points;
  if (const CNet* net = m_pNets->GetCurNet()) {
    for (const CmpPadRec& pin : net->GetPins()) points.push_back(CPoint(pin.x, pin.y));
  }
  return points;
}

// ---------------------------------------------------------------------------------------------
// Services of the net list's commands and design-rule tests

void CKyraxDoc::DeselectAll() { SelectAll(false); }

void CKyraxDoc::SetComponentPadNet(int component, int pad, int net) { m_pComponents->SetPadNet(component, pad, net); }

NetComponentPlacement CKyraxDoc::GetComponentPlacement(int component) const {
  NetComponentPlacement place;
  place.pos = m_pComponents->GetPos(component);
  place.rotation = m_pComponents->GetRotation(component);
  place.mirrored = m_pComponents->IsMirrored(component);
  place.shapeIndex = m_pComponents->GetShapeIndex(component);
  place.selected = m_pComponents->IsSelected(component);
  return place;
}

void CKyraxDoc::UpdateNetCombo() {
  if (!ToolbarFrame()) return;
  std::vector<std::string> names;
  for (int n = 0; n < m_pNets->GetSize(); ++n) names.push_back(m_pNets->GetNetName(n));
  m_env.frame->FillNetCombo(names, m_pNets->GetCurNetIndex());
}

bool CKyraxDoc::RunAddNetDialog(std::string& name) { return m_env.frame && m_env.frame->RunAddNetDialog(name); }

void CKyraxDoc::RedrawBoardViews() { UpdateAllViews(ID_VIEW_REDRAW); }

bool CKyraxDoc::HighlightToDoLine(int line) {
  const std::vector<DocView*> views = m_views;
  for (DocView* v : views) {
    if (v->HighlightToDoLine(line)) return true;
  }
  return false;
}

INetRouter* CKyraxDoc::GetRouter() { return m_pRouter ? m_pRouter->GetNetRouter() : nullptr; }

void CKyraxDoc::UpdateComponentRects() { m_pComponents->UpdateAllRects(); }
