// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// Where the window definition puts each control, and the name it gives it for a screen reader,
// read from the definition itself, so a test clicks and looks where the program's own window is
// built and listens for what it is named.
namespace WindowPlaces {

// The size of the window's client area.
QSize ClientSize();

// The control's place in its parent, as the definition gives it; an empty rectangle for a name
// the definition does not have.
QRect InParent(const QString &name);
// The control's place in the window's client area.
QRect InWindow(const QString &name);
// Where a click on the control lands: the middle of its place in the client area.
QPoint ClickPoint(const QString &name);
// The window's client area, as large as the definition makes it.
QSize ClientSize();
// The control's accessible name; empty where the definition gives none.
QString AccessibleName(const QString &name);
// Every control the definition places, in no particular order.
QStringList Names();

} // namespace WindowPlaces
