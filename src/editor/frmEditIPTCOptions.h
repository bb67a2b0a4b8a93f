// frmEditIPTCOptions: the editor's options (its panels, the controlled vocabularies, field
// tooltips, file times and backup copies), with the template in use and the links to the
// windows that define related things. Modeless, owned by the main window, one instance. The
// controls are the working copy: the variables and [EditIPTCOptions] change only on OK (the
// backup folder chooser sets SaveFolder itself).
#pragma once

#include <QDialog>

#include "widgets/WindowKit.h"

class ClickLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmEditIPTCOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmEditIPTCOptions(QWidget* owner = nullptr);
    ~frmEditIPTCOptions() override;

    // Shows the dialog modeless over owner, or brings the open one forward; returns it.
    static frmEditIPTCOptions* Open(QWidget* owner);
    // The open dialog, or nullptr.
    static frmEditIPTCOptions* instance();

    // Shows the template in use in lblTemplate (a failure to read it is reported in a box and
    // leaves the label as it was).
    void UpdateUsedTemplate();

    // ---- handlers ----
    void Form_Load();
    void chkIPTCCore_Click();
    void chkIPTCControlledVocabularies_Click();
    void chkIPTCLegacy_Click();
    void chkIPTCCustomizedFields_Click();
    void chkXMPCustomizedFields_Click();
    void chkUseKeywordCatalog_Click();
    void chkSaveOriginalFile_Click();
    void lblDefineTemplates_Click();
    void lblEditKeywordCatalog_Click();
    void lblIPTCCustomizedFieldNames_Click();
    void lblSelectFolder_Click();
    void lblXMPCustomizedFieldNames_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // ---- controls ----
    QGroupBox* FramePanels;
    QCheckBox* chkIPTC;
    QCheckBox* chkIPTCCore;
    QCheckBox* chkDISC;
    QCheckBox* chkXMPCustomizedFields;
    ClickLabel* lblXMPCustomizedFieldNames;
    QCheckBox* chkAdvanced;
    QGroupBox* FrameControlledVocabularies;
    QCheckBox* chkIPTCControlledVocabularies;
    QCheckBox* chkAddSubjectTermsInKeywords;
    QCheckBox* chkPrismControlledVocabularies;
    QCheckBox* chkUseTGM;
    QCheckBox* chkUseKeywordCatalog;
    ClickLabel* lblEditKeywordCatalog;
    QGroupBox* FrameIPTCLegacy;
    QCheckBox* chkIPTCLegacy;
    QCheckBox* chkIPTCCustomizedFields;
    ClickLabel* lblIPTCCustomizedFieldNames;
    QCheckBox* chkDisplayTooltipsFields;
    QCheckBox* chkKeepCreationDate;
    QGroupBox* Frame2;
    QCheckBox* chkSaveOriginalFile;
    ClickLabel* lblSelectFolder;
    QLabel* lblSaveFolder;
    QLabel* lblUnknownFolder;
    OptionGroup optPreviousVersions;
    QLabel* lblTemplate;
    ClickLabel* lblDefineTemplates;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    // A box takes its variable at load; a box that an earlier interlock disabled stays
    // unticked. Its own interlock follows, as a click would run it.
    void loadBox(QCheckBox* box, bool value, void (frmEditIPTCOptions::*interlock)());
};
