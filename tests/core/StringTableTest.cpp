/*
 * Checks text lookup by numeric id: LoadResString returns a whole entry, while LoadPromptString
 * and LoadTipString return the part before and after the entry's first line break. Ids with no
 * entry, or an empty one, give an empty string rather than failing. Named constants from the
 * command and string id headers are checked to reach their expected texts.
 */
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/CommandIds.h"
#include "core/StringIds.h"

// The ids range from low string ids up to 57344 and 61712. The texts include an embedded line
// break, a printf format and commas, and each must come back unchanged.
TEST(StringTable, EntriesKeepTheirIdsAndTexts) {
  const struct {
    unsigned id;
    const char* text;
  } cases[] = {
      {303, "CProgDlg"},
      {369, "NO"},
      {410, "YES"},
      {351, "Compare with netlist\nExport errors only."},
      {617, "Error: There are %d points removed after optimizing of this drawing!"},
      {621, "Error. Can't Open file: "},
      {397, "Nr,Name,Pads,ToDo,Via's,Segm,CurrentWidth,MinWidth,MaxWidth,MinSpace,RatsLines,Group"},
      {57344, "Kyrax PCB"},
      {61712, "Enter an integer."},
  };
  // Streaming c.id into the failure message names the failing entry, since every case is reported
  // under the same source line.
  for (const auto& c : cases) EXPECT_EQ(LoadResString(c.id), c.text) << c.id;
}

// A lookup never signals a miss. Zero, a gap between ids, an id with no entry and a value far
// above every id all give an empty string.
TEST(StringTable, MissingOrEmptyEntriesGiveTheEmptyText) {
  EXPECT_EQ(LoadResString(0), "");
  EXPECT_EQ(LoadResString(302), "");    // between two entries
  EXPECT_EQ(LoadResString(33102), "");  // a command the track tool appends, with no entry
  EXPECT_EQ(LoadResString(323), "");    // present, but empty in English
  EXPECT_EQ(LoadResString(4000000000u), "");
  // A missing entry also gives an empty prompt, so there is nothing to split.
  EXPECT_EQ(LoadPromptString(33102), "");
}

TEST(StringTable, PromptAndTipParts) {
  // Prompt, line break, tip.
  EXPECT_EQ(LoadPromptString(33066), "Place Pads Manually");
  // The tip is what follows the first line break, so this entry reads "Place Pads Manually", a
  // break, then "Place Pads".
  EXPECT_EQ(LoadTipString(33066), "Place Pads");
  EXPECT_EQ(LoadPromptString(33061), "Draw");
  // A tab and the letter after it stay in the tip as they stand.
  EXPECT_EQ(LoadTipString(33061), "Draw\tT");
  EXPECT_EQ(LoadPromptString(33199), "View");
  // Only the first line break splits.
  EXPECT_EQ(LoadPromptString(614), "Referencename Changed!");
  // The tip starts right after the first break, so a second break stays as the tip's first
  // character.
  EXPECT_EQ(LoadTipString(614), "\n We create a WAS-IS.SWP file for Back Annotating in OrCAD Capture!");
  // No line break: the whole entry both ways.
  EXPECT_EQ(LoadPromptString(410), "YES");
  // With no break, the tip is the whole entry too, just as the prompt of 410 is.
  EXPECT_EQ(LoadTipString(32926), "End Mode");
}

// The named ids are checked through LoadPromptString, so only the text before any line break has
// to match.
TEST(StringTable, NamedIdsReachTheirEntries) {
  const std::pair<unsigned, const char*> cases[] = {
      {kIdsAppTitle, "Kyrax PCB"},
      {kIdsYes, "YES"},
      {kIdsNo, "NO"},
      {kIdsViaInShape, "VIA in SHAPE!!"},
      {kIdsMinimumTwoNets, "DRC Error! Minimum is 2 Nets."},
      {ID_EDIT_END_MODE, "End Mode"},
      {ID_COMP_MOVE_ROTATE, "Move/Rotate Components"},
      {ID_COMP_PROPERTIES, "Components Properties"},
      {ID_TRACKS_EDIT, "Edit Track"},
      {ID_TRACKS_ADD, "Place Track"},
      {ID_SETTINGS_SET_GRID_OFFSET, "Set Grid Offset"},
      {ID_VIEW_IDLE, "View"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(LoadPromptString(id), text) << id;
}
