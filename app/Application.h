#pragma once
// What the program sets on the application before its window opens: the name the desktop shows
// after a window's title (the title itself, so that nothing is added to it) and Qt's own texts
// (buttons, dialogs, the edit field's menu) in Chinese: the system's Chinese when it is one,
// simplified Chinese otherwise.

class QApplication;

void ConfigureApplication(QApplication& application);
