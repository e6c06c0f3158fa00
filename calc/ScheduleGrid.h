#pragma once
// The only code that knows how a schedule looks in the result grid: the headings, the row labels
// and the four cells of each row (label, annual rate, interest before tax, tax), every figure in
// the money format.

#include "Zdyzh/Grid.h"
#include "calc/TermSchedule.h"

namespace calc {

// The four cells of a row as the grid shows them.
std::vector<std::string> ScheduleCells(const ScheduleRow& row);

// Writes each row as it comes: the grid gets the headings and room for every term, and a refused
// schedule empties it.
class ScheduleGridWriter : public ScheduleSink {
  public:
    explicit ScheduleGridWriter(Zdyzh::Grid& grid) : grid_(grid) {}
    void Begin(const Product& product, int terms) override;
    void Add(const ScheduleRow& row) override;
    void Refuse() override;

  private:
    Zdyzh::Grid& grid_;
    int nextRow_ = 1;
};

// The schedule in a grid of its own: one heading row, then every row of the result.
Zdyzh::Grid ScheduleGrid(const TermOutcome& outcome);

// The window's calculations: the schedule written into the result grid as it is worked out.
TermOutcome CalcTimeDeposit(const Inputs& inputs, const Tables& tables, Zdyzh::Grid& grid);
TermOutcome CalcFlexibleDeposit(const Inputs& inputs, const Tables& tables, Zdyzh::Grid& grid);

} // namespace calc
