/*
 * Shows messages and errors, either in a modal box or through a replacement handler, and runs
 * event handlers so that their exceptions end in an error box. The one handler slot is shared by
 * the whole process.
 */
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace widgets {

namespace {

BoxHandler& CurrentHandler() {
    // Created at first use, and empty until SetBoxHandler fills it.
    static BoxHandler handler;
    return handler;
}

void Show(BoxKind kind, const QString& text) {
    if (CurrentHandler()) {
        CurrentHandler()(kind, text);
        return;
    }
    QMessageBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Blocks until the user closes the box.
    box.exec();
}

} // namespace

void SetBoxHandler(BoxHandler handler) {
    CurrentHandler() = std::move(handler);
}

void ShowMessage(const QString& text) {
    Show(BoxKind::Message, text);
}

void ShowError(const QString& text) {
    Show(BoxKind::Error, text);
}

void Deliver(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    }
}

} // namespace widgets
