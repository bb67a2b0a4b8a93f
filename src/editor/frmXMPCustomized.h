// frmXMPCustomized: the three user-defined XMP panels, one tab each: the panel's name, its
// namespace and prefix, and ten fields with a label and an XMP property name. OK checks the
// named panels and stops at the first problem, shown in the status box; a passing OK writes
// the whole [XMPCustomized] section and the variables.
#pragma once

#include <QDialog>

#include "widgets/WindowKit.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

class frmXMPCustomized : public QDialog {
    Q_OBJECT
public:
    explicit frmXMPCustomized(QWidget* owner = nullptr);
    ~frmXMPCustomized() override;

    // Shows the dialog modal and waits until it closes.
    static void Show(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void TabStripCustomized_Click();
    void txtPanelName_Change(int Index);
    void cmdOK_Click();
    void cmdCancel_Click();

    // ---- controls (panel p = 1..3 at index p-1; field n of panel p at (p-1)*10 + n-1) ----
    QTabBar* TabStripCustomized;
    ControlArray<QFrame> FrameCustomized;
    ControlArray<QLabel> lblPanelName;
    ControlArray<QLineEdit> txtPanelName;
    ControlArray<QLabel> lblNameSpace;
    ControlArray<QPlainTextEdit> txtNameSpace;
    ControlArray<QLabel> lblPrefix;
    ControlArray<QLineEdit> txtPrefix;
    ControlArray<QLabel> lbFieldLabel;
    ControlArray<QLineEdit> txtFieldLabel;
    ControlArray<QLabel> lbFieldName;
    ControlArray<QLineEdit> txtFieldName;
    QLabel* lblClearPanelName;
    QPlainTextEdit* lblStatus;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void createControls();
    // The first refusal of the named panels, as the status box shows it; empty when all pass.
    QString FirstRefusal() const;
};
