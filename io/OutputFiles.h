#pragma once
// What the manufacturing writers share about files: where a job writes, names made safe for
// paths and for the formats' own texts, and text files written with CR LF line ends whose every
// write is checked.
#include <string>
#include <string_view>

#include "platform/PathName.h"

class AtomicFileBatch;

// A name part of a written file (design title, record name): path separators, control characters
// and ".." are taken out, so that a name never leaves the output folder.
std::string SafeFileNamePart(std::string_view name);
// The name of a file an output device writes (UTF-8, extension included): made safe and upper-cased by the one
// rule that every device's file names keep, so a drill file and a film of the same design begin alike.
std::string OutputFileName(std::string_view name);

// A text inside a Gerber file (comments, %LN): a name made safe, and '*' and '%', which would end
// a data block or a parameter, become '_'.
std::string GerberSafeText(std::string_view text);

// The folder a job writes into (a name, UTF-8): its Directory (design text), or `defaultFolder` when that is empty; an absolute
// directory stands as it is, any other is a folder under the design file's folder. Empty when the
// folder would be relative to nothing (a design never saved). A Windows drive path ("A:\") is
// taken as empty.
std::string ResolveOutputFolder(const std::string& directory, const std::string& defaultFolder,
                                const PathName& designPath);

// ResolveOutputFolder for a job's Directory; when there is no folder, `error` says so with the
// job's Directory (message 621), or asks to save first when the design has no path, and the
// result is empty.
std::string JobOutputFolder(const std::string& directory, const std::string& defaultFolder,
                            const PathName& designPath, std::string& error);

// The design file's title without blanks around it, "_" and the record's name (design text), upper-cased by one
// rule for every letter the code page holds: the name of a record's film or drawing (not yet made safe).
PathName RecordTitle(const PathName& designPath, std::string_view recordName);

// How a text file is written. Its text is built as design text (Windows-1252); a file people, editors and
// spreadsheets read is written in UTF-8, a format another program reads byte for byte keeps the code page.
enum class TextFileEncoding { kUtf8, kDesignCodePage };
// The bytes of design text for a file in that encoding.
std::string EncodeTextFile(std::string_view designText, TextFileEncoding encoding);

// The coordinate digits of the Gerber and drill files: the units in hundreds of inches with
// `decimals` places (1 to 6), the "0." dropped, leading zeros kept, "-" in front when negative.
// With 6 places 0.012345 gives 012345; values of 1 and more (100 inches) keep their whole digits
// in front. The digits are those the C library printed for the double units * inch-per-unit *
// 0.01, made without it: written at `at` (room for kInchDigitsMax characters); returns their end.
inline constexpr int kInchDigitsMax = 12;
char* WriteInchDigits(char* at, int units, int decimals);
std::string FormatInchDigits(int units, int decimals);

// printf's "%<width>.<decimals>f" of v (right-aligned in width): to_chars gives the same digits,
// rounded from the exact binary value to the nearest, a tie to even. The listings and aperture
// macros of a film have hundreds of these.
std::string FormatFixed(double v, int decimals, int width = 0);

// Each "\n" becomes CR LF.
std::string ToCrLf(std::string_view text);

// Makes the folder (with its parents) through the file system, never through a shell. A folder
// that would go into one without write permission is refused, also for root. On failure reason,
// when given, says why, naming the folder.
bool MakeOutputFolder(const std::string& folder, std::string* reason = nullptr);

// Writes the file anew, with CR LF line ends, through a temporary (WriteFileAtomically): a failure
// leaves the file that was there as it was. False when the file could not be written completely, or
// when an existing file is read-only (FileIsReadOnly); error then holds the message naming the path
// and the reason ("... (No space left on device)"). A file whose folder takes no new file is
// written in place when it may be (WriteFileAtomicallyOrInPlace). With a batch, the file is in place
// after the batch's Commit.
bool WriteTextFile(const std::string& path, std::string_view text, std::string* error,
                   AtomicFileBatch* batch = nullptr);
// The same after making the file's folder; a folder that cannot be made is said with its reason.
bool WriteOutputFile(const std::string& path, std::string_view text, std::string* error,
                     AtomicFileBatch* batch = nullptr);
// Bytes whose line ends are already CR LF, written as they are after making the file's folder.
bool WriteOutputBytes(const std::string& path, std::string_view bytes, std::string* error,
                      AtomicFileBatch* batch = nullptr);
