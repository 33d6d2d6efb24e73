#include "nativewindow.h"

// Windows and the web tell a window that it closes, and their captions are Unicode.
namespace NativeWindow {

bool IsDestroyedByOthers(const QWidget *, const QByteArray &, void *)
{
    return false;
}

void NameForOlderReaders(QWidget *) {}

} // namespace NativeWindow
