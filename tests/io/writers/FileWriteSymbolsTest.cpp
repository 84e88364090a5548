// The one way the program writes a user's file is the safe write (platform/AtomicFile.h). Every other way of making,
// replacing or moving a file is a function of the C library, the standard library, GLib, GTK, cairo, libpng or wx that
// an object of the program leaves for the linker to find, whatever the source calls it through: a wrapper, a macro,
// another variable name. So the objects the build compiled are read, not the sources: each object that names such a
// function is either let through below with its reason or fails, and each object that calls the safe write is a
// writer proved by a behaviour test.
#include <gtest/gtest.h>

#include <cxxabi.h>
#include <fnmatch.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "SourceTree.h"
#include "TestPaths.h"

// The build's object dumper, which reads an object's relocations section by section (tests/TestPaths.cpp.in).
namespace kyrax_test_paths {
extern const char* const kObjdump;
}

namespace file_write_symbols_test {

// Names of functions that make, replace, move, cut or delete a file by name, change its time or permissions, open one
// in a mode only a run-time value tells, or start a program that may do any of it; shell patterns over the names as
// demangled.
// clang-format off
constexpr const char* kFileWrites[] = {
    // C library and system calls. A descriptor's or FILE's own writes need one of these first. A file deleted, or
    // given another time or mode, is lost or changed as surely as one written over.
    "open", "open64", "openat", "openat64", "__open_2", "__open64_2", "__openat_2", "__openat64_2", "creat",
    "creat64", "fopen", "fopen64", "freopen", "freopen64", "tmpfile", "tmpfile64", "mkstemp*", "mkostemp*", "mktemp",
    "rename", "renameat", "renameat2", "link", "linkat", "symlink", "symlinkat", "truncate", "truncate64",
    "system", "popen", "execl", "execle", "execlp", "execv", "execve", "execvp", "execvpe", "fexecve", "posix_spawn",
    "posix_spawnp", "unlink", "unlinkat", "remove", "rmdir", "chmod", "fchmodat", "lchmod", "chown", "lchown",
    "fchownat", "utime", "utimes", "lutimes", "futimesat", "utimensat", "futimens", "mkfifo", "mkfifoat", "mknod",
    "mknodat",
    // C++ standard library: file streams of any kind (reading goes through InputFile), files copied or moved.
    "std::basic_filebuf<*>::open(*", "*std::basic_ofstream<*", "*std::basic_fstream<*", "*std::basic_ifstream<*",
    "*__gnu_cxx::stdio_filebuf<*", "std::__basic_file<*>::open(*", "std::__basic_file<*>::sys_open(*",
    "std::filesystem::copy(*", "std::filesystem::copy_file(*", "std::filesystem::rename(*",
    "std::filesystem::resize_file(*", "std::filesystem::create_symlink(*", "std::filesystem::create_hard_link(*",
    "std::filesystem::create_directory_symlink(*", "std::filesystem::copy_symlink(*", "std::filesystem::remove(*",
    "std::filesystem::remove_all(*",
    "std::filesystem::permissions(*", "std::filesystem::last_write_time(*, std::chrono::time_point<*",
    // Our own wrapper of a delete: each caller answers here for the file it takes away.
    "CDir::DeleteFileIfExists(*",
    // GLib, GIO, GTK and GDK.
    "g_file_set_contents*", "g_file_replace*", "g_file_create*", "g_file_append_to*", "g_file_copy*", "g_file_move*",
    "g_file_open_readwrite*", "g_file_open_tmp", "g_file_make_symbolic_link*", "g_mkstemp*", "g_open", "g_creat",
    "g_file_delete*", "g_file_trash*", "g_unlink", "g_remove", "g_rmdir", "g_chmod", "g_utime",
    "g_file_set_attribute*", "g_file_set_display_name*", "g_file_new_tmp*", "g_key_file_save_to_file",
    "g_fopen", "g_freopen", "g_rename", "g_spawn_*", "g_subprocess_*", "g_app_info_launch*", "gtk_show_uri*",
    "gtk_print_operation_set_export_filename", "gtk_print_settings_to_file", "gtk_page_setup_to_file",
    "gdk_pixbuf_save*",
    // cairo and libpng: surfaces and images that write their own file.
    "cairo_pdf_surface_create", "cairo_ps_surface_create", "cairo_svg_surface_create", "cairo_script_create",
    "cairo_surface_write_to_png", "png_image_write_to_file", "png_image_write_to_stdio", "png_init_io",
    // wx: its file classes, streams that replace a file when committed (wherever that is done) and savers; files
    // made, joined or taken away, folders with all they hold; a config that writes itself, a lock file of its own;
    // printers (their dialog may print to a file), the device contexts that draw into a file, help that keeps a
    // cache, and programs started.
    "wxFile::*", "wxFFile::*", "wxTempFile::*", "wxTempFFile::*", "wxFileOutputStream::*", "wxFFileOutputStream::*",
    "wxTempFileOutputStream::*", "wxTempFFileOutputStream::*", "wxFileStream::*", "wxFFileStream::*",
    "wxTextFile::*", "wxCopyFile(*", "wxRenameFile(*", "wxConcatFiles(*", "wxFileName::Touch(*",
    "wxFileName::CreateTempFileName(*", "wxFileName::AssignTempFileName(*", "wxRemoveFile(*", "wxRmdir(*",
    "wxFileName::Rmdir(*", "wxDir::Remove(*", "wxFileName::SetTimes(*", "wxFileName::SetPermissions(*",
    "wxFileConfig::*", "wxRegConfig::*", "wxConfigBase::Create(*", "wxSingleInstanceChecker::*",
    "wxTextAreaBase::SaveFile(*", "wxXmlDocument::Save(*", "wxImage::SaveFile(wxString const&*",
    "wxBitmap::SaveFile(*", "wxSVGFileDC::*", "wxPostScriptDC::*", "wxPrinterDC::wxPrinterDC(*", "wxPrinter::Print(*",
    "wxPrintPreview::Print(*", "wxHtmlEasyPrinting::Print*", "wxHtmlHelpController::SetTempDir(*",
    "wxHtmlHelpData::SetTempDir(*", "wxExecute(*", "wxShell(*", "wxProcess::Open(*", "wxLaunchDefaultApplication(*",
    "wxLaunchDefaultBrowser(*",
};

// The entry points of the safe write and of its wrappers.
constexpr const char* kSafeWrites[] = {
    "WriteFileAtomically(*", "WriteFileAtomicallyOrInPlace(*", "AtomicFileBatch::*", "RenameWithoutReplacing(*",
    "WriteTextFile(*",       "WriteOutputFile(*",              "WriteOutputBytes(*",
};
// The functions of the module of other ways of writing (platform/OtherWrites.h, platform/wx/OtherWrites.h): each
// object that calls one is named with why, as a caller of the safe write is, so that a call added anywhere else fails.
constexpr const char* kWaysLetThrough[] = {
    "OpenInstanceLockFile(*", "OpenFolderHandle(*", "RemoveInstanceSocketFile(*", "CloseInstanceSocketFileToOthers(*",
    "DeleteFileByName(*", "RemoveAutomaticBackup(*", "GiveBackupTheTime(*", "RemoveFolderMadeForDesign(*",
    "ReadSettingsFile(*", "ConfigFromText(*", "PrintWithDialog(*", "PrintFromPreview(*", "StartFoundProgram(*",
    "LaunchDefaultProgram(*", "OpenInBrowser(*",
};
// clang-format on

// An object (by its source file), a pattern of the safe write above (or of a way let through) that it calls, and
// where that call is proved.
struct Entry {
  const char* object;
  const char* name;
  const char* why;
};

// A function of the module of other ways of writing (a pattern over its name) and the writing functions its code
// names (exact), given in full.
struct Way {
  std::string function;
  std::set<std::string> names;
  std::string why;
};

// The objects that may name a way of writing other than the safe write, with the functions such an object defines
// (patterns) and the writing functions it names (exact), given in full, so that a function or another way of writing
// added to it fails. A module of ways (ways not empty) is compiled with each function in a section of its own: each
// function is held to the writes its way names, so that one way cannot borrow another's write in its company.
struct Allowed {
  std::string object;
  std::vector<std::string> defines;
  std::set<std::string> names;
  std::string why;
  std::vector<Way> ways = {};
};

const std::string kPathRef = "std::filesystem::__cxx11::path const&";
const std::string kRemove = "std::filesystem::remove(" + kPathRef + ", std::error_code&)";

// A module: what its object defines and names is what its ways do.
Allowed Module(std::string object, std::string why, std::vector<Way> ways) {
  Allowed a{std::move(object), {}, {}, std::move(why), std::move(ways)};
  for (const Way& w : a.ways) {
    a.defines.push_back(w.function);
    a.names.insert(w.names.begin(), w.names.end());
  }
  return a;
}

const std::vector<Allowed> kAllowed = {
    {"platform/AtomicFile.cpp",
     {"WriteFileAtomically(*", "WriteFileAtomicallyOrInPlace(*", "AtomicFileBatch::*", "RenameWithoutReplacing(*",
      "RemoveLeftOverTemporariesOf(*", "FileIsReadOnly(*", "FolderIsReadOnly(*", "*ForTesting(*"},
     {"open", "rename", "renameat2", "unlink"},
     "the safe write itself: its temporaries made, put in place by a rename (one that never replaces a file for "
     "RenameWithoutReplacing), and taken away, with those a killed save left; an output file written in place"},
    {"platform/InputFile.cpp",
     {"InputFile::*", "virtual thunk to InputFile::*", "FileReadable(*"},
     {"std::basic_filebuf<char, std::char_traits<char> >::open(char const*, std::_Ios_Openmode)"},
     "reading: the mode is fixed inside"},
    Module("platform/OtherWrites.cpp", "the ways of writing below the GUI line",
           {
               {"OpenInstanceLockFile(*", {"open"}, "the single-instance lock file, which holds no data"},
               {"OpenFolderHandle(*", {"open"}, "a folder's handle (O_PATH), which writes nothing"},
               {"RemoveInstanceSocketFile(*", {"unlink"}, "the hand-over socket beside the lock, which holds no data"},
               {"CloseInstanceSocketFileToOthers(*", {"chmod"}, "the hand-over socket open to the user alone"},
               {"DeleteFileByName(*", {kRemove}, "CDir::DeleteFileIfExists, whose callers are named here in turn"},
               {"RemoveAutomaticBackup(*", {kRemove}, "the automatic backups past the number kept"},
               {"GiveBackupTheTime(*",
                {"std::filesystem::last_write_time(" + kPathRef +
                 ", std::chrono::time_point<std::filesystem::__file_clock, std::chrono::duration<long, "
                 "std::ratio<1l, 1000000000l> > >, std::error_code&)"},
                "a backup takes the time of the design file it stands for"},
               {"RemoveFolderMadeForDesign(*", {kRemove},
                "the folders New PCB Design made for a design it failed to write, while empty"},
           }),
    Module("platform/wx/OtherWrites.cpp", "the GUI's ways of writing, starting programs and printing",
           {
               {"StartFoundProgram(*",
                {"wxExecute(char const* const*, int, wxProcess*, wxExecuteEnv const*)"},
                "the text viewer or a program the user named, opened on a file"},
               {"OpenInBrowser(*", {"wxLaunchDefaultBrowser(wxString const&, int)"}, "an address opened in the browser"},
               {"LaunchDefaultProgram(*", {"g_app_info_launch"}, "the desktop's program for a file type, opened on it"},
               {"ReadSettingsFile(*",
                {"wxFileConfig::wxFileConfig(wxString const&, wxString const&, wxString const&, wxString const&, long, "
                 "wxMBConv const&)"},
                "the settings go to memory and through the safe write; WxProfile::Flush leaves the config nothing to "
                "write on its own (test_gui FileWritersGui)"},
               {"ConfigFromText(*", {"wxFileConfig::wxFileConfig(wxInputStream&, wxMBConv const&)"},
                "settings kept as text, tied to no file"},
               {"PrintWithDialog(*", {"wxPrinter::Print(wxWindow*, wxPrintout*, bool)"},
                "GTK's print to file is written by the toolkit, to a file chosen in its dialog"},
               {"PrintFromPreview(*", {"wxPrintPreview::Print(bool)"}, "the preview's Print button: GTK's print to file as above"},
           }),
};

// The objects that call the safe write, and where each call is proved.
constexpr Entry kWriters[] = {
    {"document/KyraxDocSave.cpp", "WriteFileAtomically(*", "FileWritersTest"},
    {"document/KyraxDocOutput.cpp", "AtomicFileBatch::*",
     "FileWritersTest; every device's files in one batch: OutputRunTest.ARunSyncsEachOfItsFilesAndFoldersOnce"},
    {"document/KyraxDocOutput.cpp", "WriteOutputFile(*", "FileWritersTest (the output job)"},
    {"document/KyraxDocOutput.cpp", "WriteOutputBytes(*", "FileWritersTest (the output job)"},
    {"io/reports/ExportReport.cpp", "WriteTextFile(*", "FileWritersTest"},
    {"io/netlist/ImportNetlist.cpp", "WriteFileAtomically(*", "FileWritersTest (the import log)"},
    {"io/netlist/ImportNetlist.cpp", "RenameWithoutReplacing(*", "the previous import log moved aside and back"},
    {"model/ShapeLibArray.cpp", "WriteFileAtomically(*", "FileWritersTest"},
    {"io/OutputFiles.cpp", "AtomicFileBatch::*", "the output job's batch: FileWritersTest"},
    {"io/OutputFiles.cpp", "WriteFileAtomicallyOrInPlace(*",
     "films, drill files and reports alone, made again from the design: OutputStorageTest"},
    {"io/excellon/Excellon.cpp", "AtomicFileBatch::*", "the drill files of the output job"},
    {"io/excellon/Excellon.cpp", "WriteOutputBytes(*", "the drill files of the output job"},
    {"io/gerber/Gerber.cpp", "WriteOutputBytes(*", "a film alone, as the output job's"},
    {"io/dxf/DxfExport.cpp", "WriteOutputFile(*", "a drawing alone, as the output job's"},
    {"view/KyraxView.cpp", "WriteFileAtomically(*", "backups: test_view KyraxViewTest.*Backup*"},
    {"view/KyraxView.cpp", "RenameWithoutReplacing(*", "backups moved down the numbers: KyraxViewTest.*Backup*"},
    {"document/KyraxDocCommands.cpp", "WriteFileAtomically(*", "the note of which design owns a title's backups"},
    {"document/KyraxDocCommands.cpp", "RenameWithoutReplacing(*",
     "a declined backup kept aside: test_gui AutoBackupGuiTest.ADeclinedBackupStaysUntilTheDesignIsSaved"},
    {"model/ComponentArrayExport.cpp", "WriteFileAtomically(*", "the net name report"},
    {"view/UpdateCheck.cpp", "WriteFileAtomically(*", "the update check's own file"},
    {"ui/SheetsPdf.cpp", "AtomicFileBatch::*",
     "the PDF of the printer job, put in place once whole and not cancelled: test_gui FileWritersGui, SheetsPdfTest"},
    {"platform/wx/WxProfile.cpp", "WriteFileAtomically(*", "settings and Recent Files: test_gui FileWritersGui"},
    {"platform/RasterSurface.cpp", "WriteFileAtomically(*", "test pictures: RasterSurface.SavePng*"},
    {"app/KyraxApp.cpp", "WriteFileAtomically(*", "the --screenshot option"},
    {"core/Dir.cpp", "RenameWithoutReplacing(*", "CDir::RenameFile: test_core DirTest.RenameFile"},
    {"core/Dir.cpp", "DeleteFileByName(*", "CDir::DeleteFileIfExists: test_core DirTest.DeleteFileIfExists*"},
    // The ways let through, each from the objects it serves.
    {"core/SingleInstanceGuard.cpp", "OpenInstanceLockFile(*", "the lock that makes this the one running program"},
    {"core/SingleInstanceGuard.cpp", "OpenFolderHandle(*", "the lock's folder held while it is checked"},
    {"core/SingleInstanceGuard.cpp", "RemoveInstanceSocketFile(*", "a socket a killed program left behind"},
    {"core/SingleInstanceGuard.cpp", "CloseInstanceSocketFileToOthers(*", "the hand-over socket, the user's alone"},
    {"dialogs/NewDesign.cpp", "RemoveFolderMadeForDesign(*", "New PCB Design takes back the folders it made"},
    {"platform/wx/WxProfile.cpp", "ReadSettingsFile(*", "the settings read"},
    {"platform/wx/WxProfile.cpp", "ConfigFromText(*", "settings kept as text read back"},
    {"platform/wx/WxShell.cpp", "StartFoundProgram(*", "the text viewer or a program the user named"},
    {"platform/wx/WxShell.cpp", "LaunchDefaultProgram(*", "the desktop's program for a file"},
    {"platform/wx/WxShell.cpp", "OpenInBrowser(*", "an address opened in the browser"},
    {"ui/BoardPrintout.cpp", "PrintWithDialog(*", "the board printed"},
    {"ui/PanePrintout.cpp", "PrintWithDialog(*", "a pane's table printed"},
    {"ui/PrintPreview.cpp", "PrintFromPreview(*", "the preview's Print button"},
    {"view/KyraxView.cpp", "RemoveAutomaticBackup(*", "backups past the number kept: KyraxViewTest.*Backup*"},
    {"view/KyraxView.cpp", "GiveBackupTheTime(*", "a backup takes its design's time: KyraxViewTest.*Backup*"},
    {"view/BackupDiscard.cpp", "GiveBackupTheTime(*",
     "the backups of changes thrown away at a close: test_gui AutoBackupGuiTest.ChangesThrownAway*"},
    {"platform/wx/WxProfile.cpp", "RenameWithoutReplacing(*",
     "a damaged settings file kept aside: test_gui WxProfileTest.Damaged*"},
};

bool Matches(const char* pattern, const std::string& name) { return fnmatch(pattern, name.c_str(), 0) == 0; }

// What nm found in each object, by the object's source file ("ui/SheetsPdf.cpp"): the names it leaves to the
// linker, and the functions it defines for others (not the inline ones every user of a header may emit).
// For a module of ways, also the names each function's own code leaves to the linker, by the function's name ("" for
// code in no function's own section).
struct Symbols {
  std::set<std::string> named;
  std::set<std::string> defined;
  std::map<std::string, std::set<std::string>> calls;
};
using ObjectSymbols = std::map<std::string, Symbols>;

std::vector<std::string> ObjectsListedIn(const std::string& list) {
  std::vector<std::string> objects;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) objects.push_back(line);
  return objects;
}

