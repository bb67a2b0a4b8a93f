// The editor of one remembered-value list: add, replace, remove, remove all, move up and down;
// OK writes the list back to "PopupLists.ini", Cancel forgets the edits. It keeps the field and
// the list it was opened on until it is opened again. The coded lists (subject codes, genre,
// scenes) can only be reordered and shortened.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

class frmEditPopupList : public QWidget {
    Q_OBJECT
public:
    // The one window, made on first use.
    static frmEditPopupList* instance(bool create = true);

    QLineEdit* rtfItem = nullptr;
    QListWidget* PopupList = nullptr;
    QListWidget* PopupListSubjectCodes = nullptr; // hidden
    QPushButton* cmdAddItem = nullptr;
    QPushButton* cmdReplaceItem = nullptr;
    QPushButton* cmdRemoveItem = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblNbItems = nullptr;
    QLabel* lblMaxPopupItems = nullptr;
    QTextEdit* lblStatus = nullptr;
    bool FlagAddAllowed = true;

    qint16 servedField() const { return servedField_; }
    // Takes the field and the entries the list window last read.
    void Open(qint16 fieldIndex);

    void Form_Load();
    void Form_Activate();
    void cmdAddItem_Click();
    void cmdReplaceItem_Click();
    void cmdRemoveItem_Click();
    void cmdRemoveAll_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void PopupList_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmEditPopupList(QWidget* owner);
    void ShowStatus(const QString& messageKey);
    void UpdateCount();
    void SetAddEnabled();
    void Select(int row);
    bool InList(const QString& text) const;
    qint16 servedField_ = -1;
};

// Opens the editor on the list of the field in CurrentField, with what the list window holds.
void OpenPopupListEditor();
