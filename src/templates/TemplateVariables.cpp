// Template directives (see TemplateVariables.h). Positions are qsizetype, so a template text of
// any length is parsed.
#include "templates/TemplateVariables.h"

#include "common/TextHelpers.h"

namespace {

const QString kClear = QStringLiteral("$clear");
const QString kFileName = QStringLiteral("$filename");
const QString kPathName = QStringLiteral("$pathname");
const QString kAddBefore = QStringLiteral("$addbefore/");
const QString kAddAfter = QStringLiteral("$addafter/");
const QString kLowerCase = QStringLiteral("$lowercase");
const QString kUpperCase = QStringLiteral("$uppercase");
const QString kReplace = QStringLiteral("$replace/");
const QString kIfExists = QStringLiteral("$ifexists/");
const QString kIfNotExists = QStringLiteral("$ifnotexists/");

// "$filename" and "$pathname" replaced in one pass, so a name that holds one of these words
// is not expanded again.
QString PutNames(const QString& text, const QString& fileName, const QString& folder)
{
    if (!text.contains(u'$'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'$') {
            if (QStringView(text).sliced(i).startsWith(kFileName)) {
                out += fileName;
                i += kFileName.size();
                continue;
            }
            if (QStringView(text).sliced(i).startsWith(kPathName)) {
                out += folder;
                i += kPathName.size();
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The text after the directive at `at`, up to the first "/" looked for from its second
// character; "" when there is no such "/".
QString DirectiveText(const QString& t, qsizetype at, qsizetype directiveLength)
{
    const qsizetype start = at + directiveLength;
    const qsizetype close = t.indexOf(u'/', start + 1);
    return close < 0 ? QString() : t.mid(start, close - start);
}

// A two-part rule "directive first / second /" at `at`. Returns false when the first part has
// no closing "/"; the second part runs to the next "/" (it may be empty) or is "" without one.
bool RuleParts(const QString& t, qsizetype at, qsizetype directiveLength, QString& first, QString& second)
{
    const qsizetype start = at + directiveLength;
    const qsizetype close = t.indexOf(u'/', start + 1);
    if (close < 0)
        return false;
    first = t.mid(start, close - start);
    const qsizetype secondClose = t.indexOf(u'/', close + 1);
    second = secondClose < 0 ? QString() : t.mid(close + 1, secondClose - close - 1);
    return true;
}

} // namespace

QString DecodeTemplateVariables(const QString& newField, const QString& oldField, const QString& fileName,
                                const QString& folder)
{
    const QString& t = newField;
    if (t.contains(kClear))
        return QString();
    if (!t.contains(u'$'))
        return t;
    auto names = [&](const QString& text) { return PutNames(text, fileName, folder); };

    QString v = oldField;
    bool applied = false;

    const qsizetype before = t.indexOf(kAddBefore);
    const qsizetype after = t.indexOf(kAddAfter);
    const QString beforeText = before < 0 ? QString() : names(DirectiveText(t, before, kAddBefore.size()));
    const QString afterText = after < 0 ? QString() : names(DirectiveText(t, after, kAddAfter.size()));
    if (!beforeText.isEmpty() || !afterText.isEmpty()) {
        v = TrimBlanks(beforeText + v + afterText);
        applied = true;
    }
    if (t.contains(kLowerCase)) {
        v = v.toLower();
        applied = true;
    }
    if (t.contains(kUpperCase)) {
        v = v.toUpper();
        applied = true;
    }

    // Each kind of rule, every occurrence from left to right; the next occurrence is looked for
    // from the second character of the rule's first text.
    enum class Rule { Replace, IfExists, IfNotExists };
    auto rules = [&](const QString& directive, Rule rule) {
        for (qsizetype at = t.indexOf(directive); at >= 0; at = t.indexOf(directive, at + directive.size() + 1)) {
            applied = true;
            QString first, second;
            if (!RuleParts(t, at, directive.size(), first, second))
                continue;
            first = names(first);
            second = names(second);
            if (first.isEmpty())
                continue;
            if (rule == Rule::Replace)
                v.replace(first, second);
            else if (v.contains(first) == (rule == Rule::IfExists))
                v = second;
        }
    };
    rules(kReplace, Rule::Replace);
    rules(kIfExists, Rule::IfExists);
    rules(kIfNotExists, Rule::IfNotExists);

    return applied ? v : names(t);
}
