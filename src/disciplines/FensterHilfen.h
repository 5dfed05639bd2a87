#pragma once
#include <QRect>
#include <functional>

class QWidget;

// Small pieces the editor's window files share.
namespace kol::wkak {

// A place given in twips, in pixels.
QRect twips(int links, int oben, int breite, int hoehe);

// Hands a control's key presses to a handler as VB key codes; a code the
// handler sets to 0 is swallowed.
void tastenLeiten(QWidget* w, std::function<void(int& KeyCode, int Shift)> handler);

// Gives a caption (label or check box) its font at `punkte` points, or a
// smaller one where its text would not show whole in its room.
void beschriftungEinpassen(QWidget* w, double punkte);

}  // namespace kol::wkak
