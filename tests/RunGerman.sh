#!/usr/bin/env bash
# Runs the given test programs on a German desktop: LANG=de_DE.UTF-8 and a home folder whose name holds umlauts
# (KYRAX_TEST_HOME_NAME, set by the caller). The last program is the GUI suite, of which the walks through names,
# files, settings and outputs run. The locale comes from scripts/setup.
# Usage: RunGerman.sh PLATFORM DIALOGS IO GUI
set -u
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "the de_DE.UTF-8 locale is missing (scripts/setup makes it)"
  exit 1
fi
here=$(dirname "$0")
gui=${!#}
rc=0
for program in "${@:1:$#-1}"; do
  bash "$here/RunOnOwnDisplay.sh" "$program" --gtest_brief=1 || rc=1
done
bash "$here/RunOnOwnDisplay.sh" "$gui" --gtest_brief=1 \
  --gtest_filter='NewDesign*:DesignFiles*:ConfigStore*:RecentFiles*:ForeignName*:AutoBackupGui*:OutputJobGui*:FileWritersGui*:OpenDesignGui*' || rc=1
exit $rc
