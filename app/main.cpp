/*
 * Scans the arguments from left to right before any Qt object exists, so --version and --help
 * answer without a display. The first known option decides, so "--check --help" runs the check,
 * and unknown ones are passed over. With no known option the window opens and the event loop's
 * result becomes the exit status.
 */
#include "app/Application.h"
#include "app/TForm1.h"
#include "widgets/Dialogs.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "Usage: vantel [--check | --version | --help]\n"
                      "Opens the deposit interest calculator window.\n"
                      "  --check    start as usual without a display, print every message the\n"
                      "             window would show, exit 1 if there was one (the data files\n"
                      "             found and read)\n"
                      "  --version  print the version and exit\n"
                      "  --help     print this and exit\n";

// Starts the window offscreen and reports what start-up would show in its boxes.
int CheckStartup(int argc, char* argv[]) {
    // Must come before QApplication is constructed, which reads the variable; a platform the
    // caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ConfigureApplication(application);
    int messages = 0;
    // Installed before the window is built, so that messages raised during its construction count
    // too.
    widgets::SetBoxHandler([&](widgets::BoxKind, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        ++messages;
    });
    // A check reports what start-up meets and leaves the user's kept choices as they are.
    TForm1::Environment environment{};
    environment.choicesReadOnly = true;
    TForm1 Form1(environment);
    Form1.show();
    // Handles the events show() queued and returns, where exec() would wait for the window to be
    // closed.
    QApplication::processEvents();
    if (messages == 0) {
        std::printf("start-up complete: rate and tax tables loaded, guide shown\n");
    }
    return messages == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vantel %s\n", VANTEL_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--check") == 0) {
            return CheckStartup(argc, argv);
        }
    }
    // Declared before the window because widgets need a living QApplication, and destroyed after
    // it.
    QApplication application(argc, argv);
    ConfigureApplication(application);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
