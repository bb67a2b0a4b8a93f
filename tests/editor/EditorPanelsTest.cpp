// The editor's panels once loaded: label tips and length limits, labels and captions, the help
// page, the controls that follow the options, the three choice lists and their fillers, the
// template-variable help, and the values loaded from a template row or from an image's catalogue
// row and file, with the keyword and category lists and the short date.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include "EditorFixture.h"
#include "catalogue/SqliteAccess.h"
#include "common/SpellChecking.h"
#include "editor/EditorFields.h"
#include "localisation/ControlledVocabularies.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "platform/Clock.h"
#include "platform/WindowServices.h"
#include "support/JpegBuilder.h"
#include "support/QtPrinters.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/TwipsLayout.h"
#include "widgets/cTooltip.h"

namespace {

// Helpers for reading the loaded panels: a uniquely named template per call, the items of list and
// combo widgets, and the tips of labels.
class EditorPanelsTest : public EditorFixture {
protected:
    // Opens the editor on a template whose only value is field 6's (or 4's) text.
    frmEditIPTC& openWithColumn(const char* column, const QString& value)
    {
        // The counter lives for the whole process, so names keep growing (t1, t2, …). Each call
        // adds a new row, and a loop of openWithColumn never reopens an earlier template.
        static int n = 0;
        const QString name = QStringLiteral("t%1").arg(++n);
        addTemplate(name, {{QLatin1String(column), value}});
        return openTemplate(name);
    }
    static QStringList items(const QListWidget* list)
    {
        QStringList r;
        for (int i = 0; i < list->count(); ++i)
            r << list->item(i)->text();
        return r;
    }
    static QStringList items(const QComboBox* list)
    {
        QStringList r;
        for (int i = 0; i < list->count(); ++i)
            r << list->itemText(i);
        return r;
    }
    static QString tip(frmEditIPTC& w, QWidget* label)
    {
        // With tips switched off there is no LabelTooltips object; every label then reads as an
        // empty tip, so the comparisons still run.
        return w.LabelTooltips ? w.LabelTooltips->ToolText(label) : QString();
    }
};

// The tip expected for the caption label and for the fields that show the caption's value: the
// IPTC part, a blank line, then the XMP properties, each line ended by CRLF.
const QString CaptionTip = QStringLiteral("IPTC:\r\nCaption/Abstract (#120)\r\n\r\nXMP:\r\ndc:description (alt container)\r\n"
                                          "pdf:Subject\r\nphotoshop:Caption\r\nxmp:Description (alt container)");

TEST_F(EditorPanelsTest, labelTipsFollowTheFieldTableAndStayWithTheEditor)
{
    // The main window's thumbnails hold tips of their own that the editor must leave alone.
    cTooltip& thumbs = RenewTooltipObject();
    // The thumbnails' tip object is created before the editor opens. The checks at the end show
    // the editor neither replaces TooltipObject nor drops the thumbnail's tip, whether tips are on
    // or off.
    thumbs.Create(main.get());
    thumbs.AddTool(main->ImageThumb[0], QStringLiteral("thumbnail tip"));
    // Custom panel 1 has a namespace, prefix p, a named field Job and a field with only a label.
    // Panel 2 has a prefix but no namespace. So field 101 gets "XMP: p:Job", while 102 (no name)
    // and 111 (panel without namespace) get no tip.
    XmpCustomPanelNames[1] = QStringLiteral("Agency");
    XmpCustomNamespaces[1] = QStringLiteral("http://example.org/p/");
    XmpCustomPrefixes[1] = QStringLiteral("p");
    XmpCustomLabels[1][1] = QStringLiteral("Job");
    XmpCustomNames[1][1] = QStringLiteral("Job");
    XmpCustomLabels[1][2] = QStringLiteral("Label only");
    XmpCustomPrefixes[2] = QStringLiteral("q"); // no namespace
    XmpCustomLabels[2][1] = QStringLiteral("Q");
    XmpCustomNames[2][1] = QStringLiteral("Q");
    ShowXMPCustomizedPanels = false;

    frmEditIPTC& w = open();
    ASSERT_TRUE(w.LabelTooltips);
    EXPECT_EQ(w.LabelTooltips->MaxTipWidth(), 350);
    EXPECT_EQ(w.LabelTooltips->DelayTime(cTooltip::DelayAutoPop), 32760);
    const std::pair<QWidget*, QString> cases[] = {
        {w.lblTxtIPTC[2], "IPTC:\r\nUrgency (#10)\r\n\r\nXMP:\r\nphotoshop:Urgency"},
        {w.lblTxtIPTC[30], CaptionTip},
        {w.lblTxtIPTC[74], CaptionTip},
        {w.lblTxtIPTC[1], "IPTC:\r\nEdit status (#7)"},
        {w.lblTxtIPTC[49], "XMP:\r\nxmpRights:WebStatement"},
        {w.lblTxtIPTC[16], "IPTC:\r\nProgram version(#70)"},
        {w.lblTxtCopyrightStatus, "XMP:\r\nxmpRights:Marked"},
        {w.lblKeyword, tip(w, w.lblTxtIPTC[6])},
        {w.lblTxtIPTC[101], "XMP:\r\np:Job"},
        {w.lblTxtIPTC[102], ""},
        {w.lblTxtIPTC[111], ""},
        {w.lblTxtIPTC[34], ""},
        {w.lblTxtIPTC[77], ""},
        {w.lblCustomized[0], ""},
    };
    for (const auto& [label, text] : cases)
        EXPECT_EQ(tip(w, label), text) << label->objectName().toStdString();
    EXPECT_TRUE(tip(w, w.lblKeyword).startsWith("IPTC:\r\nKeywords (#25)\r\n\r\nXMP:\r\ndc:subject"));
    // Every field of the fixed table has a tip, and a field that shows another's value has its tip.
    for (const EditorField& f : EditorFields()) {
        // Every table field up to 76 that takes a tip must start with an IPTC or XMP heading. A
        // field with TooltipFrom carries that field's tip word for word, as 30 and 74 both carry
        // CaptionTip.
        if (f.Index > 76 || f.NoTooltip)
            continue;
        const QString text = tip(w, w.lblTxtIPTC[f.Index]);
        EXPECT_TRUE(text.startsWith("IPTC:\r\n") || text.startsWith("XMP:\r\n")) << f.Index;
        if (f.TooltipFrom >= 0) {
            EXPECT_EQ(text, tip(w, w.lblTxtIPTC[f.TooltipFrom])) << f.Index;
        }
    }
    EXPECT_EQ(TooltipObject(), &thumbs);
    EXPECT_EQ(thumbs.ToolText(main->ImageThumb[0]), "thumbnail tip");
    close();

    // With DisplayTooltipsFields off, no LabelTooltips is made, and the shared object and the
    // thumbnail tip remain.
    DisplayTooltipsFields = false;
    frmEditIPTC& off = open();
    EXPECT_FALSE(off.LabelTooltips);
    EXPECT_EQ(TooltipObject(), &thumbs);
    EXPECT_EQ(thumbs.ToolText(main->ImageThumb[0]), "thumbnail tip");
    ReleaseTooltipObject();
}

TEST_F(EditorPanelsTest, lengthLimitsAreTheLegacyOnesWithOrWithoutTips)
{
    // Slots 0 to 33 must match this table whether tips are on or off; every later slot must be 0.
    const std::array<qint16, 34> limits{64, 64, 1,  3,   32, 32, 64, 10,  11, 256, 10,  10,   10,  10, 11, 32, 10,
                                        1,  32, 32, 32,  32, 3,  64, 32,  256, 32, 128, 32, 128, 5000, 512, 32, 2};
    for (bool tips : {true, false}) {
        DisplayTooltipsFields = tips;
        frmEditIPTC& w = open();
        for (int i = 0; i < 34; ++i)
            EXPECT_EQ(w.FieldMaxLength[size_t(i)], limits[size_t(i)]) << i;
        for (size_t i = 34; i < w.FieldMaxLength.size(); ++i)
            EXPECT_EQ(w.FieldMaxLength[i], 0) << i;
        close();
    }
}

TEST_F(EditorPanelsTest, labelsCaptionsAndSpellingTipsComeFromTheLanguageFile)
{
    frmEditIPTC& w = open();
    // Keywords, Byline, Creator and fields 47, 52 and 71 end with the star that lblMultipleValues
    // explains; fields 19 and 20 do not.
    EXPECT_EQ(w.lblTxtIPTC[6]->text(), "Keywords*");
    EXPECT_EQ(w.lblTxtIPTC[18]->text(), "Byline*");
    EXPECT_EQ(w.lblTxtIPTC[35]->text(), "Creator*");
    for (int i : {47, 52, 71})
        EXPECT_TRUE(w.lblTxtIPTC[i]->text().endsWith(u'*')) << i;
    EXPECT_FALSE(w.lblTxtIPTC[19]->text().endsWith(u'*'));
    EXPECT_EQ(w.lblTxtIPTC[34]->text(), "Others");
    EXPECT_EQ(w.lblTxtIPTC[20]->text(), "City");
    EXPECT_EQ(w.lblLink[2]->text(), "Send");
    EXPECT_EQ(w.lblLink[0]->text(), "Open");
    EXPECT_EQ(w.lblLink[1]->text(), "Open");
    // The spelling tip wraps the label caption, star included, as in "Spelling (Keywords*)".
    EXPECT_EQ(w.cmdSpellChecker[20]->toolTip(), "Spelling (City)");
    EXPECT_EQ(w.cmdSpellChecker[6]->toolTip(), "Spelling (Keywords*)");
    EXPECT_EQ(w.cmdOK->text(), "Save");
    EXPECT_EQ(w.lblMultipleValues->text(), "* " + Txt("Interface/MultipleValues"));
    close();

    // A language file without the key leaves the label empty.
    QByteArray english = folder.read("Marbotane-Language/English.xml");
    // With the IPTCCity element removed and the language reloaded, the label is empty and the tip
    // reads "Spelling ()"; no fallback text appears.
    english.replace("<IPTCCity>City</IPTCCity>", "");
    folder.write("Marbotane-Language/English.xml", english);
    LoadLanguageFile();
    frmEditIPTC& again = open();
    EXPECT_EQ(again.lblTxtIPTC[20]->text(), "");
    EXPECT_EQ(again.cmdSpellChecker[20]->toolTip(), "Spelling ()");
}

TEST_F(EditorPanelsTest, choiceListsHoldTheirItemsAndShowTheFile)
{
    frmEditIPTC& w = open();
    EXPECT_EQ(items(w.lstCopyrightStatus), QStringList({"Unknown", "Copyrighted", "Public domain"}));
    EXPECT_EQ(items(w.lstUrgency), QStringList({"1 [high]", "2", "3", "4", "5 [normal]", "6", "7", "8", "9 [low]", "None"}));
    EXPECT_EQ(items(w.lstObjectCycle), QStringList({"Morning", "Afternoon", "Both", "None"}));
    // A file without values: unknown, none, none.
    EXPECT_EQ(w.lstCopyrightStatus->currentIndex(), 0);
    // With no values in the file, the combos rest on Unknown (0), None (9) and None (3).
    EXPECT_EQ(w.lstUrgency->currentIndex(), 9);
    EXPECT_EQ(w.lstObjectCycle->currentIndex(), 3);
    close();

    // Clearing the language texts keeps the digits but empties the bracketed words and the None
    // item.
    LanguageTexts::clear();
    frmEditIPTC& empty = open();
    EXPECT_EQ(items(empty.lstUrgency), QStringList({"1 []", "2", "3", "4", "5 []", "6", "7", "8", "9 []", ""}));
}

TEST_F(EditorPanelsTest, fillersChooseTheItemOfTheFieldTextAndLeaveTheField)
{
    frmEditIPTC& w = open();
    // The text is trimmed and read as a number, with halves going to the even neighbour. 2.5 picks
    // item 1 (2), 3.5 picks item 3 (4), and "+2" counts as 2. Zero, values over 9, negatives,
    // letters, empty text, trailing letters and ".5" all pick None (9). The field text is never
    // rewritten.
    const std::pair<const char*, int> urgencies[] = {
        {"5", 4}, {" 7 ", 6}, {"2.5", 1}, {"3.5", 3}, {"9", 8}, {"1", 0}, {"+2", 1},
        {"0", 9}, {"10", 9}, {"-3", 9}, {"x", 9}, {"", 9}, {"40000", 9}, {"5x", 9}, {".5", 9},
    };
    for (const auto& [text, item] : urgencies) {
        w.txtIPTC[2]->setText(QString::fromLatin1(text));
        w.PutUrgencyInList();
        EXPECT_EQ(w.lstUrgency->currentIndex(), item) << text;
        EXPECT_EQ(w.txtIPTC[2]->text(), QString::fromLatin1(text));
    }
    // Only the single lower-case letters a, p and b map, to 0, 1 and 2. "P", "ap" and empty text
    // all pick None (3).
    const std::pair<const char*, int> cycles[] = {{"a", 0}, {"p", 1}, {"b", 2}, {"P", 3}, {"ap", 3}, {"", 3}};
    for (const auto& [text, item] : cycles) {
        w.txtIPTC[17]->setText(QString::fromLatin1(text));
        w.PutObjectCycleInList();
        EXPECT_EQ(w.lstObjectCycle->currentIndex(), item) << text;
        EXPECT_EQ(w.txtIPTC[17]->text(), QString::fromLatin1(text));
    }
}

TEST_F(EditorPanelsTest, templateVariableHelpMarksEachVariableOnceInTemplateModeOnly)
{
    frmEditIPTC& image = open();
    EXPECT_FALSE(ControlVisible(image.rtfTemplateVariables));
    close();

    // The added line repeats $filename, which is coloured only where it first appears, and
    // $FILENAMES, which is not coloured. The literal \n becomes a line break, adding the twelfth
    // block.
    LanguageTexts::setText("Interface/TemplateVariables",
                           Txt("Interface/TemplateVariables") + "\\nAgain: $filename, and $FILENAMES stays.");
    frmEditIPTC& w = openTemplate("none");
    EXPECT_TRUE(ControlVisible(w.rtfTemplateVariables));
    const QTextDocument* doc = w.rtfTemplateVariables->document();
    // The help opens with the cursor at the start and nothing selected.
    EXPECT_EQ(w.rtfTemplateVariables->textCursor().position(), 0);
    EXPECT_FALSE(w.rtfTemplateVariables->textCursor().hasSelection());
    QStringList blue;
    int bulleted = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            ++bulleted;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().foreground().color() == QColor(0, 0, 255))
                blue << it.fragment().text();
    }
    EXPECT_EQ(blue, QStringList({"$filename", "$pathname", "$clear", "$addbefore/s/", "$addafter/s/", "$lowercase",
                                 "$uppercase", "$replace/s1/s2/", "$ifexists/s1/s2/", "$ifnotexists/s1/s2/"}));
    EXPECT_EQ(doc->blockCount(), 12); // the heading, ten variables and the added line: "\n" broke the lines
    EXPECT_EQ(bulleted, 10);
    EXPECT_FALSE(doc->begin().textList());
    EXPECT_FALSE(doc->lastBlock().textList());
}

