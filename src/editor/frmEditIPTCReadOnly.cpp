// The read-only box: metadata marked read-only by its packet, or chosen so by the user, leaves
// only the Advanced panel usable, shows the boxes in the window's back colour and says why on
// the status line.
#include "editor/frmEditIPTC.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

#include "common/Settings.h"
#include "editor/EditorText.h"
#include "widgets/TextBox.h"

namespace {
constexpr int AdvancedPanel = 14;
}

void frmEditIPTC::chkReadOnlyMetadata_Click()
{
    const bool readOnly = chkReadOnlyMetadata->isChecked();
    const QColor back = readOnly ? palette().color(QPalette::Window) : QGuiApplication::palette().color(QPalette::Base);
    QList<QWidget*> boxes{lstCopyrightStatus, lstKeywords, rtfKeyword, lstSupplementalCategories, rtfSupplementalCategory,
                          lstUrgency, lstObjectCycle, rtfSubjectCodes, rtfGenres, rtfScenes, rtfAddSubjectTermsInKeywords};
    for (int i : txtIPTC.indexes())
        boxes << txtIPTC[i];
    for (int i : txtCustomized.indexes())
        boxes << txtCustomized[i];
    for (QWidget* box : boxes)
        SetBoxBackground(box, back);
    // The custom dataset numbers too; one that has a label of its own gets its button face back.
    for (int i : txtIndexCustomized.indexes()) {
        const QString number = txtIndexCustomized[i]->text();
        const bool labelled = !number.isEmpty() && std::find(CustomizedFieldNumbers.begin(), CustomizedFieldNumbers.end(),
                                                             number) != CustomizedFieldNumbers.end();
        SetBoxBackground(txtIndexCustomized[i], readOnly || !labelled ? back : QGuiApplication::palette().color(QPalette::Button));
    }
    for (int i : FrameIPTC.indexes())
        if (i != AdvancedPanel)
            FrameIPTC[i]->setEnabled(!readOnly);
    if (readOnly)
        SetStatusText(lblStatus, WithLineBreaks(Txt(QStringLiteral("Messages/ReadOnlyMetadata"))), QColor(255, 0, 0));
    else
        SetStatusText(lblStatus, QString(), ForeColour(lblStatus));
}
