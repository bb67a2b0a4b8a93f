// What the runs over a result's images share (the word analysis, the export and their
// benchmark): the statement that reads one image's catalogue row, and the pace at which a run
// repaints its progress.
#pragma once

#include <QElapsedTimer>
#include <QString>

// select * from Images for one image of a result, its folder and file quoted.
QString ImageRowStatement(const QString& folder, const QString& file);

// Tells a run when to repaint its progress: at the first image, then at screen pace, since
// painting each of 100,000 images would cost more than the work on them.
class ProgressRepaintPace {
public:
    static constexpr int IntervalMs = 40;
    // True at the first call, then once IntervalMs have passed since the last true.
    bool due();

private:
    QElapsedTimer painted_;
};
