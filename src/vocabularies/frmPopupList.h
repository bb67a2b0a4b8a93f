// The value list of an editor field, dropped below its list button: a click on an entry puts
// it into the field (or adds it to the keyword or category list); the link at its foot opens
// the list editor. It serves the field whose button opened it until it closes.
#pragma once

#include <QWidget>

class ClickLabel;
class QListWidget;
class QPushButton;

class frmPopupList : public QWidget {
    Q_OBJECT
public:
    // The one list window, made on first use; owned by the editor window when there is one.
    static frmPopupList* instance(bool create = true);

    QListWidget* PopupList = nullptr;
    QListWidget* PopupListSubjectCodes = nullptr; // hidden
    ClickLabel* lblEditPopupList = nullptr;
    QPushButton* cmdCancel = nullptr;             // Enter and Esc close the list
    // False while the selection follows the mouse, so that it is not taken for a choice.
    bool FlagSelectItem = true;

    // The field the list serves, fixed when it was filled.
    qint16 servedField() const { return servedField_; }
    // Empties both lists and reads the list of the field from "PopupLists.ini".
    void Fill(qint16 fieldIndex);

    void Form_Load();
    void PopupList_Click();
    // pos: in the list's own pixels.
    void PopupList_MouseMove(const QPoint& pos);
    void lblEditPopupList_Click();
    void cmdCancel_Click();
    // Closes the list; the next opening reads the file again.
    void Unload();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit frmPopupList(QWidget* owner);
    qint16 servedField_ = -1;
};

// The list button of a field was clicked (166: the one beside the keyword list): a click while
// a list is open only closes it; otherwise the list is filled and dropped below the button, or
// with the right button the edit-list menu is shown instead.
void PopupListButtonClick(qint16 fieldIndex, bool rightButton = false);
// Hides the list window when there is one (the editor was activated, a panel or field chosen).
void HidePopupList();
// The caption of the edit-list menu item of a field's list button.
QString EditListMenuCaption(qint16 fieldIndex);
