#pragma once
// The user's shape libraries: the ".SHP" library file held as one object by the main frame,
// replaced whole on every load and written back after the library editor changed it.
//
// File form: int32 version 802, string name of the set, int32 current library, int32 group
// position and int32 filter choice of the shape browser, the libraries as an object array of
// CShapeLib, then the browser's filter history as a string array.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "model/ShapeLib.h"

class Profile;

class Archive;
class CShapeLibArray;

// The DOS-era symbol importer, which adds one library to a set from the files it asks for.
class DosSymbolImporter {
 public:
  virtual ~DosSymbolImporter() = default;
  virtual void ImportBnkFiles(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder) = 0;
  virtual void ImportLmcFiles(CShapeLibArray& libs, const std::string& configFile, const std::string& startFolder) = 0;
};

class CShapeLibArray {
 public:
  static constexpr int32_t kFileVersion = 802;
  static constexpr const char* kDefaultName = "Default";

  CShapeLibArray() = default;
  // Not copied or moved: a set taken over whole would take the held group with it.
  CShapeLibArray(const CShapeLibArray&) = delete;
  CShapeLibArray& operator=(const CShapeLibArray&) = delete;
  ~CShapeLibArray() = default;

  // Reading clears the loaded flag first; a version other than 802 stops after the version and
  // changes nothing else; broken data throws ArchiveError and leaves the set as it was.
  void Serialize(Archive& ar);
  // Serialize ran to its end (a complete read or write).
  bool IsLoaded() const { return m_loaded; }
  // The last LoadFile found no file at its path where one can be made: the set is a new file's, empty,
  // which its first save makes. Its error then says so rather than naming a fault.
  bool IsNewFile() const { return m_newFile; }

