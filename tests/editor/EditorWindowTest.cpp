// The editor window's shell: its controls and their panels, the load step's order and flags,
// the placement, closing and the hand-back of the focus, the panel tree built from the options
// and the user-defined XMP panels, and the packet view of the Advanced panel.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/EditorFields.h"
#include "editor/frmEditIPTC.h"
#include "formats/ImageMetadata.h"
#include "formats/XmlDocument.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Shell.h"
#include "support/JpegBuilder.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

#include "EditorFixture.h"

namespace {

using EditorWindowTest = EditorFixture;

TEST_F(EditorWindowTest, everyIndexedControlExistsWithItsIndexesOnItsPanel)
{
    frmEditIPTC& w = open();
    // Range includes both ends: Range(0, 15) gives the 16 indexes 0 to 15 that the txtCustomized
    // loop below walks. The text fields are therefore 0 to 77 and 101 to 130, 108 in all.
    const QList<int> fields = Range(0, 77) + Range(101, 130);
    EXPECT_EQ(w.txtIPTC.indexes(), fields);
    EXPECT_EQ(w.lblTxtIPTC.indexes(), fields);
    EXPECT_EQ(w.cmdSpellChecker.indexes(), fields);
    // Popup button 166 is the only one with no text field of the same index.
    const QList<int> popups = QList<int>({0, 3, 4, 6, 9}) + Range(18, 21) + Range(23, 26) + Range(28, 30) +
                              QList<int>({32}) + Range(35, 49) + Range(51, 64) + Range(66, 77) + Range(101, 130) +
                              QList<int>({166});
    EXPECT_EQ(w.cmdPopupList.indexes(), popups);
    EXPECT_EQ(w.FrameIPTC.indexes(), Range(0, 16));
    EXPECT_EQ(w.lblCustomized.indexes(), Range(0, 15));
    EXPECT_EQ(w.txtIndexCustomized.indexes(), Range(0, 15));
    EXPECT_EQ(w.txtCustomized.indexes(), Range(0, 15));
    EXPECT_EQ(w.cmdSpellCheckerCustomized.indexes(), Range(0, 15));
    EXPECT_EQ(w.MonthView1.indexes(), Range(0, 3));
    EXPECT_EQ(w.cmdDate.indexes(), Range(0, 3));
    EXPECT_EQ(w.lblNow.indexes(), Range(0, 3));
    EXPECT_EQ(w.lblCopyright.indexes(), Range(0, 2));
    EXPECT_EQ(w.lblLink.indexes(), Range(0, 2));
    EXPECT_EQ(w.lblLinkMore.indexes(), Range(0, 5));
    EXPECT_EQ(w.lblHelp.indexes(), Range(0, 5));
    EXPECT_EQ(w.txtHelp.indexes(), Range(0, 5));
    EXPECT_EQ(w.lblCodes.indexes(), Range(0, 5));
    EXPECT_EQ(w.lblTGM.indexes(), Range(0, 2));
    EXPECT_EQ(w.lblUseKeywordCatalog.indexes(), Range(0, 1));
    EXPECT_EQ(w.optMetadata.buttons().indexes(), Range(0, 1));

    // Each field, its label and its buttons stand on the panel of the field table.
    for (const EditorField& f : EditorFields()) {
        EXPECT_EQ(frameOf(w.txtIPTC[f.Index]), f.Frame) << f.Index;
        EXPECT_EQ(frameOf(w.lblTxtIPTC[f.Index]), f.Frame) << f.Index;
        EXPECT_EQ(frameOf(w.cmdSpellChecker[f.Index]), f.Frame) << f.Index;
    }
    // These pairs are written out by hand, so a field moved to another panel in the table fails
    // here even though the loop above would follow the table.
    const std::pair<int, int> examples[] = {{6, 7}, {34, 4}, {49, 0}, {77, 1}, {105, 11}, {2, 3}, {57, 8}, {130, 13}};
    for (auto [field, frame] : examples)
        EXPECT_EQ(frameOf(w.txtIPTC[field]), frame) << field;
    EXPECT_EQ(frameOf(w.rtfXMP), 14);
    EXPECT_EQ(frameOf(w.lblSaveXMP), 14);
    EXPECT_EQ(frameOf(w.rtfHistory), 16);
    EXPECT_EQ(frameOf(w.lblHelp[5]), 15);
    EXPECT_EQ(frameOf(w.lstKeywords), 1);
    EXPECT_EQ(frameOf(w.lstSupplementalCategories), 2);
    EXPECT_EQ(frameOf(w.lstCopyrightStatus), 0);
    EXPECT_EQ(frameOf(w.lstUrgency), 3);
    EXPECT_EQ(frameOf(w.lstObjectCycle), 4);
    const int calendarFrames[] = {3, 4, 8, 10};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frameOf(w.MonthView1[i]), calendarFrames[i]);
        EXPECT_EQ(frameOf(w.cmdDate[i]), calendarFrames[i]);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(frameOf(w.txtCustomized[i]), 5);
    EXPECT_EQ(w.lblTxtIPTC[34]->text(), "Others");
    // The editor is a top-level window with neither a minimise nor a maximise button.
    EXPECT_EQ(w.parent(), nullptr);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(EditorWindowTest, loadRunsWithTheOpenerDisabledAndFlagsTurnedAtItsEnd)
{
    // Built and loaded by hand, with main as opener, so the flags can be watched from inside the
    // load.
    auto* w = new frmEditIPTC(main.get());
    editor = w;
    QStringList seen;
    w->txtIPTC[0]->setText("left from the design");
    // Each Change signal records EditorLoaded, FormLoading and whether the opener is enabled, each
    // as 0 or 1.
    QObject::connect(w->txtIPTC[0], &TextBox::Change, [&] {
        seen << QStringLiteral("%1 %2 %3").arg(int(EditorLoaded)).arg(int(w->FormLoading)).arg(int(main->isEnabled()));
    });
    // Set before the load so that a recorded 0 proves the load itself clears the flag and sets it
    // again at its end.
    EditorLoaded = true;
    w->Form_Load();
    EXPECT_EQ(seen, QStringList{"0 1 0"}); // the fields are emptied during the load
    EXPECT_TRUE(EditorLoaded);
    EXPECT_FALSE(w->FormLoading);
    // The opener stays disabled after the load; the wait cursor was shown and taken away again.
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(ui.waitCursor());
    EXPECT_TRUE(ui.waitCursorWasShown());
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(EditorWindowTest, closingAsksNothingKeepsNothingButThePlaceAndHandsBackTheFocus)
{
    folder.write("Marbotane.ini", "[Configuration]\nLanguage=English\n; kept\n");
    // Both ways of closing drop the typed caption without asking. They delete the editor once
    // events run, enable the opener and append only the window place to the settings, keeping the
    // comment line.
    for (bool viaCancel : {false, true}) {
        frmEditIPTC& w = open();
        w.txtIPTC[30]->setText("typed and dropped");
        // Positions are stored in twips: moved to Twips(3000), the window writes Left=3000.
        w.move(Twips(3000), Twips(1500));
        if (viaCancel)
            w.cmdCancel->click();
        else
            w.close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(editor.isNull());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(folder.read("Marbotane.ini"),
                  "[Configuration]\nLanguage=English\n; kept\n[EditIPTCWindow]\nLeft=3000\nTop=1500\n");
        EXPECT_TRUE(ui.boxes().isEmpty());
        // Disables the opener again so that the next round's check that closing enables it is not
        // passed by the state this round left.
        main->setEnabled(false);
    }

    // Opened from a visible templates window, the editor gives the focus back to it.
    QWidget templates;
    templates.show();
    // With a templates window supplied, template mode disables that window while the editor is
    // open. Closing enables it, not the main window, which stays as the loop left it.
    EditorHooks().templatesWindow = [&] { return &templates; };
    TemplateEditMode = true;
    frmEditIPTC& w = open();
    EXPECT_FALSE(templates.isEnabled());
    w.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(templates.isEnabled());
    EXPECT_FALSE(main->isEnabled());
}

TEST_F(EditorWindowTest, placementComesFromTheSettingsInTwips)
{
    struct Case {
        QByteArray section;
        int left, top;
    };
    // Left=1500xyz reads as 1500 and Left=abc as 0, so a number is taken from the leading digits;
    // a missing key keeps the design place. In this table only -1 marks the design place for Top,
    // so Top=-30000 is expected as written.
    const Case cases[] = {
        {"", -1, -1},                                  // design place
        {"Left=1500xyz\nTop=45\n", 1500, 45},
        {"Left=abc\nTop=-30000\n", 0, -30000},
        {"Left=750\n", 750, -1},
    };
    // The design place comes from a fresh editor that is never loaded and is destroyed at the end
    // of this statement.
    const QRect design = GeometryTwips(&*std::make_unique<frmEditIPTC>());
    for (const Case& c : cases) {
        folder.write("Marbotane.ini", c.section.isEmpty() ? QByteArray() : "[EditIPTCWindow]\n" + c.section);
        frmEditIPTC& w = open();
        EXPECT_EQ(EditorWindowLeft, c.left < 0 ? design.x() : c.left) << c.section.constData();
        EXPECT_EQ(EditorWindowTop, c.top == -1 ? design.y() : c.top) << c.section.constData();
        // Twips converts the stored twips into the pixel position the window takes.
        EXPECT_EQ(w.pos(), QPoint(Twips(EditorWindowLeft), Twips(EditorWindowTop)));
        w.close();
        QCoreApplication::processEvents();
    }
}

TEST_F(EditorWindowTest, escapeHidesCalendarsOnlyWhenTheWindowItselfHasTheFocus)
{
    frmEditIPTC& w = open();
    w.activateWindow();
    // Only calendars 0 and 3 are shown. Escape sent to the text box leaves calendar 0 up; sent to
    // the window itself, it hides all four.
    w.MonthView1[0]->show();
    w.MonthView1[3]->show();
    w.txtIPTC[0]->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.txtIPTC[0], &escape);
    EXPECT_TRUE(ControlVisible(w.MonthView1[0]));
    w.setFocus();
    QCoreApplication::sendEvent(&w, &escape);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ControlVisible(w.MonthView1[i]));
}

