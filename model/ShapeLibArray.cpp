/*
 * Keeps the set of shape libraries ("groups") of one library file: reading and writing the file,
 * and guarding a group that an open shape editor holds. Calls go through three layers. Groups
 * rules on names and refuses, with a message, any change to the held group. Shelf tells the
 * leaving callback about a group before it is removed or replaced. Guard owns the group handles,
 * records which name is held and by whom, and keeps a byte snapshot of the held group so a change
 * made during the hold can be detected. LoadFile stages everything in a Stored value and takes it
 * in only after the version checks. SaveFile skips the write when nothing would change and keeps a
 * backup before overwriting a file of an older version.
 */
#include "model/ShapeLibArray.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <new>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/FileNames.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "model/PadStack.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/InputFile.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {

// Far beyond any real library file; a larger file is not read into memory.
constexpr uintmax_t kMaxFileBytes = uintmax_t{1} << 30;

// Writes reason into error only when the caller passed one; the false result lets callers finish
// with a single `return Fail(...)`.
bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

// No file at path, and its folder would take one: the set's first save makes it.
bool WouldBeMade(const std::string& path) {
  // symlink_status counts a dangling link as present, so no file is planned over it; any error
  // other than "no such file" also answers false.
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (fs::exists(st) || (ec && ec != std::errc::no_such_file_or_directory)) return false;
  const fs::path folder = fs::path(path).parent_path();
  // An empty parent path means the working folder, as in a bare "lib.shp".
  return fs::is_directory(folder.empty() ? fs::path(".") : folder, ec) && !FolderIsReadOnly(path);
}

// The whole file, or false with the reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  std::error_code ec;
  // status follows links, so a link to a regular file is read like the file itself.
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
  // A size that cannot be taken (ec set) is not refused here; the read then goes on without the
  // limit.
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxFileBytes) {
    reason = "it is too large to be a library file";
    return false;
  }
  // errno is cleared first so that a value left over from an earlier call is not reported as the
  // reason the open failed.
  errno = 0;
  InputFile in(path);
  if (!in) {
    reason = errno != 0 ? std::system_category().message(errno) : "it cannot be opened for reading";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading to the end sets eof and fail; only bad marks a real read error.
  if (in.bad()) {
    reason = "reading it failed";
    return false;
  }
  return true;
}

// What a group holds, but for where a browser stands in it.
std::vector<uint8_t> GroupContent(const CShapeLib& lib) {
  // The copy is serialized with current shape 0, so two groups that differ only in the shape the
  // browser shows give the same bytes; the original's current shape is left untouched.
  CShapeLib copy(lib);
  copy.SetCurrentShape(0);
  Archive ar = Archive::ForStoring();
  copy.Serialize(ar);
  return ar.TakeBytes();
}

}  // namespace

// --- The guard ---

void CShapeLibArray::Guard::Write(Archive& ar) const {
  // Count first, then each group as an object in set order; Read takes them back with
  // ReadObjectArray in that order.
  ar.WriteCount(static_cast<uint32_t>(m_items.size()));
  for (const Group& lib : m_items) ar.WriteObject(lib.get());
}

// A null group, or one whose name IsHeld matches, is refused with -1; otherwise the new last index
// is returned.
int CShapeLibArray::Guard::Append(Group lib) {
  if (!lib || IsHeld(lib->GetName())) return -1;
  m_items.push_back(std::move(lib));
  return Count() - 1;
}

// Null when Movable refuses i; groups after i move down one index.
CShapeLibArray::Guard::Group CShapeLibArray::Guard::Take(int i) {
  if (!Movable(i)) return nullptr;
  Group lib = std::move(m_items[static_cast<size_t>(i)]);
  m_items.erase(m_items.begin() + i);
  return lib;
}

// Returns the group that was in slot i, so a null result means the put was refused and nothing
// changed.
CShapeLibArray::Guard::Group CShapeLibArray::Guard::Put(int i, Group lib) {
  if (!Movable(i) || !lib || IsHeld(lib->GetName())) return nullptr;
  return std::exchange(m_items[static_cast<size_t>(i)], std::move(lib));
}

