/*
 * Runs the command-line program on the window's start-up deposit and checks that both give the
 * same schedule, cell by cell, and the same summary line.
 */
#include "WindowFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QtTest>

class CliAgreementTest : public QObject {
    Q_OBJECT

  private slots:
    void timeCommand_printsTheScheduleTheWindowShowsAtStartup() {
        WindowFixture fixture;
        fixture.UseBundledData();
        const TForm1& form = fixture.Show();

        QProcess cli;
        // These arguments repeat the window's start-up inputs by hand, so a change to those
        // defaults has to be made here too.
        cli.start(VANTEL_CLI, {"time", "--amount", "10000", "--deposit", "2006-12-02",
                               "--withdrawal", "2008-12-16", "--term", "12", "--format", "json"});
        QVERIFY(cli.waitForFinished());
        QCOMPARE(cli.exitCode(), 0);
        const QJsonObject printed = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();

        const Zdyzh::Grid& grid = form.StringGrid2->Cells();
        const QJsonArray rows = printed["cells"].toArray();
        QCOMPARE(rows.size(), grid.RowCount());
        for (int row = 0; row < grid.RowCount(); ++row) {
            const QJsonArray cells = rows[row].toArray();
            QCOMPARE(cells.size(), grid.ColCount());
            for (int col = 0; col < grid.ColCount(); ++col) {
                // The JSON is indexed by row and then column, the grid by column and then row. The
                // size checks above keep both in range.
                QCOMPARE(cells[col].toString(), QString::fromStdString(grid.Cell(col, row)));
            }
        }
        QCOMPARE(printed["summary"].toString(), form.Label5->text());
    }
};

QTEST_MAIN(CliAgreementTest)
#include "CliAgreementTest.moc"
