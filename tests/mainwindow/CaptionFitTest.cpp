// Every window of the program, in English and in French, shows each caption whole: the text of
// every label, check box, option button, button and frame fits its control with the style's
// margins, measured in the control's own font, and runs into none of its neighbours.
//
// To check a new window, add one row to OpenedWindows() below: the window's name and a
// function that opens it, from the main window already started in the language of the test on
// the fixture's program folder, and returns it shown and filled as a user first sees it (use the
// program's own command for opening it where there is one). A modal window is looked at while
// it runs (ModalOpenedBy), and a window of several panels once per panel (EveryPanel).
// Captions are read as they stand: a caption set later (a count, a file name) is not checked.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/frmDatabase.h"
#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "editor/frmIPTCCustomizedFieldNames.h"
#include "editor/frmSpellCheck.h"
#include "mainwindow/MainWindowSearchView.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ProfileFile.h"
#include "search/SearchCatalogue.h"
#include "search/frmSQLQuery.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "support/TypeText.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"
#include "templates/frmTemplates.h"
#include "tools/frmSelections.h"
#include "tools/frmSlideshow.h"
#include "tools/frmStatistics.h"
#include "vocabularies/frmCodes.h"
#include "vocabularies/frmEditPopupList.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "vocabularies/frmPopupList.h"
#include "vocabularies/frmTreeTGM.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowKit.h"
#include "widgets/cTooltip.h"