TEST_F(EditorWindowTest, stayOnTopAndOpeningTheImageWithItsApplication)
{
    // Replaces the desktop shell so the URL the editor asks to open is recorded, not opened.
    // Uninstalling at the end leaves no pointer to this local.
    struct Recorder : DesktopShell {
        QList<QUrl> opened;
        // The comma operator appends the URL and then returns true.
        bool openUrl(const QUrl& url) override { return opened << url, true; }
        void showProperties(const QString&, QWidget*) override {}
    } shell;
    DesktopShell::install(&shell);
    folder.write("a.jpg", JpegBuilder().build());
    StayOnTop = true;
    frmEditIPTC& w = open();
    // StayOnTop set before opening gives the window the stay-on-top flag.
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w.OpenImageFile();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(folder.file("a.jpg")));
    DesktopShell::install(nullptr);
}

TEST_F(EditorWindowTest, missingParserInImageModeEndsTheLoadWithTheBoxAndNoSave)
{
    StayOnTop = true;
    // Makes the XML parser fail; the scripted answer closes the error box.
    InjectXmlParserFailure(1);
    ui.answerBox(MsgResult::Ok);
    frmEditIPTC& w = open();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.boxes()[0].title, "Marbotane - 2.1.8");
    EXPECT_EQ(ui.boxes()[0].text, "parser MSXML v. 6.0 not installed");
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_FALSE(ui.waitCursor());
    // The load still ends as a normal one would: flags turned back and the wait cursor gone.
    // Stay-on-top is dropped despite the option, and OK is disabled so nothing can be saved.
    EXPECT_TRUE(EditorLoaded);
    EXPECT_FALSE(w.FormLoading);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(ControlEnabled(w.cmdOK));
    EXPECT_EQ(shownFrames(), QList<int>{0}); // what the earlier steps built stays
}

