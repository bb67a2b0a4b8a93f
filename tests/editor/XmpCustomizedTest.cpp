// The user-defined XMP panels dialog: the name rule, the checks of OK in their order with the
// message each shows, and the 69 keys a passing OK writes.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include "EditorFixture.h"
#include "editor/frmXMPCustomized.h"

namespace {

// Each test builds its own dialog. fill and refusal are static and use only the dialog passed in
// and the language texts.
class XmpCustomizedTest : public EditorFixture {
protected:
    // Panel p (1..3) named, with its namespace, prefix and fields (label, name).
    static void fill(frmXMPCustomized& d, int p, const QString& name, const QString& ns, const QString& prefix,
                     const QList<std::pair<QString, QString>>& fields = {})
    {
        d.txtPanelName[p - 1]->setText(name);
        d.txtNameSpace[p - 1]->setPlainText(ns);
        d.txtPrefix[p - 1]->setText(prefix);
        // Field boxes run ten per panel in one array, so panel p's field n sits at (p − 1) × 10 +
        // n; panel 2's first field is index 10, the one read back below.
        for (int n = 0; n < fields.size(); ++n) {
            d.txtFieldLabel[(p - 1) * 10 + n]->setText(fields[n].first);
            d.txtFieldName[(p - 1) * 10 + n]->setText(fields[n].second);
        }
    }
    static QString refusal(const char* message, const char* label, const QString& shown)
    {
        return Txt(QLatin1String(message)) + QStringLiteral(": ") + Txt(QLatin1String(label)) + QStringLiteral(" -> ") + shown;
    }
};

TEST_F(XmpCustomizedTest, aPanelWithoutANameIsGreyedAndKeepsItsTexts)
{
    frmXMPCustomized d;
    const QColor dialogColour = d.palette().color(QPalette::Window);
    for (int p = 0; p < 3; ++p) {
        // An unnamed panel's tab reads the customized-panel text with " #" and its number, " #2"
        // for the second; a name replaces it.
        EXPECT_EQ(d.TabStripCustomized->tabText(p),
                  Txt(QStringLiteral("Interface/CustomizedPanel")) + QStringLiteral(" #") + QString::number(p + 1));
        EXPECT_FALSE(ControlEnabled(d.txtNameSpace[p]));
        EXPECT_FALSE(ControlEnabled(d.lbFieldName[p * 10 + 9]));
        // A disabled box is painted in the dialog's window colour, which the enabled check below
        // tells apart.
        EXPECT_EQ(d.txtPrefix[p]->palette().color(QPalette::Base), dialogColour);
    }
    fill(d, 2, QStringLiteral("Sport"), QStringLiteral("http://s/"), QStringLiteral("s"), {{"Team", "team"}});
    EXPECT_EQ(d.TabStripCustomized->tabText(1), QStringLiteral("Sport"));
    // Clearing the name disables the boxes without emptying them: the field name and prefix typed
    // before are still there when a name is set again.
    d.txtPanelName[1]->setText(QString());
    EXPECT_FALSE(ControlEnabled(d.txtFieldName[10]));
    d.txtPanelName[1]->setText(QStringLiteral("S"));
    EXPECT_TRUE(ControlEnabled(d.txtFieldName[10]));
    EXPECT_NE(d.txtFieldName[10]->palette().color(QPalette::Base), dialogColour);
    EXPECT_EQ(d.txtFieldName[10]->text(), QStringLiteral("team"));
    EXPECT_EQ(d.txtPrefix[1]->text(), QStringLiteral("s"));
    d.TabStripCustomized->setCurrentIndex(1);
    EXPECT_TRUE(ControlVisible(d.FrameCustomized[1]));
    EXPECT_FALSE(ControlVisible(d.FrameCustomized[0]));
}

TEST_F(XmpCustomizedTest, okStopsAtTheFirstProblem)
{
    const QString ok = QStringLiteral("http://ns.example/a/");
    struct Case {
        QString ns, prefix, label, name;
        QString expected; // empty: accepted
    };
    const auto invalidNs = [](const QString& ns) { return refusal("Messages/InvalidName", "Interface/NameSpace", ns); };
    const auto invalidPrefix = [](const QString& p) { return refusal("Messages/InvalidName", "Interface/PrefixNameSpace", p); };
    const auto invalidField = [](const QString& n) { return refusal("Messages/InvalidName", "Interface/FieldName", n); };
    const QList<Case> cases{
        {"http://a b/", "p", "L", "f", invalidNs("http://a b/")},
        {"", "p", "L", "f", invalidNs("")},
        {"http://a/'x/", "p", "L", "f", invalidNs("http://a/'x/")},
        {"http://a/<x/", "p", "L", "f", invalidNs("http://a/<x/")},
        {"http://a/b", "p", "L", "f", refusal("Messages/InvalidNameSpaceTrailer", "Interface/NameSpace", "http://a/b")},
        {ok, "dc", "L", "f", invalidPrefix("dc")},
        {ok, "xapGImg", "L", "f", invalidPrefix("xapGImg")},
        {ok, "1a", "L", "f", invalidPrefix("1a")},
        {ok, "a:b", "L", "f", invalidPrefix("a:b")},
        {ok, "", "L", "f", invalidPrefix("")},
        {ok, "p", "L", "", invalidField("")},
        {ok, "p", "", "f", invalidField("f")},
        {ok, "p", "L", "a b", invalidField("a b")},
        {ok, "p", "L", "x:y", invalidField("x:y")},
        // Letters to Qt but not name characters to XML: the writer would drop them.
        {ok, QStringLiteral(u"\u00B5m"), "L", "f", invalidPrefix(QStringLiteral(u"\u00B5m"))},
        {ok, "p", "L", QStringLiteral(u"\u00AAb"), invalidField(QStringLiteral(u"\u00AAb"))},
        {ok, "DC", "L", "f", ""},
        {"urn:x#", "p_1", "L", "f.n-2", ""},
    };
    for (const Case& c : cases) {
        frmXMPCustomized d;
        fill(d, 1, QStringLiteral("P"), c.ns, c.prefix, {{c.label, c.name}});
        // Clears the recorded boxes and beeps so one case's records do not carry into the next.
        ui.clearRecords();
        d.cmdOK_Click();
        EXPECT_EQ(d.lblStatus->toPlainText(), c.expected) << c.ns.toStdString() << " " << c.prefix.toStdString();
        // The dialog is accepted exactly when the status text stays empty.
        EXPECT_EQ(d.result(), c.expected.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(XmpCustomizedTest, prefixesAndPropertiesAreUniqueAcrossThePanels)
{
    {
        // A prefix bound to two namespaces.
        frmXMPCustomized d;
        // Both panels use prefix p with different namespaces, so p is refused as a prefix.
        fill(d, 1, "A", "http://a/", "p", {{"L", "f"}});
        fill(d, 2, "B", "http://b/", "p", {{"L", "g"}});
        d.cmdOK_Click();
        EXPECT_EQ(d.lblStatus->toPlainText(), refusal("Messages/InvalidName", "Interface/PrefixNameSpace", "p"));
    }
    {
        // The same property twice: the first in case-blind order is named.
        frmXMPCustomized d;
        // Case-blind order puts f before z, so p:f is named even though z also repeats.
        fill(d, 1, "A", "http://a/", "p", {{"L", "f"}, {"M", "z"}, {"N", "Z"}});
        fill(d, 3, "C", "http://a/", "p", {{"L", "z"}, {"M", "f"}});
        d.cmdOK_Click();
        EXPECT_EQ(d.lblStatus->toPlainText(), Txt(QStringLiteral("Messages/DuplicateName")) + QStringLiteral(": p:f"));
    }
    {
        // One namespace under two prefixes is accepted; an unnamed panel is not looked at.
        frmXMPCustomized d;
        fill(d, 1, "A", "http://a/", "p", {{"L", "f"}});
        fill(d, 2, "B", "http://a/", "q", {{"L", "f"}});
        // Panel 3 has no name, so its bad namespace, the reserved dc and the name with a space are
        // never checked.
        fill(d, 3, "", "bad ns", "dc", {{"", "x y"}});
        d.cmdOK_Click();
        EXPECT_EQ(d.lblStatus->toPlainText(), QString());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

TEST_F(XmpCustomizedTest, aPassingOkWritesTheWholeSectionInOrder)
{
    // Panel 2's old name is loaded into its box. OK with panel 2 unnamed clears the stored name
    // but keeps its half-typed namespace and field name, both in the file and in memory.
    XmpCustomPanelNames[2] = QStringLiteral("Old");
    frmXMPCustomized d;
    EXPECT_EQ(d.txtPanelName[1]->text(), QStringLiteral("Old"));
    fill(d, 1, "News", "http://n/", "n", {{"Desk", "desk"}});
    fill(d, 2, "", "half typed", "", {{"", "x"}});
    d.cmdOK_Click();
    // Each panel writes Panel, NS and Prefix plus a Label and a Name for each of its ten fields,
    // 23 keys, in panel then field order. Empty values are written too.
    QByteArray expected = "[XMPCustomized]\n";
    for (int p = 1; p <= 3; ++p) {
        const QByteArray n = QByteArray::number(p);
        expected += "Panel" + n + "=" + (p == 1 ? "News" : "") + "\n";
        expected += "NS" + n + "=" + (p == 1 ? "http://n/" : p == 2 ? "half typed" : "") + "\n";
        expected += "Prefix" + n + "=" + (p == 1 ? "n" : "") + "\n";
        for (int f = 1; f <= 10; ++f) {
            const QByteArray k = n + "_" + QByteArray::number(f);
            const bool first = f == 1;
            expected += "Label" + k + "=" + (p == 1 && first ? "Desk" : "") + "\n";
            expected += "Name" + k + "=" + (p == 1 && first ? "desk" : p == 2 && first ? "x" : "") + "\n";
        }
    }
    const QByteArray ini = folder.read(QStringLiteral("Marbotane.ini"));
    // Compared from the section header to the end of the file, so the section must come last with
    // nothing after it.
    EXPECT_EQ(ini.mid(ini.indexOf("[XMPCustomized]")), expected);
    EXPECT_EQ(XmpCustomPrefixes[1], QStringLiteral("n"));
    EXPECT_EQ(XmpCustomNames[2][1], QStringLiteral("x"));
    EXPECT_EQ(XmpCustomPanelNames[2], QString());
}

TEST_F(XmpCustomizedTest, enterIsOkAndEscapeCancels)
{
    {
        frmXMPCustomized d;
        d.show();
        fill(d, 1, "A", "http://a/", "a");
        // Return in the prefix box acts as OK and accepts the valid panel.
        QTest::keyClick(d.txtPrefix[0], Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(XmpCustomPanelNames[1], QStringLiteral("A"));
    }
    {
        frmXMPCustomized d;
        d.show();
        d.txtPanelName[0]->setText(QStringLiteral("B"));
        // Escape rejects and stores nothing: the name stays the "A" that the first dialog saved.
        QTest::keyClick(d.txtPanelName[0], Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(XmpCustomPanelNames[1], QStringLiteral("A"));
    }
}

} // namespace