namespace {

// Everything an opener needs: the fixture's program folder, the started main window, the modal
// driver, and the inspect callback. That callback counts each look and gathers the caption faults
// found.
struct StartedProgram {
    TempProgramFolder& folder;
    frmMarbotane& main;
    ScriptedUi& ui;
    // Looks at a window as it is shown now; `panel` names the panel shown, if any.
    std::function<void(QWidget*, const QString& panel)> inspect;
};

// The name ends the generated test name and appears in failure messages. open returns the window
// to look at, or nullptr when it has already looked at it itself.
struct OpenedWindow {
    const char* name;
    std::function<QWidget*(StartedProgram&)> open;
};

// The catalogue window on the shipped sample, with its first level of Organisms loaded.
QWidget* OpenKeywordCatalog(StartedProgram& p, const std::function<void()>& command)
{
    // Copies the shipped sample catalogue into the temporary program folder before the command
    // runs, so the catalogue window opens on real data. The window returned is the singleton
    // instance, which is null if the command opened nothing.
    QFile sample(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies/Keyword Catalog/English (sample).db"));
    sample.open(QIODevice::ReadOnly);
    p.folder.write(QStringLiteral("Controlled Vocabularies/Keyword Catalog/English (sample).db"), sample.readAll());
    command();
    return frmKeywordCatalog::instance();
}

// Runs a command that shows a modal window, looks at the window while it runs, then closes it;
// nothing is left to look at afterwards.
QWidget* ModalOpenedBy(StartedProgram& p, const std::function<void()>& command,
                       const std::function<void(QDialog&)>& prepare = {})
{
    // The handler runs while the modal window is executing. prepare first brings the window to the
    // state to check, then the window is inspected, and reject ends the modal run so the command
    // returns.
    p.ui.driveModal([&p, prepare](QDialog& dialog) {
        if (prepare)
            prepare(dialog);
        p.inspect(&dialog, QString());
        dialog.reject();
    });
    command();
    // The window was already inspected and is now closed, so the caller must not look again.
    return nullptr;
}

// Shows each panel of the editor that its tree offers, as a click on its node does, and looks
// at the window with that panel.
QWidget* EveryPanel(StartedProgram& p, frmEditIPTC* editor)
{
    // The iterator walks every node at every depth, not just the top level.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(editor->treePanels); *it; ++it)
        nodes << *it;
    // An empty tree would give no look at all. This reports it here rather than only through the
    // zero-look check.
    EXPECT_FALSE(nodes.isEmpty());
    for (QTreeWidgetItem* node : nodes) {
        editor->treePanels->setCurrentItem(node);
        // Setting the current item and then calling the click handler does what a user's click on
        // the node does: it selects the node and shows its panel.
        editor->treePanels_NodeClick(node);
        // The node's key prefixes each fault, so a failure names the panel where it showed.
        p.inspect(editor, frmEditIPTC::NodeKey(node));
    }
    return nullptr;
}

// One result: a small picture in the program folder.
void OneResult(StartedProgram& p)
{
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(p.folder.file(QStringLiteral("shown.jpg")), "JPG");
    // The result lists are parallel: each holds one entry for the single file, giving one result
    // on one page.
    ResultSet& rs = CurrentSearch().results;
    rs.clear();
    rs.ResultFolders << p.folder.path();
    rs.ResultFiles << QStringLiteral("shown.jpg");
    rs.ResultCheckMarks << QString();
    rs.ResultTooltips << QString();
    rs.ResultCount = 1;
    rs.PageCount = 1;
    rs.PageFirstIndex = 1;
}

// The position of each row is the test parameter. The suite ranges over this list's size and names
// tests from it, so each row adds an English and a French test.
QList<OpenedWindow> OpenedWindows()
{
    return {
        {"frmMarbotane", [](StartedProgram& p) -> QWidget* { return &p.main; }},
        {"frmMarbotane_termWithoutAccents",
            [](StartedProgram& p) -> QWidget* {
                // A search typed with accents while they are ignored: the translation arrow and
                // the term without its accents show beside the keyword catalogue's link.
                QCheckBox* accents = p.main.chkSearchWithoutAccents;
                // A real mouse click, not setChecked, so the check box's own click handling runs.
                // It lands near the left edge at mid-height.
                QTest::mouseClick(accents, Qt::LeftButton, {}, QPoint(6, accents->height() / 2));
                EXPECT_TRUE(accents->isChecked());
                QLineEdit* box = p.main.lstTxtSearch->lineEdit();
                // Typing the accented term and pressing Return starts the search. With accents
                // ignored, the translation label then shows the term without its accents.
                TypeText(box, QStringLiteral("élysée"));
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_EQ(p.main.lblTranslation->text(), QStringLiteral("elysee"));
                EXPECT_TRUE(p.main.lblTranslation->isVisible());
                EXPECT_TRUE(p.main.picTranslation->isVisible());
                return &p.main;
            }},
        {"frmDatabase",
            [](StartedProgram& p) -> QWidget* {
                p.main.OpenCatalogueWindow();
                return frmDatabase::instance();
            }},
        {"frmDisplayImage",
            [](StartedProgram& p) -> QWidget* {
                OneResult(p);
                // Set before the thumbnail click, so that clicking result 0 brings up the preview
                // window that is returned.
                DisplayImageOption = true;
                ResultsPage* page = ResultsPage::of(&p.main);
                page->ShowResultsPage();
                page->ImageThumb_Click(0);
                return page->PreviewWindow();
            }},
        {"frmKeywordCatalog_use",
            [](StartedProgram& p) { return OpenKeywordCatalog(p, [&p] { p.main.mnuUseKeywordCatalog->trigger(); }); }},
        {"frmKeywordCatalog_edit",
            [](StartedProgram& p) { return OpenKeywordCatalog(p, [&p] { p.main.mnuEditKeywordCatalog->trigger(); }); }},
        {"frmKeywordCatalog_search",
            [](StartedProgram& p) { return OpenKeywordCatalog(p, [&p] { emit p.main.lblUseKeywordCatalog->clicked(); }); }},
        {"frmKeywordCatalog_hits",
            [](StartedProgram& p) {
                QWidget* shown = OpenKeywordCatalog(p, [&p] { p.main.mnuEditKeywordCatalog->trigger(); });
                if (auto* w = qobject_cast<frmKeywordCatalog*>(shown)) {
                    // A search in the sample catalogue, so the window is checked with its hit
                    // captions showing.
                    w->lstTxtSearch->setEditText(QStringLiteral("natural disasters"));
                    w->cmdSearch_Click();
                }
                return shown;
            }},
        {"frmKeywordCatalog_refusedName",
            [](StartedProgram& p) {
                QWidget* shown = OpenKeywordCatalog(p, [&p] { p.main.mnuEditKeywordCatalog->trigger(); });
                if (auto* w = qobject_cast<frmKeywordCatalog*>(shown)) {
                    // Renames the first term under the root to a name containing a slash, which
                    // the catalogue refuses, so its refusal captions are checked. RenameTerm takes
                    // a non-const reference, hence the named variable.
                    w->WorkNode = w->RootNode()->child(0);
                    QString name = QStringLiteral("a/b");
                    w->RenameTerm(name);
                }
                return shown;
            }},
        {"frmSearchOptions",
            [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { p.main.mnuSearchOptions->trigger(); }); }},
        {"frmSQLQuery",
            [](StartedProgram& p) -> QWidget* {
                p.main.mnuSQLQuery->trigger();
                return frmSQLQuery::instance();
            }},
        {"frmDisplayOptions",
            [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { p.main.mnuDisplayOptions->trigger(); }); }},
        {"frmSelections",
            [](StartedProgram& p) -> QWidget* {
                p.main.mnuSelections->trigger();
                return frmSelections::instance();
            }},
        {"frmIPTCCustomizedFieldNames",
            [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { frmIPTCCustomizedFieldNames::Show(&p.main); }); }},
        {"frmEmptyWordsList",
            [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { p.main.mnuEmptyWordsList->trigger(); }); }},
        {"frmStatistics",
            [](StartedProgram& p) -> QWidget* {
                OneResult(p);
                // Enables the result commands, as a finished search does, before the menu command
                // runs.
                MainWindowSearchView(&p.main).setResultToolsEnabled(true);
                p.main.mnuStatistics->trigger();
                return frmStatistics::instance();
            }},
        {"frmExportXML",
            [](StartedProgram& p) {
                OneResult(p);
                return ModalOpenedBy(p, [&p] { p.main.mnuExportxML->trigger(); });
            }},
        {"frmSlideshow",
            [](StartedProgram& p) {
                // Its only captions are on the pause panel.
                OneResult(p);
                MainWindowSearchView(&p.main).setResultToolsEnabled(true);
                // Scroll Lock is sent to the running slideshow before the look, so the look sees
                // the pause panel.
                return ModalOpenedBy(p, [&p] { p.main.mnuSlideshow->trigger(); },
                                     [](QDialog& show) { QTest::keyClick(&show, Qt::Key_ScrollLock); });
            }},
        {"frmAbout", [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { p.main.mnuAbout->trigger(); }); }},
        {"frmHelp",
            [](StartedProgram& p) {
                // Two manuals, so the chooser shows.
                p.folder.write(QStringLiteral("Help/Manual one.pdf"), "%PDF-1.4\n%%EOF\n");
                p.folder.write(QStringLiteral("Help/Manual two.pdf"), "%PDF-1.4\n%%EOF\n");
                return ModalOpenedBy(p, [&p] { p.main.mnuHelp->trigger(); });
            }},
        {"frmEditIPTC",
            [](StartedProgram& p) {
                // The editor works on a real picture in the program folder, in image mode rather
                // than template mode, in slot 0. EveryPanel then looks at each of its panels.
                QImage picture(90, 60, QImage::Format_RGB32);
                picture.fill(Qt::darkBlue);
                picture.save(p.folder.file(QStringLiteral("edited.jpg")), "JPG");
                TemplateEditMode = false;
                EditedImageFolder = p.folder.path();
                EditedImageFile = QStringLiteral("edited.jpg");
                EditedImageSlot = 0;
                return EveryPanel(p, frmEditIPTC::Open(&p.main));
            }},
        {"frmEditIPTCOptions",
            [](StartedProgram& p) -> QWidget* {
                p.main.mnuEditIPTCOptions->trigger();
                return frmEditIPTCOptions::instance();
            }},
        {"frmXMPCustomized",
            [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { p.main.mnuXMPCustomizedFieldNames->trigger(); }); }},
        {"frmFolder",
            [](StartedProgram& p) {
                return ModalOpenedBy(p, [&p] {
                    // The folder chooser is modal and opened from the options window's folder
                    // link, so it is inspected inside the emit. The options window is deleted
                    // afterwards so it does not outlive this row.
                    p.main.mnuEditIPTCOptions->trigger();
                    emit frmEditIPTCOptions::instance()->lblSelectFolder->clicked();
                    delete frmEditIPTCOptions::instance();
                });
            }},
        {"frmSpellCheck",
            [](StartedProgram& p) {
                const QString text = QStringLiteral("Teh quick brown fox");
                // text is captured by reference: the command runs, and the dialog closes, before
                // this lambda returns. The dialog is asked about the first three characters, with
                // three suggestions.
                return ModalOpenedBy(p, [&text] {
                    frmSpellCheck dialog;
                    dialog.Ask({text, {0, 3}, text.left(3), [] { return QStringList{"The", "Ten", "Tech"}; }});
                });
            }},
        {"frmFolderSelected",
            [](StartedProgram& p) {
                // Gives the copy command a destination folder to show.
                DestinationFolder = p.folder.path();
                return ModalOpenedBy(p, [&p] { p.main.mnuCopyImages_Click(); });
            }},
        {"frmCodes",
            [](StartedProgram&) -> QWidget* {
                OpenCodeChooser(47);
                return frmCodes::instance();
            }},
        {"frmTreeTGM",
            [](StartedProgram&) -> QWidget* {
                OpenTgmBrowser(1);
                return frmTreeTGM::instance();
            }},
        {"frmPopupList",
            [](StartedProgram&) -> QWidget* {
                PopupListButtonClick(58);
                return frmPopupList::instance();
            }},
        {"frmApplyTemplate",
            [](StartedProgram& p) -> QWidget* {
                OneResult(p);
                MainWindowSearchView(&p.main).setResultToolsEnabled(true);
                p.main.mnuApplyTemplate->trigger();
                return frmApplyTemplate::instance();
            }},
        {"frmTemplates",
            [](StartedProgram& p) -> QWidget* {
                p.main.mnuDefineTemplates->trigger();
                return frmTemplates::instance();
            }},
        {"frmQuickAddCaption",
            [](StartedProgram& p) { return ModalOpenedBy(p, [&p] { frmQuickAddCaption::Show(&p.main); }); }},
        {"frmEditPopupList",
            [](StartedProgram&) -> QWidget* {
                CurrentField = 58;
                OpenPopupListEditor();
                return frmEditPopupList::instance();
            }},
    };
}

