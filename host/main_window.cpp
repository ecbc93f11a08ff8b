#include "host/main_window.h"

#include "main/app.h"

namespace korvane {

MainWindow::MainWindow(App& app, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(App::windowTitle());
    setCentralWidget(app.createMainView(this));
    resize(1200, 800);
}

MainWindow::~MainWindow() = default;

}  // namespace korvane
