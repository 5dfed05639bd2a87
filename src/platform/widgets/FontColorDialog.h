#pragma once
#include <QDialog>

#include "platform/ui/DialogService.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;

namespace ui {

// The font dialog of the program: family, size, bold, italic, underline,
// strikeout and the text colour, as the Windows font dialog offered them
// (Qt's font dialog has no colour).
class FontColorDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FontColorDialog(const FontChoice& preset, QWidget* parent = nullptr);

    FontChoice choice() const;

    // The sixteen colours of the Windows font dialog, in its order.
    static const QList<QPair<QString, qint32>>& standardColors();

  private:
    void updateSample();

    QFontComboBox* family_;
    QComboBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* strikeout_;
    QComboBox* color_;
    QLabel* sample_;
    QString presetName_;
    QString presetFamily_;
};

}  // namespace ui
