#include "app/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("Vantel");
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
