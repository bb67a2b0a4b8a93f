// A temporary program folder for one test: ProgramPaths points into it for the test's life,
// and the text table starts empty. Derive a fixture from ProgramFolderTest, or hold one.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;                      // ends with "/"
    QString file(const QString& name) const;   // path() + name
    // Writes bytes to a file below the folder, creating folders on the way; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};

class ProgramFolderTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
};
