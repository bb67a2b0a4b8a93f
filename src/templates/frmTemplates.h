// frmTemplates: the list of templates. The user adds, renames and removes templates, ticks the
// one in use, and edits one in the metadata editor opened in template mode. Modeless, one at a
// time; the main window is disabled while it is open, and closing it enables and focuses the
// main window and refreshes the template in use shown by an open applier or options dialog.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmTemplates : public QDialog {
    Q_OBJECT
public:
    explicit frmTemplates(QWidget* owner = nullptr);
    ~frmTemplates() override;

    // The open list, or nullptr.
    static frmTemplates* instance();
    // Shows the list owned by owner, or brings the open one forward.
    static frmTemplates* Open(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void Form_Unload();
    void UpdateListTemplates();
    void cmdAddTemplate_Click();
    void cmdReplaceTemplate_Click();
    void cmdRemoveTemplate_Click();
    void cmdEditTemplate_Click();
    void cmdCancel_Click();
    void lvTemplates_ItemClick(QTreeWidgetItem* item);
    void lvTemplates_DblClick();
    void lvTemplates_KeyDown(int KeyCode);
    void rtfTemplate_KeyDown(int KeyCode);

    // ---- controls ----
    QTreeWidget* lvTemplates;
    QLineEdit* rtfTemplate;
    QLabel* lblTemplate;
    QPushButton* cmdAddTemplate;
    QPushButton* cmdReplaceTemplate;
    QPushButton* cmdRemoveTemplate;
    QPushButton* cmdEditTemplate;
    QPushButton* cmdCancel;
    QLabel* lblStatus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void createControls();
    QTreeWidgetItem* selectedRow() const;
    // The status line at this size and colour.
    void showStatus(const QString& text, int points, const QColor& colour);
    void refuseName();
    void checkTemplate(const QString& name, bool ticked);

    bool filling_ = false; // ticks set while the list fills are not the user's
};