// The source file an object was compiled from: its path below the target's folder, without ".o".
std::string SourceOf(const std::string& object) {
  const size_t dir = object.rfind(".dir/");
  std::string source = dir == std::string::npos ? object : object.substr(dir + 5);
  if (source.starts_with("./")) source.erase(0, 2);
  if (source.ends_with(".o")) source.resize(source.size() - 2);
  return source;
}

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One run of nm over all the objects. Empty, with the failure in error, when it could not read one.
ObjectSymbols ReadSymbols(const std::vector<std::string>& objects, std::string& error) {
  std::string command = Quoted(KYRAX_NM) + " -A -C";
  for (const std::string& o : objects) command += " " + Quoted(o);
  command += " 2>&1";
  ObjectSymbols found;
  for (const std::string& o : objects) found[SourceOf(o)];
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    error = "cannot run nm";
    return {};
  }
  std::string out;
  char chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  if (pclose(pipe) != 0) {
    error = "nm failed: " + out.substr(0, 2000);
    return {};
  }
  // "<object>: <address> <type> <name>", the address blank for a name left to the linker.
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string_view line(out.data() + at, end - at);
    at = end + 1;
    const size_t colon = line.find(".o:");
    if (colon == std::string_view::npos) continue;
    size_t type = line.find_first_not_of(' ', colon + 3);
    if (type != std::string_view::npos && type + 1 < line.size() && line[type + 1] != ' ')
      type = line.find_first_not_of(' ', line.find(' ', type));
    if (type == std::string_view::npos || type + 2 > line.size()) continue;
    Symbols& symbols = found[SourceOf(std::string(line.substr(0, colon + 2)))];
    const std::string name(line.substr(type + 2));
    // U, or w and v for a weak one; T a function defined for others.
    if (line[type] == 'U' || line[type] == 'w' || line[type] == 'v') symbols.named.insert(name);
    if (line[type] == 'T') symbols.defined.insert(name);
  }
  return found;
}