// Uses Valid rather than Movable, so the held group can be reordered too.
void CShapeLibArray::Guard::Swap(int i, int j) {
  // The order changes no group.
  if (Valid(i) && Valid(j)) std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(j)]);
}

// Allowed on the held group: GroupContent ignores the current shape, so browsing is never taken
// for a change under hold.
void CShapeLibArray::Guard::Browse(int i, int shape) {
  if (Valid(i)) m_items[static_cast<size_t>(i)]->SetCurrentShape(shape);
}

// The groups that leave the set are returned to the caller. If the incoming set has a group with
// the held name, that group becomes the held one and the old one leaves. Otherwise the old held
// group is kept and added after the incoming ones. Example with "A" held and old {A, B}: incoming
// {C} gives {C, A} and returns {B}; incoming {A2, C}, where A2 is named "A", gives {A2, C} and
// returns {A, B}.
std::vector<CShapeLibArray::Guard::Group> CShapeLibArray::Guard::Assign(std::vector<Group> libraries) {
  const bool comes = !m_held.empty() && std::any_of(libraries.begin(), libraries.end(),
                                                    [&](const Group& lib) { return lib->GetName() == m_held; });
  std::vector<Group> left;
  Group held;
  for (Group& lib : m_items) {
    if (!held && !comes && IsHeld(lib->GetName()))
      held = std::move(lib);
    else
      left.push_back(std::move(lib));
  }
  m_items = std::move(libraries);
  if (held) m_items.push_back(std::move(held));
  if (comes) TakeHeldGroup();
  return left;
}

// Each hold gets a key one above the last one issued, so a key from an earlier hold no longer
// matches once a new hold begins.
CShapeLibArray::HoldKey CShapeLibArray::Guard::Hold(const std::string& library, const std::string& editor) {
  m_held = library;
  m_heldBy = editor;
  TakeHeldGroup();
  m_holdKey = ++m_lastHoldKey;
  return m_holdKey;
}

// Setting the key to 0 makes MayPutBack refuse every key, because it refuses 0 and no other key
// equals it.
void CShapeLibArray::Guard::Release() {
  m_held.clear();
  m_heldBy.clear();
  m_holdKey = 0;
  m_heldGroup.reset();
  m_heldContent.clear();
}

bool CShapeLibArray::Guard::MayPutBack(HoldKey key, const std::string& library) const {
  return key != 0 && key == m_holdKey && IsHeld(library);
}

// Finds the group by exact name and assigns the editor's copy into it, so pointers that windows
// hold stay valid and the keeper stays. A new group from fresh is appended only when the set no
// longer has that name. The snapshot is then retaken, so the put-back content is the new baseline.
bool CShapeLibArray::Guard::PutBack(HoldKey key, const CShapeLib& lib, const std::function<Group()>& fresh) {
  if (!MayPutBack(key, lib.GetName())) return false;
  const auto own = std::find_if(m_items.begin(), m_items.end(),
                                [&](const Group& g) { return g->GetName() == lib.GetName(); });
  // In place: windows may still point at the group. A set read afresh from a file without the group: the edit
  // brings it back.
  if (own != m_items.end())
    **own = lib;
  else
    m_items.push_back(fresh());
  TakeHeldGroup();
  return true;
}

// False when no snapshot was taken, which happens when the held name was missing as the hold
// began. The comparison is by pointer first, so a group swapped for another of the same name
// counts as changed even if its bytes are equal.
bool CShapeLibArray::Guard::ChangedUnderHold() const {
  if (!m_heldGroup) return false;
  const bool there = std::any_of(m_items.begin(), m_items.end(),
                                 [&](const Group& g) { return g.get() == m_heldGroup.get(); });
  return !there || GroupContent(*m_heldGroup) != m_heldContent;
}

// Snapshots the first group whose name IsHeld matches; with none, the snapshot stays empty.
void CShapeLibArray::Guard::TakeHeldGroup() {
  m_heldGroup.reset();
  m_heldContent.clear();
  for (const Group& lib : m_items) {
    if (IsHeld(lib->GetName())) {
      m_heldGroup = lib;
      m_heldContent = GroupContent(*lib);
      return;
    }
  }
}

// --- The shelf ---

