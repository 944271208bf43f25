// A read-only multi-line text box that shows a LineList, decoded from Windows-1251, and follows
// every change of it. The user can scroll but not edit; lines wider than the box wrap.
#pragma once

#include "LineList.h"

#include <QPlainTextEdit>

namespace timer {

class LineListView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LineListView(const LineList& list, QWidget* parent = nullptr);

private:
    void refresh();

    const LineList& list_;
};

} // namespace timer
