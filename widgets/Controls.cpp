#include "widgets/Controls.h"

#include "widgets/Dialogs.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace widgets {

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kDelete = 127;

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
    lineEdit()->setText(QString::number(value));
}

int SpinEdit::Value() const {
    return lineEdit()->text().toInt();
}

void SpinEdit::SetValue(int value) {
    const QString text = QString::number(std::clamp(value, min_, std::max(min_, max_)));
    if (text == lineEdit()->text()) {
        return;
    }
    lineEdit()->setText(text);
    DeliverIfSet(OnChange);
}

void SpinEdit::stepBy(int steps) {
    SetValue(Value() + (steps > 0 ? 1 : -1));
}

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
        insert(QString(key));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QGridLayout(this);
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        layout->addWidget(button, i % perColumn, i / perColumn);
        buttons_.push_back(button);
        connect(button, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked && index_ != i) {
                index_ = i;
                DeliverIfSet(OnClick);
            }
        });
    }
}

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    }
}

void Memo::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    DeliverIfSet(OnDblClick);
}

} // namespace widgets