// The function whose code a section holds: ".text.<mangled>", its cold or hot part too; "" for any other section.
std::string FunctionOfSection(std::string section) {
  if (!section.starts_with(".text.")) return "";
  section.erase(0, 6);
  for (const char* part : {"unlikely.", "hot.", "startup.", "exit."})
    if (section.starts_with(part) && section.size() > std::strlen(part) + 2 &&
        section.compare(std::strlen(part), 2, "_Z") == 0)
      section.erase(0, std::strlen(part));
  int status = 0;
  char* demangled = abi::__cxa_demangle(section.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return section;
  std::string name = demangled;
  std::free(demangled);
  return name;
}

// What each section of an object refers to, read from its relocations: by the function the section holds.
std::map<std::string, std::set<std::string>> ReadCalls(const std::string& object, std::string& error) {
  FILE* pipe = popen((Quoted(kyrax_test_paths::kObjdump) + " -r -C " + Quoted(object) + " 2>&1").c_str(), "r");
  if (!pipe) {
    error = "cannot run objdump";
    return {};
  }
  std::string out;
  char chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  if (pclose(pipe) != 0) {
    error = "objdump failed: " + out.substr(0, 2000);
    return {};
  }
  std::map<std::string, std::set<std::string>> calls;
  std::string function;
  bool read = false;  // debugging information and unwinding tables name no call
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("RELOCATION RECORDS FOR [")) {
      const std::string section = line.substr(24, line.rfind(']') - 24);
      read = !section.starts_with(".debug") && !section.starts_with(".eh_frame");
      function = FunctionOfSection(section);
      continue;
    }
    // "<offset> <type> <symbol>[+-]0x<addend>"
    const size_t type = line.find(' ');
    if (!read || type == std::string::npos || line.starts_with("OFFSET")) continue;
    const size_t symbol = line.find_first_not_of(' ', line.find(' ', line.find_first_not_of(' ', type)));
    if (symbol == std::string::npos) continue;
    std::string name = line.substr(symbol);
    if (const size_t addend = name.rfind("0x"); addend != std::string::npos && addend > 0 &&
                                               (name[addend - 1] == '-' || name[addend - 1] == '+'))
      name.resize(addend - 1);
    calls[function].insert(name);
  }
  return calls;
}

