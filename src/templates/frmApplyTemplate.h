// frmApplyTemplate: the window from which the template in use is applied to every image of the
// current result (or of the marked images, which its opener first makes the result). It shows
// the template in use, keeps the overwrite mode, the keyword options and the confirmation in
// the settings file, and runs the batch with progress, Stop, the images not processed and the
// catalogue rows updated. Modeless, owned by the main window; one at a time.
//
// frmApplyTemplate.cpp holds the controls, the load and ShowActiveTemplate;
// frmApplyTemplateRun.cpp the batch run.
#pragma once

#include <QDialog>
#include <QStringList>

#include "formats/ImageMetadata.h"
#include "templates/TemplateApply.h"
#include "widgets/WindowKit.h"

class ClickLabel;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
struct TemplateInUse;
struct sqlite3;

// The caption the applier takes when it is created; its openers set it.
extern QString ApplyTemplateCaption;

class frmApplyTemplate : public QDialog {
    Q_OBJECT
public:
    explicit frmApplyTemplate(QWidget* owner = nullptr);
    ~frmApplyTemplate() override;

    // The open applier, or nullptr.
    static frmApplyTemplate* instance();
    // Shows the applier modeless, owned by owner: an open one is brought forward and refreshed
    // from the current result (caption, maximum, OK), a new one is created and loaded.
    static frmApplyTemplate* Open(QWidget* owner);
    // The applier on the marked images once a quick template (keywords, caption) has been
    // written: only the template's non-empty fields are written, and an open applier shows the
    // new template in use.
    static frmApplyTemplate* OpenForQuickTemplate(QWidget* owner);

    // ---- handlers ----
    void Form_Load();
    void Form_Unload();
    void cmdOK_Click();
    void cmdCancelProcess_Click();
    void cmdCancel_Click();
    void lblDefineTemplates_Click();
    void optKeepOriginalIPTC_Click(int Index);
    void chkAddKeywords_Click();
    void chkRemoveKeywords_Click();

    // Reads the template in use from the templates database and shows it; OK follows it and
    // the current result.
    void ShowActiveTemplate();
    // Caption, maximum and OK from the current result (an opener of an open window).
    void RefreshFromResult();
    // Applies the template of the run to one file (sFileIN is also where it is written): sets
    // lReturn, counts a written file and leaves its values in ImageMetadata.
    void ProcessIPTC(const QString& sFileIN, const QString& sFileOUT);

    // ---- state shared with the run ----
    QStringList TemplateRow;   // the template in use, columns in table order
    qint32 lReturn = 0;
    qint32 lProcessedImages = 0;
    QString f;                 // file name of the image being processed
    QString d;                 // its folder, ending with "/"
    bool FlagCancelProcess = false;
    ImageMetadata Metadata;    // values written for the current file, until its row is updated

    // ---- controls ----
    QTextEdit* txtTemplate;
    ClickLabel* lblDefineTemplates;
    OptionGroup optKeepOriginalIPTC;
    QCheckBox* chkAddKeywords;
    QCheckBox* chkRemoveKeywords;
    QLabel* lblNotProcessed;
    QListWidget* lstNotProcessed;
    QLabel* lblProcessed;
    QLabel* imgDest;
    QLabel* lblStatus;
    QProgressBar* ProgressBar1;
    QLabel* lblMin;
    QLabel* lblMax;
    QLabel* lblCurrent;
    QCheckBox* chkConfirmProcess;
    QPushButton* cmdOK;
    QPushButton* cmdCancelProcess;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void createControls();
    void readSettings();
    void writeSettings();
    bool confirmed();
    // The run after the confirmation, with its own copy of the result.
    void run(const QStringList& folders, const QStringList& files);
    // The template's item lists and the template custom values it cannot write.
    void fillTemplateLists(const TemplateInUse& columns);
    void warnSkippedCustomValues(const TemplateInUse& columns);
    void updateCatalogueRow(sqlite3* catalogue);
    // A file of the run not written, under "Images not processed", with why when it is known.
    void listNotProcessed(const QString& path, const QString& reason);
    void showWritten(const QString& path);
    void closingSteps();
    // Shows the template read (or that none is in use) and enables OK by the rule below.
    void showTemplate(const TemplateInUse& inUse);
    // OK needs a result, a template in use shown, and no run.
    void enableOK();

    bool running_ = false;
    bool templateShown_ = false; // the last ShowActiveTemplate found a template in use
    bool closeAfterRun_ = false;
    RewriteOptions options_;
    bool catalogueLocked_ = false; // a row update of this run failed for another connection's lock
    qint32 rowsNotUpdated_ = 0;    // files of this run written whose catalogue row kept its old values
    TemplateLists lists_;
    QString refusal_; // why ProcessIPTC did not write its file
    QByteArray runBuffer_; // every file of a run is read into it; released when the run ends
};
