// editor_dump: starts the program of a program folder with its main window hidden, opens the
// metadata editor on an image or a template as its openers do, runs actions on it, and prints
// the state of every control after the load and after each action (see README.md).
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimeZone>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>

#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextBox.h"
#include "common/WindowKit.h"
#include "common/cTooltip.h"
#include "editor/frmEditIPTC.h"
#include "formats/ImageMetadata.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/TwipsLayout.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Clock.h"
#include "tools/ConsoleUi.h"

namespace {

QString Escaped(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
}
QString Flag(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
QString Colour(const QColor& c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }

void Line(const QString& owner, const char* property, const QString& value)
{
    std::printf("%s.%s=%s\n", qUtf8Printable(owner), property, qUtf8Printable(Escaped(value)));
}

QString Caption(QObject* o)
{
    if (auto* box = qobject_cast<TextBox*>(o))
        return box->text();
    if (auto* label = qobject_cast<QLabel*>(o))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(o))
        return frame->title();
    if (auto* rich = qobject_cast<QTextEdit*>(o))
        return rich->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(o))
        return combo->currentText();
    if (auto* action = qobject_cast<QAction*>(o))
        return action->text();
    return {};
}

// Runs of one colour and weight of a rich view, as "r,g,b|bold|text".
void DumpRuns(const QString& owner, const QTextEdit* rich)
{
    int n = 0;
    QString run;
    QColor colour;
    bool bold = false;
    auto flush = [&] {
        if (!run.isEmpty())
            Line(owner, qPrintable(QStringLiteral("Run(%1)").arg(n++)), Colour(colour) + u'|' + Flag(bold) + u'|' + run);
        run.clear();
    };
    for (QTextBlock block = rich->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QColor c = f.charFormat().foreground().color();
            const bool b = f.charFormat().fontWeight() >= QFont::Bold;
            if (c != colour || b != bold) {
                flush();
                colour = c;
                bold = b;
            }
            run += f.text();
        }
        if (block.next().isValid())
            run += u'\n';
    }
    flush();
    Line(owner, "SelStart", QString::number(rich->textCursor().position()));
}

void DumpControl(const frmEditIPTC* editor, const frmEditIPTC::Control& c)
{
    const QString owner = c.index < 0 ? c.name : QStringLiteral("%1(%2)").arg(c.name).arg(c.index);
    if (auto* action = qobject_cast<QAction*>(c.object)) {
        Line(owner, "Caption", action->text());
        Line(owner, "Visible", Flag(action->isVisible()));
        Line(owner, "Enabled", Flag(action->isEnabled()));
        return;
    }
    auto* w = qobject_cast<QWidget*>(c.object);
    if (!w || qobject_cast<QMenu*>(w))
        return;
    Line(owner, "Text", Caption(w));
    Line(owner, "Visible", Flag(ControlVisible(w)));
    Line(owner, "Enabled", Flag(ControlEnabled(w)));
    Line(owner, "ForeColor", Colour(w->palette().color(QPalette::WindowText)));
    Line(owner, "FontBold", Flag(w->font().bold()));
    Line(owner, "FontSize", QString::number(w->font().pointSizeF()));
    // A field label's tip lives in the editor's own tooltip object.
    const QString labelTip = editor->LabelTooltips ? editor->LabelTooltips->ToolText(w) : QString();
    Line(owner, "ToolTip", labelTip.isEmpty() ? w->toolTip() : labelTip);
    Line(owner, "Tag", ControlTag(w));
    const QRect g = TwipsGeometry(w).isValid() ? TwipsGeometry(w) : GeometryTwips(w);
    Line(owner, "Left", QString::number(g.x()));
    Line(owner, "Top", QString::number(g.y()));
    Line(owner, "Width", QString::number(g.width()));
    Line(owner, "Height", QString::number(g.height()));
    if (auto* box = qobject_cast<TextBox*>(w))
        Line(owner, "Locked", Flag(box->locked()));
    if (auto* check = qobject_cast<QAbstractButton*>(w); check && check->isCheckable())
        Line(owner, "Value", Flag(check->isChecked()));
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            Line(owner, qPrintable(QStringLiteral("List(%1)").arg(i)), list->item(i)->text());
        Line(owner, "ListIndex", QString::number(list->currentRow()));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            Line(owner, qPrintable(QStringLiteral("List(%1)").arg(i)), combo->itemText(i));
        Line(owner, "ListIndex", QString::number(combo->currentIndex()));
    }
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        DumpRuns(owner, rich);
}

