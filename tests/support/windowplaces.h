#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

// Where the window definition puts each control, read from the definition itself, so a test
// clicks and looks where the program's own window is built.
namespace WindowPlaces {

// The control's place in its parent, as the definition gives it; an empty rectangle for a name
// the definition does not have.
QRect InParent(const QString &name);
// The control's place in the window's client area.
QRect InWindow(const QString &name);
// Where a click on the control lands: the middle of its place in the client area.
QPoint ClickPoint(const QString &name);

} // namespace WindowPlaces