QStringList CaptionFaults(const QWidget* window);

// A caption without a newline gives one line, and an empty caption gives one empty line.
QStringList Lines(const QString& caption) { return caption.split(QLatin1Char('\n')); }

// The widest line decides the width. For "Open\nCancel" that is the advance of "Cancel".
int WidestLine(const QFontMetrics& metrics, const QString& caption)
{
    int widest = 0;
    for (const QString& line : Lines(caption))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Where the caption of a control is drawn, in its parent's coordinates, or an empty rectangle
// when the control has no caption to check; `fault` tells what does not fit.
QRect CaptionPlace(const QWidget* control, QString& fault)
{
    // Every measure uses the control's own font and style, so a control with a larger or bolder
    // font is judged by that font.
    const QFontMetrics metrics = control->fontMetrics();
    const QStyle* style = control->style();
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty())
            return QRect();
        // The label's contents rectangle, shrunk by its margin on every side, in the label's own
        // coordinates.
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                            -label->margin());
        if (label->wordWrap()) {
            // A wrapped label needs the height its layout asks for at the current width. Its exact
            // text place is unknown, so the whole label counts as the caption.
            if (label->heightForWidth(label->width()) > label->height())
                fault = QStringLiteral("wrapped text taller than its label");
            return label->geometry();
        }
        // Rich text is judged by its size hint, not by measuring the raw markup.
        if (Qt::mightBeRichText(label->text())) {
            if (label->sizeHint().width() > label->width())
                fault = QStringLiteral("rich text wider than its label");
            return label->geometry();
        }
        // Plain text needs the widest line by the number of lines times the font height. Two lines
        // at a height of 16 need 32 px.
        const QSize needed(WidestLine(metrics, label->text()), int(Lines(label->text()).size()) * metrics.height());
        // The width fault is checked first, so a label too narrow and too short reports only its
        // width.
        if (needed.width() > inside.width())
            fault = QStringLiteral("%1 px of text in %2 px").arg(needed.width()).arg(inside.width());
        else if (needed.height() > inside.height())
            fault = QStringLiteral("%1 px high in %2 px").arg(needed.height()).arg(inside.height());
        // The needed size, cut to the inside, is placed by the label's alignment and moved into
        // the parent's coordinates. Neighbours are then compared with the text itself, not the
        // empty rest of the label.
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               needed.boundedTo(inside.size()), inside);
        return text.translated(label->pos());
    }
    // Matched by class name and treated as a push button. Its caption wraps inside a 4 px inset,
    // below the icon when there is one, with a 2 px gap.
    if (control->inherits("CaptionButton")) {
        auto* button = static_cast<const QPushButton*>(control);
        QRect area = button->rect().adjusted(4, 4, -4, -4);
        if (!button->icon().isNull())
            area.setTop(area.top() + button->iconSize().height() + 2);
        const QRect drawn = metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
        // Wrapping cannot break a word, so any single word wider than the area cannot fit,
        // whatever the drawn rectangle says.
        bool wordTooWide = false;
        for (const QString& word : button->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wordTooWide = wordTooWide || metrics.horizontalAdvance(word) > area.width();
        if (wordTooWide || !area.contains(drawn))
            fault = QStringLiteral("wrapped caption outside its button");
        return button->geometry();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return QRect();
        // The room a one-line caption needs. Icon width plus 4 is added when there is an icon. A
        // check box or option button adds its indicator and spacing; other buttons add twice the
        // margin and twice the frame width. A 60 px caption with a 13 px indicator and 6 px
        // spacing needs 79 px.
        int needed = WidestLine(metrics, button->text());
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(button))
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
                      + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        else if (qobject_cast<const QRadioButton*>(button))
            needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button)
                      + style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        else
            needed += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                      + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (needed > button->width())
            fault = QStringLiteral("%1 px of caption in %2 px").arg(needed).arg(button->width());
        // Assigned after the width check, so a caption both too wide and too tall reports only the
        // height.
        if (int(Lines(button->text()).size()) * metrics.height() > button->height())
            fault = QStringLiteral("caption taller than its button");
        if (qobject_cast<const QPushButton*>(button))
            return button->geometry();
        // A box or option button draws its indicator and caption centred on its height.
        const int indicator = style->pixelMetric(qobject_cast<const QCheckBox*>(button) ? QStyle::PM_IndicatorHeight
                                                                                        : QStyle::PM_ExclusiveIndicatorHeight,
                                                 nullptr, button);
        // A button 24 high with a 13 px indicator and 16 px font gives a caption 16 high at y + 4,
        // never wider than the button.
        const int height = qMin(button->height(), qMax(indicator, metrics.height()));
        return QRect(button->x(), button->y() + (button->height() - height) / 2, qMin(needed, button->width()), height);
    }
    if (auto* frame = qobject_cast<const QGroupBox*>(control)) {
        if (frame->title().isEmpty())
            return QRect();
        // The option is filled as the frame itself would fill it, so the style returns the title's
        // real place.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = frame->alignment();
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        // The title must get its full advance and stay inside the frame. The message gives the
        // frame's width, not the label's.
        if (label.width() < metrics.horizontalAdvance(frame->title()) || !frame->rect().contains(label))
            fault = QStringLiteral("title of %1 px in a frame of %2 px")
                        .arg(metrics.horizontalAdvance(frame->title()))
                        .arg(frame->width());
        return label.translated(frame->pos());
    }
    // Any other control has no caption to check.
    return QRect();
}

