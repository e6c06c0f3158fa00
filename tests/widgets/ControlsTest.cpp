/*
 * Exercises the spin edit, line edit, date edit and string grid through their public calls and
 * simulated keys. Change handlers count their calls, and a recording box handler stands in for the
 * modal boxes, which would otherwise wait for a click. The grid tests change the grid first, call
 * Sync, and then ask the Qt model what it reports.
 */
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/StringGrid.h"

#include <QtTest>

class ControlsTest : public QObject {
    Q_OBJECT

    QWidget window;

  private slots:
    void init() {
        // Runs before each test. The box handler is shared by the whole process, so this also
        // replaces one left by an earlier test, whose captured locals are gone by then.
        widgets::SetBoxHandler([](widgets::BoxKind, const QString&) {});
    }

    void spinEdit_limitsMoveNoValueAndRaiseNoEvent() {
        widgets::SpinEdit day(1, 31, 31, 2, &window);
        int changes = 0;
        day.OnChange = [&] { ++changes; };
        // The new limit lies below the value in hand, 31, which must stay until something sets a
        // value.
        day.SetMaxValue(28);
        QCOMPARE(day.Value(), 31);
        QCOMPARE(changes, 0);
    }

    void spinEdit_firesOnceForANewValueAndNeverForTheSame() {
        widgets::SpinEdit month(1, 12, 12, 2, &window);
        int changes = 0;
        month.OnChange = [&] { ++changes; };
        // The text is already "12", so SetValue returns before it reaches the handler.
        month.SetValue(12);
        QCOMPARE(changes, 0);
        month.SetValue(3);
        QCOMPARE(changes, 1);
        month.stepBy(1);
        QCOMPARE(month.Value(), 4);
        QCOMPARE(changes, 2);
        // A value beyond the limits is held at the limit.
        month.SetValue(40);
        // 40 is cut to 12, which differs from the 4 shown, so this counts as the third change.
        QCOMPARE(month.Value(), 12);
        QCOMPARE(changes, 3);
    }

    void spinEdit_errorInTheHandlerIsDeliveredAndTheValueStays() {
        QStringList boxes;
        widgets::SetBoxHandler([&](widgets::BoxKind, const QString& text) { boxes << text; });
        widgets::SpinEdit year(1991, 2099, 2006, 4, &window);
        year.OnChange = [] { throw std::runtime_error("boom"); };
        year.SetValue(2007);
        // The text is set before the handler runs, so the exception cannot take the new value
        // back.
        QCOMPARE(year.Value(), 2007);
        QCOMPARE(boxes, QStringList{"boom"});
    }

    void edit_keyHandling_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digitsPass") << "12"
                                    << "10000" + QString("12");
        // The handler turns "a" into character 10, which the edit takes as an order to insert
        // nothing.
        QTest::newRow("lineFeedDropsTheKey") << "a"
                                             << "10000";
        QTest::newRow("replacedKeyIsInserted") << ","
                                               << "10000.";
    }

    void edit_keyHandling() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        widgets::Edit edit("10000", &window);
        edit.OnKeyPress = [](QChar& key) {
            if (key == 'a') {
                key = QChar(10);
            } else if (key == ',') {
                key = '.';
            }
        };
        // Puts the cursor behind the five digits, so typed characters are appended: "10000" and
        // "12" give "1000012".
        edit.setCursorPosition(5);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), shown);
    }

    void edit_keysThatTypeNoCharacterPassUntouched() {
        widgets::Edit edit("10000", &window);
        int seen = 0;
        edit.OnKeyPress = [&](QChar& key) {
            ++seen;
            key = QChar(10);
        };
        edit.setCursorPosition(5);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClick(&edit, Qt::Key_Delete);
        // Backspace types character 8, which the handler saw and dropped; Home and Delete type
        // nothing, so they reached the edit untouched.
        QCOMPARE(seen, 1);
        // The dropped Backspace leaves "10000", Home goes to the front, and Delete takes the 1
        // away.
        QCOMPARE(edit.text(), QString("0000"));
    }

    void dateEdit_takesAWholeDateWhereverTheCursorIs_data() {
        QTest::addColumn<int>("section"); // 0 year, 1 month, 2 day
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("digitsInTheDay") << 2 << "20240310" << QDate(2024, 3, 10);
        QTest::newRow("digitsInTheYear") << 0 << "20240310" << QDate(2024, 3, 10);
        QTest::newRow("dashedInTheMonth") << 1 << "2024-03-10" << QDate(2024, 3, 10);
    }

    void dateEdit_takesAWholeDateWhereverTheCursorIs() {
        QFETCH(int, section);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // Hides the member of the same name: this test needs a window that is shown and active, as
        // the edit gets no focus otherwise. The edit is a child of this window and is deleted with
        // it.
        QWidget window;
        auto* edit = new widgets::DateEdit(QDate(2023, 8, 20), &window);
        // The edit takes a whole typed date only within its range, so the range must include the
        // expected date.
        edit->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // Gaining focus clears the run of typed keys, so typing has to wait until the focus has
        // arrived.
        QTRY_VERIFY(edit->hasFocus());
        edit->setCurrentSectionIndex(section);
        QList<QDate> seen;
        // Connected after the set-up, so just the changes made by the keys are recorded. Dates
        // made on the way by single sections may be among them, hence the check on the last one.
        connect(edit, &QDateEdit::dateChanged, &window, [&](QDate changed) { seen << changed; });
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->date(), date);
        // The last date set is the one typed.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), date);
    }

    void stringGrid_modelFollowsTheGridGrowingAndShrinking() {
        widgets::StringGrid view(Zdyzh::Grid(4, 3, 0, 1), &window);
        QAbstractItemModel* model = view.model();
        view.Cells().SetRowCount(12);
        // The grid takes column before row, while the model's index takes row before column: (2,
        // 11) here is index(11, 2) below.
        view.Cells().SetCell(2, 11, "648.69");
        view.Sync();
        QCOMPARE(model->rowCount(), 12);
        QCOMPARE(model->data(model->index(11, 2)).toString(), QString("648.69"));
        // Both counts shrink before a single Sync, which must report the lost rows and the lost
        // columns.
        view.Cells().SetRowCount(2);
        view.Cells().SetColCount(2);
        view.Sync();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 2);
    }

    void stringGrid_fixedRowsAreNeverEditable() {
        // The last argument makes rows 0 and 1 fixed, so row 2 is the first that can be edited.
        widgets::StringGrid view(Zdyzh::Grid(4, 5, 0, 2), &window);
        view.SetEditable(true);
        QAbstractItemModel* model = view.model();
        QVERIFY(!(model->flags(model->index(1, 1)) & Qt::ItemIsEditable));
        QVERIFY(model->flags(model->index(2, 1)) & Qt::ItemIsEditable);
        // setData writes without asking for the flags, so the flags are checked separately above.
        QVERIFY(model->setData(model->index(2, 1), "20061202", Qt::EditRole));
        QCOMPARE(QString::fromStdString(view.Cells().Cell(1, 2)), QString("20061202"));
    }
};

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
