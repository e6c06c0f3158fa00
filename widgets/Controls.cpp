/*
 * Implements the controls so that a change is first stored and then handed to its handler.
 * OnChange, OnClick and OnDblClick go through Deliver, which shows an escaping error in a box;
 * OnKeyPress is called directly, because its changed character decides what happens to the key.
 * The spin edit keeps its value solely as the text of its line edit. The date edit lets Qt handle
 * each key and collects the same keys beside it until they form a whole date.
 */
#include "widgets/Controls.h"

#include "widgets/Dialogs.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpression>

#include <algorithm>

namespace widgets {

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kDelete = 127;

// An empty std::function would throw when called, so a handler that was not set is skipped here.
void DeliverIfSet(const std::function<void()>& handler) {
    if (handler) {
        Deliver(handler);
    }
}

} // namespace

SpinEdit::SpinEdit(int minValue, int maxValue, int value, int maxLength, QWidget* parent)
    : QAbstractSpinBox(parent), min_(minValue), max_(maxValue) {
    lineEdit()->setReadOnly(true);
    lineEdit()->setMaxLength(maxLength);
    // Sets the text directly, so the starting value is neither held to the limits nor reported to
    // OnChange.
    lineEdit()->setText(QString::number(value));
}

int SpinEdit::Value() const {
    return lineEdit()->text().toInt();
}

void SpinEdit::SetValue(int value) {
    // std::clamp needs its bounds in order. If the maximum has been set below the minimum, the
    // minimum serves as both: limits 5 and 3 give 5.
    const QString text = QString::number(std::clamp(value, min_, std::max(min_, max_)));
    if (text == lineEdit()->text()) {
        return;
    }
    // The text must change before the handler runs, because a handler that calls Value() reads it
    // from there.
    lineEdit()->setText(text);
    DeliverIfSet(OnChange);
}

void SpinEdit::stepBy(int steps) {
    // Just the sign of steps counts, so a page step of 10 also moves by 1.
    SetValue(Value() + (steps > 0 ? 1 : -1));
}

// A value left outside by a moved limit can only step back: 31 with a maximum of 28 allows down,
// and that step asks for 30 and lands on 28.
QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (Value() < max_) {
        enabled |= StepUpEnabled;
    }
    if (Value() > min_) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

Edit::Edit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

namespace {

// Select all and undo are commands, not characters typed; the other control keys stay filtered
// as characters (cut does nothing).
bool IsEditingShortcut(QKeyEvent* event) {
    return event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Undo);
}

} // namespace

void Edit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // The Delete key carries character 127 as its text, so it is named here to pass like the keys
    // without text.
    if (!OnKeyPress || text.isEmpty() || text[0] == QChar(kDelete) || IsEditingShortcut(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = text[0];
    OnKeyPress(key);
    if (key == QChar(kLineFeed)) {
        event->accept();
        return;
    }
    if (key != text[0]) {
        // The event still holds the original character, so the replacement is inserted by hand and
        // the base class is not called.
        insert(QString(key));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat("yyyy-MM-dd");
}

namespace {

// What a whole date typed looks like, complete and on the way.
const QRegularExpression kWholeDate("^(\\d{8}|\\d{4}-\\d{2}-\\d{2})$");
const QRegularExpression kWholeDateSoFar("^(\\d{0,8}|\\d{4}-\\d{0,2}|\\d{4}-\\d{2}-\\d{0,2})$");

} // namespace

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool typing = text.size() == 1 && (text[0].isDigit() || text[0] == '-') &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QDateEdit::keyPressEvent(event);
    if (!typing) {
        // Another key, such as an arrow or Backspace, breaks the run, so digits from before and
        // after it are never joined.
        typed_.clear();
        return;
    }
    typed_ += text;
    if (kWholeDate.match(typed_).hasMatch()) {
        // The keys were taken by the section in hand as they came; the whole date replaces
        // whatever they made of it. One that is no day of the calendar is left as typed.
        const QDate date = QDate::fromString(QString(typed_).remove('-'), "yyyyMMdd");
        typed_.clear();
        // Dates outside the range are not set, and the sections keep what the single keys made of
        // them.
        if (date.isValid() && date >= minimumDate() && date <= maximumDate()) {
            setDate(date);
        }
    } else if (!kWholeDateSoFar.match(typed_).hasMatch()) {
        // The run can no longer become a date, so a digit starts a new one: "2024-03" followed by
        // 1 leaves "1". A dash cannot start a date and leaves nothing.
        typed_ = text[0].isDigit() ? text : QString();
    }
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    typed_.clear();
    QDateEdit::focusInEvent(event);
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QGridLayout(this);
    // Rounds up, so 5 items in 2 columns give 3 rows: items 0 to 2 fill the first column, 3 and 4
    // the second. columns must not be zero.
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        layout->addWidget(button, i % perColumn, i / perColumn);
        buttons_.push_back(button);
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            // A change of choice toggles two buttons, the old one off and the new one on; just the
            // latter counts. index_ is set first so that OnClick sees the new choice.
            if (checked && index_ != i) {
                index_ = i;
                DeliverIfSet(OnClick);
            }
        });
    }
}

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        // Works through the toggled signal, so a choice made from code runs OnClick too. An index
        // out of range changes nothing.
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    }
}

void Memo::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class goes first, so the handler finds the word under the mouse already selected.
    QPlainTextEdit::mouseDoubleClickEvent(event);
    DeliverIfSet(OnDblClick);
}

} // namespace widgets
