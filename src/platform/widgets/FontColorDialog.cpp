/*
 * Shows a font dialog for a FontChoice. The constructor fills the controls from the preset, lays
 * them out, and only then connects their change signals to updateSample. choice() reads the
 * current control values back into a FontChoice, and updateSample() draws the sample text from
 * that same result. Colours are carried as integer values in the colour list's item data and
 * turned into QColor by vbColor for display.
 */
#include "platform/widgets/FontColorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/VbColor.h"

namespace ui {

namespace {

// Builds a 24×12 pixmap in the colour with a black one-pixel border: drawRect(0, 0, 23, 11)
// reaches the last column and row, 23 and 11.
QIcon swatch(qint32 color) {
    QPixmap pixmap(24, 12);
    pixmap.fill(vbColor(color));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 23, 11);
    return QIcon(pixmap);
}

}  // namespace

// A function-local static, built on the first call and returned by reference, so every dialog
// shares one list.
const QList<QPair<QString, qint32>>& FontColorDialog::standardColors() {
    static const QList<QPair<QString, qint32>> colors = {
        {QStringLiteral("Schwarz"), 0x000000},    {QStringLiteral("Dunkelrot"), 0x000080},
        {QStringLiteral("Grün"), 0x008000},       {QStringLiteral("Olivgrün"), 0x008080},
        {QStringLiteral("Marineblau"), 0x800000}, {QStringLiteral("Violett"), 0x800080},
        {QStringLiteral("Aquamarin"), 0x808000},  {QStringLiteral("Grau"), 0x808080},
        {QStringLiteral("Silber"), 0xC0C0C0},     {QStringLiteral("Rot"), 0x0000FF},
        {QStringLiteral("Hellgrün"), 0x00FF00},   {QStringLiteral("Gelb"), 0x00FFFF},
        {QStringLiteral("Blau"), 0xFF0000},       {QStringLiteral("Fuchsia"), 0xFF00FF},
        {QStringLiteral("Aqua"), 0xFFFF00},       {QStringLiteral("Weiß"), 0xFFFFFF},
    };
    return colors;
}

