#pragma once
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>

#include "editors/EditorAufruf.h"
#include "platform/widgets/DesignScaler.h"

class QKeyEvent;
class QLineEdit;
class QPushButton;
namespace db {
class Recordset;
}
namespace ui {
class KeyPreview;
}

// A display cell of an editor: the working copy of one field. Shows its
// text as it is (no markup); a left click asks to open its field.
class AnzeigeFeld : public QLabel {
    Q_OBJECT
  public:
    AnzeigeFeld(QWidget* parent, const QString& name);

  signals:
    void Click();
    void DblClick();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// What the club editor and the shooter editor share: one row of a main
// window list at a time in display cells, edited field by field through an
// input box laid over the cell; the button row with the record counter;
// browse, edit and new mode; the refused close while an edit is pending;
// closing on deactivation in browse mode; scaling from the design size and
// F1. Each editor adds its fields and its routines.
class EditorFenster : public QWidget {
    Q_OBJECT
  public:
    ~EditorFenster() override;

    QPointer<QWidget> AufrufKOl;  // the main window, shown again on closing
    // The window that opened the editor while it is open; nullptr after.
    EditorAufruf* aufruf() const { return AufrufKOl ? aufruf_ : nullptr; }
    qint16 AktFeld = 0;     // the open field; outside the field numbers: none
    bool NeuModus = false;  // the cells hold a new record not stored yet

    QLineEdit* const Eingabefeld;
    QLabel* const AnzID;
    QPushButton* const CmdAnfang;
    QPushButton* const CmdBack;
    QPushButton* const CmdNext;
    QPushButton* const CmdLetzter;
    QPushButton* const CmdÜbernehmen;
    QPushButton* const CmdAbbruch;
    QPushButton* const CmdNeu;
    QPushButton* const CmdEnde;

    // Browse mode: "Ende" is enabled.
    bool Blaettermodus() const;

    // The window became the active one: shows the current row again, but
    // never over an edit in progress.
    void Form_Activate();
    // Another window became active (`aktiv`; nullptr: another program). Only
    // the program's own windows count: not message boxes and dialogs, not
    // the help viewer. In browse mode the editor closes; otherwise it comes
    // back to the front with the focus in the open input.
    void Form_Deactivate(QWidget* aktiv);
    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int Shift);

    // "neu": the cells cleared to a new record's, the first field open,
    // only "verwerfen" enabled until the first change.
    void CmdNeu_Click();
    // "verwerfen": the list's current row shown again, browse mode.
    void CmdAbbruch_Click();
    virtual void CmdÜbernehmen_Click() = 0;
    virtual void FeldBearbeiten(qint16 Feld) = 0;
    virtual void DatensatzAnzeigen() = 0;
    virtual void FelderLeeren() = 0;
    virtual void KnoepfeSetzen() = 0;

  signals:
    // The window has given the main window back and is going.
    void geschlossen();

  protected:
    struct Entwurf {
        QSize innen;          // design inner size, twips
        QSize aussen;         // design outer size, twips
        QSize mindestAussen;  // smallest outer size, twips
        QSize grossSchirm;    // outer size per 15360 x 11520 twips of a large screen
        QString hilfeSeite;   // F1 topic
        QRect anzID;          // the record counter; the four arrows pack around it
    };
    // The main window's list the editor browses, with its position and count.
    struct Liste {
        std::unique_ptr<db::Recordset>* abfrage;
        qint32* pos;
        qint32* anzahl;
    };
    EditorFenster(EditorAufruf* aufruf, const QString& name, const QString& titel, Entwurf entwurf,
                  Liste liste);

    // Shows the editor over its hidden main window, on the list's current
    // row; a new record is started when asked or when there is no row.
    void anzeigen(bool neu);
    // The list stands on a row.
    bool listeHatZeile() const;

    // Controls at their design places (twips), scaled with the window.
    AnzeigeFeld* anzeige(const QString& name, const QRect& platz, qint32 farbe);
    QLabel* bezeichnung(const QString& text, const QRect& platz,
                        Qt::Alignment ausrichtung = Qt::AlignRight | Qt::AlignVCenter,
                        bool fett = true);
    void platzieren(QWidget* w, const QRect& platz, double schrift = 10);
    // Colours of the scheme: back colour (&HBBGGRR) and the scheme's text colour and font.
    static void farbe(QWidget* w, qint32 hinten);
    static void schrift(QWidget* w);

    // `zelle` shows field `feld`: Tab reaches it, and Enter or F2 on it opens
    // the field.
    void feldZelle(AnzeigeFeld* zelle, qint16 feld);

    // Lays the input box over a cell with the field's greatest length and
    // text, from the start wholly selected and focused. The box stays
    // disabled while its text is placed, so that is no user change.
    void eingabeOeffnen(QWidget* zelle, int maxLaenge, const QString& text);
    // Hides the input box without committing its text.
    void eingabeSchliessen();

    // The first change the user makes: edit mode, unless it is on already.
    void Bearbeitungsmodus();
    // Buttons beyond the row that edit mode disables and browse mode may enable.
    virtual QList<QWidget*> fensterKnoepfe() const { return {}; }
    // Browse mode buttons for a list standing on a row or not.
    void knoepfeBlaettern(bool mitZeile);

    // The four arrows over a list: the move, the position and the arrows'
    // states as both editors' navigation does it, then the row shown.
    enum class Schritt { Anfang, Zurueck, Weiter, Letzter };
    void navigieren(Schritt schritt);

    virtual void EingabeVerwerfen() = 0;
    // Escape in an open field: the field closes without taking over what
    // was typed, and its cell shows what it showed before. When nothing
    // else differs from the shown record, the editor is back in browse mode.
    virtual void FeldVerwerfen();
    // A field is open for input (the input box, or a box of its own).
    virtual bool feldOffen() const;
    // What the user sees of the record being edited (cells, boxes, picture),
    // to tell an edit that came back to where it began.
    virtual QStringList arbeitsKopie() const = 0;
    // The text of the cell the input box was last opened over.
    const QString& textBeimOeffnen() const { return textBeimOeffnen_; }
    virtual void Eingabefeld_Change() = 0;
    virtual void Eingabefeld_Enter() = 0;
    // Shift+Tab in an open field: the field before it opens.
    virtual void FeldZurueck() = 0;
    // Gives the main window back; runs once, as the window closes.
    virtual void zurueckgeben() = 0;
    // Windows of the editor itself whose activation is no deactivation.
    virtual bool eigenesFenster(QWidget*) const { return false; }
    // Places beyond plain scaling, after the scaler ran.
    virtual void nachSkalieren(const ui::DesignScaler::Factors&) {}

    // Runs a handler step; a database error gives `satz` and the error as
    // the database error message. False when it failed.
    template <typename Schritt>
    bool mitMeldung(const QString& satz, Schritt schritt) {
        try {
            schritt();
            return true;
        } catch (const std::exception& e) {
            fehlerMelden(satz, e);
            return false;
        }
    }
    static void fehlerMelden(const QString& satz, const std::exception& e);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    ui::DesignScaler skalierer_;

  private:
    EditorAufruf* aufruf_ = nullptr;
    void fensterGroesseSetzen();

    Entwurf entwurf_;
    Liste liste_;
    ui::KeyPreview* tasten_ = nullptr;
    bool imResize_ = false;
    bool zurueckgegeben_ = false;
    QString textBeimOeffnen_;
    QStringList kopieBeimBearbeiten_;     // the working copy as edit mode began
    QHash<QObject*, qint16> feldZellen_;  // cell -> its field
};