bool IsModule(const std::string& source);

// The program's objects and the probes', read once per test program.
struct Objects {
  std::vector<std::string> programFiles;
  ObjectSymbols program;
  ObjectSymbols probes;
  std::string error;
};

const Objects& ReadObjects() {
  static const Objects objects = [] {
    Objects o;
    o.programFiles = ObjectsListedIn(KYRAX_PROGRAM_OBJECTS);
    const std::vector<std::string> probes = ObjectsListedIn(KYRAX_WRITE_PROBE_OBJECTS);
    std::vector<std::string> all = o.programFiles;
    all.insert(all.end(), probes.begin(), probes.end());
    ObjectSymbols found = ReadSymbols(all, o.error);
    for (const std::string& p : o.programFiles) {
      o.program[SourceOf(p)] = found[SourceOf(p)];
      if (IsModule(SourceOf(p)) && o.error.empty()) o.program[SourceOf(p)].calls = ReadCalls(p, o.error);
    }
    for (const std::string& p : probes) o.probes[SourceOf(p)] = found[SourceOf(p)];
    return o;
  }();
  return objects;
}

const Allowed* AllowedObject(const std::string& source) {
  for (const Allowed& a : kAllowed)
    if (a.object == source) return &a;
  return nullptr;
}

bool IsModule(const std::string& source) {
  const Allowed* a = AllowedObject(source);
  return a && !a->ways.empty();
}

