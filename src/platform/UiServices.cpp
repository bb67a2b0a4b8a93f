// The switch that lets a test or a tool put its own UiServices in place, and the default that a
// program with windows links (qtui/QtUiServices.cpp).
#include "platform/UiServices.h"

#include <QtGlobal>
#include <utility>

namespace {

// Function-local statics are set up on first use, so a static initialiser in another file can call
// setDefault before this file's own globals would exist.
UiServices*& installed()
{
    static UiServices* services = nullptr;
    return services;
}

// Top of a stack of live BeforeMessageBox objects, linked from inner to outer through outer_.
BeforeMessageBox*& innermost()
{
    static BeforeMessageBox* work = nullptr;
    return work;
}

MessageBoxCheck& boxCheck()
{
    static MessageBoxCheck check;
    return check;
}

UiServices*& fallback()
{
    static UiServices* services = nullptr;
    return services;
}

} // namespace

// Installed services win. The default stays behind them, so install(nullptr) falls back to it.
// With neither, the program stops.
UiServices& UiServices::instance()
{
    if (installed())
        return *installed();
    if (!fallback())
        qFatal("UiServices: none installed, and the program links no default");
    return *fallback();
}

void UiServices::install(UiServices* services) { installed() = services; }

void UiServices::setDefault(UiServices* services) { fallback() = services; }

void SetMessageBoxCheck(MessageBoxCheck check) { boxCheck() = std::move(check); }

MsgResult ShowMessageTitled(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons)
{
    if (const MessageBoxCheck& check = boxCheck())
        check(text);
    BeforeMessageBox::runAll();
    return UiServices::instance().messageBox(icon, title, text, buttons);
}

// Pushes itself onto the stack. Objects must end in reverse order of creation, as locals do, so
// that the destructor restores the right top.
BeforeMessageBox::BeforeMessageBox(std::function<void()> work) : work_(std::move(work)), outer_(innermost())
{
    innermost() = this;
}

BeforeMessageBox::~BeforeMessageBox() { innermost() = outer_; }

void BeforeMessageBox::runAll()
{
    for (BeforeMessageBox* work = innermost(); work; work = work->outer_)
        work->work_();
}

void Beep() { UiServices::instance().beep(); }
