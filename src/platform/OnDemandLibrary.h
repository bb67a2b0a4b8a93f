// A library loaded when the program first needs it rather than at every start. The program calls
// it by the library's own names; stand-ins with those names (one file per library) pass each
// call on to the entries resolved here, once. A library that is missing, or lacks an entry,
// leaves the stand-ins unable to serve, with the reason, so that a caller can report it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QLibrary>
#include <QtGlobal>

// A library class lists its entries as ENTRIES(X), X(name) for each; it declares them with
// ENTRIES(MB_ON_DEMAND_MEMBER) and resolves them in its constructor with
// ENTRIES(MB_ON_DEMAND_RESOLVE).
#define MB_ON_DEMAND_MEMBER(name) decltype(&::name) name = nullptr;
#define MB_ON_DEMAND_RESOLVE(name) resolve(name, #name);

class OnDemandLibrary {
public:
    OnDemandLibrary(const char* name, int majorVersion) : library_(QString::fromLatin1(name), majorVersion)
    {
        // Kept loaded for the rest of the run: what it made (handles, buffers, settings it keeps)
        // lives on after any one call.
        library_.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library_.load())
            error_ = library_.errorString().toLocal8Bit();
    }
    OnDemandLibrary(const OnDemandLibrary&) = delete;
    OnDemandLibrary& operator=(const OnDemandLibrary&) = delete;

    bool loaded() const { return error_.isEmpty(); }
    // Why the library cannot serve; empty when it can.
    const QByteArray& error() const { return error_; }
    // For the stand-ins that cannot be reached without the library having served before (they
    // take a handle it made): stops like any other broken invariant.
    void require() const
    {
        if (!loaded())
            qFatal("%s", error_.constData());
    }

protected:
    // An entry of the library; left nullptr, and the library unable to serve, when it has none
    // of that name.
    template <typename Entry>
    void resolve(Entry& entry, const char* name)
    {
        if (loaded())
            entry = reinterpret_cast<Entry>(resolveName(name));
    }
    // The address of a variable of the library, likewise.
    void* resolveVariable(const char* name) { return loaded() ? reinterpret_cast<void*>(resolveName(name)) : nullptr; }

private:
    QFunctionPointer resolveName(const char* name)
    {
        const QFunctionPointer address = library_.resolve(name);
        if (!address)
            error_ = QFile::encodeName(library_.fileName()) + " has no " + name;
        return address;
    }

    QLibrary library_;
    QByteArray error_;
};

// The entries of a library (a class derived from OnDemandLibrary), loaded and resolved on the
// first call.
template <class Entries>
const Entries& LibraryEntries()
{
    static const Entries entries;
    return entries;
}

// The same, for the stand-ins that need the library to have served already (see require()).
template <class Entries>
const Entries& RequiredEntries()
{
    const Entries& entries = LibraryEntries<Entries>();
    entries.require();
    return entries;
}