// A module's functions each held to their ways: a write in a function that is no way, or one its way does not name,
// and (for the whole program) a write a way names that its function no longer calls.
void WayProblems(const std::string& source, const Symbols& symbols, const Allowed& module, bool whole,
                 std::vector<std::string>& problems) {
  auto way = [&](const std::string& function) -> const Way* {
    for (const Way& w : module.ways)
      if (!function.empty() && Matches(w.function.c_str(), function)) return &w;
    return nullptr;
  };
  for (const auto& [function, names] : symbols.calls)
    for (const std::string& name : names) {
      bool writes = false;
      for (const char* pattern : kFileWrites) writes = writes || Matches(pattern, name);
      if (!writes) continue;
      const Way* w = way(function);
      if (!w) {
        problems.push_back(source + ": writes a file in " + (function.empty() ? "no function of its own" : function) +
                           ", which is no way let through: " + name);
      } else if (!w->names.count(name)) {
        problems.push_back(source + ": " + function + " writes beside its way (" + w->why + "): " + name);
      }
    }
  if (!whole) return;
  for (const Way& w : module.ways)
    for (const std::string& name : w.names) {
      bool called = false;
      for (const auto& [function, names] : symbols.calls)
        called = called || (way(function) == &w && names.count(name));
      if (!called) problems.push_back(source + ": " + w.function + " no longer calls " + name + " (" + w.why + ")");
    }
}

// What is wrong with the objects: a way of writing that no entry lets through, a call of the safe write by an object
// that no entry names, and (for the whole program) an allowed object that defines a function its entry does not
// name, and entries that no object needs any more.
std::vector<std::string> Problems(const ObjectSymbols& objects, bool whole) {
  std::vector<std::string> problems;
  std::set<const Entry*> used;
  auto writer = [&](const std::string& source, const char* pattern) -> const Entry* {
    for (const Entry& e : kWriters)
      if (source == e.object && std::string(pattern) == e.name) return &e;
    return nullptr;
  };
  for (const auto& [source, symbols] : objects) {
    const Allowed* allowed = AllowedObject(source);
    for (const std::string& name : symbols.named) {
      for (const char* pattern : kFileWrites) {
        if (!Matches(pattern, name)) continue;
        if (!allowed || !allowed->names.count(name))
          problems.push_back(source + ": writes a file around the safe write: " + name);
        break;
      }
      for (const std::span<const char* const> calls :
           {std::span<const char* const>(kSafeWrites), std::span<const char* const>(kWaysLetThrough)}) {
        for (const char* pattern : calls) {
          if (!Matches(pattern, name)) continue;
          if (const Entry* e = writer(source, pattern)) {
            used.insert(e);
          } else {
            problems.push_back(source + ": a writer to add to this test, with where it is proved: " + name);
          }
        }
      }
    }
    if (allowed && !allowed->ways.empty()) WayProblems(source, symbols, *allowed, whole, problems);
    if (!allowed || !whole) continue;
    for (const std::string& name : allowed->names)
      if (!symbols.named.count(name))
        problems.push_back(source + " no longer names " + name + " (" + allowed->why + ")");
    for (const std::string& function : symbols.defined) {
      bool named = false;
      for (const std::string& pattern : allowed->defines) named = named || Matches(pattern.c_str(), function);
      if (!named) problems.push_back(source + ": holds more than the writes it is let through for: " + function);
    }
  }
  if (whole) {
    for (const Allowed& a : kAllowed)
      if (!objects.count(a.object)) problems.push_back(a.object + " is no longer built (" + a.why + ")");
    for (const Entry& e : kWriters)
      if (!used.count(&e))
        problems.push_back(std::string(e.object) + " no longer names " + e.name + " (" + e.why + ")");
  }
  return problems;
}

