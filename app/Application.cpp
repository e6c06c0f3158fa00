/*
 * Sets the display name and installs Qt's own translation for the chosen Chinese locale; when none
 * can be loaded, Qt's texts stay as they are.
 */
#include "app/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void ConfigureApplication(QApplication& application) {
    QApplication::setApplicationDisplayName("Vantel V1.0");
    const QLocale system = QLocale::system();
    const QLocale chinese =
        system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
    // Owned by the application, since installing a translator does not take ownership of it.
    auto* translator = new QTranslator(&application);
    if (translator->load(chinese, "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}
