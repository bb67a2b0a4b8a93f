// Code views of the editor: the NewsML topics are walked directly on the element tree (the
// display runs each time a field is filled, on files of a thousand topics).
#include "vocabularies/NewsCodes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cstring>
#include <libxml/tree.h>

#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "vocabularies/VocabularyEditor.h"

bool IsElementNamed(const _xmlNode* node, const char* name)
{
    // Only element nodes match. The libxml name is compared byte for byte with strcmp, so the case
    // and the whole name must be the same and any namespace is not looked at.
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

QList<XmlNode> NamedChildren(const XmlNode& parent, const char* name)
{
    QList<XmlNode> list;
    // A null or non-element parent yields an empty list, not an error.
    if (parent.isNull() || parent.type() != XmlNodeType::Element)
        return list;
    // Only direct children are visited, over the raw libxml sibling links.
    for (xmlNode* c = parent.raw()->children; c; c = c->next)
        if (IsElementNamed(c, name))
            list << XmlNode(c);
    return list;
}

XmlNode FirstNamedChild(const XmlNode& parent, const char* name)
{
    // As in NamedChildren, a null or non-element parent yields a null node.
    if (parent.isNull() || parent.type() != XmlNodeType::Element)
        return {};
    for (xmlNode* c = parent.raw()->children; c; c = c->next)
        if (IsElementNamed(c, name))
            return XmlNode(c);
    return {};
}

QList<NewsCodeTopic> ReadNewsCodeTopics(const XmlNode& root, bool withDetails)
{
    QList<NewsCodeTopic> topics;
    // Only the direct chain NewsItem → TopicSet → Topic below the root is read; topics nested
    // deeper are not reached.
    for (const XmlNode& item : NamedChildren(root, "NewsItem"))
        for (const XmlNode& set : NamedChildren(item, "TopicSet"))
            for (xmlNode* t = set.raw()->children; t; t = t->next) {
                if (!IsElementNamed(t, "Topic"))
                    continue;
                NewsCodeTopic topic;
                // Only the first FormalName of a topic counts; later ones are passed over.
                bool hasCode = false;
                // With withDetails the first two Descriptions are taken (name, then definition);
                // without it only the first one is taken, and later ones are ignored.
                int descriptions = 0;
                for (xmlNode* c = t->children; c; c = c->next) {
                    if (c->type != XML_ELEMENT_NODE)
                        continue;
                    if (!hasCode && IsElementNamed(c, "FormalName")) {
                        topic.code = XmlNode(c).text();
                        hasCode = true;
                    } else if (IsElementNamed(c, "Description") && descriptions < (withDetails ? 2 : 1)) {
                        (descriptions == 0 ? topic.name : topic.definition) = XmlNode(c).text();
                        ++descriptions;
                    } else if (withDetails && topic.type.isEmpty() && IsElementNamed(c, "TopicType")) {
                        topic.type = XmlNode(c).attribute(QStringLiteral("FormalName"));
                    }
                }
                // A topic found without a FormalName is dropped, even if it has a Description.
                if (hasCode)
                    topics << std::move(topic);
            }
    return topics;
}

QString NewsCodeRevision(const XmlNode& root)
{
    XmlNode node = root;
    // Each step takes the first child with that name. A missing step at any depth ends the walk
    // with an empty string.
    for (const char* step : {"NewsItem", "Identification", "NewsIdentifier", "RevisionId"}) {
        node = FirstNamedChild(node, step);
        if (node.isNull())
            return QString();
    }
    return node.text();
}

// The runs list is empty only before the first entry, so every later entry is led by "; ".
QString CodeViewComposer::separator() const { return runs_.isEmpty() ? QString() : QStringLiteral("; "); }

void CodeViewComposer::codeEntry(const QString& code, const QString& name)
{
    // The separator is part of the black run, so it takes that entry's format. For example,
    // codeEntry("A","x") then codeEntry("B","y") gives the runs "A ", "{x}", "; B ", "{y}", whose
    // plain text is "A {x}; B {y}".
    runs_ << TextRun{separator() + code + QLatin1Char(' '), CodeBlack, false}
          << TextRun{QLatin1Char('{') + name + QLatin1Char('}'), CodeGrey, false};
}

void CodeViewComposer::termEntry(const QString& name, const QString& code)
{
    runs_ << TextRun{separator() + name + QLatin1Char(' '), CodeBlack, false}
          << TextRun{QLatin1Char('{') + code + QLatin1Char('}'), CodeGrey, false};
}

void CodeViewComposer::missingEntry(const QString& code)
{
    // A missing code is one red bold run, with no braces and no name.
    runs_ << TextRun{separator() + code + QLatin1Char(' '), CodeRed, true};
}

QString CodeViewComposer::plainText() const
{
    QString text;
    for (const TextRun& run : runs_)
        text += run.text;
    return text;
}

void ShowRuns(QTextEdit* view, const QList<TextRun>& runs)
{
    if (!view)
        return;
    // The view is emptied first, and the cursor starts at the document's beginning, so the runs
    // replace the old text in order.
    view->clear();
    QTextCursor cursor(view->document());
    for (const TextRun& run : runs) {
        // A new format for each run keeps one run's colour or weight from carrying over to the
        // next.
        QTextCharFormat format;
        format.setForeground(run.colour);
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        cursor.insertText(run.text, format);
    }
}

QList<TextRun> RunsOf(const QTextEdit* view)
{
    QList<TextRun> runs;
    if (!view)
        return runs;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        // Blocks are joined by appending "\n" to the last run so far. A block break that comes
        // before any run exists, for example after empty leading blocks, adds no newline.
        if (block != view->document()->begin() && !runs.isEmpty())
            runs.last().text += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Text with no foreground brush is counted as CodeBlack, so default-format text merges
            // with black runs.
            const QColor colour = format.foreground().style() == Qt::NoBrush ? CodeBlack : format.foreground().color();
            // Any weight from Bold up counts as bold, so heavier weights read back as bold too.
            const bool bold = format.fontWeight() >= QFont::Bold;
            // Neighbouring fragments with the same colour and weight are merged, even across a
            // block break.
            if (!runs.isEmpty() && runs.last().colour == colour && runs.last().bold == bold)
                runs.last().text += fragment.text();
            else
                runs << TextRun{fragment.text(), colour, bold};
        }
    }
    return runs;
}