FontColorDialog::FontColorDialog(const FontChoice& preset, QWidget* parent)
    : QDialog(parent),
      family_(new QFontComboBox(this)),
      size_(new QComboBox(this)),
      bold_(new QCheckBox(QStringLiteral("&Fett"), this)),
      italic_(new QCheckBox(QStringLiteral("&Kursiv"), this)),
      underline_(new QCheckBox(QStringLiteral("&Unterstrichen"), this)),
      strikeout_(new QCheckBox(QStringLiteral("&Durchgestrichen"), this)),
      color_(new QComboBox(this)),
      sample_(new QLabel(QStringLiteral("AaBbYyZz ÄÖÜäöüß"), this)) {
    setWindowTitle(QStringLiteral("Schriftart"));
    family_->setObjectName(QStringLiteral("Schriftart"));
    size_->setObjectName(QStringLiteral("Schriftgrad"));
    bold_->setObjectName(QStringLiteral("Fett"));
    italic_->setObjectName(QStringLiteral("Kursiv"));
    underline_->setObjectName(QStringLiteral("Unterstrichen"));
    strikeout_->setObjectName(QStringLiteral("Durchgestrichen"));
    color_->setObjectName(QStringLiteral("Farbe"));
    sample_->setObjectName(QStringLiteral("Beispiel"));

    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    // Sizes typed in must stay between kMinFontSize and kMaxFontSize with at most two decimals;
    // StandardNotation rejects exponent forms. NoInsert keeps typed sizes out of the list.
    auto* validator = new QDoubleValidator(kMinFontSize, kMaxFontSize, 2, size_);
    validator->setNotation(QDoubleValidator::StandardNotation);
    size_->setValidator(validator);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size_->addItem(QString::number(s));

    for (const auto& [name, value] : standardColors()) color_->addItem(swatch(value), name, value);
    // The preset goes to a QColor and back, so it is compared in the same form as the listed
    // values.
    const qint32 presetColor = toVbColor(vbColor(preset.color));
    int colorIndex = color_->findData(presetColor);
    // A colour not among the sixteen gets an extra entry at the end: with sixteen standard entries
    // it lands at index 16.
    if (colorIndex < 0) {
        color_->addItem(swatch(presetColor), QStringLiteral("Benutzerdefiniert"), presetColor);
        colorIndex = color_->count() - 1;
    }
    color_->setCurrentIndex(colorIndex);

    if (!preset.name.isEmpty()) {
        // "Arial" and the like are aliases of installed fonts: the list shows
        // the installed font, and the preset name comes back unless the user
        // picks another one.
        presetName_ = preset.name;
        // QFontInfo gives the family the preset name actually resolves to, which is the one the
        // font list can select.
        presetFamily_ = QFontInfo(QFont(preset.name)).family();
        family_->setCurrentFont(QFont(presetFamily_));
    }
    // Written with the dialog's locale, which choice() also uses to read the size back.
    size_->setCurrentText(locale().toString(preset.size));
    bold_->setChecked(preset.bold);
    italic_->setChecked(preset.italic);
    underline_->setChecked(preset.underline);
    strikeout_->setChecked(preset.strikeout);

    sample_->setMinimumSize(240, 60);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Schrift&art:"), this), 0, 0);
    grid->addWidget(family_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("&Größe:"), this), 0, 1);
    grid->addWidget(size_, 1, 1);
    // Positions (0, 0) and (0, 1) hold the labels added just above, so the casts hold.
    static_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget())->setBuddy(family_);
    static_cast<QLabel*>(grid->itemAtPosition(0, 1)->widget())->setBuddy(size_);

    auto* style = new QGroupBox(QStringLiteral("Schriftschnitt"), this);
    auto* styleLayout = new QVBoxLayout(style);
    styleLayout->addWidget(bold_);
    styleLayout->addWidget(italic_);

    auto* effects = new QGroupBox(QStringLiteral("Effekte"), this);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeout_);
    effectsLayout->addWidget(underline_);
    auto* colorLabel = new QLabel(QStringLiteral("F&arbe:"), this);
    colorLabel->setBuddy(color_);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(color_);

    grid->addWidget(style, 2, 0);
    grid->addWidget(effects, 2, 1);
    auto* sampleBox = new QGroupBox(QStringLiteral("Beispiel"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);
    grid->addWidget(sampleBox, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
    setLayout(grid);

    // Connected only after the preset is in place, so setting up fires no updates; the single call
    // at the end draws the first sample.
    connect(family_, &QFontComboBox::currentFontChanged, this, &FontColorDialog::updateSample);
    connect(size_, &QComboBox::currentTextChanged, this, &FontColorDialog::updateSample);
    for (QCheckBox* box : {bold_, italic_, underline_, strikeout_})
        connect(box, &QCheckBox::toggled, this, &FontColorDialog::updateSample);
    connect(color_, &QComboBox::currentIndexChanged, this, &FontColorDialog::updateSample);
    updateSample();
}

FontChoice FontColorDialog::choice() const {
    FontChoice c;
    c.name = family_->currentFont().family();
    // The preset name comes back only while the resolved family is still selected, compared
    // without regard to case.
    if (!presetName_.isEmpty() && c.name.compare(presetFamily_, Qt::CaseInsensitive) == 0)
        c.name = presetName_;
    bool ok = false;
    const double size = locale().toDouble(size_->currentText(), &ok);
    // Text that does not parse, or a size of 0 or less, gives 10. An empty size field therefore
    // yields 10.
    c.size = ok && size > 0 ? size : 10;
    c.bold = bold_->isChecked();
    c.italic = italic_->isChecked();
    c.underline = underline_->isChecked();
    c.strikeout = strikeout_->isChecked();
    // Every colour entry carries its value as item data, the extra custom entry included.
    c.color = color_->currentData().toInt();
    return c;
}

void FontColorDialog::updateSample() {
    // Built from choice(), so the sample shows exactly what the dialog would return, the fallback
    // size included.
    const FontChoice c = choice();
    QFont font(c.name);
    font.setPointSizeF(c.size);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    font.setUnderline(c.underline);
    font.setStrikeOut(c.strikeout);
    sample_->setFont(font);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, vbColor(c.color));
    sample_->setPalette(palette);
}

}  // namespace ui
