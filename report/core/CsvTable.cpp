// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/core/CsvTable.h"

#include "report/core/Summary.h"

namespace report {

QByteArray csvTable(const std::vector<DayTotal>& days) {
    QByteArray table = "date,seconds,duration\r\n";
    for (const DayTotal& day : days) {
        table += day.date.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(day.seconds) +
                 ',' + durationText(day.seconds).toLatin1() + "\r\n";
    }
    return table;
}

} // namespace report
