#pragma once
// The small controls the window needs with the behaviour its handlers rely on.

#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

class QRadioButton;

namespace widgets {

// A whole-number spin edit that takes no typed text. Setting a limit moves no value and raises no
// event; setting the value (from code or by a step) holds it within the limits and, when the text
// changed, runs the change handler at once, delivered on its own.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

  public:
    SpinEdit(int minValue, int maxValue, int value, int maxLength, QWidget* parent);

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMinValue(int value) { min_ = value; }
    void SetMaxValue(int value) { max_ = value; }

    std::function<void()> OnChange;

    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    int min_;
    int max_;
};

// A date field shown as yyyy-MM-dd that also takes a whole date typed in one go, 20240310 or
// 2024-03-10, wherever its cursor stands: the keys go to the section in hand as they come, as a
// date edit's do, and the whole date replaces what they made of it.
class DateEdit : public QDateEdit {
    Q_OBJECT

  public:
    DateEdit(const QDate& date, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    QString typed_; // the digits and dashes typed in a row
};

// A single-line edit whose key-press handler sees each typed character first and may replace it;
// a character replaced by a line feed is not inserted. Keys that type no character pass untouched.
class Edit : public QLineEdit {
    Q_OBJECT

  public:
    Edit(const QString& text, QWidget* parent);

    std::function<void(QChar& key)> OnKeyPress;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Radio buttons in a captioned box, filled column by column. OnClick runs when the chosen item
// changes.
class RadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

    int ItemIndex() const { return index_; }
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

    std::function<void()> OnClick;

  private:
    std::vector<QRadioButton*> buttons_;
    int index_ = -1;
};

// A multi-line text box with a double-click handler.
class Memo : public QPlainTextEdit {
    Q_OBJECT

  public:
    using QPlainTextEdit::QPlainTextEdit;

    std::function<void()> OnDblClick;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace widgets