// A call of a virtual saver through a reference or a pointer (an image's or a bitmap's SaveFile, a config's Flush)
// names nothing in the object: those calls are looked for in the sources instead. The file, a text of the line that
// tells it from the others, how many lines of the file hold it, and why it writes no file around the safe write.
struct SaverCall {
  const char* file;
  const char* text;
  int lines;
  const char* why;
};
constexpr SaverCall kSaverCalls[] = {
    {"app/KyraxApp.cpp", "ConvertToImage().SaveFile(png,", 1, "the screenshot goes to memory, then the safe write"},
    {"ui/RecentFiles.cpp", "profile_.Flush()", 1, "the settings' own save, through the safe write (WxProfile)"},
    {"ui/ConfigSheet.cpp", "profile_.Flush()", 1, "the settings' own save, through the safe write (WxProfile)"},
    {"view/OpenDesigns.cpp", "profile.Flush()", 1, "the settings' own save, through the safe write (WxProfile)"},
    {"ui/MainFrame.cpp", "services_.profile->Flush()", 1, "the list of open designs written out soon after a change (WxProfile)"},
    // The shape library's save (CShapeLibArray::SaveFile), through the safe write: FileWritersTest.
    {"ui/BoardViewWindow.cpp", "m_pShapeLibs->SaveFile(&error)", 1, "the shape library's save"},
    {"ui/ShapeLibDlgs.cpp", "libs.SaveFile(&error)", 2, "the shape library's save"},
    {"ui/MainFrame.cpp", "m_pShapeLibs->SaveFile(&error)", 1, "the shape library's save"},
    {"ui/MainFrame.cpp", "own.SaveFile(&error)", 1, "the shape library's save, into the file a shape came from"},
    {"io/legacy/ImportLmc.cpp", "libs.SaveFile(&error)", 1, "the shape library's save"},
    {"io/dxf/ImportDxfToShape.cpp", "libs.SaveFile(&error)", 1, "the shape library's save"},
    {"tools/make_starter_library.cpp", "set.SaveFile(&error)", 1, "the shape library's save, by the generator"},
};

// Whether a line of source calls SaveFile or Flush on an object.
bool CallsSaver(std::string_view line) {
  for (std::string_view name : {std::string_view("SaveFile"), std::string_view("Flush")}) {
    for (size_t at = line.find(name); at != std::string_view::npos; at = line.find(name, at + 1)) {
      size_t after = at + name.size();
      while (after < line.size() && line[after] == ' ') ++after;
      size_t before = at;
      while (before > 0 && line[before - 1] == ' ') --before;
      const bool member =
          (before >= 1 && line[before - 1] == '.') || (before >= 2 && line.substr(before - 2, 2) == "->");
      if (member && after < line.size() && line[after] == '(') return true;
    }
  }
  return false;
}

std::vector<std::string> SaverCallProblems(const source_tree::Sources& sources) {
  std::vector<std::string> problems;
  std::map<const SaverCall*, int> found;
  for (const auto& [file, text] : sources) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (!CallsSaver(line)) continue;
      bool known = false;
      for (const SaverCall& c : kSaverCalls)
        if (file == c.file && line.find(c.text) != std::string::npos) {
          ++found[&c];
          known = true;
        }
      if (!known) problems.push_back(file + ":" + std::to_string(number) + ": a saver called: " + line);
    }
  }
  for (const SaverCall& c : kSaverCalls)
    if (found[&c] != c.lines)
      problems.push_back(std::string(c.file) + ": \"" + c.text + "\" should match " + std::to_string(c.lines) +
                         " lines, matches " + std::to_string(found[&c]) + " (" + c.why + ")");
  return problems;
}

// Under the sanitizers the objects name the same functions; reading them again there finds nothing more.
#ifdef KYRAX_SANITIZED
constexpr bool kRuns = false;
#else
constexpr bool kRuns = true;
#endif

TEST(FileWriteSymbols, OnlyTheSafeWriteWritesAFile) {
  if (!kRuns) GTEST_SKIP() << "plain build only";
  const Objects& objects = ReadObjects();
  ASSERT_EQ(objects.error, "");
  // The library, the windows and the program itself are all there.
  for (const char* source : {"platform/AtomicFile.cpp", "ui/MainFrame.cpp", "app/KyraxApp.cpp"})
    ASSERT_TRUE(objects.program.count(source)) << source;
  EXPECT_EQ(Problems(objects.program, true), std::vector<std::string>{});
}

