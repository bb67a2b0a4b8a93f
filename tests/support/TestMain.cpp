// The one main() of every test program: a QApplication (offscreen in tests) before any test runs,
// so window tests and Qt services work the same in every program. Every test runs under the box
// check: a message box shown while one of the program's database connections holds a
// transaction fails the test, since such a box keeps every other workstation waiting.
#include <QApplication>
#include <gtest/gtest.h>

#include "catalogue/SqliteAccess.h"
#include "platform/UiServices.h"
#include "widgets/WindowKit.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Windows are measured in the font the program gives them.
    ApplyInterfaceFont();
    SetMessageBoxCheck([](const QString& text) {
        const QStringList holding = DatabasesHoldingTransaction();
        if (!holding.isEmpty())
            ADD_FAILURE() << "A box shows while a transaction holds " << holding.join(", ").toStdString() << ": "
                          << text.toStdString();
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