TEST_F(EditorWindowTest, defaultTreeHoldsEveryGroupAndOpensTheDescription)
{
    frmEditIPTC& w = open();
    // Eighteen keys: five group nodes, each followed by its children, in tree order.
    EXPECT_EQ(nodeKeys(), QStringList({"IPTC", "Description", "Keywords", "Categories", "Origin", "IPTCCore", "Contact",
                                       "Content", "Image", "Status", "IDEAllianceDISC", "DISC", "Advanced",
                                       "AdvancedXMP", "History", "IPTCLegacy", "Technical", "IPTCCustomized"}));
    QStringList texts;
    for (int i = 0; i < w.treePanels->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = w.treePanels->topLevelItem(i);
        EXPECT_TRUE(group->isExpanded());
        // Every group node is expanded and drawn in grey.
        EXPECT_EQ(group->foreground(0).color(), QColor(128, 128, 128));
        QStringList children;
        for (int c = 0; c < group->childCount(); ++c)
            children << group->child(c)->text(0);
        texts << group->text(0) + " (" + children.join(", ") + ")";
    }
    EXPECT_EQ(texts, QStringList({"IPTC (Description, Keywords, Categories, Origin)",
                                  "IPTC Core (Contact, Content, Image, Status)", "IDEAlliance (DISC)",
                                  "Advanced (XMP packet, History)", "IPTC legacy (Technical, Custom fields)"}));
    EXPECT_EQ(shownFrames(), QList<int>{0});
    EXPECT_EQ(w.FrameIPTC[0]->title(), "IPTC / Description");
    EXPECT_TRUE(w.NodeByKey("Description")->isSelected());

    // A group node shows the help page with its own heading emphasised.
    for (auto [key, help] : {std::pair{"IPTC", 0}, std::pair{"IPTCLegacy", 5}}) {
        // Each group shows panel 15 untitled. Only its own help label is bold and black and the
        // other five are grey: IPTC uses label 0, IPTC legacy label 5.
        w.treePanels_NodeClick(w.NodeByKey(key));
        EXPECT_EQ(shownFrames(), QList<int>{15});
        EXPECT_EQ(w.FrameIPTC[15]->title(), "");
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(w.lblHelp[j]->font().bold(), j == help);
            EXPECT_EQ(w.lblHelp[j]->palette().color(QPalette::WindowText), j == help ? QColor(0, 0, 0) : QColor(128, 128, 128));
        }
    }
}

