#include "model/ShapeLibArray.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "model/PadStack.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Far beyond any real library file; a larger file is not read into memory.
constexpr uintmax_t kMaxFileBytes = uintmax_t{1} << 30;

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

// The whole file, or false with the reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    reason = ec ? ec.message() : "it does not exist";
    return false;
  }
  if (fs::is_directory(st)) {
    reason = "it is a folder";
    return false;
  }
  // A device or pipe could be read for ever.
  if (!fs::is_regular_file(st)) {
    reason = "it is not a regular file";
    return false;
  }
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxFileBytes) {
    reason = "it is too large to be a library file";
    return false;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno != 0 ? std::system_category().message(errno) : "it cannot be opened for reading";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "reading it failed";
    return false;
  }
  return true;
}

}  // namespace

void CShapeLibArray::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(kFileVersion);
    ar.WriteString(m_name);
    ar.WriteInt32(m_currentLibrary);
    ar.WriteInt32(m_groupPosition);
    ar.WriteInt32(m_filterChoice);
    ar.WriteObjectArray(m_libraries);
    ar.WriteStringArray(m_filterHistory);
    m_loaded = true;
    return;
  }

  m_loaded = false;
  m_readVersion = ar.ReadInt32();
  if (m_readVersion != kFileVersion) return;
  std::string name = ar.ReadString();
  const int32_t currentLibrary = ar.ReadInt32();
  const int32_t groupPosition = ar.ReadInt32();
  const int32_t filterChoice = ar.ReadInt32();
  std::vector<std::unique_ptr<CShapeLib>> libraries;
  ar.ReadObjectArray(libraries, CShapeLib::GetClass());
  std::vector<std::string> history = ar.ReadStringArray();

  m_name = std::move(name);
  LetGoOfEveryLibrary();
  m_libraries = std::move(libraries);
  m_groupPosition = groupPosition;
  m_filterChoice = filterChoice;
  m_filterHistory = std::move(history);
  m_currentLibrary = currentLibrary;
  SetCurrentLibrary(currentLibrary);
  m_loaded = true;
}

bool CShapeLibArray::LoadFile(const std::string& path, std::string* error) {
  // Whatever happens, the set afterwards holds this file's libraries or none; an open shape editor
  // still holds its group.
  const std::string heldLibrary = m_heldLibrary, heldBy = m_heldBy;
  const HoldKey holdKey = m_holdKey, lastHoldKey = m_lastHoldKey;
  LetGoOfEveryLibrary();
  auto onLeaving = std::move(m_onLeaving);
  *this = CShapeLibArray();
  m_onLeaving = std::move(onLeaving);
  m_heldLibrary = heldLibrary;
  m_heldBy = heldBy;
  m_holdKey = holdKey;
  m_lastHoldKey = lastHoldKey;
  m_path = path;

  const std::string shown = "\"" + path + "\"";
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadWholeFile(path, bytes, reason)) return Fail(error, "The library file " + shown + " cannot be read: " + reason + ".");

  // The classes an archive of libraries may name.
  CShapeLib::GetClass();
  CShape::GetClass();
  CPadStack::GetClass();
  CShapeLibArray read;
  std::vector<uint8_t> image = bytes;
  try {
    Archive ar = Archive::ForLoading(std::move(bytes), &ArchiveClassRegistry::Global());
    read.Serialize(ar);
  } catch (const ArchiveError& e) {
    return Fail(error, "The library file " + shown + " is damaged and was not loaded: " + e.what() + ".");
  } catch (const std::bad_alloc&) {
    return Fail(error, "The library file " + shown + " is too large to be loaded.");
  }
  if (!read.IsLoaded()) {
    return Fail(error, StrFormat("The library file %s is not a library file of version %d (it says %d) and was not loaded.",
                                 shown.c_str(), kFileVersion, read.m_readVersion));
  }

  read.m_path = m_path;
  read.m_heldLibrary = m_heldLibrary;
  read.m_heldBy = m_heldBy;
  read.m_holdKey = m_holdKey;
  read.m_lastHoldKey = m_lastHoldKey;
  read.m_onLeaving = std::move(m_onLeaving);
  *this = std::move(read);
  for (auto& lib : m_libraries) {
    lib->CenterAllShapes();
    const auto& repairs = lib->GetLoadRepairs();
    m_loadRepairs.insert(m_loadRepairs.end(), repairs.begin(), repairs.end());
  }
  m_fileImage = std::move(image);
  for (const auto& lib : m_libraries) {
    const int32_t version = lib->GetReadVersion();
    if (version < CShapeLib::kLibraryVersion && (m_olderVersion == 0 || version < m_olderVersion)) m_olderVersion = version;
  }
  if (m_olderVersion != 0) m_contentImage = ContentImage();
  if (!m_loadRepairs.empty()) {
    std::string text = "The library file " + shown + " held faults that were repaired:";
    for (const std::string& r : m_loadRepairs) text += "\n" + r;
    Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  }
  return true;
}

