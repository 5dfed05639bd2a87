#!/usr/bin/env bash
# The folders' dependencies point down: checked on the sources, so that a
# stray include fails the suite instead of growing a circle.
cd "$1"
fail=0
bad() { echo "$1"; echo "$2" | sed 's/^/  /'; fail=1; }

hits=$(grep -rln '#include "app/' platform store text state layout printing exchange lists common)
[ -n "$hits" ] && bad "below the main window but including app/:" "$hits"

hits=$(grep -rln 'Kolvadin::' lists)
[ -n "$hits" ] && bad "main window members defined in lists/:" "$hits"

widgets='#include <Q(Widget|Dialog|Label|PushButton|Application|MessageBox|Frame|LineEdit|tWidgets|MainWindow|ScrollBar|ComboBox|CheckBox)'
hits=$(grep -rlE "$widgets" layout/engine layout/designer/*.* store state text platform/db platform/vb platform/ui platform/print platform/jet)
[ -n "$hits" ] && bad "widget headers in a widget-free folder:" "$hits"

windows='#include "(app|common|lists|editors|printing|exchange|memberships|disciplines|platform/widgets|layout/designer/fenster)/'
hits=$(grep -rlE "$windows" store state text layout/engine layout/designer/*.* platform/db platform/vb platform/ui platform/print platform/jet)
[ -n "$hits" ] && bad "window code included below the windows:" "$hits"

[ $fail -eq 0 ] && echo "folder dependencies point down"
exit $fail
