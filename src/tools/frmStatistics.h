// frmStatistics: the word analysis of the current result. Counts the words of the keywords, or
// of every catalogued value, of the result's images and lists each distinct word with its
// count; a click or double click on a word searches it in the main window (and may analyse the
// new result in turn). From the list the user marks the words the spelling checker does not
// know and builds a keyword catalogue. Modeless, owned by the main window, one at a time.
//
// The analysis runs inside cmdAnalyse_Click, holding the BusyGuard and the catalogue, and
// handles pending events after each image, so Stop and closing the window end it between
// images. frmStatistics.cpp holds the controls and the analysis; frmStatisticsWords.cpp the
// unknown words and the catalogue builder.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "tools/WordCount.h"
#include "widgets/WindowKit.h"

class ClickLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The word-analysis window is loaded (the main window keeps its commands apart meanwhile).
extern bool StatisticsOpen;
// The word-analysis window analyses the current result at its next activation.
extern bool AnalyseOnActivate;

class frmStatistics : public QDialog {
    Q_OBJECT
public:
    // Columns of both lists: the word, its count, and the count as the sort key (hidden).
    enum Column { ColWord = 0, ColCount = 1, ColSortKey = 2 };

    explicit frmStatistics(QWidget* owner = nullptr);
    ~frmStatistics() override;

    // The main window's analysis command: sets AnalyseOnActivate and shows the window, or
    // brings the open one forward (which analyses the current result again).
    static frmStatistics* Open(QWidget* owner);
    static frmStatistics* instance();

    // ---- handlers ----
    void Form_Load();
    void Form_Activate();
    void cmdAnalyse_Click();
    void cmdStop_Click();
    void lvWords_ColumnClick(int Index, int column);
    void lvWords_Click(int Index);
    void lvWords_DblClick(int Index);
    void cmdCancel_Click();
    void Form_Unload();
    void lblUnknownWords_Click();
    void chkDisplayUnknownOnly_Click();
    void lblBuildKeywordCatalog_Click();

    bool AnalysisStopped = false;
    // The words of a list in its present order, and their counts.
    QStringList ListedWords(int Index) const;
    QList<qint32> ListedCounts(int Index) const;

    // ---- controls ----
    ControlArray<QTreeWidget> lvWords;
    QProgressBar* ProgressBar1;
    QLabel* lblMin;
    QLabel* lblMax;
    QLabel* lblCurrent;
    QLabel* lblStatus;
    QGroupBox* FrameAnalyseOptions;
    OptionGroup* optAnalyse;
    QCheckBox* chkIgnoreEmptyWords;
    QGroupBox* FrameSearchWord;
    OptionGroup* optSearchWord;
    QCheckBox* chkAnalyseAutomatically;
    ClickLabel* lblUnknownWords;
    QCheckBox* chkDisplayUnknownOnly;
    QPushButton* cmdAnalyse;
    QPushButton* cmdStop;
    ClickLabel* lblBuildKeywordCatalog;
    QPushButton* cmdCancel;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void makeList(int Index);
    void setStatus(const QString& text, const QColor& colour);
    // The state after a run, or after a run that could not start: commands back, the lists as
    // they are, the links enabled when a word is listed.
    void showIdle();
    void fillList(const QList<CountedWord>& words);
    void searchSelectedWord(int Index);
    // Runs Form_Unload once; the window may still be running its analysis.
    void unloadOnce();
    void writeSettings();
    void applySortMark(int Index);

    WordCounter counter_;
    bool running_ = false;
    bool unloaded_ = false;
    bool deleteAfterRun_ = false;
    // Per list: the column the list is sorted by and its order.
    Qt::SortOrder sortOrder_[2] = {Qt::DescendingOrder, Qt::DescendingOrder};
    int sortColumn_[2] = {ColSortKey, ColSortKey};
    // Per list: the header that shows the sort mark.
    int markedHeader_[2] = {ColCount, ColCount};
};

// Creates the keyword catalogue file with the words as its top level, in the order given; on
// success records it as the catalogue in use. Failures are shown in boxes; false when the
// catalogue could not be completed.
bool BuildKeywordCatalog(const QString& path, const QStringList& words);

// The status text after a run: CountWords with # and % replaced, " - ", ElapsedTime, the whole
// seconds and " s".
QString AnalysisStatusText(qsizetype words, qint32 images, qint64 seconds);
