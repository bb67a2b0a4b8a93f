// Work asked for before message boxes: it runs before each box shown while its object lives,
// the innermost first, and no longer once the object is gone.
#include <gtest/gtest.h>

#include "platform/UiServices.h"
#include "support/ScriptedUi.h"

TEST(BeforeMessageBoxTest, runsBeforeEachBoxWhileItLivesInnermostFirst)
{
    ScriptedUi ui;
    ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
    QStringList runs;
    const auto note = [&](const char* name) {
        return [&runs, &ui, name] {
            runs << QStringLiteral("%1 before box %2").arg(QLatin1String(name)).arg(ui.boxes().size() + 1);
        };
    };
    {
        const BeforeMessageBox outer(note("outer"));
        {
            const BeforeMessageBox inner(note("inner"));
            ShowMessage(QStringLiteral("one"));
        }
        ShowMessageTitled(QStringLiteral("title"), QStringLiteral("two"));
    }
    ShowMessage(QStringLiteral("three"));
    EXPECT_EQ(runs, QStringList({QStringLiteral("inner before box 1"), QStringLiteral("outer before box 1"),
                                 QStringLiteral("outer before box 2")}));
    EXPECT_EQ(ui.boxes().size(), 3);
}