void DumpTree(const QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        const QString owner = QStringLiteral("treePanels.Node(%1)").arg(frmEditIPTC::NodeKey(*it));
        Line(owner, "Text", (*it)->text(0));
        Line(owner, "Tag", frmEditIPTC::NodeTag(*it));
        Line(owner, "Parent", frmEditIPTC::NodeKey((*it)->parent()));
        Line(owner, "Expanded", Flag((*it)->isExpanded()));
        Line(owner, "ForeColor", Colour((*it)->foreground(0).style() == Qt::NoBrush ? tree->palette().color(QPalette::Text)
                                                                                     : (*it)->foreground(0).color()));
        Line(owner, "Selected", Flag((*it)->isSelected()));
    }
}

void Dump(int step, frmEditIPTC* editor)
{
    std::printf("# step %d\n", step);
    if (editor) {
        for (const frmEditIPTC::Control& c : editor->Controls())
            DumpControl(editor, c);
        DumpTree(editor->treePanels);
        const QRect g = GeometryTwips(editor);
        Line("frmEditIPTC", "Caption", editor->windowTitle());
        Line("frmEditIPTC", "Left", QString::number(g.x()));
        Line("frmEditIPTC", "Top", QString::number(g.y()));
        Line("frmEditIPTC", "Width", QString::number(g.width()));
        Line("frmEditIPTC", "Height", QString::number(g.height()));
        Line("frmEditIPTC", "Visible", Flag(editor->isVisible()));
        Line("frmEditIPTC", "Topmost", Flag(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint)));
        Line("frmEditIPTC", "MinButton", Flag(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)));
        Line("frmEditIPTC", "MaxButton", Flag(editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)));
        Line("frmEditIPTC", "FormLoading", Flag(editor->FormLoading));
    } else {
        Line("frmEditIPTC", "Loaded", Flag(false));
    }
    if (frmMarbotane* main = frmMarbotane::instance())
        Line("frmMarbotane", "Enabled", Flag(main->isEnabled()));
    Line("Global", "EditorLoaded", Flag(EditorLoaded));
    Line("Global", "XmpFound", Flag(CurrentImageMetadata().XmpFound));
    Line("Global", "XmpSelectionNamespaces", XmpSelectionNamespaces);
    Line("Global", "ReadOnlyMetadata", Flag(CurrentImageMetadata().ReadOnlyMetadata));
    Line("Global", "FileBaseName", FileBaseName);
    if (editor) {
        Line("frmEditIPTC", "FieldMaxLength", [&] {
            QStringList limits;
            for (int i = 0; i < 34; ++i)
                limits << QString::number(editor->FieldMaxLength[size_t(i)]);
            return limits.join(u',');
        }());
        if (editor->LabelTooltips) {
            Line("frmEditIPTC", "TipWidth", QString::number(editor->LabelTooltips->MaxTipWidth()));
            Line("frmEditIPTC", "TipShownFor", QString::number(editor->LabelTooltips->DelayTime(cTooltip::DelayAutoPop)));
        }
    }
    std::fflush(stdout);
}

// Every panel that a node of the tree opens, as a picture of the whole window.
void Screenshots(frmEditIPTC* editor, const QString& folder)
{
    QDir().mkpath(folder);
    for (QTreeWidgetItemIterator it(editor->treePanels); *it; ++it) {
        editor->treePanels_NodeClick(*it);
        QApplication::processEvents();
        editor->grab().save(QDir(folder).filePath(frmEditIPTC::NodeKey(*it) + QStringLiteral(".png")));
    }
}