TEST_F(EditorPanelsTest, helpPageHeadingsTextsAndLinks)
{
    // A literal \n and a CRLF both come out as CRLF in box 5.
    LanguageTexts::setText("Interface/IPTCLegacyPanelHelp", "One.\\nTwo.\r\nThree.");
    frmEditIPTC& w = open();
    const char* headings[] = {"IPTC", "IPTC Core", "IDEAlliance DISC", "Custom XMP panels", "Advanced", "IPTC legacy"};
    // Box 0 has room for 1260 − 120 − 180 = 960, so it keeps its 912. Boxes 3 and 4 have only 4620
    // − 3540 − 180 = 900 and 5700 − 4620 − 180 = 900, so they are cut to 900.
    const int tops[] = {120, 1260, 2400, 3540, 4620, 5700};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(w.lblHelp[j]->text(), headings[j]);
        // The first panel opened emphasises heading 0.
        if (j > 0) {
            EXPECT_EQ(w.lblHelp[j]->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        }
        EXPECT_EQ(TwipsGeometry(w.lblHelp[j]).topLeft(), QPoint(120, tops[j]));
        // A box stops where the next heading starts (boxes 3 and 4 would cover 12 twips of it).
        const int height = j < 5 ? std::min(912, tops[j + 1] - tops[j] - 180) : 912;
        EXPECT_EQ(TwipsGeometry(w.txtHelp[j]), QRect(120, tops[j] + 180, 8052, height));
        EXPECT_EQ(TwipsGeometry(w.lblHelp[j]).height(), 180);
        EXPECT_EQ(TwipsGeometry(w.lblLinkMore[j]).topLeft(), QPoint(6960, tops[j]));
        EXPECT_EQ(w.lblLinkMore[j]->text(), Txt("Interface/LinkMoreInformation"));
        EXPECT_EQ(w.lblLinkMore[j]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_TRUE(w.txtHelp[j]->locked());
        EXPECT_FALSE(w.txtHelp[j]->text().isEmpty());
    }
    EXPECT_EQ(w.txtHelp[5]->text(), "One.\r\nTwo.\r\nThree.");
    EXPECT_EQ(TwipsGeometry(w.lblLinkNewsCodes).topLeft(), QPoint(3600, 1260));
    EXPECT_EQ(TwipsGeometry(w.lblXMPCustomizedFieldNames).topLeft(), QPoint(3600, 3540));
    EXPECT_EQ(w.lblLinkNewsCodes->text(), Txt("Interface/LinkNewsCodes"));
    EXPECT_EQ(w.lblXMPCustomizedFieldNames->text(), Txt("Interface/XMPCustomFieldNames"));
    EXPECT_FALSE(ControlEnabled(w.lblXMPCustomizedFieldNames)) << "no user-defined panel in the tree";
    for (int i = 0; i <= 6; ++i)
        EXPECT_TRUE(frmEditIPTC::HelpLinkAddress(i).startsWith("https://")) << i;
    close();

    // Giving panel 2 a name, namespace and prefix puts a custom panel in the tree and enables the
    // link.
    XmpCustomPanelNames[2] = "Agency";
    XmpCustomNamespaces[2] = "http://example.org/a/";
    XmpCustomPrefixes[2] = "a";
    EXPECT_TRUE(ControlEnabled(open().lblXMPCustomizedFieldNames));
}

TEST_F(EditorPanelsTest, vocabularyOptionsDecideLinksViewsAndPlainFields)
{
    struct Case {
        bool iptc, prism;
        bool codes0, codes1, codes2, codes5;
    };
    // Links 0 and 1 need the IPTC vocabularies. Link 2 needs them too and hides when Prism is also
    // on. Link 5 follows Prism alone. The code views take the place of plain fields 47, 51 and 52
    // only when the IPTC vocabularies are on.
    const Case cases[] = {
        {true, false, true, true, true, false},
        {true, true, true, true, false, true},
        {false, false, false, false, false, false},
        {false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        UseIPTCControlledVocabularies = c.iptc;
        UsePrismControlledVocabularies = c.prism;
        frmEditIPTC& w = open();
        const std::string what = std::to_string(c.iptc) + std::to_string(c.prism);
        EXPECT_EQ(ControlVisible(w.lblCodes[0]), c.codes0) << what;
        EXPECT_EQ(ControlVisible(w.lblCodes[1]), c.codes1) << what;
        EXPECT_EQ(ControlVisible(w.lblCodes[2]), c.codes2) << what;
        EXPECT_EQ(ControlVisible(w.lblCodes[5]), c.codes5) << what;
        for (QTextEdit* view : {w.rtfSubjectCodes, w.rtfGenres, w.rtfScenes})
            EXPECT_EQ(ControlVisible(view), c.iptc) << what;
        for (int i : {47, 51, 52})
            EXPECT_EQ(ControlVisible(w.txtIPTC[i]), !c.iptc) << what;
        close();
    }
}

TEST_F(EditorPanelsTest, missingVocabulariesDisableTheirLinksOnly)
{
    // No vocabulary is loaded in the test folder.
    ASSERT_TRUE(SceneRoot.isNull());
    // With no vocabulary loaded, links 0, 1, 2 and 4 are disabled, with link 1 still shown; links
    // 3 and 5 stay enabled.
    frmEditIPTC& w = open();
    EXPECT_TRUE(ControlVisible(w.lblCodes[1]));
    for (int i : {0, 1, 2, 4})
        EXPECT_FALSE(ControlEnabled(w.lblCodes[i])) << i;
    EXPECT_TRUE(ControlEnabled(w.lblCodes[3]));
    EXPECT_TRUE(ControlEnabled(w.lblCodes[5]));
}

TEST_F(EditorPanelsTest, otherOptionsAndTheFixedStates)
{
    frmEditIPTC& w = open();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ControlVisible(w.lblTGM[i]));
    EXPECT_TRUE(ControlVisible(w.lblTxtIPTC[77]));
    EXPECT_TRUE(ControlEnabled(w.cmdSpellCheckerAll));
    EXPECT_EQ(w.lblAccents->text(), "Macintosh accents -> Windows accents");
    EXPECT_TRUE(w.AccentsToWindows);
    EXPECT_EQ(w.lblModified->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(ControlVisible(w.lblModified));
    // Each rounded button must get a non-empty mask and RoundedButtonColour.
    for (QPushButton* b : {w.cmdOK, w.cmdCancel, w.cmdAddKeyword, w.cmdReplaceKeyword, w.cmdRemoveKeyword, w.cmdSortKeywords,
                           w.cmdAddSupplementalCategory, w.cmdReplaceSupplementalCategory, w.cmdRemoveSupplementalCategory,
                           w.cmdRemoveAllSupplementalCategory}) {
        EXPECT_FALSE(b->mask().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(b->palette().color(QPalette::Button), RoundedButtonColour());
    }
    // Cleared before closing, so that the next editor shows it starts on again regardless.
    w.AccentsToWindows = false;
    close();

    // With TGM, subject terms, keyword catalog and spelling off, their controls hide or disable.
    // The TGM labels keep their texts while hidden, and the keyword list ends 200 twips above the
    // frame's bottom.
    UseTGM = false;
    AddSubjectTermsInKeywords = false;
    UseKeywordCatalog = false;
    SpellCheckerAvailable = false;
    frmEditIPTC& off = open();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ControlVisible(off.lblTGM[i]));
    EXPECT_EQ(off.lblTGM[0]->text(), "Thesaurus for Graphic Materials I");
    EXPECT_EQ(off.lblTGM[1]->text(), "Thesaurus for Graphic Materials I");
    EXPECT_EQ(off.lblTGM[2]->text(), "Thesaurus for Graphic Materials II");
    EXPECT_FALSE(ControlVisible(off.lblTxtIPTC[77]));
    EXPECT_FALSE(ControlVisible(off.lblCodes[3]));
    EXPECT_FALSE(ControlVisible(off.rtfAddSubjectTermsInKeywords));
    EXPECT_FALSE(ControlVisible(off.lblUseKeywordCatalog[0]));
    EXPECT_FALSE(ControlVisible(off.lblUseKeywordCatalog[1]));
    const QRect list = TwipsGeometry(off.lstKeywords);
    EXPECT_EQ(list.y() + list.height(), TwipsGeometry(off.FrameIPTC[1]).height() - 200);
    EXPECT_FALSE(ControlEnabled(off.cmdSpellCheckerAll));
    EXPECT_FALSE(ControlEnabled(off.lblSpellCheckerAll));
    EXPECT_TRUE(off.AccentsToWindows);
    EXPECT_EQ(off.lblAccents->text(), "Macintosh accents -> Windows accents");
    SpellCheckerAvailable = true;
}

TEST_F(EditorPanelsTest, templateModeShowsItsOwnRowEverywhere)
{
    QList<std::pair<QString, QString>> columns{{"Caption", "X"}, {"City", "Paris"}, {"CreatedDate", "20111205"},
                                               {"Urgency", "2"}, {"ObjectCycle", "p"}, {"XMPCopyrightStatus", "1.5"},
                                               {"Customized3", "12/My value"}, {"Customized4", "My value"},
                                               {"Customized5", "200/abc"}, {"Customized6", "201/abc"},
                                               {"CoreCiEmailWork", "a@example.org"}, {"XMPWebStatement", ""},
                                               {"CoreSubjectCode", "11000000"}, {"CoreCountryCode", "FRA"},
                                               {"XMPCustomized1", "first"}, {"XMPCustomized30", "last"}};
    // The apostrophe in the name must survive the template lookup. A_B must open its own row and
    // not AxB's, so the underscore is matched literally.
    addTemplate("O'Neil", columns);
    addTemplate("AxB", {{"Caption", "wrong row"}});
    addTemplate("A_B", {{"Caption", "right row"}});
    CustomizedFieldNumbers[7] = "200";
    CustomizedFieldLabels[7] = "Job";
    CurrentImageMetadata().XmpFound = true; // an image with a packet was shown before
    // A UTC clock with United Kingdom English makes the short date read day/month/year: 20111205
    // shows as 05/12/2011.
    PinnedClock clock(QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::install(&clock);

    frmEditIPTC& w = openTemplate("O'Neil");
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Edit template - O'Neil");
    EXPECT_EQ(w.lblStatus->text(), "Edit template - O'Neil");
    EXPECT_EQ(w.lblStatus->font().pointSizeF(), 14);
    EXPECT_EQ(w.lblStatus->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.FrameMetadata, w.ImageThumbSmall, w.lblOpen, w.lblMetadataSynchronized})
        EXPECT_FALSE(ControlVisible(hidden)) << hidden->objectName().toStdString();
    EXPECT_FALSE(ControlEnabled(w.lblAccents));
    EXPECT_FALSE(ControlEnabled(w.chkReadOnlyMetadata));
    EXPECT_TRUE(ControlEnabled(w.cmdOK));
    // Values, mirrors and lists.
    for (int i : {30, 46, 74})
        EXPECT_EQ(w.txtIPTC[i]->text(), "X") << i;
    // The caption, city and created date are each mirrored into their two twin fields.
    for (int i : {20, 54, 66})
        EXPECT_EQ(w.txtIPTC[i]->text(), "Paris") << i;
    for (int i : {13, 50, 65})
        EXPECT_EQ(w.txtIPTC[i]->text(), "05/12/2011") << i;
    EXPECT_EQ(w.lstUrgency->currentIndex(), 1);
    EXPECT_EQ(w.lstObjectCycle->currentIndex(), 1);
    // XMPCopyrightStatus 1.5 rounds to item 2, Public domain. An e-mail value enables Send (link
    // 2); the empty web statement leaves link 1 disabled.
    EXPECT_EQ(w.lstCopyrightStatus->currentIndex(), 2);
    EXPECT_EQ(w.txtIPTC[43]->text(), "a@example.org");
    EXPECT_TRUE(ControlEnabled(w.lblLink[2]));
    EXPECT_FALSE(ControlEnabled(w.lblLink[1]));
    EXPECT_FALSE(ControlEnabled(w.lblLink[0]));
    EXPECT_EQ(w.txtIPTC[47]->text(), "11000000");
    EXPECT_EQ(w.txtIPTC[57]->text(), "FRA");
    EXPECT_EQ(w.txtIPTC[101]->text(), "first");
    EXPECT_EQ(w.txtIPTC[130]->text(), "last");
    // Custom rows: "number/value", a value without number shows nothing.
    EXPECT_EQ(w.txtIndexCustomized[2]->text(), "12");
    // "12/My value" splits into number 12 and value. "My value" with no number leaves row 3 empty
    // and its spell checker disabled. Number 200 matches CustomizedFieldNumbers[7], so row 4 is
    // labelled Job and its number box is locked and painted in the button colour. Number 201
    // matches nothing and stays "Field", unlocked.
    EXPECT_EQ(w.txtCustomized[2]->text(), "My value");
    EXPECT_TRUE(ControlEnabled(w.cmdSpellCheckerCustomized[2]));
    EXPECT_EQ(w.lblCustomized[2]->text(), "Field");
    EXPECT_EQ(w.txtCustomized[3]->text(), "");
    EXPECT_FALSE(ControlEnabled(w.cmdSpellCheckerCustomized[3]));
    EXPECT_EQ(w.lblCustomized[4]->text(), "Job");
    EXPECT_TRUE(w.txtIndexCustomized[4]->locked());
    EXPECT_EQ(w.txtIndexCustomized[4]->palette().color(QPalette::Base), QGuiApplication::palette().color(QPalette::Button));
    EXPECT_EQ(w.lblCustomized[5]->text(), "Field");
    EXPECT_FALSE(w.txtIndexCustomized[5]->locked());
    // The template directive waits in the Tags.
    QList<int> cleared = Range(0, 33) + Range(37, 44) + Range(47, 67) + Range(101, 130);
    // Every field in these ranges, and all 16 custom rows, carry $clear in their Tag. Every other
    // field carries an empty Tag.
    for (int i : w.txtIPTC.indexes())
        EXPECT_EQ(ControlTag(w.txtIPTC[i]), cleared.contains(i) ? "$clear" : "") << i;
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(ControlTag(w.txtCustomized[r]), "$clear") << r;
    for (int i : {34, 35, 36, 45})
        EXPECT_EQ(w.txtIPTC[i]->text(), "") << i;
    close();

    // Reopened by name alone: the A_B row must be the one found.
    EXPECT_EQ(openTemplate("A_B").txtIPTC[30]->text(), "right row");
}

TEST_F(EditorPanelsTest, copyrightStatusOfATemplateRow)
{
    // Empty or non-numeric text picks Unknown (0); 2 and 1.5 both pick 2. 7 and −1 are out of
    // range and select nothing (−1).
    const std::pair<const char*, int> cases[] = {{"", 0}, {"x", 0}, {"2", 2}, {"1.5", 2}, {"7", -1}, {"-1", -1}};
    for (const auto& [stored, item] : cases) {
        EXPECT_EQ(openWithColumn("XMPCopyrightStatus", QString::fromLatin1(stored)).lstCopyrightStatus->currentIndex(), item)
            << stored;
        close();
    }
}

TEST_F(EditorPanelsTest, keywordAndCategoryListsFromTheirFields)
{
    struct Case {
        const char* text;
        QStringList list;
        const char* field;
    };
    // Commas and semicolons split the text; parts are trimmed, blanks and repeats dropped, and the
    // field is rewritten joined by "; ". An empty result disables the keyword spell checker.
    const Case keywords[] = {
        {"red, green;green; blue", {"red", "green", "blue"}, "red; green; blue"},
        {"a ;a", {"a"}, "a"},
        {"   ;x", {"x"}, "x"},
        {";;", {}, ""},
    };
    for (const Case& c : keywords) {
        frmEditIPTC& w = openWithColumn("Keywords", QString::fromLatin1(c.text));
        EXPECT_EQ(items(w.lstKeywords), c.list) << c.text;
        EXPECT_EQ(w.txtIPTC[6]->text(), c.field) << c.text;
        EXPECT_EQ(ControlEnabled(w.cmdSpellCheckerKeywordsList), !c.list.isEmpty()) << c.text;
        close();
    }
    // Subject terms stay in their own list and close the field.
    frmEditIPTC& w = open();
    // With the option on, a keyword that is also a subject term leaves lstKeywords, and the terms
    // are appended to the field after the keywords. With it off, both stay keywords in their field
    // order.
    w.lstAddSubjectTermsInKeywords->addItem("Politics");
    w.txtIPTC[6]->setText("Politics; Election");
    w.PutKeywordsInList();
    EXPECT_EQ(items(w.lstKeywords), QStringList{"Election"});
    EXPECT_EQ(w.txtIPTC[6]->text(), "Election; Politics");
    AddSubjectTermsInKeywords = false;
    w.txtIPTC[6]->setText("Politics; Election");
    w.PutKeywordsInList();
    EXPECT_EQ(items(w.lstKeywords), QStringList({"Politics", "Election"}));
    close();

    // Categories also split on commas and semicolons and are trimmed, but repeats are kept and the
    // field text is left exactly as stored.
    const Case categories[] = {{"  a,b;;c  ", {"a", "b", "c"}, "  a,b;;c  "}, {"a;a", {"a", "a"}, "a;a"}};
    for (const Case& c : categories) {
        frmEditIPTC& t = openWithColumn("SupplementalCategory", QString::fromLatin1(c.text));
        EXPECT_EQ(items(t.lstSupplementalCategories), c.list) << c.text;
        EXPECT_EQ(t.txtIPTC[4]->text(), c.field) << c.text;
        close();
    }
}

TEST_F(EditorPanelsTest, dateCreatedTakesTheShortFormOnlyWhenItIsADate)
{
    PinnedClock clock(QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::install(&clock);
    frmEditIPTC& w = open();
    struct Case {
        const char* stored;
        bool xmp;
        const char* shown;
    };
    // With a packet present, only the dashed form converts; without one, only the 8-digit form. A
    // month of 13, seven digits or a letter in the month leave the text as stored.
    const Case cases[] = {
        {"2011-12-05", true, "05/12/2011"}, {"20111205", false, "05/12/2011"}, {"2011-13-05", true, ""},
        {"20111305", false, ""},            {"2011125", false, ""},            {"20111205", true, ""},
        {"2011-12-05", false, ""},          {"2011-1x-05", true, ""},
    };
    // As the load step runs it: the twins are not mirrored yet.
    EditorLoaded = false;
    // With EditorLoaded false, FormatDateCreated writes the short date into 13, 50 and 65 when it
    // converts, and touches none of them otherwise.
    for (const Case& c : cases) {
        for (int i : {13, 50, 65})
            w.txtIPTC[i]->setText(i == 13 ? QString::fromLatin1(c.stored) : QStringLiteral("before"));
        CurrentImageMetadata().XmpFound = c.xmp;
        w.FormatDateCreated();
        // An empty expected text marks a case that must not convert.
        const bool changed = *c.shown;
        EXPECT_EQ(w.txtIPTC[13]->text(), changed ? c.shown : c.stored) << c.stored;
        EXPECT_EQ(w.txtIPTC[50]->text(), changed ? c.shown : "before") << c.stored;
        EXPECT_EQ(w.txtIPTC[65]->text(), changed ? c.shown : "before") << c.stored;
    }
    EditorLoaded = true;
}

TEST_F(EditorPanelsTest, imageModeShowsTheCatalogueRowThenReadsTheFile)
{
    // Apostrophes in the folder and name test the quoting. With two dots, the base name is
    // everything before the last one, "l'a.final", and the extension keeps its case, JPG.
    const QString sub = folder.path() + "it's/";
    const QString image = folder.write("it's/l'a.final.JPG", JpegBuilder().addIim({{120, "From the file"}}).build());
    exec(CatalogueDbPath, "insert into Images (Folder, File, Headline, Caption) values (" + SqlQuoted(sub) + ", " +
                              SqlQuoted("l'a.final.JPG") + ", 'Catalogued', 'Old caption');");
    EditedImageFolder = sub;
    EditedImageFile = "l'a.final.JPG";
    frmEditIPTC& w = open();
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Edit IPTC information - l'a.final.JPG");
    // The catalogue's values give way to the file's.
    EXPECT_EQ(w.txtIPTC[25]->text(), "");
    // The catalogue's Headline and Caption give way once the file is read. The file has no
    // headline, so field 25 ends empty with a "[*] " label prefix, and the caption comes from the
    // file.
    EXPECT_EQ(w.txtIPTC[30]->text(), "From the file");
    EXPECT_TRUE(w.lblTxtIPTC[25]->text().startsWith("[*] "));
    EXPECT_EQ(CurrentImageMetadata().Caption, "From the file");
    EXPECT_EQ(FileExtensionAsFound, "JPG");
    EXPECT_EQ(FileExtension, "JPG");
    EXPECT_EQ(FileBaseName, "l'a.final");
    EXPECT_TRUE(ControlEnabled(w.cmdOK));
    EXPECT_TRUE(ControlEnabled(w.chkReadOnlyMetadata));
    EXPECT_FALSE(ControlVisible(w.rtfTemplateVariables));
    close();

    // No row: no box, nothing from the catalogue; no "." in the name.
    folder.write("plain", JpegBuilder().build());
    // A file with no catalogue row opens without a box. A name without a dot leaves the extension
    // and the base name empty.
    EditedImageFolder = folder.path();
    EditedImageFile = "plain";
    frmEditIPTC& none = open();
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(none.txtIPTC[25]->text(), "");
    EXPECT_EQ(FileExtensionAsFound, "");
    EXPECT_EQ(FileExtension, "");
    EXPECT_EQ(FileBaseName, "");
}

TEST_F(EditorPanelsTest, filesThatCannotBeWrittenOpenReadOnly)
{
    folder.write("a.jpg", JpegBuilder().build());
    folder.write("x.jpg", "");
    folder.write("t.tif", QByteArray("II*\0\x08\0\0\0", 8));
    // Only the valid JPEG opens writable. The empty .jpg and the bare TIFF header open read-only,
    // with OK and the read-only box disabled and " [read-only]" in the title.
    for (const char* file : {"a.jpg", "x.jpg", "t.tif"}) {
        EditedImageFile = QString::fromLatin1(file);
        frmEditIPTC& w = open();
        const bool jpeg = EditedImageFile == "a.jpg";
        EXPECT_EQ(ControlEnabled(w.cmdOK), jpeg) << file;
        EXPECT_EQ(ControlEnabled(w.chkReadOnlyMetadata), jpeg) << file;
        EXPECT_EQ(CurrentImageMetadata().ReadOnlyMetadata, !jpeg) << file;
        EXPECT_EQ(w.windowTitle().endsWith(" [read-only]"), !jpeg) << file;
        close();
    }
}

TEST_F(EditorPanelsTest, databaseFailuresAreReported)
{
    // A missing catalogue is never created, and the file is still read.
    folder.write("a.jpg", JpegBuilder().addIim({{120, "In the file"}}).build());
    // Opening must not create the catalogue: after the error box the file is still absent, and the
    // image's own caption is still read.
    CatalogueDbPath = folder.path() + "gone.db";
    ui.answerBox(MsgResult::Ok);
    open();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + CatalogueDbPath + "'\r\n"));
    EXPECT_FALSE(QFile::exists(CatalogueDbPath));
    EXPECT_EQ(CurrentImageMetadata().Caption, "In the file");
    close();

    // A catalogue without table Images.
    CatalogueDbPath = folder.path() + "other.db";
    // A database holding only a Folders table reports the SQL error about Images.
    exec(CatalogueDbPath, "create table Folders(Folder);");
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    open();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot get data\r\nno such table: Images"));
    close();

    // A template that cannot be read leaves a window that cannot save.
    QFile::remove(ProgramPaths::templatesDbPath());
    // Without the template database, the error box names the path and Save stays disabled.
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    frmEditIPTC& w = openTemplate("t");
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + ProgramPaths::templatesDbPath() + "'\r\n"));
    EXPECT_FALSE(ControlEnabled(w.cmdOK));
    close();
    // A template database without a Templates table gives the SQL error, and Save stays disabled
    // as well.
    exec(ProgramPaths::templatesDbPath(), "create table Other(a);");
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    frmEditIPTC& failed = openTemplate("t");
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot get data\r\nno such table: Templates"));
    EXPECT_FALSE(ControlEnabled(failed.cmdOK));
}

} // namespace