TEST_F(EditorWindowTest, groupOptionsAndTemplateModeDecideTheTreeAndTheFirstPanel)
{
    auto allOff = [] {
        ShowIPTCPanels = ShowIPTCCorePanels = ShowDISCPanel = ShowXMPCustomizedPanels = false;
        ShowAdvancedPanel = ShowIPTCLegacyPanels = false;
    };
    allOff();
    open();
    EXPECT_TRUE(nodeKeys().isEmpty());
    EXPECT_TRUE(shownFrames().isEmpty());
    editor->close();

    // Template mode has no Advanced group; with only Advanced and legacy on, Technical opens.
    ShowAdvancedPanel = ShowIPTCLegacyPanels = true;
    TemplateEditMode = true;
    open();
    EXPECT_EQ(nodeKeys(), QStringList({"IPTCLegacy", "Technical", "IPTCCustomized"}));
    EXPECT_EQ(shownFrames(), QList<int>{4});
    editor->close();

    // Outside template mode the Advanced group comes first, so its group help page opens rather
    // than a panel.
    TemplateEditMode = false;
    open();
    EXPECT_EQ(shownFrames(), QList<int>{15}); // the help page of the Advanced group
    EXPECT_TRUE(editor->lblHelp[4]->font().bold());
}

TEST_F(EditorWindowTest, userDefinedPanelsAddTheirNodesDeclarationsAndFields)
{
    ShowIPTCPanels = ShowIPTCCorePanels = ShowDISCPanel = false;
    // Index 0 of each array is unused; panels are 1 to 3. Panel One has no namespace and is not
    // complete, so the first panel opened is Two's, frame 12. Three reuses prefix p2 with another
    // namespace and adds no second declaration.
    XmpCustomPanelNames = {"", "One", "Two", "Three"};
    XmpCustomPrefixes = {"", "p1", "p2", "p2"};
    XmpCustomNamespaces = {"", "", "ns2", "ns3"};
    XmpCustomNames[2][1] = "Job";
    XmpCustomLabels[2][1] = "Job name";
    XmpCustomNames[2][2] = "Lonely"; // no label
    XmpCustomNames[3][3] = "x";
    XmpCustomLabels[3][3] = "X";
    frmEditIPTC& w = open();
    EXPECT_EQ(nodeKeys().mid(0, 3), QStringList({"XMPCustomized", "XMPCustomized2", "XMPCustomized3"}));
    EXPECT_EQ(shownFrames(), QList<int>{12});
    EXPECT_EQ(w.FrameIPTC[12]->title(), "Custom XMP panels / Two");
    EXPECT_EQ(ControlTag(w.FrameIPTC[11]), "");
    EXPECT_EQ(XmpSelectionNamespaces, XmpNamespaceDeclarations + " xmlns:p2='ns2'");
    // Custom field indexes run 100 + (panel − 1) × 10 + field: panel 2, field 1 is 111, shown with
    // its label. Field 112 has a name but no label, so it is hidden along with its buttons.
    EXPECT_EQ(w.lblTxtIPTC[111]->text(), "Job name");
    EXPECT_TRUE(ControlVisible(w.txtIPTC[111]));
    for (QWidget* c : std::initializer_list<QWidget*>{w.lblTxtIPTC[112], w.txtIPTC[112], w.cmdSpellChecker[112], w.cmdPopupList[112]})
        EXPECT_FALSE(ControlVisible(c));
    EXPECT_TRUE(ControlEnabled(w.lblXMPCustomizedFieldNames));
    w.close();

    // A prefix already declared whole is not declared again; "photo" is not "photoshop";
    // a prefix that is no XML name, or a namespace that would break the declarations, never.
    const std::pair<const char*, const char*> cases[] = {
        {"photo", " xmlns:photo='urn:p'"}, {"dc", ""}, {"1a", ""}, {"ok", ""}};
    XmpCustomPanelNames = {"", "P", "", ""};
    XmpCustomPrefixes = {"", "", "", ""};
    XmpCustomNamespaces = {"", "", "", ""};
    for (auto [prefix, added] : cases) {
        XmpCustomPrefixes[1] = prefix;
        // "ok" is a valid prefix, but its namespace holds an apostrophe that would end the quoted
        // declaration.
        XmpCustomNamespaces[1] = QLatin1String(prefix) == "ok" ? "urn:a'b" : "urn:p";
        open();
        EXPECT_EQ(XmpSelectionNamespaces, XmpNamespaceDeclarations + added) << prefix;
        editor->close();
    }

    // The option on but no complete panel: nothing opens.
    XmpCustomNamespaces[1].clear();
    open();
    EXPECT_TRUE(shownFrames().isEmpty());
}

