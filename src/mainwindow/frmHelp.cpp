// The help chooser: the list of manuals and the two buttons.
#include "mainwindow/frmHelp.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/TwipsLayout.h"

namespace {

// The dialog's inner size in twips, the unit of every SetTwipsPlace call below: the list spans 120
// to 6132, as does the Cancel button (4917 + 1215), which leaves the same 138 twips of margin on
// the right.
constexpr int InnerWidth = 6270;
constexpr int InnerHeight = 2985;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The design caption stays when the language has no text for the key.
void TakeText(QPushButton* button, const QString& key)
{
    const QString text = Txt(key);
    if (!text.isEmpty())
        button->setText(text);
}

} // namespace

QStringList HelpFilesIn(const QString& folder)
{
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (entry.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0 && !entry.isHidden())
            names << entry.fileName();
    // Case-insensitive order with a case-sensitive tie-break, so names that differ only in case
    // still sort in one fixed order: "A.pdf" and "a.pdf" are equal when case is ignored, and then
    // "A.pdf" comes first because 'A' sorts before 'a'.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

frmHelp::frmHelp(QWidget* parent) : QDialog(parent)
{
    SetUpFixedDialog(this, "frmHelp", InnerWidth, InnerHeight);

    lstHelp = new QListWidget(this);
    lstHelp->setObjectName(QStringLiteral("lstHelp"));
    SetTwipsPlace(lstHelp, 120, 120, 6012, 2205);
    cmdOpen = Button(this, "cmdOpen", QStringLiteral("Open"));
    // Open stays disabled until lstHelp_Click finds a selected current item.
    cmdOpen->setEnabled(false);
    SetTwipsPlace(cmdOpen, 3480, 2445, 1215, 405);
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Cancel"));
    SetTwipsPlace(cmdCancel, 4917, 2445, 1215, 405);

    connect(lstHelp, &QListWidget::itemClicked, this, &frmHelp::lstHelp_Click);
    // A mouse click and a keyboard move of the current row both update the chosen file.
    connect(lstHelp, &QListWidget::currentRowChanged, this, &frmHelp::lstHelp_Click);
    connect(lstHelp, &QListWidget::itemDoubleClicked, this, &frmHelp::lstHelp_DblClick);
    connect(cmdOpen, &QPushButton::clicked, this, &frmHelp::cmdOpen_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHelp::cmdCancel_Click);
}

bool frmHelp::Form_Load()
{
    setWindowTitle(Txt(QStringLiteral("Interface/Help")) + QStringLiteral(" [") + ProgramPaths::helpFolder()
                   + QStringLiteral("*.pdf]"));
    TakeText(cmdOpen, QStringLiteral("Interface/Open"));
    TakeText(cmdCancel, QStringLiteral("Interface/Cancel"));
    ApplyRoundedWindow(cmdOpen);
    ApplyRoundedWindow(cmdCancel);

    lstHelp->clear();
    lstHelp->addItems(HelpFilesIn(ProgramPaths::helpFolder()));
    SelectedHelpFile.clear();
    if (lstHelp->count() == 1) {
        // The folder and the name are joined with nothing between them, so helpFolder must end
        // with a separator. With one manual it opens at once, and true tells ShowHelpChooser to
        // skip the modal loop. With no manuals the empty chooser is still shown.
        SelectedHelpFile = ProgramPaths::helpFolder() + lstHelp->item(0)->text();
        ShellOpenFile(SelectedHelpFile);
        return true;
    }
    lstHelp->setCurrentRow(-1);
    lstHelp->clearSelection();
    cmdOpen->setEnabled(false);
    SelectedHelpFile.clear();
    return false;
}

void frmHelp::lstHelp_Click()
{
    // Cleared first, so a current item that is not selected leaves nothing for Open to open.
    SelectedHelpFile.clear();
    const QListWidgetItem* item = lstHelp->currentItem();
    if (!item || !item->isSelected())
        return;
    SelectedHelpFile = ProgramPaths::helpFolder() + item->text();
    cmdOpen->setEnabled(true);
}

void frmHelp::lstHelp_DblClick() { cmdOpen_Click(); }

void frmHelp::cmdOpen_Click()
{
    if (!SelectedHelpFile.isEmpty())
        ShellOpenFile(SelectedHelpFile);
}

void frmHelp::cmdCancel_Click() { reject(); }

void ShowHelpChooser()
{
    frmHelp chooser;
    // Runs modally only when Form_Load has not already opened the single manual.
    if (!chooser.Form_Load())
        UiServices::instance().execModal(&chooser);
}
