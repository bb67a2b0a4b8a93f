// frmSearchOptions, the search options dialog: where the text is looked for, which images are
// listed (with or without metadata, never or already edited), the sort order and the direction
// of the translation. It is modal and made anew for every opening, its controls set from the
// settings variables through their own handlers so that the enabled states follow; OK stores
// the options in the variables and the settings file, Cancel stores nothing.
#pragma once

#include <QDialog>
#include <functional>

#include "widgets/WindowKit.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// What the dialog reads and changes of the main window.
struct SearchOptionsHost {
    QComboBox* fields = nullptr;   // the hidden list of the field labels
    QComboBox* sortedBy = nullptr; // the hidden list of the sort orders
    std::function<void()> updateSearchControls;
};

class frmSearchOptions : public QDialog {
    Q_OBJECT
public:
    frmSearchOptions(QWidget* owner, SearchOptionsHost host);
    ~frmSearchOptions() override;

    // Shows a new dialog modally over owner and returns when it closes.
    static void Show(QWidget* owner, const SearchOptionsHost& host);

    // ---- handlers ----
    void Form_Load();
    void chkIPTC_Click(int Index);
    void chkModified_Click(int Index);
    void chkSearchOptions_Click(int Index);
    void lstSortedBy_Click();
    void lblEditTranslations_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // ---- controls ----
    QGroupBox* FrameSearchContainer;
    ControlArray<QCheckBox> chkIPTC;
    QFrame* FrameLine;
    ControlArray<QCheckBox> chkSearchOptions;
    QGroupBox* FrameSearch;
    ControlArray<QCheckBox> chkSearchIPTC;
    QComboBox* lstFields;
    QGroupBox* FrameModifiedContainer;
    ControlArray<QCheckBox> chkModified;
    OptionGroup* optChronologicalOrder;
    QGroupBox* FrameTranslationContainer;
    QLabel* lblTranslation;
    OptionGroup* optTranslation;
    QLabel* lblNbTranslations;
    QLabel* lblEditTranslations;
    QGroupBox* FrameSortedBy;
    QLabel* lblSortedBy;
    QComboBox* lstSortedBy;
    OptionGroup* optSortedBy;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // The two lists hold the main window's entries, nothing selected until Load selects.
    void copyEntries(QComboBox* from, QComboBox* to);
    void setSortDirectionEnabled(bool enabled);

    SearchOptionsHost host_;
};