namespace {

// The text of an element whose content is one text node, without copying; else nothing.
const xmlChar* SingleText(const xmlNode* element)
{
    const xmlNode* child = element->children;
    // The pointer is returned only when the element's content is exactly one text node. Otherwise
    // it is nullptr, and the caller falls back to XmlNode::text.
    return child && !child->next && child->type == XML_TEXT_NODE ? child->content : nullptr;
}

// Visits the topics in document order; each code of the list equal to a topic's code is
// consumed (blanked) and reported with the topic's name. Codes are compared as UTF-8 bytes, so
// that only the topics that match are turned into text.
template <typename Found>
void MatchTopics(const XmlNode& root, QStringList& codes, Found found)
{
    // wanted runs parallel to codes, index for index, as UTF-8 bytes.
    QList<QByteArray> wanted;
    for (const QString& code : std::as_const(codes))
        wanted << code.toUtf8();
    // left counts the non-empty codes still to find. The topic loop stops once it reaches zero,
    // and with no non-empty codes no topic is examined.
    qsizetype left = 0;
    for (const QByteArray& w : std::as_const(wanted))
        left += w.isEmpty() ? 0 : 1;
    for (const XmlNode& item : NamedChildren(root, "NewsItem"))
        for (const XmlNode& set : NamedChildren(item, "TopicSet"))
            for (xmlNode* t = set.raw()->children; t && left > 0; t = t->next) {
                if (!IsElementNamed(t, "Topic"))
                    continue;
                xmlNode* codeNode = nullptr;
                xmlNode* nameNode = nullptr;
                // The scan of a topic's children stops once both its first FormalName and its
                // first Description are found.
                for (xmlNode* c = t->children; c && !(codeNode && nameNode); c = c->next) {
                    if (!codeNode && IsElementNamed(c, "FormalName"))
                        codeNode = c;
                    else if (!nameNode && IsElementNamed(c, "Description"))
                        nameNode = c;
                }
                if (!codeNode)
                    continue;
                const xmlChar* raw = SingleText(codeNode);
                // When FormalName holds more than one text node, its full text is built and
                // converted to UTF-8 for the comparison.
                const QByteArray code = raw ? QByteArray(reinterpret_cast<const char*>(raw)) : XmlNode(codeNode).text().toUtf8();
                QString name;
                bool named = false;
                // Every list entry equal to the topic's code is consumed, so a code written twice
                // in the field is reported twice. The name is read only once for each topic.
                for (qsizetype i = 0; i < wanted.size(); ++i) {
                    if (wanted.at(i).isEmpty() || wanted.at(i) != code)
                        continue;
                    if (!named) {
                        name = nameNode ? XmlNode(nameNode).text() : QString();
                        named = true;
                    }
                    // Clearing both lists keeps a later topic with the same code from matching
                    // again. The leftover non-empty codes are what the caller shows as missing.
                    // found receives the code before codes[i] is cleared, and it is called in the
                    // topics' document order, not in field order.
                    wanted[i].clear();
                    --left;
                    found(codes.at(i), name);
                    codes[i].clear();
                }
            }
}

} // namespace

