// frmIPTCCustomizedFieldNames: the user's labels for custom IIM dataset numbers, sixteen rows of
// number and label. A row whose number has a label names the editor's custom rows of that
// number. OK refuses while a row holds a number that the custom-number rule refuses or that
// another row holds; otherwise it replaces [CustomizedFieldNames] by the complete rows. Modal.
#pragma once

#include <QDialog>

#include "widgets/WindowKit.h"

class QLabel;
class QPushButton;
class TextBox;

class frmIPTCCustomizedFieldNames : public QDialog {
    Q_OBJECT
public:
    explicit frmIPTCCustomizedFieldNames(QWidget* owner = nullptr);
    ~frmIPTCCustomizedFieldNames() override;

    // Shows the window modal over owner (the editor options) and waits until it closes.
    static void Show(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtIndexCustomized_Change(int Index);
    void txtIndexCustomized_LostFocus(int Index);

    // ---- controls ----
    ControlArray<QLabel> lblCustomized;          // 0..15
    ControlArray<TextBox> txtIndexCustomized;
    ControlArray<QLabel> lblNameCustomized;
    ControlArray<TextBox> txtNameCustomized;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // Runs the number check of a row; a refusal is shown and disables OK. True when it passed.
    bool checkRow(int Index);
};
