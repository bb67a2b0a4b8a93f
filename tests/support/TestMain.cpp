// The one main() of every test program: a QApplication (offscreen in tests) before any test runs,
// so window tests and Qt services work the same in every program.
#include <QApplication>
#include <gtest/gtest.h>

#include "widgets/WindowKit.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Windows are measured in the font the program gives them.
    ApplyInterfaceFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
