// The switch that lets a test or a tool put its own UiServices in place, and the default that a
// program with windows links (qtui/QtUiServices.cpp).
#include "platform/UiServices.h"

#include <QtGlobal>

namespace {

UiServices*& installed()
{
    static UiServices* services = nullptr;
    return services;
}

UiServices*& fallback()
{
    static UiServices* services = nullptr;
    return services;
}

} // namespace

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

MsgResult ShowMessageTitled(const QString& title, const QString& text, MsgIcon icon, MsgButtons buttons)
{
    return UiServices::instance().messageBox(icon, title, text, buttons);
}

void Beep() { UiServices::instance().beep(); }
