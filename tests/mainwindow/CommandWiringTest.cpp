// No command of the main window is enabled without a handler: every item of the menu bar and of
// the two popup menus, and every link or picture button, either does something when used or is
// disabled. The window is brought into the states that enable the most: marked images counted,
// a result page shown, the image popup prepared for a JPEG with an external application set, a
// text selection in the metadata view. When a command gets its handler, connect it and call
// frmMarbotane::WireCommand on it; this test then lets it be enabled.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "widgets/ClickLabel.h"

namespace {

// QObject::receivers is protected; a pointer to it taken through a subclass may be called on
// any object.
struct SignalPeek : QObject {
    static bool connected(const QObject* object, const char* signal)
    {
        return (object->*(&SignalPeek::receivers))(signal) > 0;
    }
};

bool ActionHandled(const QAction* item, const QMenu* holder)
{
    return SignalPeek::connected(item, SIGNAL(triggered(bool))) || SignalPeek::connected(item, SIGNAL(toggled(bool)))
           || (holder && SignalPeek::connected(holder, SIGNAL(triggered(QAction*))));
}

// Names of the enabled, visible items of the menu and its submenus that nothing handles.
QStringList SilentItems(const QMenu* menu)
{
    QStringList silent;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        if (item->menu()) {
            if (item->isEnabled())
                silent << SilentItems(item->menu());
            continue;
        }
        if (item->isEnabled() && !ActionHandled(item, menu))
            silent << item->objectName() + QLatin1Char('(') + item->property("Index").toString() + QLatin1Char(')');
    }
    return silent;
}

// Links (underlined) and picture buttons that are enabled and shown but send nowhere.
QStringList SilentControls(const frmMarbotane& w)
{
    QStringList silent;
    for (const ClickLabel* control : w.findChildren<ClickLabel*>()) {
        if (!control->isEnabled() || !control->isVisible())
            continue;
        const bool looksActive = control->font().underline() || !control->pixmap().isNull();
        if (looksActive && !SignalPeek::connected(control, SIGNAL(clicked()))
            && !SignalPeek::connected(control, SIGNAL(pressed(Qt::MouseButton)))
            && !SignalPeek::connected(control, SIGNAL(doubleClicked())))
            silent << control->objectName() + QLatin1Char('(') + control->property("Index").toString()
                          + QLatin1Char(')');
    }
    return silent;
}

QStringList SilentCommands(frmMarbotane& w)
{
    QStringList silent;
    for (QAction* bar : w.menuBar()->actions()) {
        if (bar->menu()) {
            emit bar->menu()->aboutToShow(); // menus that settle their items when opened
            silent << SilentItems(bar->menu());
        }
    }
    silent << SilentItems(w.mnuIPTCPopup) << SilentItems(w.mnuImagePopup) << SilentControls(w);
    return silent;
}

} // namespace

TEST_F(ResultsFixture, noEnabledCommandIsLeftWithoutAHandler)
{
    addImages({Row{{QStringLiteral("Caption"), QStringLiteral("harbour at dawn")},
                   {QStringLiteral("CheckMark"), QStringLiteral("2024-01-01 10:00:00")}},
               Row{{QStringLiteral("Caption"), QStringLiteral("harbour at noon")}}});
    writeJpeg(QStringLiteral("image1.jpg"), QSize(60, 40), Qt::blue);
    writeJpeg(QStringLiteral("image2.jpg"), QSize(60, 40), Qt::red);
    ExternalAppNames = {QStringLiteral("Editor"), QString(), QString()};
    ExternalAppPaths = {QStringLiteral("/usr/bin/editor"), QString(), QString()};
    w->Form_Load();
    FirstActivation = true;
    w->Form_Activate();
    EXPECT_EQ(SilentCommands(*w), QStringList()) << "after the start-up";

    QLineEdit* edit = w->lstTxtSearch->lineEdit();
    edit->setText(QStringLiteral("harbour"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(w->lblFound->text(), QStringLiteral("2"));
    ui.dismissMenu();
    page->ImageThumb_MouseDown(0, Qt::RightButton, Qt::NoModifier);
    page->ImageThumb_Click(0);
    ASSERT_EQ(PopupImageIndex, 0);

    QTextCursor cursor = w->rtfIPTC->textCursor();
    cursor.select(QTextCursor::Document);
    w->rtfIPTC->setTextCursor(cursor);
    ui.dismissMenu();
    w->rtfIPTC_MouseDown(QPoint(5, 5));
    EXPECT_EQ(SilentCommands(*w), QStringList()) << "with a result, marks, a popup and a selection";
}
