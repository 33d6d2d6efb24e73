// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's widgets register the styles' standard icons as the application starts. The web version
// leaves those icons out of what a browser fetches (app/CMakeLists.txt), so there is nothing to
// register.
int qInitResources_qstyle()
{
    return 1;
}
int qCleanupResources_qstyle()
{
    return 1;
}
int qInitResources_qstyle1()
{
    return 1;
}
int qCleanupResources_qstyle1()
{
    return 1;
}
