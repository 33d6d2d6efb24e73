// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "classes.h"

// Asks for the system's current look for the common controls. Qt draws every control in the
// application's style anyway, so the component has nothing to do at run time.
class TXPManifest : public QObject, public TComponent
{
public:
    explicit TXPManifest(QObject *owner) : QObject(owner) {}
};
