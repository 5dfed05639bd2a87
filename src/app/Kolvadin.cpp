#include "app/Kolvadin.h"

Kolvadin::Kolvadin(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Kolvadin");
    setWindowTitle("Kolvadinwerk (unbenannt)");
}
