#pragma once

#include <QMainWindow>

namespace korvane {

class App;

// The native main window; its content is the application's root view.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(App& app, QWidget* parent = nullptr);
    ~MainWindow() override;
};

}  // namespace korvane