// Builds a packet whose only property is dc:title in the default language, from the raw bytes the
// caller gives.
QByteArray PacketWithTitle(const QByteArray& title)
{
    return JpegBuilder::xmpPacket("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                                  "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + title +
                                  "</rdf:li></rdf:Alt></dc:title></rdf:Description>");
}

QString ViewText(const QTextEdit* view) { return view->toPlainText(); }

// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor goes
// one past position to read the character at it.
QColor ColourAt(const QTextEdit* view, int position)
{
    QTextCursor c(view->document());
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
}

TEST_F(EditorWindowTest, packetViewShowsTheEditedValuesAndLeavesTheFileAlone)
{
    const QByteArray file = JpegBuilder().addXmp(PacketWithTitle("Caf\xC3\xA9")).build();
    const QString path = folder.write("a.jpg", file);
    frmEditIPTC& w = open();
    ImageMetadata& metadata = CurrentImageMetadata();
    metadata.ObjectName = "from the file";
    // ObjectName and XmpFound are set in memory so the test can see that opening the view leaves
    // them as they were.
    metadata.XmpFound = true;

    w.txtIPTC[0]->setText("Neuer Titel");
    w.treePanels_NodeClick(w.NodeByKey("AdvancedXMP"));
    EXPECT_EQ(shownFrames(), QList<int>{14});
    const QString text = ViewText(w.rtfXMP);
    // The view is built from the edited fields: a declaration line, space indents and no tabs,
    // grey markup and blue values, and the cursor at the start with nothing selected.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Neuer Titel")) << qPrintable(text);
    EXPECT_FALSE(text.contains(u'\t'));
    EXPECT_TRUE(text.contains("\n   <x:xmpmeta") || text.contains("\n<x:xmpmeta")) << qPrintable(text);
    EXPECT_TRUE(text.contains("\n      <rdf:Description")) << qPrintable(text);
    EXPECT_EQ(ColourAt(w.rtfXMP, 0), QColor(128, 128, 128));
    const int value = int(text.indexOf("Neuer"));
    EXPECT_EQ(ColourAt(w.rtfXMP, value), QColor(0, 0, 255));
    EXPECT_EQ(ColourAt(w.rtfXMP, value - 1), QColor(128, 128, 128)); // the ">" before it
    EXPECT_EQ(w.rtfXMP->textCursor().position(), 0);
    EXPECT_FALSE(w.rtfXMP->textCursor().hasSelection());

    // Only the in-memory packet takes the new title; the file bytes and the other metadata fields
    // stay.
    EXPECT_EQ(folder.read("a.jpg"), file);
    EXPECT_EQ(metadata.ObjectName, "from the file");
    EXPECT_TRUE(metadata.XmpFound);
    EXPECT_TRUE(metadata.XmpPacket.contains("Neuer Titel"));
    EXPECT_TRUE(ui.boxes().isEmpty());
    Q_UNUSED(path);
}

