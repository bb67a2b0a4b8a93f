// The count of marked images in the Selection menu and the mark legend, and the Templates
// menu's check for marked images of the current result.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QMenu>

#include "common/LanguageTexts.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/TwipsLayout.h"
#include "search/SearchCatalogue.h"
#include "search/SelectionCount.h"

void frmMarbotane::UpdateSelectionCount(sqlite3* db)
{
    MarkedCount = db ? CountMarkedImages(db) : 0;
    const QString current = Txt(QStringLiteral("Interface/CurrentSelection"));
    const QString selected = Txt(QStringLiteral("Interface/Selected"));
    const bool any = MarkedCount != 0;
    mnuDisplaySelected->setText(current + QStringLiteral(" [") + QString::number(MarkedCount) + QStringLiteral("]"));
    EnableCommand(mnuDisplaySelected, any);
    EnableCommand(mnuRemoveSelection, any);
    // The legend becomes a pair of links only where clicking them does something.
    for (int i : lblCheckMark.indexes())
        SetLinkLook(lblCheckMark[i], any && IsCommandWired(lblCheckMark[i]));
    lblCheckMark[0]->setToolTip(any && IsCommandWired(lblCheckMark[0])
                                    ? Txt(QStringLiteral("Interface/RemoveSelectionMarks")) : QString());
    lblCheckMark[1]->setToolTip(any && IsCommandWired(lblCheckMark[1]) ? current : QString());
    lblCheckMark[1]->setText(any ? selected + QStringLiteral(" [") + QString::number(MarkedCount) + QStringLiteral("]")
                                 : selected);
    FitLabelToCaption(lblCheckMark[1]);
}

void frmMarbotane::mnuTemplates_Click()
{
    const ResultSet& results = CurrentSearch().results;
    bool anyMarked = false;
    for (int i = 0; i < results.ResultCount && i < results.ResultCheckMarks.size(); ++i) {
        if (!results.ResultCheckMarks[i].isEmpty()) {
            anyMarked = true;
            break;
        }
    }
    EnableCommand(mnuApplyTemplateSelection, anyMarked);
}