XmlNode NewsCodeRootOf(int fieldIndex)
{
    // The vocabularies are ensured on every call, even for an index that has no root.
    EnsureControlledVocabularies();
    switch (fieldIndex) {
    case 47: return SubjectCodeRoot;
    case 51: return GenreRoot;
    case 52: return SceneRoot;
    default: return {};
    }
}

void DisplayNewsCodes(int fieldIndex)
{
    VocabularyEditor* editor = VocabularyEditorSide();
    // No editor, or any field other than 47, 51 or 52, means nothing is shown or changed.
    if (!editor || (fieldIndex != 47 && fieldIndex != 51 && fieldIndex != 52))
        return;
    const EditorCodeView viewKind = fieldIndex == 47 ? EditorCodeView::SubjectCodes
                                    : fieldIndex == 51 ? EditorCodeView::Genres
                                                       : EditorCodeView::Scenes;
    QTextEdit* view = editor->codeView(viewKind);
    const QString text = editor->fieldText(fieldIndex);
    // An empty field clears its view and returns before any topic is matched.
    if (text.isEmpty()) {
        if (view)
            view->clear();
        // The terms follow the field: an emptied field leaves none to add to the keywords.
        if (fieldIndex == 47) {
            editor->setSubjectTerms({});
            if (QTextEdit* terms = editor->codeView(EditorCodeView::SubjectTerms))
                terms->clear();
        }
        return;
    }
    QStringList codes = FieldCodes(text);
    const bool withTerms = fieldIndex == 47 && AddSubjectTermsInKeywords;
    QStringList terms;
    CodeViewComposer codeView, termView;
    const XmlNode root = NewsCodeRootOf(fieldIndex);
    // With a null root no code is matched, so every code is shown as missing and the view stays
    // editable.
    if (!root.isNull())
        MatchTopics(root, codes, [&](const QString& code, const QString& name) {
            codeView.codeEntry(code, name);
            if (withTerms) {
                termView.termEntry(name, code);
                terms << name;
            }
        });
    // The view is locked only when no non-empty code is left over; a field that yields no codes
    // counts as fully found.
    bool fullyFound = true;
    for (const QString& code : codes)
        if (!code.isEmpty()) {
            // Missing codes come after all found ones, in field order.
            codeView.missingEntry(code);
            fullyFound = false;
        }
    ShowRuns(view, codeView.runs());
    // A null view still leaves the runs composed; only the display is skipped.
    if (view)
        view->setReadOnly(fullyFound);
    if (fieldIndex != 47)
        return;
    // The terms are replaced even when AddSubjectTermsInKeywords is off; terms is then empty, so
    // the old terms are cleared.
    editor->setSubjectTerms(terms);
    if (!withTerms)
        return;
    ShowSubjectTerms(*editor, termView.runs(), terms);
}

void ShowSubjectTerms(VocabularyEditor& editor, const QList<TextRun>& runs, const QStringList& terms)
{
    if (QTextEdit* view = editor.codeView(EditorCodeView::SubjectTerms)) {
        ShowRuns(view, runs);
        view->setVisible(true);
        view->setReadOnly(true);
    }
    // The terms are added to the keywords on saving: the same word must not stand there twice.
    QStringList keywords = editor.keywords();
    const qsizetype before = keywords.size();
    // The walk goes backwards so that removeAt does not shift the indices still to be visited.
    // Every copy of a term is removed.
    for (qsizetype i = keywords.size() - 1; i >= 0; --i)
        if (terms.contains(keywords.at(i)))
            keywords.removeAt(i);
    // The keywords are written back only when something was removed.
    if (keywords.size() != before)
        editor.setKeywords(keywords);
}
