#pragma once
// Writes one record of an output job as one RS-274X file in inches, format 2.4: the board
// outline, graphic lines, tracks, vias and free pads, component outlines and pads, planes and
// texts of the record's layers in one image. Strokes and flashes are written aperture by
// aperture, in D-code order.
#include <memory>
#include <string>
#include <vector>

#include "io/gerber/DrawingGather.h"
#include "io/gerber/GerberApertures.h"
#include "platform/PathName.h"

class CKyraxDoc;
class COutput;
class COutputRec;

class CGerber {
 public:
  explicit CGerber(CKyraxDoc& doc);

  // Writes the record's file; false only when it could not be written (GetError names it).
  // A record with its Output flag off writes nothing; one without layers shows string 371.
  bool GenerateOutput(int job, int record);
  // The file's text (lines ending in "\n") for the record, and its path; false when there is
  // nothing to write (Output flag off, no layer, no folder for a design never saved).
  bool BuildFile(const COutput& job, const COutputRec& rec, std::string& path, std::string& text);
  // The same with CR LF line ends, the bytes of the file as written.
  bool BuildFileBytes(const COutput& job, const COutputRec& rec, std::string& path, std::string& bytes) {
    return BuildText(job, rec, path, bytes, true);
  }

  // The folder, design title and record name part of the file name.
  static std::string BuildFileName(const std::string& folder, const PathName& designPath, const std::string& recName);
  // Six digits, two of whole inches and four decimals, leading zeros kept; "-" in front when negative.
  static std::string FormatCoordinate(int units);
  // Padded with blanks to 69 characters, then "*\n".
  static std::string PadCommentLine(std::string line);

  // The header's time; the current time when empty.
  void SetTimeText(std::string text) { m_timeText = std::move(text); }
  const std::string& GetError() const { return m_error; }
  // Planes of the last file that had no fill and were left out.
  const std::vector<std::string>& GetUnfilledPlanes() const { return m_unfilledPlanes; }
  const GerberApertureList* GetApertures() const { return m_apertures.get(); }

 private:
  // The file's text with the given line end ("\n" or "\r\n").
  bool BuildText(const COutput& job, const COutputRec& rec, std::string& path, std::string& text, bool crlf);
  // Writes the strokes and flashes into out; with null only counts each aperture's use.
  void OutputLoop(std::string* out);
  void Select(int index);
  void Operation(const DrawingRecord& r, const char* code);
  // Room for one more line in the block of lines; the block's lines go into m_out when full.
  char* LineRoom();
  void FlushLines();
  // Ends the line at p with "*" and the line end; past it.
  char* EndLine(char* p);

  CKyraxDoc& m_doc;
  std::unique_ptr<GerberApertureList> m_apertures;
  std::vector<DrawingRecord> m_records;
  // The records of each aperture in drawing order: aperture j's are m_byAperture[m_apertureStart[j]]
  // up to m_apertureStart[j + 1].
  std::vector<int> m_apertureStart;
  std::vector<int> m_byAperture;
  bool m_crlf = false;
  std::string* m_out = nullptr;
  std::vector<char> m_block;
  size_t m_blockUsed = 0;
  int m_curAperture = -1;
  int m_boardHeight = 0;
  std::string m_timeText;
  std::string m_error;
  std::vector<std::string> m_unfilledPlanes;
};
