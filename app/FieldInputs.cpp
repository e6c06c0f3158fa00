/*
 * Builds the savings dialog's widgets for fields that depend on the product, and moves their
 * values into calc::Inputs. MakeFieldInputs walks all fields and asks the factory for a choice, a
 * switch or a text input, leaving out fields that get none. Choices and switches write through a
 * pointer to a member of Inputs, while a text goes through the parser in its kTextRows row. The
 * parent owns the widgets and the inputs hold bare pointers to them, so an input is of use only
 * while the parent lives.
 */
#include "app/FieldInputs.h"

#include "rtl/errors.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

constexpr char kPartsHint[] = "日期 金额[ 未通知]，多次以；分隔";

rtl::Ymd YmdOf(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

// "2019-01-05 50000；2019-03-01 50000 未通知".
void ReadParts(const QString& text, calc::Inputs& inputs) {
    const QStringList items = text.split(QRegularExpression("[;；\\n]"), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QStringList words = item.simplified().split(' ', Qt::SkipEmptyParts);
        const QDate date = words.isEmpty() ? QDate() : QDate::fromString(words[0], "yyyy-MM-dd");
        // Two words mean a notified withdrawal and a third word has to be 未通知, so "2019-03-01
        // 50000 未通知" is stored with false. The amount goes on as text, unchecked here. Items are
        // appended as they are read, so those before a bad one are already in the inputs when it
        // raises.
        const bool notified = words.size() == 2;
        if (words.size() < 2 || words.size() > 3 || !date.isValid() ||
            (!notified && words[2] != "未通知")) {
            throw rtl::Exception("分次支取“" + item.trimmed().toStdString() + "”应写成" +
                                 kPartsHint);
        }
        inputs.parts.push_back({YmdOf(date), words[1].toStdString(), notified});
    }
}

// "2023-03 2023-04".
void ReadMissedMonths(const QString& text, calc::Inputs& inputs) {
    for (const QString& word : text.split(QRegularExpression("[\\s,，、]+"), Qt::SkipEmptyParts)) {
        // The month is stored as its first day. The added day also turns away a full date:
        // 2023-03-05 becomes 2023-03-05-01, which does not parse.
        const QDate month = QDate::fromString(word + "-01", "yyyy-MM-dd");
        if (!month.isValid()) {
            throw rtl::Exception("漏存月份“" + word.toStdString() + "”应写成年-月，如2023-03");
        }
        inputs.missed.push_back(YmdOf(month));
    }
}

// "0.35,1.47,2.49".
void ReadTiers(const QString& text, calc::Inputs& inputs) {
    // Replaces the tiers, where the two readers above append to their lists.
    inputs.tiers = calc::TiersOf(text.toStdString());
}

// A list typed as text: how the text is read, and the hint shown while it is empty. A choice or
// a switch needs no row: it reads as its field says (calc/Fields.h).
struct TextRow {
    calc::Field field;
    void (*readText)(const QString&, calc::Inputs&);
    const char* placeholder;
};

constexpr TextRow kTextRows[] = {
    {calc::Field::Parts, ReadParts, "不填则全额支取；日期 金额[ 未通知]，多次以；分隔"},
    {calc::Field::Missed, ReadMissedMonths, "年-月，如2023-03 2023-04"},
    {calc::Field::Tiers, ReadTiers,
     "凭证上的分档利率，如0.35,1.47,2.49,2.94,3.05；不填则按已知发行"},
};

// "TermBox", "PartsEdit": the widget's name, from the field's key.
QString ObjectName(calc::Field field, const char* widget) {
    QString name = calc::InfoOf(field).key;
    name[0] = name[0].toUpper();
    return name + widget;
}

QString LabelOf(calc::Field field) {
    return calc::InfoOf(field).label;
}

class ChoiceInput : public FieldInput {
  public:
    ChoiceInput(calc::Field field, QWidget* parent, const FieldSignals& reactions)
        : FieldInput(field), box_(new QComboBox(parent)), value_(calc::InfoOf(field).choice) {
        box_->setObjectName(ObjectName(field, "Box"));
        // Qt calls slots in the order they were connected, so settled runs before changed, and
        // changed sees what settled has done.
        QObject::connect(box_, &QComboBox::currentIndexChanged, parent, reactions.settled);
        QObject::connect(box_, &QComboBox::currentIndexChanged, parent, reactions.changed);
    }
    QWidget* Widget() const override { return box_; }
    void Offer(std::span<const calc::Offer> offers) override {
        const QVariant kept = box_->currentData();
        // Clearing and refilling the box would emit index changes. The blocker silences them, so
        // neither reaction runs and the caller has to act on new offers itself.
        const QSignalBlocker blocker(box_);
        box_->clear();
        for (const calc::Offer& offer : offers) {
            box_->addItem(offer.name, offer.value);
        }
        // The choice is kept by its value, not its place in the list, and gives way to the first
        // offer when the value is gone. With no offers the index stays -1 and Read stores 0.
        const int index = box_->findData(kept);
        box_->setCurrentIndex(index >= 0 ? index : 0);
    }
    void Read(calc::Inputs& inputs) const override { inputs.*value_ = box_->currentData().toInt(); }
    void ReadUntaken(calc::Inputs& inputs) const override { inputs.*value_ = 0; }

  private:
    QComboBox* box_;
    int calc::Inputs::*value_;
};

class SwitchInput : public FieldInput {
  public:
    SwitchInput(calc::Field field, QWidget* parent, const FieldSignals& reactions)
        : FieldInput(field), check_(new QCheckBox(LabelOf(field), parent)),
          value_(calc::InfoOf(field).on) {
        check_->setObjectName(ObjectName(field, "Check"));
        // Done before the signals are connected, so building the switch sets off no reaction.
        check_->setChecked(true);
        QObject::connect(check_, &QCheckBox::toggled, parent, reactions.settled);
        QObject::connect(check_, &QCheckBox::toggled, parent, reactions.changed);
    }
    QWidget* Widget() const override { return check_; }
    QString RowLabel() const override { return ""; }
    void Read(calc::Inputs& inputs) const override { inputs.*value_ = check_->isChecked(); }

  private:
    QCheckBox* check_;
    bool calc::Inputs::*value_;
};

class TextInput : public FieldInput {
  public:
    TextInput(const TextRow& row, QWidget* parent, const FieldSignals& reactions)
        : FieldInput(row.field), edit_(new QLineEdit(parent)), read_(row.readText) {
        edit_->setObjectName(ObjectName(row.field, "Edit"));
        edit_->setPlaceholderText(row.placeholder);
        // editingFinished comes with Enter or when the focus leaves, textChanged with each edit,
        // so settled does not run for every keystroke.
        QObject::connect(edit_, &QLineEdit::editingFinished, parent, reactions.settled);
        QObject::connect(edit_, &QLineEdit::textChanged, parent, reactions.changed);
    }
    QWidget* Widget() const override { return edit_; }
    void Read(calc::Inputs& inputs) const override { read_(edit_->text(), inputs); }
    bool IsBlank() const override { return edit_->text().trimmed().isEmpty(); }

  private:
    QLineEdit* edit_;
    void (*read_)(const QString&, calc::Inputs&);
};

// The input of the field by its kind; none for a field the dialog shows for every product.
std::unique_ptr<FieldInput> MakeFieldInput(calc::Field field, QWidget* parent,
                                           const FieldSignals& reactions) {
    const calc::FieldInfo& info = calc::InfoOf(field);
    // The member pointers in the field's row tell its kind: a set choice or on pointer decides it,
    // and choice is tested first. A field with neither needs a row in kTextRows, or it ends at
    // nullptr and gets no widget.
    if (info.choice) {
        return std::make_unique<ChoiceInput>(field, parent, reactions);
    }
    if (info.on) {
        return std::make_unique<SwitchInput>(field, parent, reactions);
    }
    for (const TextRow& row : kTextRows) {
        if (row.field == field) {
            return std::make_unique<TextInput>(row, parent, reactions);
        }
    }
    return nullptr;
}

} // namespace

QString FieldInput::RowLabel() const {
    return LabelOf(field_);
}

void FieldInput::Offer(std::span<const calc::Offer>) {}

// An untaken field leaves the inputs as they are by default; ChoiceInput overrides this to store
// 0.
void FieldInput::ReadUntaken(calc::Inputs&) const {}

bool FieldInput::IsBlank() const {
    return false;
}

QDateEdit* MakeDateEdit(QWidget* parent, const QString& name, const QDate& date) {
    auto* edit = new widgets::DateEdit(date, parent);
    edit->setObjectName(name);
    // A date outside these limits is brought to the nearer one.
    edit->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
    edit->setDate(date);
    return edit;
}

std::vector<std::unique_ptr<FieldInput>> MakeFieldInputs(QWidget* parent,
                                                         const FieldSignals& reactions) {
    std::vector<std::unique_ptr<FieldInput>> inputs;
    for (const calc::FieldInfo& info : calc::AllFields()) {
        if (std::unique_ptr<FieldInput> input = MakeFieldInput(info.field, parent, reactions)) {
            inputs.push_back(std::move(input));
        }
    }
    return inputs;
}