bool CShapeLibArray::LoadFile(const std::string& path, const std::string& copy, std::string* error) {
  if (copy.empty()) return LoadFile(path, error);
  std::error_code ec;
  const bool ok = LoadFile(fs::exists(copy, ec) ? copy : path, error);
  m_path = copy;
  m_shippedPath = path;
  return ok;
}

bool CShapeLibArray::Reload(std::string* error) {
  const std::string path = m_path;
  const std::string shipped = m_shippedPath;
  return shipped.empty() ? LoadFile(path, error) : LoadFile(shipped, path, error);
}

bool CShapeLibArray::SaveFile(std::string* error) {
  if (m_path.empty()) return Fail(error, "No library file has been named, so the libraries were not saved.");
  const std::string shown = "\"" + m_path + "\"";
  std::error_code ec;
  const fs::file_status st = fs::status(m_path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return Fail(error, "The library file " + shown + " cannot be checked: " + ec.message() + ".");
  }
  // Saving what a failed load left would replace the user's libraries with an empty set.
  if ((fs::exists(st) || !m_shippedPath.empty()) && !m_loaded) {
    return Fail(error, "The library file " + shown +
                           " was not loaded completely, so it was not overwritten. Check the file and load it again.");
  }
  // A file replaced through a new one would lose its read-only mark unseen.
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if (fs::exists(st) && (access(m_path.c_str(), W_OK) != 0 || (st.permissions() & kWrite) == fs::perms::none)) {
    return Fail(error, "The library file " + shown + " is read-only, so the changes to the libraries were not saved.");
  }
  if (!m_shippedPath.empty()) {
    const fs::path folder = fs::path(m_path).parent_path();
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec) {
      return Fail(error, "The folder of the library file " + shown + " cannot be made: " + ec.message() + ".");
    }
  }
  Archive ar = Archive::ForStoring();
  Serialize(ar);
  // Browsing and cancelling leave the file as it was, its time included; a missing user copy of
  // the shipped file stays missing until something changes. A file not as this program writes it
  // differs and is written.
  if (!m_fileImage.empty() && ar.Bytes() == m_fileImage && (fs::exists(st) || !m_shippedPath.empty())) return true;
  if (m_olderVersion != 0) {
    // The program that wrote an older file cannot read the current version: only a real change is
    // worth that, and the old file is kept before it goes.
    if (ContentImage() == m_contentImage) return true;
    if (fs::exists(st) && !KeepOlderFile(error)) return false;
  }
  if (!WriteFileAtomically(m_path, ar.Bytes(), error)) return false;
  m_fileImage = ar.TakeBytes();
  m_olderVersion = 0;
  m_contentImage.clear();
  m_loaded = true;
  return true;
}

std::string OlderLibraryBackupPath(const std::string& path, int32_t version, int n) {
  return path + "." + std::to_string(version) + (n > 0 ? "." + std::to_string(n) : std::string()) + ".bak";
}

std::vector<uint8_t> CShapeLibArray::ContentImage() const {
  Archive ar = Archive::ForStoring();
  ar.WriteString(m_name);
  std::vector<std::unique_ptr<CShapeLib>> libraries;
  libraries.reserve(m_libraries.size());
  for (const auto& lib : m_libraries) {
    libraries.push_back(std::make_unique<CShapeLib>(*lib));
    libraries.back()->SetCurrentShape(0);
  }
  ar.WriteObjectArray(libraries);
  return ar.TakeBytes();
}

bool CShapeLibArray::KeepOlderFile(std::string* error) {
  const std::string shown = "\"" + m_path + "\"";
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadWholeFile(m_path, bytes, reason)) {
    return Fail(error, "The library file " + shown + " is of an older version and cannot be read to keep a copy (" +
                           reason + "), so it was not replaced.");
  }
  // An existing backup is never replaced: one of the same bytes serves, another gets a new number.
  constexpr int kMaxNumber = 99;
  std::string backup;
  for (int n = 0; n <= kMaxNumber && backup.empty(); ++n) {
    const std::string candidate = OlderLibraryBackupPath(m_path, m_olderVersion, n);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) {
      if (!WriteFileAtomically(candidate, bytes, error)) return false;
      backup = candidate;
    } else {
      std::vector<uint8_t> kept;
      if (ReadWholeFile(candidate, kept, reason) && kept == bytes) backup = candidate;
    }
  }
  if (backup.empty()) {
    return Fail(error, "The library file " + shown + " is of an older version and no free name was found to keep "
                           "a copy of it, so it was not replaced.");
  }
  Shell::Get().MessageBox(StrFormat("The library file %s was written by an older version of the program (%d), which "
                                    "cannot read the file once it is saved in the current version.\n\nThe old file "
                                    "is kept as \"%s\".",
                                    shown.c_str(), m_olderVersion, backup.c_str()),
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONINFORMATION);
  return true;
}

const CShapeLib* CShapeLibArray::GetLibrary(int i) const {
  return ValidLibrary(i) ? m_libraries[static_cast<size_t>(i)].get() : nullptr;
}

