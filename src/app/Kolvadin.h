#pragma once
#include <QMainWindow>

// The main window: club list on the left, shooter list on the right.
class Kolvadin : public QMainWindow {
    Q_OBJECT
public:
    explicit Kolvadin(QWidget* parent = nullptr);
};