void CShapeLibArray::Shelf::TellEveryLeaving() const {
  // Tells the leaving callback about each group in set order; no group is removed here.
  for (int i = 0; i < Count(); ++i) Leaving(*Get(i));
}

int CShapeLibArray::Shelf::Add(std::unique_ptr<CShapeLib> lib) { return m_guard.Append(std::move(lib)); }

// Movable is checked first so a refused removal tells no one. Leaving runs while the group is
// still in the set.
bool CShapeLibArray::Shelf::Remove(int i) {
  if (!m_guard.Movable(i)) return false;
  Leaving(*Get(i));
  return m_guard.Take(i) != nullptr;
}

// Repeats the checks of Guard::Put, so Leaving is called only when the put will succeed.
bool CShapeLibArray::Shelf::Set(int i, std::unique_ptr<CShapeLib> lib) {
  if (!m_guard.Movable(i) || !lib || IsHeld(lib->GetName())) return false;
  Leaving(*Get(i));
  return m_guard.Put(i, std::move(lib)) != nullptr;
}

// The groups that left are told only after the set holds the new ones; until then the returned
// handles keep them alive.
void CShapeLibArray::Shelf::ReplaceAll(Libraries libraries) {
  std::vector<Guard::Group> incoming;
  incoming.reserve(libraries.size());
  for (auto& lib : libraries) incoming.push_back(std::move(lib));
  // The groups that left live on until each is told.
  for (const Guard::Group& lib : m_guard.Assign(std::move(incoming))) Leaving(*lib);
}

// Tells every group of exactly that name, not only the first one.
CShapeLibArray::HoldKey CShapeLibArray::Shelf::Hold(const std::string& library, const std::string& editor) {
  // The editor works on its own copy and puts it back over the group: a change made meanwhile would be lost, so
  // whoever may change the group lets go of it before the hold takes it.
  for (int i = 0; i < Count(); ++i)
    if (Get(i)->GetName() == library) Leaving(*Get(i));
  return m_guard.Hold(library, editor);
}

// The key is checked before Leaving so that a refused put-back tells no one. Only the first group
// with the name is told, which matches the group Guard::PutBack assigns into.
bool CShapeLibArray::Shelf::PutBack(HoldKey key, const CShapeLib& lib,
                                    const std::function<std::unique_ptr<CShapeLib>()>& fresh) {
  if (!m_guard.MayPutBack(key, lib.GetName())) return false;
  for (int i = 0; i < Count(); ++i) {
    if (Get(i)->GetName() == lib.GetName()) {
      Leaving(*Get(i));
      break;
    }
  }
  return m_guard.PutBack(key, lib, [&] { return Guard::Group(fresh()); });
}

// --- The groups ---

