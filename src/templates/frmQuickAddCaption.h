// frmQuickAddCaption: a text put after or before the captions of the marked images, or in their
// place. OK remembers the text, writes it as the one-field caption template in use and hands
// over to the applier, where the user starts the run. Modal, owned by the main window.
#pragma once

#include <QDialog>

#include "widgets/WindowKit.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmQuickAddCaption : public QDialog {
    Q_OBJECT
public:
    explicit frmQuickAddCaption(QWidget* owner = nullptr);
    ~frmQuickAddCaption() override;

    // Shows the dialog modal over owner and waits until it closes.
    static void Show(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The value stored in the template's Caption for the text (line breaks CR LF) and option.
    static QString CaptionTemplateValue(const QString& text, int option);

    // ---- controls ----
    QLabel* lblAddCaption;
    QPlainTextEdit* txtNewCaption;
    QGroupBox* FrameOptCaption;
    OptionGroup optAddCaption;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // OK wrote the template; the applier, owned by the dialog's owner, opens once it has gone.
    bool TemplateWritten = false;

private:
    void createControls();
};
