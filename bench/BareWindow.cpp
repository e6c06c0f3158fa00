// The anchor for the window's start: a bare Qt 6 window, shown and drawn once, then closed, as
// `vantel --check` shows the calculator's.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    return 0;
}
