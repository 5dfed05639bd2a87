#pragma once
#include <functional>

class QAbstractItemView;
class QKeyEvent;

namespace ui {

// An open choice list: the arrow and page keys, Home and End move its mark
// without choosing (the list's change signals stay silent for them); Enter
// chooses the marked entry through `take`. The mouse chooses as before.
void keysMoveMark(QAbstractItemView* list, std::function<void()> take);

// A key that opens a closed drop-down list: Space, F4 or Alt+Down.
bool opensList(const QKeyEvent& key);

}  // namespace ui
