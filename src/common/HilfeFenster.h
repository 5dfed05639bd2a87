#pragma once
#include <QWidget>

class QTextBrowser;

// The help viewer: shows the topic pages of the help folder, with the
// contents page and back and forward. One window for the whole run.
class HilfeFenster : public QWidget {
    Q_OBJECT
  public:
    // Shows `seite` of the help folder `ordner` (its contents page when
    // empty) and brings the viewer to the front. False when the page cannot
    // be shown; the viewer is then left as it was.
    static bool zeigen(const QString& ordner, const QString& seite);
    // The viewer when it is open.
    static HilfeFenster* offen();

    QString aktuelleSeite() const;

  private:
    HilfeFenster();
    void seiteLaden(const QString& datei);

    QTextBrowser* text_;
};
