// A tiny hunspell dictionary written into a test's program folder, with the system's
// dictionaries hidden for the test's life, so that spelling tests never depend on what the
// machine has installed (unless they ask for it).
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/SpellEngine.h"
#include "support/TempProgramFolder.h"

// Words the tiny dictionary knows; everything else is misspelt.
inline constexpr const char* kTinyWords[] = {"the", "cat", "dog", "Paris", "a", "is", "on", "mat", "chat", "le", "and"};

class HiddenSystemDictionaries {
public:
    HiddenSystemDictionaries() : saved_(SystemDictionaryFolder()) { SetSystemDictionaryFolder(QString()); }
    ~HiddenSystemDictionaries() { SetSystemDictionaryFolder(saved_); }
    HiddenSystemDictionaries(const HiddenSystemDictionaries&) = delete;
    HiddenSystemDictionaries& operator=(const HiddenSystemDictionaries&) = delete;

private:
    QString saved_;
};

// Writes Dictionaries/<name>.aff and .dic into the program folder.
inline void WriteTinyDictionary(const TempProgramFolder& folder, const QString& name = QStringLiteral("en_US"))
{
    QByteArray dic = QByteArray::number(int(std::size(kTinyWords))) + '\n';
    for (const char* w : kTinyWords)
        dic += QByteArray(w) + '\n';
    folder.write(QStringLiteral("Dictionaries/") + name + QStringLiteral(".aff"),
                 "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
    folder.write(QStringLiteral("Dictionaries/") + name + QStringLiteral(".dic"), dic);
    SpellEngine::ForgetLoaded();
}