bool CShapeLibArray::Groups::Refuse(const std::string& library) const {
  // Returns false for a name not held. For the held name it shows which editor holds the group and
  // returns true, so callers stop.
  if (!IsHeld(library)) return false;
  Shell::Get().MessageBox(StrFormat("The group \"%s\" is open in the shape editor \"%s\", which puts the group back "
                                    "when it closes.\n\nClose the shape editor first.",
                                    m_shelf.Held().c_str(), m_shelf.HeldBy().c_str()),
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  return true;
}

void CShapeLibArray::Groups::SayIfChangedUnderHold() const {
  // Only speaks when the snapshot differs from the group, or the group has gone.
  if (!m_shelf.ChangedUnderHold()) return;
  Shell::Get().MessageBox(StrFormat("The group \"%s\" was changed or removed while the shape editor \"%s\" held it. "
                                    "The editor's copy of the group, which it puts back when it closes, does not "
                                    "have that change: check the group.",
                                    m_shelf.Held().c_str(), m_shelf.HeldBy().c_str()),
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
}

CShapeLibArray::HoldKey CShapeLibArray::Groups::Hold(const std::string& library, const std::string& editor) {
  // Warns about the hold being replaced before Shelf::Hold drops its snapshot.
  SayIfChangedUnderHold();
  return m_shelf.Hold(library, editor);
}

void CShapeLibArray::Groups::Release() {
  SayIfChangedUnderHold();
  m_shelf.Release();
}

// The held group's current name and the requested name are both checked, so the held group cannot
// be renamed and no group can take its name. A twin is judged with SameLibraryName: renaming to "
// res " is refused while another group is named "RES". The group itself is skipped, so a change of
// case alone is allowed.
bool CShapeLibArray::Groups::MayRename(const CShapeLib& group, const std::string& name) const {
  // The held group keeps its name, and no other takes it: the editor puts its copy back by name.
  if (Refuse(group.GetName()) || Refuse(name)) return false;
  // Groups are chosen by name, and a twin could never be.
  for (int i = 0; i < Count(); ++i) {
    const CShapeLib* lib = Get(i);
    if (lib != &group && SameLibraryName(lib->GetName(), name)) {
      Shell::Get().MessageBox(StrFormat("The group \"%s\" cannot be named \"%s\": another group has that name.",
                                        group.GetName().c_str(), name.c_str()),
                              LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  return true;
}

std::unique_ptr<CShapeLib> CShapeLibArray::Groups::Own(std::unique_ptr<CShapeLib> lib) const {
  // Marks this Groups as the keeper, so later SetName calls and assignments on the group pass
  // through MayRename.
  Keep(*lib, this);
  return lib;
}

// Null for the held group, so nothing edits it behind the editor's copy.
CShapeLib* CShapeLibArray::Groups::Edit(int i) { return RefuseAt(i) ? nullptr : m_shelf.Edit(i); }

int CShapeLibArray::Groups::Add(std::unique_ptr<CShapeLib> lib) {
  if (!lib || Refuse(lib->GetName())) return -1;
  return m_shelf.Add(Own(std::move(lib)));
}

bool CShapeLibArray::Groups::Remove(int i) { return !RefuseAt(i) && m_shelf.Remove(i); }

// Stores a copy of lib, not lib itself. MayRename runs only when the name changes, so replacing a
// group with new content under the same name needs no name check.
bool CShapeLibArray::Groups::Replace(int i, const CShapeLib& lib) {
  const CShapeLib* slot = Get(i);
  if (!slot || RefuseAt(i)) return false;
  // Nor may a second group of the held group's name come in, nor a twin of another.
  if (lib.GetName() != slot->GetName() && !MayRename(*slot, lib.GetName())) return false;
  return m_shelf.Set(i, Own(std::make_unique<CShapeLib>(lib)));
}

void CShapeLibArray::Groups::ReplaceAll(Libraries libraries) {
  // Every incoming group is kept by this Groups before the set takes it in.
  for (auto& lib : libraries) lib = Own(std::move(lib));
  m_shelf.ReplaceAll(std::move(libraries));
}

bool CShapeLibArray::Groups::PutBack(HoldKey key, const CShapeLib& lib) {
  // Warns only when the put-back will go ahead; the new group fresh builds is kept by this Groups
  // like any other.
  if (m_shelf.MayPutBack(key, lib.GetName())) SayIfChangedUnderHold();
  return m_shelf.PutBack(key, lib, [&] { return Own(std::make_unique<CShapeLib>(lib)); });
}

// --- The set ---

CShapeLibArray::Stored CShapeLibArray::Read(Archive& ar) {
  // Reads the version first; any other version stops here and returns the remaining fields at
  // their defaults, and the caller checks the version. The field order must match Serialize's
  // storing branch.
  Stored stored;
  stored.version = ar.ReadInt32();
  if (stored.version != kFileVersion) return stored;
  stored.name = ar.ReadString();
  stored.currentLibrary = ar.ReadInt32();
  stored.groupPosition = ar.ReadInt32();
  stored.filterChoice = ar.ReadInt32();
  ar.ReadObjectArray(stored.libraries, CShapeLib::GetClass());
  stored.history = ar.ReadStringArray();
  return stored;
}

// SetCurrentLibrary clamps the stored index to the last group: 5 with three groups gives 2, and
// with no groups gives -1.
void CShapeLibArray::TakeIn(Stored stored) {
  m_name = std::move(stored.name);
  m_groups.ReplaceAll(std::move(stored.libraries));
  m_groupPosition = stored.groupPosition;
  m_filterChoice = stored.filterChoice;
  m_filterHistory = std::move(stored.history);
  m_currentLibrary = stored.currentLibrary;
  SetCurrentLibrary(stored.currentLibrary);
}

void CShapeLibArray::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(kFileVersion);
    ar.WriteString(m_name);
    ar.WriteInt32(m_currentLibrary);
    ar.WriteInt32(m_groupPosition);
    ar.WriteInt32(m_filterChoice);
    m_groups.Write(ar);
    ar.WriteStringArray(m_filterHistory);
    // A set that has just been written counts as complete, so a later SaveFile is not blocked by
    // the m_loaded check.
    m_loaded = true;
    return;
  }

  // m_loaded stays false if Read throws or the version differs; in both cases the set keeps what
  // it had.
  m_loaded = false;
  Stored stored = Read(ar);
  m_readVersion = stored.version;
  if (m_readVersion != kFileVersion) return;
  TakeIn(std::move(stored));
  m_loaded = true;
}

bool CShapeLibArray::LoadFile(const std::string& path, std::string* error) {
  // Whatever happens, the set afterwards holds this file's libraries or none; an open shape editor
  // still holds its group, and the set keeps it as it is.
  TakeIn(Stored{});
  // TakeIn(Stored{}) left the current library at -1 because the set is empty; 0 is what a new set
  // starts with.
  m_currentLibrary = 0;  // as a new set has it
  m_loaded = false;
  m_newFile = false;
  m_readVersion = 0;
  m_name = kDefaultName;
  m_path = path;
  m_shippedPath.clear();
  m_loadRepairs.clear();
  m_fileImage.clear();
  m_olderVersion.reset();
  m_writeOnlyForChange = false;
  m_contentImage.clear();

  const std::string shown = "\"" + path + "\"";
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadWholeFile(path, bytes, reason)) {
    // A name of a file yet to be made is no fault: the set stays empty and the first save makes the file.
    m_newFile = WouldBeMade(path);
    if (m_newFile)
      return Fail(error, "The library file " + shown +
                             " does not exist yet. It will be made, with no libraries, at the first "
                             "Components/Edit Shape Library.");
    return Fail(error, "The library file " + shown + " cannot be read: " + reason + ".");
  }

  // The classes an archive of libraries may name.
  CShapeLib::GetClass();
  CShape::GetClass();
  CPadStack::GetClass();
  Stored read;
  // Keeps a copy of the bytes because the archive takes the originals; it is compared with later
  // writes and used by RepairsSaidBefore.
  std::vector<uint8_t> image = bytes;
  try {
    Archive ar = Archive::ForLoading(std::move(bytes), &ArchiveClassRegistry::Global());
    read = Read(ar);
  } catch (const ArchiveError& e) {
    return Fail(error, "The library file " + shown + " is damaged and was not loaded: " + e.what() + ".");
  } catch (const std::bad_alloc&) {
    return Fail(error, "The library file " + shown + " is too large to be loaded.");
  }
  // Rejects a wrong version before anything is taken in, so the set stays empty.
  if (read.version != kFileVersion) {
    return Fail(error,
                StrFormat("The library file %s is not a library file of version %d (it says %d) and was not loaded.",
                          shown.c_str(), kFileVersion, read.version));
  }

  m_readVersion = read.version;
  // Centres every shape and gathers the repairs of each group and its padstack table.
  // m_olderVersion ends as the lowest group version below kLibraryVersion: groups at 8036, 8020
  // and 8010 give 8010.
  for (auto& lib : read.libraries) {
    lib->CenterAllShapes();
    const auto& repairs = lib->GetLoadRepairs();
    m_loadRepairs.insert(m_loadRepairs.end(), repairs.begin(), repairs.end());
    for (const std::string& r : lib->GetPadStacks().GetLoadRepairs())
      m_loadRepairs.push_back(StrFormat("Library \"%s\": %s", lib->GetName().c_str(), r.c_str()));
    if (lib->GetReadVersion() < CShapeLib::kLibraryVersion &&
        (!m_olderVersion || lib->GetReadVersion() < *m_olderVersion)) {
      m_olderVersion = lib->GetReadVersion();
    }
  }
  // What the file holds and how this set stores it, before a group held by an open shape editor
  // that the file lacks joins the set: that group is a change the file has not got.
  const bool heldComes = std::any_of(read.libraries.begin(), read.libraries.end(),
                                     [&](const std::unique_ptr<CShapeLib>& lib) { return IsLibraryHeld(lib->GetName()); });
  // The held-group flag was computed first because TakeIn moves the libraries out of read.
  TakeIn(std::move(read));
  m_loaded = true;
  {
    // Stores the set again as it stands now. If the bytes differ from the file (because of
    // centring or repairs), or a group is older, the file is rewritten only when the content
    // really changes.
    Archive stored = Archive::ForStoring();
    Serialize(stored);
    m_writeOnlyForChange = m_olderVersion.has_value() || stored.Bytes() != image;
  }
  // When the file lacks the held group, that group's name is left out of the baseline, so its
  // later return alone does not count as a change.
  if (m_writeOnlyForChange) m_contentImage = ContentImage(heldComes ? nullptr : &GetHeldLibrary());
  // Said once for these bytes: the browser's Cancel reads the file again.
  if (!m_loadRepairs.empty() && !RepairsSaidBefore(image)) {
    std::string text = "The library file " + shown + " held faults that were repaired as it was read:";
    for (const std::string& r : m_loadRepairs) text += "\n" + r;
    text += "\n\nThe file itself is left as it is; the repairs are saved in it with the next change of its "
            "shapes, padstacks or groups.";
    Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
  }
  // Kept so that SaveFile can tell when its output equals the file on disk.
  m_fileImage = std::move(image);
  return true;
}

// A second load of the same bytes in this run answers true straight away. Otherwise the profile
// keeps up to eight digests (hash and length), newest first, and the current one moves to the
// front. Example: stored "A B C" and digest B give "B A C" and true. With no profile, only the
// in-memory check applies.
bool CShapeLibArray::RepairsSaidBefore(const std::vector<uint8_t>& image) {
  if (image == m_saidRepairsOf) return true;
  m_saidRepairsOf = image;
  if (!m_pSaidRepairs) return false;
  // The contents by their hash and length; the newest few are kept, newest first.
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  const std::string digest =
      StrFormat("%016llX-%zu", static_cast<unsigned long long>(StableHash64(bytes)), image.size());
  constexpr const char* kSection = "Shape Library";
  constexpr const char* kEntry = "Repairs Said";
  constexpr size_t kKept = 8;
  std::vector<std::string> said{digest};
  bool before = false;
  std::istringstream in(m_pSaidRepairs->GetString(kSection, kEntry, ""));
  for (std::string d; in >> d;) {
    if (d == digest) before = true;
    else if (said.size() < kKept) said.push_back(d);
  }
  std::string list;
  for (const std::string& d : said) list += (list.empty() ? "" : " ") + d;
  m_pSaidRepairs->WriteString(kSection, kEntry, list);
  return before;
}

// Reads the user's copy when it exists, else the shipped file. In both cases saving goes to the
// copy, and the shipped path is remembered for Reload.
bool CShapeLibArray::LoadFile(const std::string& path, const std::string& copy, std::string* error) {
  if (copy.empty()) return LoadFile(path, error);
  std::error_code ec;
  const bool ok = LoadFile(fs::exists(copy, ec) ? copy : path, error);
  m_path = copy;
  m_shippedPath = path;
  return ok;
}

bool CShapeLibArray::Reload(std::string* error) {
  // Copies are needed because LoadFile overwrites m_path and m_shippedPath while it still reads
  // its arguments.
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
  // Both access() and the permission bits are checked, since an atomic write replaces the file and
  // would not keep its read-only state.
  if (fs::exists(st) && (access(m_path.c_str(), W_OK) != 0 || (st.permissions() & kWrite) == fs::perms::none)) {
    return Fail(error, "The library file " + shown + " is read-only, so the changes to the libraries were not saved.");
  }
  if (!m_shippedPath.empty()) {
    const fs::path folder = fs::path(m_path).parent_path();
    // create_directories returns false without ec when the folder already exists; only ec marks a
    // failure.
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec) {
      return Fail(error, "The folder of the library file " + shown + " cannot be made: " + ec.message() + ".");
    }
  }
  Archive ar = Archive::ForStoring();
  Serialize(ar);
  // Browsing and cancelling leave the file as it was, its time included; a missing user copy of
  // the shipped file stays missing until something changes.
  if (!m_fileImage.empty() && ar.Bytes() == m_fileImage && (fs::exists(st) || !m_shippedPath.empty())) return true;
  if (m_writeOnlyForChange) {
    // A file this program would not write as it stands (an older version the program that wrote it
    // can still read, or repairs the user did not ask for) is rewritten only for a real change, and
    // an older one is kept beside it first.
    if (ContentImage() == m_contentImage) return true;
    // The backup is taken only when an older file exists on disk; if it fails, the file is not
    // replaced.
    if (m_olderVersion && fs::exists(st) && !KeepOlderFile(error)) return false;
  }
  if (!WriteFileAtomically(m_path, ar.Bytes(), error)) return false;
  // After a write the file holds current content, so the older-version and change-only states are
  // cleared.
  m_fileImage = ar.TakeBytes();
  m_olderVersion.reset();
  m_writeOnlyForChange = false;
  m_contentImage.clear();
  m_loaded = true;
  return true;
}

// Example: "/lib/parts.shp", version 8020 and n 0 give "/lib/parts.shp.8020.bak"; n 2 gives
// "/lib/parts.shp.8020.2.bak". A name too long for NAME_MAX is shortened with FitFileName so that
// the suffix still fits.
std::string OlderLibraryBackupPath(const std::string& path, int32_t version, int n) {
  const std::string suffix =
      "." + std::to_string(version) + (n > 0 ? "." + std::to_string(n) : std::string()) + ".bak";
  const size_t slash = path.find_last_of('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = path.substr(nameAt);
  if (name.size() + suffix.size() <= NAME_MAX) return path + suffix;
  return path.substr(0, nameAt) + FitFileName(name, NAME_MAX - suffix.size()) + suffix;
}

// Only the set name and the groups are written, each with current shape 0, so browsing and the
// set's browser state (current library, group position, filter) are not counted as changes. Groups
// named exactly *skip are left out; a null or empty skip leaves out none.
std::vector<uint8_t> CShapeLibArray::ContentImage(const std::string* skip) const {
  Archive ar = Archive::ForStoring();
  ar.WriteString(m_name);
  Libraries libraries;
  for (int i = 0; i < GetLibraryCount(); ++i) {
    if (skip && !skip->empty() && GetLibrary(i)->GetName() == *skip) continue;
    libraries.push_back(std::make_unique<CShapeLib>(*GetLibrary(i)));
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
  // Tries numbers 0 to 99 in order. A free name gets the old bytes. A name already taken is reused
  // only if it holds the same bytes. The loop stops at the first name settled.
  for (int n = 0; n <= kMaxNumber && backup.empty(); ++n) {
    const std::string candidate = OlderLibraryBackupPath(m_path, *m_olderVersion, n);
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
  // Said only after the old bytes are safely on disk under backup.
  Shell::Get().MessageBox(StrFormat("The library file %s was written by an older version of the program (%d), which "
                                    "cannot read the file once it is saved in the current version.\n\nThe old file "
                                    "is kept as \"%s\".",
                                    shown.c_str(), *m_olderVersion, backup.c_str()),
                          LoadResString(kIdsAppTitle), MB_OK | MB_ICONINFORMATION);
  return true;
}

const CShapeLib* CShapeLibArray::GetLibrary(int i) const { return m_groups.Get(i); }

std::string CShapeLibArray::GetLibraryName(int i) const {
  const CShapeLib* lib = GetLibrary(i);
  return lib ? lib->GetName() : std::string();
}

// Only clamps from above: a negative index stays as given, and an empty set gives -1.
void CShapeLibArray::SetCurrentLibrary(int i) {
  if (i >= GetLibraryCount()) i = GetLibraryCount() - 1;
  m_currentLibrary = i;
}

const CShapeLib* CShapeLibArray::FindLibrary(const std::string& name) const { return GetLibrary(FindIndex(name)); }

// Answers 0, the first group, when no group has the name.
int CShapeLibArray::FindLibraryIndex(const std::string& name) const { return std::max(FindIndex(name), 0); }

// Exact, case-sensitive comparison, unlike SameLibraryName.
int CShapeLibArray::FindIndex(const std::string& name) const {
  for (int i = 0; i < GetLibraryCount(); ++i) {
    if (GetLibrary(i)->GetName() == name) return i;
  }
  return -1;
}

// shape is written only when a group has the name; otherwise it keeps the caller's value.
const CShapeLib* CShapeLibArray::FindShapeOwner(const std::string& name, int& shape) const {
  for (int l = 0; l < GetLibraryCount(); ++l) {
    const CShapeLib* lib = GetLibrary(l);
    // Each library's own look-up by name: a netlist's many footprints cost in step with their number.
    const int s = lib->FindShapeNamed(name);
    if (s >= 0) {
      shape = s;
      return lib;
    }
  }
  return nullptr;
}

// The exact pass runs over all groups first, so an exact match in a later group wins. Name "DIP8"
// with "dip8" in group 1 and "DIP8" in group 2 finds group 2.
const CShapeLib* CShapeLibArray::FindShapeOwnerAnyCase(const std::string& name, int& shape) const {
  if (const CShapeLib* exact = FindShapeOwner(name, shape)) return exact;
  for (int l = 0; l < GetLibraryCount(); ++l) {
    const CShapeLib* lib = GetLibrary(l);
    const int s = lib->FindShape(name);
    if (s >= 0) {
      shape = s;
      return lib;
    }
  }
  return nullptr;
}

CShapeLib* CShapeLibArray::EditLibrary(int i) {
  // Groups::Edit answers null for the held group.
  return m_groups.Edit(i);
}

CShapeLib* CShapeLibArray::EditLibrary(const std::string& name) {
  const int i = FindIndex(name);
  return i < 0 ? nullptr : m_groups.Edit(i);
}

int CShapeLibArray::AddLibrary(std::unique_ptr<CShapeLib> lib) {
  return m_groups.Add(std::move(lib));
}

bool CShapeLibArray::RemoveLibrary(int i) { return m_groups.Remove(i); }

// Not refused for the held group: Guard::Swap changes only the order.
void CShapeLibArray::SwapLibraries(int i, int j) { m_groups.Swap(i, j); }

// Allowed on the held group too, since the browser's position is not part of its content.
void CShapeLibArray::SetLibraryCurrentShape(int i, int shape) {
  m_groups.Browse(i, shape);
}

bool CShapeLibArray::ReplaceLibrary(int i, const CShapeLib& lib) {
  return m_groups.Replace(i, lib);
}

CShapeLibArray::HoldKey CShapeLibArray::HoldLibrary(const std::string& library, const std::string& editor) {
  return m_groups.Hold(library, editor);
}

void CShapeLibArray::ReleaseLibrary() { m_groups.Release(); }

bool CShapeLibArray::PutHeldLibraryBack(HoldKey key, const CShapeLib& lib) {
  return m_groups.PutBack(key, lib);
}

// Called by Shelf before a group leaves the set, or before a hold or put-back takes it.
void CShapeLibArray::SetOnLibraryLeaving(std::function<void(const CShapeLib&)> leaving) {
  m_groups.SetLeaving(std::move(leaving));
}

void CShapeLibArray::LetGoOfEveryLibrary() const { m_groups.LetGoOfEvery(); }

// Shows the message when library is held; callers use the true result to stop.
bool CShapeLibArray::RefuseHeldLibrary(const std::string& library) const { return m_groups.Refuse(library); }

void CShapeLibArray::ImportDosBnk(DosSymbolImporter& importer, const std::string& configFile,
                                  const std::string& startFolder) {
  // The importer receives the whole set, so it works through this class's own members.
  importer.ImportBnkFiles(*this, configFile, startFolder);
}

void CShapeLibArray::ImportDosLmc(DosSymbolImporter& importer, const std::string& configFile,
                                  const std::string& startFolder) {
  importer.ImportLmcFiles(*this, configFile, startFolder);
}
