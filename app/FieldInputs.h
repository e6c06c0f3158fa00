#pragma once
// The savings dialog's inputs for the fields some products take and others do not, each made by
// its kind: a choice among the product's offers or a switch that is on unless turned off, as the
// field's row says (calc/Fields.h), or a list typed as text, from a table here. A new field of a
// known kind needs nothing here but, for a list, its row; a new kind is a case of the factory.

#include "calc/Fields.h"
#include "calc/Inputs.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QDate;
class QDateEdit;
class QWidget;

class FieldInput {
  public:
    virtual ~FieldInput() = default;

    calc::Field Field() const { return field_; }
    // What the form's row holds.
    virtual QWidget* Widget() const = 0;
    // The row's label; empty when the widget carries its own (a switch).
    virtual QString RowLabel() const;
    // The product's choices, the one shown kept when it is among them.
    virtual void Offer(std::span<const calc::Offer> offers);
    // The value into the inputs; a text that cannot be read raises its message.
    virtual void Read(calc::Inputs& inputs) const = 0;
    // The value when the product does not take the field.
    virtual void ReadUntaken(calc::Inputs& inputs) const;
    // Left blank (a text not yet readable is not blank).
    virtual bool IsBlank() const;

  protected:
    explicit FieldInput(calc::Field field) : field_(field) {}

  private:
    calc::Field field_;
};

// What the dialog does when an input changes: changed on any change, settled once a choice is
// made or a text is left (the rate is looked up again then).
struct FieldSignals {
    std::function<void()> changed;
    std::function<void()> settled;
};

// A day the dialogs take (1990 to 2100), typed as digits, showing the date given.
QDateEdit* MakeDateEdit(QWidget* parent, const QString& name, const QDate& date);

// The inputs of every such field, in the order of the fields.
std::vector<std::unique_ptr<FieldInput>> MakeFieldInputs(QWidget* parent,
                                                         const FieldSignals& reactions);