  // Reads the library file at path (kept as given) and centres every shape. False, with the set
  // empty (but for a held group) and the reason in error, when the file cannot be read, has another version or is
  // damaged (a group of a negative version is damaged: no program writes one). Faults that were repaired (a
  // current group's missing padstack "Dummy" among them) are kept in GetLoadRepairs() and shown in one message,
  // which says that the file takes them with its next change; reading the same bytes again into this set (or,
  // remembered in the settings, at a later start) does not say them again.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  // The same for a file the program ships, which it never writes: the set is written to `copy`
  // (the user's own), which is read instead of the shipped file once it exists.
  bool LoadFile(const std::string& path, const std::string& copy, std::string* error = nullptr);
  // Reads the set again from where it was last read or written, keeping where it is written.
  bool Reload(std::string* error = nullptr);
  // For a set that takes the place of previous (the frame reads the library file afresh after the
  // browser's Cancel): repairs previous has said for a file's bytes are not said again for them.
  void TakeSaidRepairsFrom(const CShapeLibArray& previous) { m_saidRepairsOf = previous.m_saidRepairsOf; }
  // Where the file contents whose repairs were said are remembered beyond this set (the user's settings): a file
  // left as it is says its repairs once, not again at every start of the program. Null: this set alone remembers.
  void RememberSaidRepairsIn(Profile* settings) { m_pSaidRepairs = settings; }
  // Writes the set to the path of the last LoadFile (or its copy), replacing the file only after
  // a complete write; nothing is written when the set stores to the bytes last read or written.
  // A file that this program would not write as it stands (an older version, or a file the load
  // repaired, centred, sorted or gave its "Dummy") stays as it is until a shape, padstack or group
  // changes (where the browser stands is no such change): an older one stays readable by the program
  // that wrote it, and its first rewrite keeps the old file beside it first (OlderLibraryBackupPath),
  // and says so.
  // Refused when a file is there that this set was not completely read from (a failed load must
  // not be overwritten by the empty set), when the set was not read and would be written to a copy
  // (the copy would hide the shipped file), and when the file is read-only. False with the reason
  // in error.
  bool SaveFile(std::string* error = nullptr);
  // The file the set is written to.
  const std::string& GetPath() const { return m_path; }
  // The shipped file the set stands for when it is written to a copy; empty otherwise.
  const std::string& GetShippedPath() const { return m_shippedPath; }
  const std::vector<std::string>& GetLoadRepairs() const { return m_loadRepairs; }
  // The oldest library version of the file as read when it is older than the one written (0 is
  // such a version); none when the file is (or has been written) in the current version.
  std::optional<int32_t> GetOlderVersion() const { return m_olderVersion; }

  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }

  // --- Libraries. An index outside the list answers null or an empty text. ---
  // Reading only: a library is changed in place through EditLibrary, which knows the hold below. A library
  // of the set is renamed only where the set agrees, however it is reached (CShapeLib::SetName is false
  // otherwise): never the held group, nor to the held group's name or another library's (SameLibraryName).
  int GetLibraryCount() const { return m_groups.Count(); }
  const CShapeLib* GetLibrary(int i) const;
  std::string GetLibraryName(int i) const;
  int GetCurrentLibrary() const { return m_currentLibrary; }
  // An index at or past the count becomes count - 1; there is no lower clamp (-1 can stand for
  // the design's "Cache", which is no library of this set).
  void SetCurrentLibrary(int i);
  // The first library named exactly name (case-sensitive), or null; FindLibraryIndex gives its
  // index, or 0 when none matches.
  const CShapeLib* FindLibrary(const std::string& name) const;
  int FindLibraryIndex(const std::string& name) const;
  // The first library that holds a shape named exactly name, or null; shape then receives its index there.
  const CShapeLib* FindShapeOwner(const std::string& name, int& shape) const;
  // The same, else the first library with a shape whose name is name as SameLibraryName sees it: one rule of
  // letter case for every letter the code page holds, on both names ("RÜ0805" finds "Rü0805").
  const CShapeLib* FindShapeOwnerAnyCase(const std::string& name, int& shape) const;

  // The changes below are refused, with the message of RefuseHeldLibrary, where they would touch the
  // group an open shape editor holds: callers need not check the hold themselves.
  // Library i to change in place; null when refused or outside the list.
  CShapeLib* EditLibrary(int i);
  // The first library named exactly name to change in place; null when refused or there is none.
  CShapeLib* EditLibrary(const std::string& name);
  // Appends a library; its index, or -1 for none or one named as the held group (the editor puts
  // its copy back under that name).
  int AddLibrary(std::unique_ptr<CShapeLib> lib);
  // Deletes library i; later libraries move down one. False when refused or outside the list.
  bool RemoveLibrary(int i);
  // Exchanges two libraries (the browser's Up and Down). Nothing when either index is outside. The
  // order touches no group: the editor finds its group by name.
  void SwapLibraries(int i, int j);
  // Where a browser stands in library i: its current shape. Browsing, allowed on the held group too.
  void SetLibraryCurrentShape(int i, int shape);
  // Puts a copy of lib in place of library i; false when refused (library i or lib's name held, or
  // lib named as another library) or outside the list.
  bool ReplaceLibrary(int i, const CShapeLib& lib);

  // --- The shape browser's state, kept in the file ---
  // Group position: 0 the design's "Cache", i + 1 library i.
  int GetGroupPosition() const { return m_groupPosition; }
  void SetGroupPosition(int position) { m_groupPosition = position; }
  int GetFilterChoice() const { return m_filterChoice; }
  void SetFilterChoice(int choice) { m_filterChoice = choice; }
  const std::vector<std::string>& GetFilterHistory() const { return m_filterHistory; }
  void SetFilterHistory(std::vector<std::string> history) { m_filterHistory = std::move(history); }

  // --- The group an open shape editor holds ---
  // The editor works on a copy of the whole group (its pens and padstacks serve every shape of it)
  // and puts that copy back when it closes: until then nothing else may replace, delete, rename or
  // add to the group. Loading and reloading keep the hold; the file's group of that name is read as the file
  // has it (the editor's copy goes back over it), and a file without it leaves the set's group in place.
  // The key returned is the editor's own right to put its copy back. A change of the group that got around
  // the set's members meanwhile is said when the hold ends (put back, released or taken again): the editor's
  // copy does not have it.
  using HoldKey = uint64_t;
  HoldKey HoldLibrary(const std::string& library, const std::string& editor);
  void ReleaseLibrary();
  // The editor's write-back: a copy of lib in place of the held group of lib's name, or added where the set,
  // read afresh, no longer has it. False when key is not the current hold's or lib is not the held group.
  bool PutHeldLibraryBack(HoldKey key, const CShapeLib& lib);
  const std::string& GetHeldLibrary() const { return m_groups.Held(); }
  bool IsLibraryHeld(const std::string& library) const { return m_groups.IsHeld(library); }
  // True, with a message naming the editor, when library is held.
  bool RefuseHeldLibrary(const std::string& library) const;

  // --- Windows that change a group in place ---
  // Told of a group as the set stops owning that object (deleted, replaced by a copy, read over; the object
  // lives until told) or just before an editor takes the hold of it: whoever keeps a pointer to the group lets go
  // of it then.
  void SetOnLibraryLeaving(std::function<void(const CShapeLib&)> leaving);
  // Tells of every group, before the whole set is dropped for another.
  void LetGoOfEveryLibrary() const;

  // Hands this set to the importer's BNK or LMC variant and returns when it has finished.
  void ImportDosBnk(DosSymbolImporter& importer, const std::string& configFile, const std::string& startFolder);
  void ImportDosLmc(DosSymbolImporter& importer, const std::string& configFile, const std::string& startFolder);

 private:
  using Libraries = std::vector<std::unique_ptr<CShapeLib>>;

  // The one owner of the groups, and of the hold a shape editor has over one of them. Nothing else reaches a group
  // but as const: a group becomes writable, leaves, is replaced or moves only through the members here, and each
  // refuses the held group (Movable). The hold shares the group it holds and keeps what the group held when taken,
  // so that a change that got around these members (a cast of a const group) is found when the hold ends, and a
  // group dropped from the list is not freed under it.
  class Guard {
   public:
    using Group = std::shared_ptr<CShapeLib>;
    int Count() const { return static_cast<int>(m_items.size()); }
    const CShapeLib* Get(int i) const { return Valid(i) ? m_items[static_cast<size_t>(i)].get() : nullptr; }
    void Write(Archive& ar) const;
    const std::string& Held() const { return m_held; }
    const std::string& HeldBy() const { return m_heldBy; }
    bool IsHeld(const std::string& library) const { return !m_held.empty() && library == m_held; }
    bool IsHeldAt(int i) const { return Valid(i) && IsHeld(m_items[static_cast<size_t>(i)]->GetName()); }
    // Group i may change, leave or be replaced: it is there and not held.
    bool Movable(int i) const { return Valid(i) && !IsHeldAt(i); }

    // Null, false or -1 for the held group, or one of its name coming in.
    CShapeLib* Open(int i) { return Movable(i) ? m_items[static_cast<size_t>(i)].get() : nullptr; }
    int Append(Group lib);
    Group Take(int i);
    Group Put(int i, Group lib);  // the group replaced
    // Where the groups stand, and where a browser stands in one: allowed on the held group.
    void Swap(int i, int j);
    void Browse(int i, int shape);
    // Everything in place of everything, the groups that left returned. A group of the held name that comes is read
    // as it comes (changed in the file meanwhile, it is the newer, and the editor puts its copy back over it) and the
    // hold takes it; where none comes, the held group stays, at the end.
    std::vector<Group> Assign(std::vector<Group> libraries);

    HoldKey Hold(const std::string& library, const std::string& editor);
    void Release();
    // Only the key of the hold in force opens the held group, and no other group.
    bool MayPutBack(HoldKey key, const std::string& library) const;
    // The holder's copy over its group (made with fresh where the set, read afresh meanwhile, lacks it).
    bool PutBack(HoldKey key, const CShapeLib& lib, const std::function<Group()>& fresh);
    // The held group is not as the hold took it: gone from the list, or changed but for where a browser stands.
    bool ChangedUnderHold() const;

   private:
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // The group of the held name on the list becomes the one held, as it stands now.
    void TakeHeldGroup();

    std::vector<Group> m_items;
    std::string m_held;
    std::string m_heldBy;
    HoldKey m_holdKey = 0;
    HoldKey m_lastHoldKey = 0;
    std::shared_ptr<const CShapeLib> m_heldGroup;
    std::vector<uint8_t> m_heldContent;
  };

  // The groups as the set changes them: whoever a group leaves or changes under is told. It reaches the groups
  // through the guard alone, so that no member here, nor one added later, can get around the hold.
  class Shelf {
   public:
    int Count() const { return m_guard.Count(); }
    const CShapeLib* Get(int i) const { return m_guard.Get(i); }
    void Write(Archive& ar) const { m_guard.Write(ar); }
    const std::string& Held() const { return m_guard.Held(); }
    const std::string& HeldBy() const { return m_guard.HeldBy(); }
    bool IsHeld(const std::string& library) const { return m_guard.IsHeld(library); }
    bool IsHeldAt(int i) const { return m_guard.IsHeldAt(i); }
    void SetLeaving(std::function<void(const CShapeLib&)> leaving) { m_onLeaving = std::move(leaving); }
    // Each group, as when the set lets go of all of them.
    void TellEveryLeaving() const;

    // Null, false or -1 for the held group, or one of its name coming in.
    CShapeLib* Edit(int i) { return m_guard.Open(i); }
    int Add(std::unique_ptr<CShapeLib> lib);
    bool Remove(int i);
    bool Set(int i, std::unique_ptr<CShapeLib> lib);
    void Swap(int i, int j) { m_guard.Swap(i, j); }
    void Browse(int i, int shape) { m_guard.Browse(i, shape); }
    // Everything in place of everything, but the held group stays as it is.
    void ReplaceAll(Libraries libraries);

    HoldKey Hold(const std::string& library, const std::string& editor);
    void Release() { m_guard.Release(); }
    bool MayPutBack(HoldKey key, const std::string& library) const { return m_guard.MayPutBack(key, library); }
    bool PutBack(HoldKey key, const CShapeLib& lib, const std::function<std::unique_ptr<CShapeLib>()>& fresh);
    bool ChangedUnderHold() const { return m_guard.ChangedUnderHold(); }

   private:
    void Leaving(const CShapeLib& lib) const {
      if (m_onLeaving) m_onLeaving(lib);
    }

    Guard m_guard;
    std::function<void(const CShapeLib&)> m_onLeaving;
  };

  // The libraries on their shelf, with the user told why the held one is refused, and their names kept (MayRename),
  // whoever renames one. The members of the set build on these.
  class Groups final : private ShapeLibNameKeeper {
   public:
    Groups() = default;
    Groups(const Groups&) = delete;
    Groups& operator=(const Groups&) = delete;
    ~Groups() = default;

    int Count() const { return m_shelf.Count(); }
    const CShapeLib* Get(int i) const { return m_shelf.Get(i); }
    void Write(Archive& ar) const { m_shelf.Write(ar); }
    const std::string& Held() const { return m_shelf.Held(); }
    bool IsHeld(const std::string& library) const { return m_shelf.IsHeld(library); }
    bool Refuse(const std::string& library) const;
    void LetGoOfEvery() const { m_shelf.TellEveryLeaving(); }

    CShapeLib* Edit(int i);
    int Add(std::unique_ptr<CShapeLib> lib);
    bool Remove(int i);
    bool Replace(int i, const CShapeLib& lib);
    void Swap(int i, int j) { m_shelf.Swap(i, j); }
    void Browse(int i, int shape) { m_shelf.Browse(i, shape); }
    void ReplaceAll(Libraries libraries);
    HoldKey Hold(const std::string& library, const std::string& editor);
    void Release();
    bool PutBack(HoldKey key, const CShapeLib& lib);
    void SetLeaving(std::function<void(const CShapeLib&)> leaving) { m_shelf.SetLeaving(std::move(leaving)); }

   private:
    bool MayRename(const CShapeLib& group, const std::string& name) const override;
    // lib as one of the set's: its name is kept here from now on.
    std::unique_ptr<CShapeLib> Own(std::unique_ptr<CShapeLib> lib) const;
    bool RefuseAt(int i) const { return m_shelf.IsHeldAt(i) && Refuse(m_shelf.Get(i)->GetName()); }
    // Where the held group was changed around the hold, the user is told that the editor's copy does not know it.
    void SayIfChangedUnderHold() const;

    Shelf m_shelf;
  };

  // A set as its archive gives it, before it is taken in.
  struct Stored {
    int32_t version = 0;
    std::string name;
    int32_t currentLibrary = 0;
    int32_t groupPosition = 0;
    int32_t filterChoice = 0;
    Libraries libraries;
    std::vector<std::string> history;
  };
  // Stops after the version when it is not the current one; throws ArchiveError on broken data.
  static Stored Read(Archive& ar);
  void TakeIn(Stored stored);

  int FindIndex(const std::string& name) const;  // -1 for none
  // The libraries and the set's name as stored, without where a browser stands (current library,
  // each library's current shape, group position, filter): what a change of content changes. A group
  // named skip is left out.
  std::vector<uint8_t> ContentImage(const std::string* skip = nullptr) const;
  // Copies the file at m_path beside it before its first rewrite in the current version.
  bool KeepOlderFile(std::string* error);

  bool m_loaded = false;
  bool m_newFile = false;
  int32_t m_readVersion = 0;  // the version the last read found
  Groups m_groups;
  int32_t m_currentLibrary = 0;
  std::string m_name = kDefaultName;
  std::string m_path;
  std::string m_shippedPath;
  int32_t m_groupPosition = 0;
  int32_t m_filterChoice = 0;
  std::vector<std::string> m_filterHistory;
  std::vector<std::string> m_loadRepairs;
  // The file's bytes as last read or written: a set that stores to them is not written again.
  std::vector<uint8_t> m_fileImage;
  std::optional<int32_t> m_olderVersion;
  // The file as read is not what the set writes: it is written only for a change of content.
  bool m_writeOnlyForChange = false;
  std::vector<uint8_t> m_contentImage;  // ContentImage() of the file as read, while m_writeOnlyForChange
  // The bytes whose repairs this set has said: a reload of the same file says them no more.
  std::vector<uint8_t> m_saidRepairsOf;
  Profile* m_pSaidRepairs = nullptr;
  // The repairs of these bytes were said before, here or in the settings; notes them as said.
  bool RepairsSaidBefore(const std::vector<uint8_t>& image);
};

// Where the first rewrite of a library file of an older version keeps the old file:
// "<file>.<version>.bak", numbered "<file>.<version>.<n>.bak" while that name holds other bytes. A
// name that would be too long for the file system keeps the start of the file's name and a hash of
// the whole (FitFileName), so the copy can be made wherever the file can.
std::string OlderLibraryBackupPath(const std::string& path, int32_t version, int n = 0);

// The starter library the program ships, in the data folder (core/DataFile.h gives the search
// order); the library file to load when the settings name none.
inline constexpr const char* kStarterLibraryFile = "Kyrax.SHP";
inline std::string DefaultLibraryPath() { return FindDataFile(kStarterLibraryFile); }
