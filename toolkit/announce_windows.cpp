// Announcements through UI Automation: a notification event (UiaRaiseNotificationEvent) raised
// from the provider Qt gives the window, with the text to speak. Qt's UI Automation bridge raises
// exactly that for a change of value that carries a text, from the provider of the object that
// changed; it looks the function up in UIAutomationCore.dll at run time, so where Windows lacks it
// (before Windows 10 1709, and under Wine) the program starts as ever and the bridge tells the
// same text as a change of the window's value instead. The bridge stays silent until a client of
// UI Automation has asked for the window, and while none listens.

#include "announce.h"

#include <QAccessible>
#include <QWidget>

void AnnounceToScreenReader(QWidget *window, const QString &text)
{
    QAccessibleValueChangeEvent notification(window, text);
    QAccessible::updateAccessibility(&notification);
}