// A way of writing added beside one that is let through is found as surely as one added anywhere else: in a big
// object that calls a way, in a module of ways as another writing function, as another function holding who knows
// what, and in one of its functions as a write that another way of the module calls.
TEST(FileWriteSymbols, AWriteBesideOneLetThroughIsFound) {
  if (!kRuns) GTEST_SKIP() << "plain build only";
  const Objects& objects = ReadObjects();
  ASSERT_EQ(objects.error, "");
  const std::string openFolder = "OpenFolderHandle(std::__cxx11::basic_string<char, std::char_traits<char>, "
                                 "std::allocator<char> > const&)";
  const struct {
    const char* source;
    std::string named;     // a name the object would leave to the linker, or
    std::string defined;   // a function it would define, or
    std::string function;  // a function of the object whose code would call
    std::string calls;     // this
  } cases[] = {
      {"platform/wx/WxShell.cpp", "wxExecute(wxString const&, int, wxProcess*, wxExecuteEnv const*)", "", "", ""},
      {"view/KyraxView.cpp", "std::filesystem::remove(" + kPathRef + ")", "", "", ""},
      {"core/SingleInstanceGuard.cpp", "open", "", "", ""},
      {"platform/OtherWrites.cpp", "truncate", "", "", ""},
      {"platform/wx/OtherWrites.cpp", "wxFileConfig::Flush(bool)", "", "", ""},
      {"platform/OtherWrites.cpp", "std::filesystem::remove(" + kPathRef + ")", "", "", ""},
      {"platform/OtherWrites.cpp", "", "ClearUserFolder(std::__cxx11::basic_string<char> const&)", "", ""},
      {"platform/AtomicFile.cpp", "", "TruncateInPlace(int)", "", ""},
      // A write of the module's, called by another of its ways or by code of no way.
      {"platform/OtherWrites.cpp", "", "", openFolder, "unlink"},
      {"platform/OtherWrites.cpp", "", "", "RemoveFolderMadeForDesign(" + kPathRef + ", std::error_code&)",
       "std::filesystem::last_write_time(" + kPathRef +
           ", std::chrono::time_point<std::filesystem::__file_clock, std::chrono::duration<long, std::ratio<1l, "
           "1000000000l> > >, std::error_code&)"},
      {"platform/wx/OtherWrites.cpp", "", "", "OpenInBrowser(wxString const&)",
       "wxExecute(char const* const*, int, wxProcess*, wxExecuteEnv const*)"},
      {"platform/OtherWrites.cpp", "", "", "(anonymous namespace)::Clear(char const*)", "unlink"},
      {"platform/OtherWrites.cpp", "", "", "", "chmod"},
      // A way let through, called from an object it does not serve.
      {"view/DocCommands.cpp", "RemoveAutomaticBackup(" + kPathRef + ", std::error_code&)", "", "", ""},
      {"ui/MainFrame.cpp", "StartFoundProgram(char const* const*)", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.named + c.defined + c.function + " " + c.calls);
    ObjectSymbols changed = objects.program;
    ASSERT_TRUE(changed.count(c.source));
    if (!c.named.empty()) changed[c.source].named.insert(c.named);
    if (!c.defined.empty()) changed[c.source].defined.insert(c.defined);
    if (!c.calls.empty()) changed[c.source].calls[c.function].insert(c.calls);
    const std::vector<std::string> problems = Problems(changed, true);
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_TRUE(problems.front().starts_with(std::string(c.source) + ": ")) << problems.front();
  }
  // Each way of the modules is read as a function of its own.
  for (const Allowed& a : kAllowed)
    for (const Way& w : a.ways) {
      bool found = false;
      for (const auto& [function, names] : objects.program.at(a.object).calls)
        found = found || Matches(w.function.c_str(), function);
      EXPECT_TRUE(found) << a.object << " " << w.function;
    }
}

// Each probe (tests/data/writes) writes a file one way around the safe write, as a change to the program might;
// the check finds it by the name it leaves, and nothing else there.
TEST(FileWriteSymbols, EachWayAroundTheSafeWriteIsFound) {
  if (!kRuns) GTEST_SKIP() << "plain build only";
  const Objects& objects = ReadObjects();
  ASSERT_EQ(objects.error, "");
  // A stream's own constructor is named where it is not inlined, the buffer's open where it is.
  const std::string bufferOpen = "std::basic_filebuf<char, std::char_traits<char> >::open(";
  const struct {
    const char* probe;
    std::vector<std::string> found;  // what a problem names: one of these
  } cases[] = {
      {"GioCopy.cpp", {"g_file_copy"}},
      {"GioMove.cpp", {"g_file_move"}},
      {"XmlSave.cpp", {"wxXmlDocument::Save("}},
      {"PrintExport.cpp", {"gtk_print_operation_set_export_filename"}},
      {"LargeFileWrapper.cpp", {"fopen64"}},
      {"StreamOtherName.cpp", {"std::basic_ofstream<"}},
      {"BufferMacro.cpp", {bufferOpen}},
      {"ReadStreamWrites.cpp", {bufferOpen, "std::basic_ifstream<char, std::char_traits<char> >::basic_ifstream("}},
      {"FilesystemCopy.cpp", {"std::filesystem::copy_file("}},
      {"FilesystemSymlinkCopy.cpp", {"std::filesystem::copy_symlink("}},
      {"InPlaceElsewhere.cpp", {"WriteFileAtomicallyOrInPlace("}},
      {"CairoPdf.cpp", {"cairo_pdf_surface_create"}},
      {"ImageSave.cpp", {"wxImage::SaveFile(wxString const&"}},
      {"TextCtrlSave.cpp", {"wxTextAreaBase::SaveFile("}},
      {"ShellCopy.cpp", {"system"}},
      {"RawOpen.cpp", {"open"}},
      {"RemoveFile.cpp", {"std::filesystem::remove("}},
      {"RawUnlink.cpp", {"unlink"}},
      {"RawRmdir.cpp", {"rmdir"}},
      {"ModeAt.cpp", {"fchmodat"}},
      {"OwnerChange.cpp", {"chown"}},
      {"LinkTimes.cpp", {"lutimes"}},
      {"FifoInPlace.cpp", {"mkfifo"}},
      {"KeepFileTime.cpp", {"std::filesystem::last_write_time("}},
      {"GlibRmdir.cpp", {"g_rmdir"}},
      {"GlibChmod.cpp", {"g_chmod", "chmod"}},  // a macro for chmod here
      {"GioSetTime.cpp", {"g_file_set_attribute_uint64"}},
      {"GioRenameByDisplayName.cpp", {"g_file_set_display_name"}},
      {"GioNewTemporary.cpp", {"g_file_new_tmp"}},
      {"KeyFileSave.cpp", {"g_key_file_save_to_file"}},
      {"ShowUri.cpp", {"gtk_show_uri"}},
      {"ProcessOpen.cpp", {"wxProcess::Open("}},
      {"ExecuteOutput.cpp", {"wxExecute(wxString const&, wxArrayString&"}},
      {"ShellCommand.cpp", {"wxShell("}},
      {"LaunchApplication.cpp", {"wxLaunchDefaultApplication("}},
      {"TempStreamCommit.cpp", {"wxTempFileOutputStream::wxTempFileOutputStream("}},
      {"TempFFileStream.cpp", {"wxTempFFileOutputStream::wxTempFFileOutputStream("}},
      {"RecursiveRmdir.cpp", {"wxFileName::Rmdir("}},
      {"WxRmdir.cpp", {"wxRmdir("}},
      {"DirRemove.cpp", {"wxDir::Remove("}},
      {"ConcatFiles.cpp", {"wxConcatFiles("}},
      {"TempFileName.cpp", {"wxFileName::CreateTempFileName("}},
      {"AssignTempName.cpp", {"wxFileName::AssignTempFileName("}},
      {"InstanceChecker.cpp", {"wxSingleInstanceChecker::Create("}},
      {"FileConfigFlush.cpp", {"wxFileConfig::Flush("}},
      {"HtmlEasyPrint.cpp", {"wxHtmlEasyPrinting::PrintText("}},
      {"PrinterDc.cpp", {"wxPrinterDC::wxPrinterDC("}},
  };
  ASSERT_EQ(objects.probes.size(), std::size(cases) + 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.probe);
    const std::string source = std::string("data/writes/") + c.probe;
    const auto it = objects.probes.find(source);
    ASSERT_NE(it, objects.probes.end());
    std::vector<std::string> problems = Problems({*it}, false);
    ASSERT_FALSE(problems.empty());
    bool named = false;
    for (const std::string& p : problems) {
      EXPECT_TRUE(p.starts_with(source + ": ")) << p;
      for (const std::string& f : c.found) named = named || p.find(": " + f) != std::string::npos;
    }
    EXPECT_TRUE(named) << ::testing::PrintToString(problems);
  }
  // Reading the program's way names none of them.
  const auto reads = objects.probes.find("data/writes/ReadsOnly.cpp");
  ASSERT_NE(reads, objects.probes.end());
  EXPECT_EQ(Problems({*reads}, false), std::vector<std::string>{});
}