bool RunAction(frmEditIPTC* editor, ConsoleUi& ui, const QString& action)
{
    const qsizetype colon = action.indexOf(u':');
    const QString verb = action.left(colon);
    const QString argument = action.mid(colon + 1);
    if (verb == QLatin1String("answer")) {
        ui.setAnswer(argument == QLatin1String("yes") ? MsgResult::Yes : MsgResult::No);
        return true;
    }
    if (!editor)
        return false;
    if (verb == QLatin1String("click")) {
        if (QTreeWidgetItem* node = editor->NodeByKey(argument)) {
            editor->treePanels_NodeClick(node);
            return true;
        }
        for (const frmEditIPTC::Control& c : editor->Controls()) {
            const QString name = c.index < 0 ? c.name : QStringLiteral("%1(%2)").arg(c.name).arg(c.index);
            if (name != argument)
                continue;
            if (auto* button = qobject_cast<QAbstractButton*>(c.object))
                button->click();
            else if (auto* link = qobject_cast<ClickLabel*>(c.object))
                emit link->clicked();
            return true;
        }
        return false;
    }
    if (verb == QLatin1String("set")) {
        const qsizetype eq = argument.indexOf(u'=');
        TextBox* box = editor->txtIPTC[argument.left(eq).toInt()];
        if (!box || eq < 0)
            return false;
        box->setFocus();
        box->setText(argument.mid(eq + 1));
        return true;
    }
    if (verb == QLatin1String("leave") && argument.startsWith(QLatin1String("txtIPTC("))) {
        const int i = argument.mid(8).chopped(1).toInt();
        if (!editor->txtIPTC[i])
            return false;
        editor->txtIPTC_LostFocus(i);
        return true;
    }
    if (verb == QLatin1String("day") && argument.startsWith(QLatin1String("MonthView1("))) {
        const int k = argument.mid(11, argument.indexOf(u')') - 11).toInt();
        const QDate day = QDate::fromString(argument.mid(argument.indexOf(u'=') + 1), Qt::ISODate);
        if (!editor->MonthView1[k] || !day.isValid())
            return false;
        editor->MonthView1_DateClick(k, day);
        return true;
    }
    if (verb == QLatin1String("option")) {
        editor->optMetadata.setValue(argument.toInt());
        return true;
    }
    return false;
}

int Usage()
{
    std::fprintf(stderr, "usage: editor_dump --program-folder DIR (--image PATH | --template NAME) [--slot-picture PNG] "
                         "[--locale NAME] [--do ACTION]... [--screenshots OUT]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own font, so that sizes and screenshots are the user's.
    ApplyInterfaceFont();
    QStringList args = app.arguments().mid(1);
    QString folder, image, templateName, slotPicture, locale, screenshots;
    QStringList actions;
    bool haveTemplate = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            return Usage();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--program-folder"))
            folder = value;
        else if (option == QLatin1String("--image"))
            image = value;
        else if (option == QLatin1String("--template"))
            templateName = value, haveTemplate = true;
        else if (option == QLatin1String("--slot-picture"))
            slotPicture = value;
        else if (option == QLatin1String("--locale"))
            locale = value;
        else if (option == QLatin1String("--do"))
            actions << value;
        else if (option == QLatin1String("--screenshots"))
            screenshots = value;
        else
            return Usage();
    }
    if (folder.isEmpty() || image.isEmpty() == !haveTemplate)
        return Usage();

    ConsoleUi ui(MsgResult::No, true);
    UiServices::install(&ui);
    std::unique_ptr<PinnedClock> clock;
    if (!locale.isEmpty()) {
        QLocale::setDefault(QLocale(locale));
        clock = std::make_unique<PinnedClock>(QTimeZone::systemTimeZone(), QLocale(locale), QDateTime::currentDateTime());
        Clock::install(clock.get());
    }
    ProgramPaths::setProgramFolder(folder);
    auto main = std::make_unique<frmMarbotane>();
    main->Form_Load();
    main->hide();
    if (!slotPicture.isEmpty())
        main->ImageThumb[0]->setPixmap(QPixmap(slotPicture));

    // As the openers do: DisplayMetadata for an image, the templates window's Edit for a template.
    if (haveTemplate) {
        TemplateEditMode = true;
        TemplateEditName = QString(templateName).replace(u'\'', QStringLiteral("''"));
    } else {
        const QFileInfo info(image);
        TemplateEditMode = false;
        EditedImageFolder = WithTrailingSlash(info.absolutePath());
        EditedImageFile = info.fileName();
        EditedImageSlot = 0;
    }
    QPointer<frmEditIPTC> editor = frmEditIPTC::Open(main.get());
    QApplication::processEvents();
    int step = 0;
    Dump(step++, editor);
    int status = 0;
    for (const QString& action : actions) {
        if (!RunAction(editor, ui, action)) {
            std::fprintf(stderr, "editor_dump: cannot run %s\n", qUtf8Printable(action));
            status = 1;
        }
        QApplication::processEvents();
        Dump(step++, editor);
    }
    if (editor && !screenshots.isEmpty())
        Screenshots(editor, screenshots);
    if (editor)
        editor->close();
    QApplication::processEvents();
    main.reset();
    clock.reset();
    UiServices::install(nullptr);
    return status;
}