TEST_F(EditorWindowTest, packetViewDecodesTextAndShowsWhatCameBeforeABreak)
{
    frmEditIPTC& w = open();
    ImageMetadata& metadata = CurrentImageMetadata();
    metadata.XmpPacket = PacketWithTitle("Caf\xC3\xA9");
    w.BuildTreeXMP();
    EXPECT_TRUE(ViewText(w.rtfXMP).contains(QString::fromUtf8("Café")));

    // A packet cut after 150 bytes still shows the parts read before the cut.
    metadata.XmpPacket = PacketWithTitle("cut").left(150);
    w.BuildTreeXMP();
    const QString cut = ViewText(w.rtfXMP);
    EXPECT_TRUE(cut.contains("<?xpacket begin=")) << qPrintable(cut);
    EXPECT_TRUE(cut.contains("<x:xmpmeta")) << qPrintable(cut);

    // An empty packet shows no packet markup and raises no message box.
    metadata.XmpPacket.clear();
    w.BuildTreeXMP();
    EXPECT_FALSE(ViewText(w.rtfXMP).contains("xpacket"));
    EXPECT_TRUE(ui.boxes().isEmpty());

    // An entity declared in the packet is never expanded.
    metadata.XmpPacket = "<!DOCTYPE x [<!ENTITY e 'EXPANDED'>]><x>&e;</x>";
    w.BuildTreeXMP();
    EXPECT_FALSE(ViewText(w.rtfXMP).contains("EXPANDED"));
}

} // namespace
