// A free query view without a window: it keeps the status line, the columns and the rows a run
// leaves. For the command-line tool and the tests.
#pragma once

#include "search/FreeQuery.h"

#include <QList>

class HeadlessFreeQueryView : public FreeQueryView {
public:
    QString status;
    QColor colour;
    QStringList columns;
    QList<QStringList> rows;
    bool busy = false;

    void clearOutput() override
    {
        status.clear();
        columns.clear();
        rows.clear();
    }
    void setStatus(const QString& text, const QColor& c) override
    {
        status = text;
        colour = c;
    }
    void setBusy(bool b) override { busy = b; }
    void setColumns(const QStringList& names) override { columns = names; }
    void addRow(const QStringList& values) override { rows << values; }
};
