#pragma once
#include <QtGlobal>

class QWidget;

namespace druck {

// The entries of "&Formulare": the designer opened on the layout of a form
// (0 "&Ausweis", 1 "&Wettkampfpass", 2 "A&dresse Schütze", 3 "Adresse
// &Verein"). The caller is disabled until the designer closes. The pass
// entry records the file it opened as the pass layout and keeps the ID-card
// layout as it was.
void FormularLayoutBearbeiten(QWidget* aufruf, qint16 Index);

}  // namespace druck
