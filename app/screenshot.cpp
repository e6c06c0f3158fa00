// Saves a picture of the window with the default schedule, drawn offscreen, for the README.
// Run from the folder that holds the program's data files: vantel-screenshot FILE.png

#include "app/Application.h"
#include "app/TForm1.h"

#include <QApplication>
#include <QPixmap>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        return 2;
    }
    ConfigureApplication(application);
    TForm1 form;
    form.show();
    form.Memo1DblClick(&form); // the schedule instead of the instructions
    QApplication::processEvents();
    return form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
