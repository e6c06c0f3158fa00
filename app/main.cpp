#include "app/Application.h"
#include "app/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    ConfigureApplication(application);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
