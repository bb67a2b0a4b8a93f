// The engine of vocab_script: drives the code display, the value lists and their editor, the
// code chooser and the TGM browser from a script, one command a line, with a fake editor, and
// prints what a user would see. The tool prints as it goes; the tests run the same engine and
// read the lines it collected. Boxes and beeps go to the error lines as "[title] text" and
// "BEEP".
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <memory>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "formats/MetadataField.h"
#include "tools/ToolUi.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/PopupLists.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmCodes.h"
#include "vocabularies/frmEditPopupList.h"
#include "vocabularies/frmPopupList.h"
#include "vocabularies/frmTreeTGM.h"
#include "widgets/WindowKit.h"

// Acts as the fake editor the vocabulary windows talk to: fields in a map keyed by index, and four
// hidden text views for the code displays. Lines run straight from run without a queue. ToolUi
// gets no modal driver here, so execModal returns a dialog's result without showing it.
class VocabularyScript final : public VocabularyEditor {
public:
    explicit VocabularyScript(bool echo) : echo_(echo)
    {
        // The four code views are hidden children of window_, which owns and deletes them.
        // codeView hands them to the windows.
        window_ = std::make_unique<QWidget>();
        window_->setObjectName(QStringLiteral("fakeEditor"));
        for (auto* view : {&subjectCodes_, &genres_, &scenes_, &subjectTerms_}) {
            *view = new QTextEdit(window_.get());
            (*view)->hide();
        }
        // Boxes and beeps go to err, and the registrations are undone by the destructor after the
        // windows are deleted.
        ui_.printer = [this](const QString& line) { printErr(line); };
        UiServices::install(&ui_);
        SetVocabularyEditor(this);
    }
    ~VocabularyScript() override
    {
        // Each window that exists is deleted before the editor and services are unregistered.
        delete frmCodes::instance();
        delete frmTreeTGM::instance();
        delete frmEditPopupList::instance(false);
        delete frmPopupList::instance(false);
        SetVocabularyEditor(nullptr);
        UiServices::install(nullptr);
    }

    QStringList out; // standard output
    QStringList err; // boxes, beeps and script faults