// Visible relative to its own window, so controls on hidden panels or tabs are skipped, however
// the window itself is shown.
bool Shown(const QWidget* control) { return control->isVisibleTo(control->window()); }

// Every caption that does not fit its control or runs into a neighbour, as "name: why".
QStringList CaptionFaults(const QWidget* window)
{
    QStringList faults;
    // The search is recursive. Controls inside another top-level window are skipped by the
    // window() test.
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        if (!Shown(control) || control->window() != window)
            continue;
        // Inner parts of lists and text boxes lay themselves out.
        const QWidget* parent = control->parentWidget();
        // Viewports and items of combo boxes and scroll areas, and widgets placed inside a scroll
        // area's viewport, are laid out by their owner and are not checked.
        if (parent->inherits("QComboBox") || parent->inherits("QAbstractScrollArea")
            || (parent->parentWidget() && parent->parentWidget()->inherits("QAbstractScrollArea")))
            continue;
        QString fault;
        const QRect caption = CaptionPlace(control, fault);
        const QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                              : control->objectName();
        // A fault is reported with the control's name, or its class when it has none, and its
        // caption.
        if (!fault.isEmpty())
            faults << name + QStringLiteral(" \"") + ControlCaption(control) + QStringLiteral("\": ") + fault;
        // Without a caption place, there is nothing to compare with the parent or the neighbours.
        if (caption.isEmpty())
            continue;
        if (!parent->rect().contains(caption))
            faults << name + QStringLiteral(": caption reaches outside ") + parent->objectName();
        // Only direct children of the same parent are compared. A quick test on the sibling's
        // geometry comes first, then the finer test on its caption place.
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == control || !Shown(sibling) || !sibling->geometry().intersects(caption))
                continue;
            QString ignored;
            const QRect other = CaptionPlace(sibling, ignored);
            // A neighbour counts by its caption when it has one, else by its whole place.
            if ((other.isEmpty() ? sibling->geometry() : other).intersects(caption))
                faults << name + QStringLiteral(": caption runs into ") + sibling->objectName();
        }
    }
    return faults;
}

