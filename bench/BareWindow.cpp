// The anchors for the window's start: a bare Qt 6 window, shown and drawn once, then closed, as
// `vantel --check` shows the calculator's. Given the guide (GBK), the window shows it alone where
// the calculator does, in the same faces and size: what drawing that text costs Qt by itself.

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(800, 600);
    if (argc == 2) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        QStringDecoder gbk("GB18030");
        if (!file.open(QIODevice::ReadOnly) || !gbk.isValid()) {
            return 1;
        }
        auto* guide = new QPlainTextEdit(&window);
        guide->setGeometry(328, 16, 449, 321);
        QFont font;
        font.setFamilies({"新宋体", "NSimSun", "AR PL UMing CN", "AR PL UMing TW"});
        font.setPixelSize(16);
        guide->setFont(font);
        guide->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        guide->setPlainText(QString(gbk(file.readAll())).remove('\r'));
    }
    window.show();
    QApplication::processEvents();
    return 0;
}
