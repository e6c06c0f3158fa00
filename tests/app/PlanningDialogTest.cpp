// The planning dialog on the window's tables, by the keyboard alone: opened with Ctrl+P, its plans
// are the ones vantel-cli plan gives for the same amount and dates.

#include "app/PlanningDialog.h"
#include "WindowFixture.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

class PlanningDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    void Focus(QWidget* widget) { QTRY_VERIFY(QApplication::focusWidget() == widget); }

    void TypeInto(QWidget* dialog, QWidget* field, Qt::Key mnemonic, const QString& text) {
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    void TypeDate(QWidget* dialog, QDateEdit* field, Qt::Key mnemonic, const QString& date) {
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(field);
        QTest::keyClicks(field, QString(date).remove('-'));
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->date(), QDate::fromString(date, "yyyy-MM-dd"));
    }

  private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    void ctrlP_plansAsTheCliDoes() {
        TForm1& form = fixture->ShowWithBundledData();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
        auto* dialog = form.findChild<PlanningDialog*>("PlanningDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        TypeInto(dialog, dialog->AmountEdit, Qt::Key_Y, "10000");
        TypeDate(dialog, dialog->StartDate, Qt::Key_D, "2010-06-01");
        TypeDate(dialog, dialog->EndDate, Qt::Key_W, "2015-06-01");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));

        QProcess cli;
        cli.start(VANTEL_CLI, {"plan", "--amount", "10000", "--deposit", "2010-06-01",
                               "--withdrawal", "2015-06-01", "--format", "json"});
        QVERIFY(cli.waitForFinished());
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QStringList expected;
        for (const QJsonValue row : json["cells"].toArray()) {
            for (const QJsonValue cell : row.toArray()) {
                expected << cell.toString();
            }
        }
        QStringList shown;
        const Zdyzh::Grid& grid = dialog->PlansGrid->Cells();
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < grid.ColCount(); ++col) {
                shown << QString::fromStdString(grid.Cell(col, row));
            }
        }
        QCOMPARE(shown, expected);
        QVERIFY(dialog->AssumptionLabel->text().startsWith(json["assumption"].toString()));
    }
};

QTEST_MAIN(PlanningDialogTest)
#include "PlanningDialogTest.moc"
