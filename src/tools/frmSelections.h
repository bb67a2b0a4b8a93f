// frmSelections: the named selections. Saves the marked images under a name, lists the saved
// selections with their counts, renames and removes them, lists the marked images in the main
// window, restores a saved selection (and may go straight on into the slideshow). Modeless,
// owned by the main window, one at a time; the list is read when the window loads.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmSelections : public QDialog {
    Q_OBJECT
public:
    enum Column { ColName = 0, ColCount = 1 };

    explicit frmSelections(QWidget* owner = nullptr);
    ~frmSelections() override;

    // Shows the window, or brings the open one forward.
    static frmSelections* Open(QWidget* owner);
    static frmSelections* instance();

    // ---- handlers ----
    void Form_Load();
    void cmdSaveSelection_Click();
    void cmdCurrentSelection_Click();
    void cmdDisplaySelection_Click();
    void cmdSlideshow_Click();
    void lvSelections_DblClick();
    void cmdRenameSelection_Click();
    void cmdRemoveSelection_Click();
    void cmdCancel_Click();

    // ---- controls ----
    QLabel* lblSaveSelection;
    QLineEdit* txtSaveSelection;
    QTreeWidget* lvSelections;
    QPushButton* cmdSaveSelection;
    QPushButton* cmdRemoveSelection;
    QPushButton* cmdRenameSelection;
    QPushButton* cmdCurrentSelection;
    QPushButton* cmdDisplaySelection;
    QPushButton* cmdSlideshow;
    QPushButton* cmdCancel;
    QLabel* lblNbCurrentSelection;
    QLabel* lblError;

private:
    void createControls();
    void refuse(const char* key);
    // The selected entry; refuses with ChooseSelectionName when the list has entries but none
    // is selected. Nothing with an empty list.
    QTreeWidgetItem* chosenEntry();
    // The common start of Display, Rename and Remove: nothing while a long operation runs,
    // the two labels cleared, then the chosen entry as above.
    QTreeWidgetItem* startEntryCommand();
    bool isListed(const QString& name) const;
    void showCount(qint32 count);
    // Hourglass and the six buttons other than Slideshow disabled, for the life of the object.
    class Working;
};
