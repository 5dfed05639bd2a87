#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "layout/designer/Designer.h"

class DesignBefehleFenster;
class DesignMausFenster;
class QAction;
class QMenu;
class QScrollBar;
class MsgHook;
namespace ui {
class KeyPreview;
}
namespace print {
class PreviewPage;
}
namespace kol {
class UmwandelnHinweis;
}

// The layout designer and page view window. It exists once: made by laden()
// (its Load) and gone after it closed (its Unload). The window is a thin
// view over its model `modell`: the design page is painted from it on the
// canvas `Urkunde`, the menus take its menu state, keys, scroll bars and the
// wheel go to the model's rules.
class ZelUrkunde : public QMainWindow {
    Q_OBJECT
  public:
    // The window, loaded when it is not.
    static ZelUrkunde* laden();
    // The window when it is loaded, else nullptr.
    static ZelUrkunde* geladen();
    ~ZelUrkunde() override;

    Designer modell;
    // The calling window: enabled and brought to the front on Unload.
    QPointer<QWidget> AufrufForm;

    // Public operations of the window.
    bool DateiLesen(QString& DateiName, int Layout, bool Übernahme);
    void KopfSchreiben(const QString& Name, int Layout);
    void SeiteAusgeben();
    void MenueStatusSetzen();
    void KontextMenuesSchliessen();
    void Activate();
    // A print from the window is under way (a straight run): "D&rucken"
    // stays disabled until it is over.
    void DruckSperren(bool an);
    void Msg_Before(int& uMsg, int& wParam, int& lParam, int& retVal);
    // Print-run page view for a freshly loaded window.
    void VorbereitenSeitenansicht();
    // Draws the layout in memory as a sheet on the canvas (page view);
    // `gemeldeteSchriften` keeps a run's missing fonts reported once.
    void SeiteZeigen(QSet<QString>* gemeldeteSchriften = nullptr);

    // Shows the model: canvas, its position, scroll bars, menus, caption.
    // Every command of the window ends with it.
    void anzeigen();
    // Runs the command of a menu entry as its click does, also while the
    // entry is disabled (the context menus have their own state).
    void BefehlAusfuehren(const QString& name);
    // Gives the menu entry `name` its command.
    void befehlSetzen(const QString& name, std::function<void()> klick);
    // The menu entry of that objectName (arrays "Name_index"), or nullptr.
    QAction* eintrag(const QString& name) const;
    // A top menu by its objectName, or nullptr.
    QMenu* menue(const QString& name) const;

    print::PreviewPage* Urkunde = nullptr;
    QScrollBar* HScroll = nullptr;
    QScrollBar* VScroll = nullptr;
    QWidget* Ecke = nullptr;
    DesignMausFenster* Maus = nullptr;        // mouse events, page and field menus
    DesignBefehleFenster* Befehle = nullptr;  // field commands and their panels

    // Runs when the window unloads, after the layout was let go and before
    // the caller gets back (the print-run driver and the tests listen).
    std::function<void()> entladen;

  signals:
    void geschlossen();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ZelUrkunde();
    void menueLeisteBauen();
    QAction* befehl(QMenu* m, const QString& text, const char* name,
                    std::function<void()> klick = {});
    void rollbalkenZeigen();
    void Form_KeyDown(int& keyCode, int shift);
    void MenüEinstZoomFaktor_Click(int Index);
    // The closing steps of "&Beenden" that Unload runs; false when the
    // layout could not be saved and the window stays.
    bool SchliessSchritte();
    // The busy notice while a save waits for another program's save into
    // the same folder.
    void speichernWarten(bool wartet);

    QHash<QString, QAction*> eintraege_;
    QHash<QString, std::function<void()>> klicks_;
    QHash<QString, QMenu*> menues_;
    QList<QMenu*> untermenues_;
    ui::KeyPreview* tasten_ = nullptr;
    MsgHook* Msg = nullptr;
    bool ResizeAktiv = false;
    bool zeigtModell_ = false;  // syncing the scroll bars from the model
    bool entladen_ = false;
    std::unique_ptr<kol::UmwandelnHinweis> warteHinweis_;
};