// The objects of the program as the linker's map names them: each member of an archive of the build tree as
// (archive, member), each object given to the linker by its path in the build tree.
struct Linked {
  std::set<std::pair<std::string, std::string>> members;
  std::set<std::string> objects;
};

Linked LinkedIn(const std::string& map) {
  Linked linked;
  std::ifstream in(map);
  for (std::string word; in >> word;) {
    // "libkyrax_core.a(Dir.cpp.o):(.text)", "CMakeFiles/kyrax.dir/app/KyraxApp.cpp.o:(.text)"; system files have
    // absolute paths.
    if (word.empty() || word[0] == '/') continue;
    if (const size_t open = word.find(".a("); open != std::string::npos) {
      const size_t close = word.find(')', open);
      if (close != std::string::npos)
        linked.members.emplace(word.substr(0, open + 2), word.substr(open + 3, close - open - 3));
      continue;
    }
    if (const size_t colon = word.find(".o:"); colon != std::string::npos) word.resize(colon + 2);
    if (word.ends_with(".o")) linked.objects.insert(word);
  }
  return linked;
}

// Every object of this project the linker put into the program is among those read: a library added to the build
// and linked into the program, however deep, is read with no list told of it.
TEST(FileWriteSymbols, EveryObjectOfTheProjectInTheProgramIsRead) {
  if (!kRuns) GTEST_SKIP() << "plain build only";
  const Objects& objects = ReadObjects();
  ASSERT_EQ(objects.error, "");
  const std::string list = KYRAX_PROGRAM_OBJECTS;
  const Linked linked = LinkedIn(list.substr(0, list.rfind('/') + 1) + "kyrax.map");
  // The safe write is in the program: the map was read.
  ASSERT_TRUE(linked.members.count({"libkyrax_core.a", "AtomicFile.cpp.o"}));
  ASSERT_FALSE(linked.objects.empty());
  // An archive's member is the object's file name; its library is the folder the build made the objects in.
  std::set<std::pair<std::string, std::string>> read;
  for (const std::string& file : objects.programFiles) {
    const size_t dir = file.rfind(".dir/");
    const size_t target = file.rfind('/', dir);
    if (dir == std::string::npos || target == std::string::npos) continue;
    read.emplace("lib" + file.substr(target + 1, dir - target - 1) + ".a", file.substr(file.rfind('/') + 1));
  }
  for (const auto& member : linked.members)
    EXPECT_TRUE(read.count(member)) << member.first << "(" << member.second << ") is linked and not read";
  for (const std::string& object : linked.objects) {
    bool found = false;
    for (std::string file : objects.programFiles) {
      for (size_t dot; (dot = file.find("/./")) != std::string::npos;) file.erase(dot, 2);
      found = found || file.ends_with("/" + object);
    }
    EXPECT_TRUE(found) << object << " is linked and not read";
  }
}

TEST(FileWriteSymbols, EachCallOfAVirtualSaverIsKnown) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  EXPECT_EQ(SaverCallProblems(source_tree::ProgramSources()), std::vector<std::string>{});
  const struct {
    const char* line;
    bool calls;
  } cases[] = {
      {"return image.SaveFile(path, wxBITMAP_TYPE_PNG);", true},
      {"if (!bitmap -> SaveFile (name, wxBITMAP_TYPE_BMP)) return;", true},
      {"config->Flush();", true},
      {"virtual bool SaveFile(const wxString& name) const;", false},
      {"bool Flush(bool currentOnly = false) override;", false},
      {"const int saveFileCount = 0;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CallsSaver(c.line), c.calls) << c.line;
  // A new call is found, in a file of its own and beside a known one.
  for (const char* file : {"ui/NewWriter.cpp", "ui/MainFrame.cpp"}) {
    source_tree::Sources changed = source_tree::ProgramSources();
    changed[file] += "\nvoid Added(const wxImage& image) { image.SaveFile(\"shot.png\", wxBITMAP_TYPE_PNG); }\n";
    const std::vector<std::string> problems = SaverCallProblems(changed);
    ASSERT_EQ(problems.size(), 1u) << file;
    EXPECT_TRUE(problems.front().starts_with(file)) << problems.front();
  }
}

}  // namespace file_write_symbols_test
