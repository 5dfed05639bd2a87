#pragma once
#include <QString>

#include "lists/ListenAbfragen.h"

class QWidget;

// What an editor asks of the window that opened it (the main window): the
// window to show again, where the open club database lies, and its lists,
// which show the edited club or membership when the editor hands back.
class EditorAufruf {
  public:
    virtual ~EditorAufruf() = default;

    virtual QWidget* aufrufFenster() = 0;
    virtual QString offeneDatei() const = 0;
    // Shows the club list from the club with this ID on.
    virtual void VSuchID(qint32 ID) = 0;
    // Reads the shooter list of the current club anew.
    virtual void STabÖffnen() = 0;
    // Makes a membership of the shooter list current; false when the list
    // does not hold it.
    virtual bool SSuchID(qint32 MglID) = 0;
    // Draws the shooter list from where it stands.
    virtual void AusSBlatt() = 0;
    // The first data row of the club list (or of the shooter list) takes
    // the focus.
    virtual void ersteZeileFokussieren(bool schützenListe) = 0;
    // The shooter list's filter and sort column, for a list the editor
    // reads itself.
    virtual const kol::ListenFilter& schützenFilter() const = 0;
    virtual QString schützenSortierung() const = 0;
};