    bool run(const QStringList& lines)
    {
        // A carriage return at the end and blanks at the start go, but blanks at the end stay.
        // "search  " keeps one blank as its search text once runLine cuts off "search ".
        for (const QString& raw : lines) {
            // Trailing blanks belong to the line (a search for spaces).
            QString line = raw;
            while (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            while (line.startsWith(QLatin1Char(' ')))
                line.remove(0, 1);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // The first line that fails prints "cannot run:" with the line and stops the run.
            // Later lines are never tried.
            if (!runLine(line)) {
                printErr(QStringLiteral("cannot run: ") + line);
                return false;
            }
        }
        return true;
    }

    // ---- the fake editor ----
    QWidget* window() override { return window_.get(); }
    // The editor always counts as shown.
    bool shown() const override { return true; }
    // An index never set reads as empty.
    QString fieldText(int index) const override { return fields_.value(index); }
    // Field 20 mirrored in 33, for example, gets the same text in both entries.
    void setFieldText(int index, const QString& text) override
    {
        // The change handling copies a value into the fields that mirror it.
        for (int i : sameValueFields(index))
            fields_[i] = text;
    }
    // The map keeps the last call per index, and printEditor lists the ones still hidden.
    void setFieldVisible(int index, bool visible) override { hiddenFields_[index] = !visible; }
    QString fieldLabel(int index) const override
    {
        // A field with a non-empty LabelKey is labelled with its "Interface/" language text. An
        // unknown index or an empty key gives "Field N", for example "Field 99".
        const MetadataField* field = FieldByFieldIndex(index);
        return field && *field->LabelKey ? Txt(QStringLiteral("Interface/") + QLatin1String(field->LabelKey))
                                         : QStringLiteral("Field %1").arg(index);
    }
    QTextEdit* codeView(EditorCodeView view) override
    {
        // The default case serves SubjectTerms and any other value.
        switch (view) {
        case EditorCodeView::SubjectCodes: return subjectCodes_;
        case EditorCodeView::Genres: return genres_;
        case EditorCodeView::Scenes: return scenes_;
        default: return subjectTerms_;
        }
    }
    QStringList keywords() const override { return keywords_; }
    void setKeywords(const QStringList& keywords) override { keywords_ = keywords; }
    QStringList subjectTerms() const override { return terms_; }
    void setSubjectTerms(const QStringList& terms) override { terms_ = terms; }
    QStringList supplementalCategories() const override { return categories_; }
    void addSupplementalCategory(const QString& category) override { categories_ << category; }
    // Each call is counted and rewrites field 6 directly, without going through setFieldText. With
    // the keywords a and b, the term t and the option on, it reads "a; b; t"; with no keywords,
    // just "t".
    void updateKeywordsField() override
    {
        ++keywordUpdates_;
        QString text = keywords_.join(QStringLiteral("; "));
        if (AddSubjectTermsInKeywords && !terms_.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + terms_.join(QStringLiteral("; "));
        fields_[6] = text;
    }
    void setStatus(const QString& text, const QColor& colour) override
    {
        status_ = text;
        statusColour_ = colour;
    }
    // Index 2 gives "TGM II" and any other index "TGM I".
    QString tgmLinkCaption(int index) const override { return index == 2 ? QStringLiteral("TGM II") : QStringLiteral("TGM I"); }
    ListButtonPlace listButtonPlace(int index) const override
    {
        // Editor at 1500, 1200; frame 0 at 2700, 150; buttons down the frame, 300 apart.
        return ListButtonPlace{1500, 1200, 2700, 150, 6240, 360 + 300 * (index % 10), 270};
    }
    // Only the number of calls is kept.
    void focusEditor() override { ++focusCalls_; }

private:
    QList<int> sameValueFields(int index) const
    {
        // The list starts with the index itself, then the field's FieldIndex and its two mirrors.
        // Negative and repeated values are left out, and an unknown field gives the index alone.
        const MetadataField* field = FieldByFieldIndex(index);
        QList<int> all{index};
        if (!field)
            return all;
        for (int i : {int(field->FieldIndex), int(field->MirroredFields[0]), int(field->MirroredFields[1])})
            if (i >= 0 && !all.contains(i))
                all << i;
        return all;
    }

    void print(const QString& line)
    {
        out << line;
        if (echo_)
            std::printf("%s\n", qUtf8Printable(line));
    }
    void printErr(const QString& line)
    {
        err << line;
        if (echo_)
            std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    }
    // Prints as "r,g,b" without alpha.
    static QString colour(const QColor& c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }
    static QString yes(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }

    void printRuns(const QTextEdit* view)
    {
        // One line per run: its text, its colour and bold or plain, separated by tabs.
        for (const TextRun& run : RunsOf(view))
            print(run.text + QLatin1Char('\t') + colour(run.colour) + QLatin1Char('\t') +
                  (run.bold ? QStringLiteral("bold") : QStringLiteral("plain")));
    }

    QTextEdit* viewOfField(int index)
    {
        // Only these three field indexes have a code view. For any other, "display" prints nothing
        // after the call.
        return index == 47 ? subjectCodes_ : index == 51 ? genres_ : index == 52 ? scenes_ : nullptr;
    }

    void printPopup()
    {
        frmPopupList* list = frmPopupList::instance(false);
        // The popup counts as closed when it was never made or is hidden.
        if (!list || !list->isVisible()) {
            print(QStringLiteral("popup closed"));
            return;
        }
        // The position is printed through PixelsToTwips, next to the field it serves.
        print(QStringLiteral("popup %1 at %2,%3").arg(list->servedField()).arg(PixelsToTwips(list->x())).arg(PixelsToTwips(list->y())));
        for (int i = 0; i < list->PopupList->count(); ++i) {
            // The code list runs parallel to the entries, row for row. An entry with no code row
            // prints its text alone.
            const QListWidgetItem* code = list->PopupListSubjectCodes->item(i);
            print(QStringLiteral("  ") + list->PopupList->item(i)->text() + (code ? QLatin1Char('\t') + code->text() : QString()));
        }
    }

    void printEditor()
    {
        // The map orders by field index, and empty fields are skipped.
        for (auto it = fields_.cbegin(); it != fields_.cend(); ++it)
            if (!it.value().isEmpty())
                print(QStringLiteral("field %1 | %2").arg(it.key()).arg(it.value()));
        print(QStringLiteral("keywords ") + keywords_.join(QStringLiteral("; ")));
        print(QStringLiteral("terms ") + terms_.join(QStringLiteral("; ")));
        print(QStringLiteral("categories ") + categories_.join(QStringLiteral("; ")));
        // The colour is printed only when there is a status text.
        print(QStringLiteral("status ") + status_ + (status_.isEmpty() ? QString() : QLatin1Char('\t') + colour(statusColour_)));
        print(QStringLiteral("UpdateKeywordsField %1").arg(keywordUpdates_));
        const QList<QPair<QString, QTextEdit*>> views{{QStringLiteral("rtfSubjectCodes"), subjectCodes_},
                                                      {QStringLiteral("rtfGenres"), genres_},
                                                      {QStringLiteral("rtfScenes"), scenes_},
                                                      {QStringLiteral("rtfAddSubjectTermsInKeywords"), subjectTerms_}};
        // Only views with text are printed, each under the name given in the list above.
        for (const auto& [name, view] : views)
            if (!view->toPlainText().isEmpty())
                print(name + QStringLiteral(" | ") + view->toPlainText());
        for (auto it = hiddenFields_.cbegin(); it != hiddenFields_.cend(); ++it)
            if (it.value())
                print(QStringLiteral("hidden %1").arg(it.key()));
    }

    // ---- the code chooser ----
    QTreeWidgetItem* chooserNode(QString key)
    {
        // Without a chooser there are no nodes.
        frmCodes* chooser = frmCodes::instance();
        if (!chooser)
            return nullptr;
        // A key is used as given only when it starts with 'S' and is found; otherwise 'S' is put
        // in front. "12" becomes "S12", and "Sport", if not found, becomes "SSport".
        if (!key.startsWith(QLatin1Char('S')) || !chooser->nodeByKey(key))
            key.prepend(QLatin1Char('S'));
        return chooser->nodeByKey(key);
    }
    void printChooserStatus()
    {
        frmCodes* chooser = frmCodes::instance();
        print(QStringLiteral("caption ") + chooser->windowTitle());
        print(QStringLiteral("version ") + chooser->lblVersion->text());
        print(QStringLiteral("status ") + chooser->lblStatus->toPlainText());
    }
    void printChooserTree()
    {
        frmCodes* chooser = frmCodes::instance();
        // Indented two blanks per ancestor, then the box, text, tag and a comma-joined list of
        // marks. Grey means exactly CodeGrey and yellow means a 255,255,0 background.
        for (QTreeWidgetItem* node : chooser->nodes()) {
            int depth = 0;
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
                ++depth;
            QStringList marks;
            if (node->isExpanded())
                marks << QStringLiteral("expanded");
            if (node->font(0).bold())
                marks << QStringLiteral("bold");
            if (node->foreground(0).color() == CodeGrey)
                marks << QStringLiteral("grey");
            if (node->background(0).color() == QColor(255, 255, 0))
                marks << QStringLiteral("yellow");
            print(QString(depth * 2, QLatin1Char(' ')) + (node->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                  node->text(0) + QLatin1Char('\t') + frmCodes::NodeTag(node) + QLatin1Char('\t') + marks.join(QLatin1Char(',')));
        }
    }

    // ---- the TGM browser ----
    QModelIndex termNode(const QString& path)
    {
        frmTreeTGM* browser = frmTreeTGM::instance();
        if (!browser)
            return {};
        // "Term/Relation": the part after the first slash, with any later slashes kept, names a
        // child. Without a slash the top-level term itself is wanted.
        const QString term = path.section(QLatin1Char('/'), 0, 0);
        const QString relation = path.section(QLatin1Char('/'), 1);
        const QAbstractItemModel* model = browser->treeTGM->model();
        // Only the first level and its direct children are searched. If a term whose text matches
        // lacks the relation, later top-level rows with the same text are still tried.
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex node = model->index(i, 0);
            if (node.data().toString() != term)
                continue;
            if (relation.isEmpty())
                return node;
            for (int c = 0; c < model->rowCount(node); ++c)
                if (model->index(c, 0, node).data().toString() == relation)
                    return model->index(c, 0, node);
        }
        return {};
    }
    void printTermNode(const QModelIndex& node)
    {
        QStringList marks;
        if (node.data(Qt::FontRole).value<QFont>().bold())
            marks << QStringLiteral("bold");
        if (frmTreeTGM::IsGrey(node))
            marks << QStringLiteral("grey");
        // Children are indented two blanks. Bold comes from the font role and grey from
        // frmTreeTGM::IsGrey.
        print(QString(node.parent().isValid() ? 2 : 0, QLatin1Char(' ')) +
              (frmTreeTGM::IsTicked(node) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + node.data().toString() +
              QLatin1Char('\t') + frmTreeTGM::NodeTag(node) + QLatin1Char('\t') + marks.join(QLatin1Char(',')));
    }
    void printTermTree()
    {
        frmTreeTGM* browser = frmTreeTGM::instance();
        // The view label comes first, then each top-level term with its direct children. Deeper
        // levels are not printed.
        print(browser->lblThesaurusView->text());
        const QAbstractItemModel* model = browser->treeTGM->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex term = model->index(i, 0);
            printTermNode(term);
            for (int c = 0; c < model->rowCount(term); ++c)
                printTermNode(model->index(c, 0, term));
        }
    }
    void printBasket()
    {
        frmTreeTGM* browser = frmTreeTGM::instance();
        // The label and the OK button's state share one line, with a tab between them.
        print(browser->lblSelectedKeywords->text() + QStringLiteral("\tOK ") + (browser->cmdOK->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
        for (int i = 0; i < browser->treeSelectedKeywords->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = browser->treeSelectedKeywords->topLevelItem(i);
            print((node->checkState(0) == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + node->text(0));
        }
    }

    // ---- the list editor ----
    void printListEditor()
    {
        frmEditPopupList* editor = frmEditPopupList::instance(false);
        QStringList enabled;
        const QList<QPair<QString, QPushButton*>> buttons{
            {QStringLiteral("add"), editor->cmdAddItem}, {QStringLiteral("replace"), editor->cmdReplaceItem},
            {QStringLiteral("remove"), editor->cmdRemoveItem}, {QStringLiteral("up"), editor->cmdUp},
            {QStringLiteral("down"), editor->cmdDown}};
        for (const auto& [name, button] : buttons)
            if (button->isEnabled())
                enabled << name;
        // The current row is -1 when nothing is selected. "enabled" names those of the five
        // buttons that are enabled, in the order listed above.
        print(QStringLiteral("list %1 %2 selected %3 box \"%4\" enabled %5")
                  .arg(editor->windowTitle(), editor->lblNbItems->text())
                  .arg(editor->PopupList->currentRow())
                  .arg(editor->rtfItem->text(), enabled.join(QLatin1Char(','))));
        for (int i = 0; i < editor->PopupList->count(); ++i) {
            const QListWidgetItem* code = editor->PopupListSubjectCodes->item(i);
            print(QStringLiteral("  ") + editor->PopupList->item(i)->text() + (code ? QLatin1Char('\t') + code->text() : QString()));
        }
        if (!editor->lblStatus->toPlainText().isEmpty())
            print(QStringLiteral("status ") + editor->lblStatus->toPlainText());
    }
    bool listEditorCommand(const QString& rest)
    {
        frmEditPopupList* editor = frmEditPopupList::instance(false);
        if (!editor)
            return false;
        // The sub-verb is the first word and the text is everything after it, blanks kept.
        const QString verb = rest.section(QLatin1Char(' '), 0, 0);
        const QString text = rest.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("add")) {
            editor->rtfItem->setText(text);
            // As with a click, a disabled Add or Replace button does nothing. Remove, up and down
            // call their handlers whether or not the buttons are enabled.
            editor->cmdAddItem->isEnabled() ? editor->cmdAddItem_Click() : void();
        } else if (verb == QLatin1String("enter")) {
            editor->rtfItem->setText(text);
            // "enter" raises the edit's returnPressed signal, as Enter in the box would.
            emit editor->rtfItem->returnPressed();
        } else if (verb == QLatin1String("replace")) {
            editor->rtfItem->setText(text);
            editor->cmdReplaceItem->isEnabled() ? editor->cmdReplaceItem_Click() : void();
        } else if (verb == QLatin1String("remove")) {
            editor->cmdRemoveItem_Click();
        } else if (verb == QLatin1String("removeall")) {
            editor->cmdRemoveAll_Click();
        } else if (verb == QLatin1String("up")) {
            editor->cmdUp_Click();
        } else if (verb == QLatin1String("down")) {
            editor->cmdDown_Click();
        } else if (verb == QLatin1String("select")) {
            // The row counts from 0, and the click handler runs after the row is set.
            editor->PopupList->setCurrentRow(text.toInt());
            editor->PopupList_Click();
        } else {
            return false;
        }
        // Each sub-command that runs prints the editor's state after it.
        printListEditor();
        return true;
    }

    bool runLine(const QString& line)
    {
        // The command is the first word, the rest is trimmed, and the number is the rest's first
        // word as an integer, 0 when it is not one. "popup 12 right" gives popup, "12 right" and
        // 12.
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
        const int number = rest.section(QLatin1Char(' '), 0, 0).toInt();
        if (command == QLatin1String("field")) {
            // "field 12 | text": the index is before the bar, and one blank after the bar is
            // dropped. The text then goes through setFieldText, so the mirrors get it too.
            const qsizetype bar = rest.indexOf(QLatin1Char('|'));
            if (bar < 0)
                return false;
            const QString text = rest.mid(bar + 1);
            setFieldText(rest.left(bar).trimmed().toInt(), text.startsWith(QLatin1Char(' ')) ? text.mid(1) : text);
        } else if (command == QLatin1String("keywords")) {
            keywords_.clear();
            // Each "keywords" or "categories" line replaces the whole list instead of adding to
            // it.
            for (const QString& k : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                keywords_ << k.trimmed();
        } else if (command == QLatin1String("categories")) {
            categories_.clear();
            for (const QString& k : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                categories_ << k.trimmed();
        } else if (command == QLatin1String("terms")) {
            // Only "on" turns the option on, and any other word turns it off.
            AddSubjectTermsInKeywords = rest == QLatin1String("on");
        } else if (command == QLatin1String("display")) {
            // After DisplayNewsCodes, a field that has a code view prints its runs and whether the
            // view is read-only.
            DisplayNewsCodes(number);
            if (QTextEdit* view = viewOfField(number)) {
                printRuns(view);
                print(QStringLiteral("locked ") + yes(view->isReadOnly()));
            }
        } else if (command == QLatin1String("remember")) {
            RememberFieldValue(qint16(number));
        } else if (command == QLatin1String("lists")) {
            // One line per non-empty line of the popup-lists file. A file that cannot be opened
            // prints nothing and the line still counts as run.
            QFile file(ProgramPaths::popupListsPath());
            if (file.open(QIODevice::ReadOnly))
                for (const QString& l : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    print(l);
        } else if (command == QLatin1String("popup")) {
            // A trailing " right" means a right click, which prints the edit menu's caption
            // instead of the popup's state.
            const bool right = rest.endsWith(QLatin1String(" right"));
            PopupListButtonClick(qint16(number), right);
            if (right)
                print(QStringLiteral("menu ") + EditListMenuCaption(qint16(number)));
            else
                printPopup();
        } else if (command == QLatin1String("choose")) {
            frmPopupList* list = frmPopupList::instance(false);
            // Rows count from 0. The mouse moves over the row before the click so that its
            // tooltip, if any, is printed first.
            if (!list || !list->isVisible() || number < 0 || number >= list->PopupList->count())
                return false;
            list->PopupList_MouseMove(list->PopupList->visualItemRect(list->PopupList->item(number)).center());
            if (!list->PopupList->toolTip().isEmpty())
                print(QStringLiteral("tooltip ") + list->PopupList->toolTip());
            list->PopupList_Click();
            printPopup();
        } else if (command == QLatin1String("chooser")) {
            OpenCodeChooser(qint16(number));
            printChooserStatus();
        } else if (command == QLatin1String("tick") || command == QLatin1String("untick")) {
            QTreeWidgetItem* node = chooserNode(rest);
            if (!node)
                return false;
            // Only the box is set here, as the view would set it on a click.
            node->setCheckState(0, command == QLatin1String("tick") ? Qt::Checked : Qt::Unchecked);
        } else if (command == QLatin1String("search")) {
            frmCodes* chooser = frmCodes::instance();
            if (!chooser)
                return false;
            // Cutting off the first seven characters, "search ", keeps the text exactly as
            // written, inner and trailing blanks included.
            chooser->lstTxtSearch->setEditText(line.mid(7));
            chooser->cmdSearch_Click();
        } else if (command == QLatin1String("tooltips")) {
            frmCodes* chooser = frmCodes::instance();
            if (!chooser)
                return false;
            chooser->chkDisplayTooltips->setChecked(rest == QLatin1String("on"));
        } else if (command == QLatin1String("tree")) {
            if (!frmCodes::instance())
                return false;
            printChooserTree();
        } else if (command == QLatin1String("tgm")) {
            OpenTgmBrowser(qint16(number));
            frmTreeTGM* browser = frmTreeTGM::instance();
            print(QStringLiteral("caption ") + browser->windowTitle());
            // The sections tree is printed with children indented two blanks.
            for (QTreeWidgetItemIterator it(browser->treeTGMSections); *it; ++it)
                print(QString((*it)->parent() ? 2 : 0, QLatin1Char(' ')) + (*it)->text(0));
        } else if (command == QLatin1String("section")) {
            frmTreeTGM* browser = frmTreeTGM::instance();
            if (!browser)
                return false;
            QTreeWidgetItem* found = nullptr;
            // Only child nodes are matched, and the loop goes on to the end, so the last match
            // wins.
            for (QTreeWidgetItemIterator it(browser->treeTGMSections); *it; ++it)
                if ((*it)->parent() && (*it)->text(0) == rest)
                    found = *it;
            if (!found)
                return false;
            browser->treeTGMSections_NodeClick(found);
            print(browser->lblThesaurusView->text());
        } else if (command == QLatin1String("tgmsearch")) {
            frmTreeTGM* browser = frmTreeTGM::instance();
            if (!browser)
                return false;
            // Cutting off the first ten characters, "tgmsearch ", keeps the text as written.
            browser->lstTxtSearch->setEditText(line.mid(10));
            browser->cmdSearch_Click();
            print(browser->lblThesaurusView->text());
        } else if (command == QLatin1String("tgmtick") || command == QLatin1String("tgmuntick")) {
            const QModelIndex node = termNode(rest);
            if (!node.isValid())
                return false;
            frmTreeTGM* browser = frmTreeTGM::instance();
            browser->treeTGM_MouseDown();
            // As the view does on a click in the box.
            browser->treeTGM->model()->setData(node, command == QLatin1String("tgmtick") ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            browser->treeTGM_MouseUp();
        } else if (command == QLatin1String("tgmclick") || command == QLatin1String("tgmdblclick")) {
            const QModelIndex node = termNode(rest);
            if (!node.isValid())
                return false;
            frmTreeTGM* browser = frmTreeTGM::instance();
            // The index becomes current before either handler runs. A click prints the notes one
            // line each, and a double click prints the view label and CurrentSection.
            browser->treeTGM->setCurrentIndex(node);
            if (command == QLatin1String("tgmclick")) {
                browser->treeTGM_NodeClick(node);
                for (const QString& l : browser->rtfNotes->toPlainText().split(QLatin1Char('\n')))
                    print(QStringLiteral("note ") + l);
            } else {
                browser->treeTGM_DblClick();
                print(browser->lblThesaurusView->text() + QStringLiteral(" section ") + browser->CurrentSection);
            }
        } else if (command == QLatin1String("tgmtree")) {
            if (!frmTreeTGM::instance())
                return false;
            printTermTree();
        } else if (command == QLatin1String("basket")) {
            if (!frmTreeTGM::instance())
                return false;
            printBasket();
        } else if (command == QLatin1String("basketuntick")) {
            frmTreeTGM* browser = frmTreeTGM::instance();
            // Basket entries count from 0.
            if (!browser || number < 0 || number >= browser->treeSelectedKeywords->topLevelItemCount())
                return false;
            browser->treeSelectedKeywords->topLevelItem(number)->setCheckState(0, Qt::Unchecked);
        } else if (command == QLatin1String("listeditor")) {
            // CurrentField is set and the popup list filled for that field before the editor
            // opens.
            CurrentField = qint16(number);
            frmPopupList::instance()->Fill(qint16(number));
            OpenPopupListEditor();
            printListEditor();
        } else if (command == QLatin1String("le")) {
            return listEditorCommand(rest);
        } else if (command == QLatin1String("currentfield")) {
            CurrentField = qint16(number);
        } else if (command == QLatin1String("selectedtgm")) {
            SelectedTgm = qint16(number);
        } else if (command == QLatin1String("ok") || command == QLatin1String("cancel")) {
            const bool ok = command == QLatin1String("ok");
            frmEditPopupList* listEditor = frmEditPopupList::instance(false);
            // Only the first visible window among the chooser, the TGM browser and the list editor
            // gets the button, in that order. With none visible the line fails.
            if (frmCodes* chooser = frmCodes::instance(); chooser && chooser->isVisible())
                ok ? chooser->cmdOK_Click() : chooser->cmdCancel_Click();
            else if (frmTreeTGM* browser = frmTreeTGM::instance(); browser && browser->isVisible())
                ok ? browser->cmdOK_Click() : browser->cmdCancel_Click();
            else if (listEditor && listEditor->isVisible())
                ok ? listEditor->cmdOK_Click() : listEditor->cmdCancel_Click();
            else
                return false;
            // Windows closed by the button are deleted now rather than in a later turn of an event
            // loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else if (command == QLatin1String("shot")) {
            const QString which = rest.section(QLatin1Char(' '), 0, 0);
            // "shot WHICH PATH": chooser, tgm or popup, and any other word means the list editor.
            // A missing window or a failed save fails the line.
            QWidget* window = which == QLatin1String("chooser") ? static_cast<QWidget*>(frmCodes::instance())
                              : which == QLatin1String("tgm")   ? static_cast<QWidget*>(frmTreeTGM::instance())
                              : which == QLatin1String("popup") ? static_cast<QWidget*>(frmPopupList::instance(false))
                                                                : static_cast<QWidget*>(frmEditPopupList::instance(false));
            if (!window || !window->grab().save(rest.section(QLatin1Char(' '), 1)))
                return false;
        } else if (command == QLatin1String("editor")) {
            printEditor();
        } else {
            return false;
        }
        return true;
    }

    bool echo_;
    ToolUi ui_;
    std::unique_ptr<QWidget> window_;
    QTextEdit* subjectCodes_ = nullptr;
    QTextEdit* genres_ = nullptr;
    QTextEdit* scenes_ = nullptr;
    QTextEdit* subjectTerms_ = nullptr;
    // QMap keeps the fields in index order for printEditor.
    QMap<int, QString> fields_;
    // true means hidden.
    QMap<int, bool> hiddenFields_;
    QStringList keywords_, terms_, categories_;
    QString status_;
    QColor statusColour_;
    int keywordUpdates_ = 0;
    int focusCalls_ = 0;
};
