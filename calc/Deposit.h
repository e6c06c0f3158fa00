#pragma once
// What a deposit can be: its type, the terms a time deposit may run for, and the shape of the
// result grid the term modes write into.

#include "Zdyzh/Grid.h"
#include "calc/Fields.h"

namespace calc {

// The first three are the deposit-type radio group's, in its order: its item index is the type's
// value. The savings products that follow have a dialog of their own.
enum class DepositType {
    Demand = 0,
    Time = 1,
    Flexible = 2,
    Recurring,   // 零存整取
    Instalments, // 整存零取
    Payout,      // 存本取息
    Notice,      // 通知存款
    Education,   // 教育储蓄
    LargeCd,     // 大额存单
};

// A time deposit's terms in months, named as the term radio group lists them.
inline constexpr Offer kTerms[] = {{3, "三个月"}, {6, "六个月"}, {12, "一年"},
                                   {24, "二年"},  {36, "三年"},  {60, "五年"}};

// The result grid of the window's design: four columns, ten rows, one fixed row.
inline Zdyzh::Grid TermResultGrid() {
    return Zdyzh::Grid(4, 10, 0, 1);
}

} // namespace calc
