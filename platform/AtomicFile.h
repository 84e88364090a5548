#pragma once
// Replacing a file so that a failure never leaves it half written: the bytes go to a temporary
// file in the same folder, are flushed to the disk, and only then is the temporary renamed over
// the old file. Until the rename the old file stays as it was; after it the new one is complete.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes bytes as the file at path (native path). A symbolic link is followed, so the file it
// points to is replaced and the link stays. An existing file keeps its permission bits; a new one
// gets the usual ones for the user's umask. A read-only file (FileIsReadOnly) is refused. On
// failure returns false, leaves the old file (if any) untouched, removes the temporary and, when
// error is given, sets it to a reason that names the path.
// Temporaries that a process which no longer runs left beside the file are removed on the way.
// Any name the file system takes can be written: where the temporary's name would be too long,
// it is made short.
// reason, when given, gets the cause alone, without the path ("No space left on device").
// A folder without any write permission bit, or one this user may not write, takes no file, also
// for root (see FileIsReadOnly).
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error,
                         std::string* reason = nullptr);
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         std::string* reason = nullptr);

// For files made again from the design (films, drill files, reports): as WriteFileAtomically, but an
// existing file that may be written in a folder that takes no new file (FolderIsReadOnly) is
// overwritten in place, as editors do. Its full length is reserved on the disk first, so a full disk
// fails before an old byte changes; it keeps its owner and permissions. A crash midway may leave that
// file cut, which a new run mends. A new file in such a folder is refused.
bool WriteFileAtomicallyOrInPlace(const std::string& path, std::string_view bytes, std::string* error,
                                  std::string* reason = nullptr);

// Files that are made again from the design (the films and drill files of an output job) written
// as one batch: each goes to its temporary at once, its write to the disk begun, and Commit flushes
// each of them, renames them over the old files and flushes each folder once. Other programs'
// unwritten data on the same disk is never waited for. A crash may lose the new files, never leave a
// cut one in place of an old one, except: in a folder that takes no new file, an existing file that
// may be written is overwritten in place at Commit, its room reserved by Write, as
// WriteFileAtomicallyOrInPlace does, and a crash or a write error midway may leave that one cut; a
// batch not committed leaves it as it was. A new file there is refused. Left-over temporaries are looked
// for as WriteFileAtomically does, of the written files' names only, with one pass over each folder.
// Not finished by Commit, the batch removes its temporaries when destroyed.
class AtomicFileBatch {
 public:
  AtomicFileBatch();
  ~AtomicFileBatch();
  AtomicFileBatch(const AtomicFileBatch&) = delete;
  AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

  // As WriteFileAtomically, but the file is in place only after Commit.
  bool Write(const std::string& path, std::string_view bytes, std::string* error, std::string* reason = nullptr);
  // One sync of each file, then the renames and one sync of each folder; a file that could not be put
  // in place is named with its reason in failed (one message each), its path as given to Write in
  // failedPaths, and its old file stays. True when every file is in place.
  bool Commit(std::vector<std::string>* failed = nullptr, std::vector<std::string>* failedPaths = nullptr);

 private:
  struct Pending;
  struct Litter;
  std::vector<Pending> pending_;
  std::vector<Litter> litter_;
};

// Gives a file a new name in its file system, never over another file: when a file (or a link)
// already has that name, nothing changes and the result is false. Where the file system can refuse
// the clash itself, that holds also for one that appears while the rename runs; elsewhere the name
// is looked for first. For moving the user's own files (backups) without losing one to a clash. On
// failure reason, when given, says why.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::string* reason = nullptr);

// Removes the temporaries that a save of the file at path (native path) left when its process was killed
// before the rename; as WriteFileAtomically does on the way, without writing. A link is followed as the
// save follows it. Another file's temporaries, and those of a process that still runs, stay.
void RemoveLeftOverTemporariesOf(const std::string& path);

// For tests and benchmarks: the syncs to the disk of a file or a folder made so far by the safe write.
long long SyncsMadeForTesting();
// For benchmarks: the time those syncs waited for the disk, in all, and the longest one since the last call.
struct SyncWaits {
  long long totalNanos = 0;
  long long longestNanos = 0;
};
SyncWaits SyncWaitsForTesting();
// For tests and benchmarks: the passes over a folder's entries for left-over temporaries so far.
long long FolderScansMadeForTesting();

// An existing file that is marked read-only (no write permission bit at all) or that this user may
// not write. The mark counts for root too, who could write anything: as an editor, the program
// keeps off a file its owner has protected.
bool FileIsReadOnly(const std::string& path);

// The existing folder that holds path takes no new file: it has no write permission bit at all, or
// this user may not write it. Like FileIsReadOnly, the mark counts for root too.
bool FolderIsReadOnly(const std::string& path);

// For tests: the disk takes only so many more bytes of file data, counted over every write of
// WriteFileAtomically, and then refuses with ENOSPC as a full disk does. Negative: no limit.
void LimitDiskSpaceForTesting(long long bytes);
// For tests: a file written in place finds a file system that cannot reserve room (no fallocate).
void NoSpaceReservationForTesting(bool on);