std::string CShapeLibArray::GetLibraryName(int i) const {
  const CShapeLib* lib = GetLibrary(i);
  return lib ? lib->GetName() : std::string();
}

void CShapeLibArray::SetCurrentLibrary(int i) {
  if (i >= GetLibraryCount()) i = GetLibraryCount() - 1;
  m_currentLibrary = i;
}

const CShapeLib* CShapeLibArray::FindLibrary(const std::string& name) const {
  for (const auto& lib : m_libraries) {
    if (lib->GetName() == name) return lib.get();
  }
  return nullptr;
}

int CShapeLibArray::FindLibraryIndex(const std::string& name) const {
  for (int i = 0; i < GetLibraryCount(); ++i) {
    if (m_libraries[static_cast<size_t>(i)]->GetName() == name) return i;
  }
  return 0;
}

CShapeLib* CShapeLibArray::EditLibrary(int i) {
  if (!ValidLibrary(i)) return nullptr;
  CShapeLib* lib = m_libraries[static_cast<size_t>(i)].get();
  return RefuseHeldLibrary(lib->GetName()) ? nullptr : lib;
}

CShapeLib* CShapeLibArray::EditLibrary(const std::string& name) {
  for (int i = 0; i < GetLibraryCount(); ++i) {
    if (m_libraries[static_cast<size_t>(i)]->GetName() == name) return EditLibrary(i);
  }
  return nullptr;
}

int CShapeLibArray::AddLibrary(std::unique_ptr<CShapeLib> lib) {
  if (!lib || RefuseHeldLibrary(lib->GetName())) return -1;
  m_libraries.push_back(std::move(lib));
  return GetLibraryCount() - 1;
}

bool CShapeLibArray::RemoveLibrary(int i) {
  if (!ValidLibrary(i) || RefuseHeldLibrary(GetLibraryName(i))) return false;
  Leaving(*m_libraries[static_cast<size_t>(i)]);
  m_libraries.erase(m_libraries.begin() + i);
  return true;
}

void CShapeLibArray::SwapLibraries(int i, int j) {
  if (ValidLibrary(i) && ValidLibrary(j)) std::swap(m_libraries[static_cast<size_t>(i)], m_libraries[static_cast<size_t>(j)]);
}

void CShapeLibArray::SetLibraryCurrentShape(int i, int shape) {
  if (ValidLibrary(i)) m_libraries[static_cast<size_t>(i)]->SetCurrentShape(shape);
}

bool CShapeLibArray::ReplaceLibrary(int i, const CShapeLib& lib) {
  if (!ValidLibrary(i) || RefuseHeldLibrary(GetLibraryName(i))) return false;
  if (lib.GetName() != GetLibraryName(i) && RefuseHeldLibrary(lib.GetName())) return false;
  Leaving(*m_libraries[static_cast<size_t>(i)]);
  m_libraries[static_cast<size_t>(i)] = std::make_unique<CShapeLib>(lib);
  return true;
}

CShapeLibArray::HoldKey CShapeLibArray::HoldLibrary(const std::string& library, const std::string& editor) {
  m_heldLibrary = library;
  m_heldBy = editor;
  // The editor works on its own copy and puts it back over the group: a change made meanwhile would be lost.
  for (const auto& lib : m_libraries)
    if (lib->GetName() == library) Leaving(*lib);
  m_holdKey = ++m_lastHoldKey;
  return m_holdKey;
}

void CShapeLibArray::ReleaseLibrary() {
  m_heldLibrary.clear();
  m_heldBy.clear();
  m_holdKey = 0;
}

bool CShapeLibArray::PutHeldLibraryBack(HoldKey key, const CShapeLib& lib) {
  if (key == 0 || key != m_holdKey || !IsLibraryHeld(lib.GetName())) return false;
  for (auto& own : m_libraries) {
    if (own->GetName() == lib.GetName()) {
      Leaving(*own);
      // In place: windows may still point at the group.
      *own = lib;
      return true;
    }
  }
  // A reload from a file saved before the group was made left it out: the edit brings it back.
  m_libraries.push_back(std::make_unique<CShapeLib>(lib));
  return true;
}

void CShapeLibArray::LetGoOfEveryLibrary() const {
  for (const auto& lib : m_libraries) Leaving(*lib);
}

bool CShapeLibArray::RefuseHeldLibrary(const std::string& library) const {
  if (!IsLibraryHeld(library)) return false;
  Shell::Get().MessageBox(StrFormat("The group \"%s\" is open in the shape editor \"%s\", which puts the group back "
                                    "when it closes.\n\nClose the shape editor first.",
                                    m_heldLibrary.c_str(), m_heldBy.c_str()),
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  return true;
}

void CShapeLibArray::ImportDosBnk(DosSymbolImporter& importer, const std::string& configFile,
                                  const std::string& startFolder) {
  importer.ImportBnkFiles(*this, configFile, startFolder);
}

void CShapeLibArray::ImportDosLmc(DosSymbolImporter& importer, const std::string& configFile,
                                  const std::string& startFolder) {
  importer.ImportLmcFiles(*this, configFile, startFolder);
}
