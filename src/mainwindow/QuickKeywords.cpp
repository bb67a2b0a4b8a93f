// The quick keyword input box and template (see QuickKeywords.h).
#include "mainwindow/QuickKeywords.h"

#include "catalogue/TemplateStore.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/UiServices.h"

// The default is the previous answer for the same action, read from the Configuration section
// under the key chosen by the action.
std::optional<QString> AskQuickKeywords(QuickKeywordAction action)
{
    const bool add = action == QuickKeywordAction::Add;
    const QString section = QStringLiteral("Configuration");
    const QString key = add ? QStringLiteral("QuickAddKeywords") : QStringLiteral("QuickRemoveKeywords");
    const QString previous = ReadTextSetting(section, key);
    const QString prompt = Txt(add ? QStringLiteral("Interface/QuickAddKeywords")
                                   : QStringLiteral("Interface/QuickRemoveKeywords"))
                           + QStringLiteral("\r\n") + Txt(QStringLiteral("Interface/KeywordSeparator"));
    const QString title = Txt(add ? QStringLiteral("Interface/SelectAndAddKeywords")
                                  : QStringLiteral("Interface/SelectAndRemoveKeywords"));
    // A cancelled box gives no value, which is taken as empty; that empty answer is still written
    // back, so the next box opens empty.
    const QString answer = UiServices::instance().inputBox(title, prompt, previous).value_or(QString());
    WriteTextSetting(section, key, answer);
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

bool WriteQuickKeywordTemplate(const QString& templatesDbPath, const QString& label, const QString& keywords)
{
    // A copy is changed, not the caller's string: commas become semicolons before the keywords are
    // written as the Keywords field of the template.
    return WriteQuickTemplate(templatesDbPath, label, QStringLiteral("Keywords"),
                              QString(keywords).replace(QLatin1Char(','), QLatin1Char(';')));
}