// The parameters are a language name and an index into OpenedWindows().
class CaptionFitTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {
protected:
    CaptionFitTest() { ResetSettingsVariables(); }
    // The singleton windows opened from the main window are deleted before the main window itself.
    // The tooltip object is released, and the current search, which OneResult fills, is reset for
    // the next test.
    ~CaptionFitTest() override
    {
        delete frmEditIPTC::instance();
        if (frmDatabase* catalogue = frmDatabase::instance())
            delete catalogue;
        delete frmCodes::instance();
        delete frmTreeTGM::instance();
        delete frmEditPopupList::instance(false);
        delete frmPopupList::instance(false);
        window.reset();
        ReleaseTooltipObject();
        CurrentSearch() = SearchSession();
    }

    // Declared first, so the program folder is destroyed after the modal driver and the main
    // window.
    TempProgramFolder folder;
    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> window;
};

} // namespace

TEST_P(CaptionFitTest, everyCaptionFitsItsControl)
{
    const QString language = QLatin1String(std::get<0>(GetParam()));
    const OpenedWindow opened = OpenedWindows().at(std::get<1>(GetParam()));
    // Both shipped language files are copied whatever the language under test, and the profile
    // below picks one of them.
    for (const char* file : {"English.xml", "French.xml"}) {
        QFile shipped(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/") + QLatin1String(file));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << file;
        folder.write(QStringLiteral("Marbotane-Language/") + QLatin1String(file), shipped.readAll());
    }
    // With the word list, the translation box is shown too.
    folder.write(QStringLiteral("Marbotane-Language/Translations.txt"), "English/French\nboat/bateau\n");
    ProfileFile(folder.file(QStringLiteral("Marbotane.ini")))
        .writeString(QStringLiteral("Configuration"), QStringLiteral("Language"), language);
    window = std::make_unique<frmMarbotane>();
    // The count label's text, the Total caption plus a colon, shows that the chosen language's
    // texts were loaded before any window is opened.
    window->Form_Load();
    ASSERT_EQ(window->lbllblCount->text(), Txt(QStringLiteral("Interface/Total")) + QLatin1Char(':'));

    QStringList faults;
    int looks = 0;
    // Each look counts, checks that the window is really shown, and prefixes the panel's name to
    // its faults when there is one.
    StartedProgram program{folder, *window, ui, [&](QWidget* shown, const QString& panel) {
                               ++looks;
                               EXPECT_TRUE(shown->isVisible()) << opened.name;
                               for (const QString& fault : CaptionFaults(shown))
                                   faults << (panel.isEmpty() ? fault : panel + QStringLiteral(": ") + fault);
                           }};
    // A window returned by its opener is looked at here. Modal and panel openers have already
    // looked and return nullptr.
    if (QWidget* shown = opened.open(program))
        program.inspect(shown, QString());
    // No look at all means the opener never showed its window, which would otherwise pass with no
    // faults.
    EXPECT_GT(looks, 0) << opened.name << " never shown";
    EXPECT_TRUE(faults.isEmpty()) << opened.name << " in " << language.toStdString() << ":\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

// Every language is combined with every window index. The test name joins them, for example
// French_frmHelp. Building the list here only creates the openers and opens no window.
INSTANTIATE_TEST_SUITE_P(EveryWindow, CaptionFitTest,
    ::testing::Combine(::testing::Values("English", "French"), ::testing::Range(0, int(OpenedWindows().size()))),
    [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
        return std::string(std::get<0>(info.param)) + "_" + OpenedWindows().at(std::get<1>(info.param)).name;
    });
