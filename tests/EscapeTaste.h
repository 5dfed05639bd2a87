#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

// Escape typed with a drop-down's list open. The window system gives the
// key to the open list, which is a window of its own: typed at the list,
// the key takes the way a real one does, past the window's shortcuts.
// False when the list did not open.
inline bool escapeInOffenerListe(QComboBox* liste) {
    liste->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !liste->view()->isVisible()) return false;
    // The marked entry moves without being chosen.
    QTest::keyClick(liste->view(), Qt::Key_Down);
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    return true;
}

// Escape typed where the focus is, else at `fenster`.
inline void escape(QWidget* fenster) {
    QWidget* ziel = QApplication::focusWidget();
    QTest::keyClick(ziel && ziel->window() == fenster->window() ? ziel : fenster, Qt::Key_Escape);
}
