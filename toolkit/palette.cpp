// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "palette.h"

#include <QColor>

QPalette LightPalette()
{
    const QColor windowText = Qt::black;
    const QColor background(239, 239, 239);
    const QColor light = background.lighter(150);
    const QColor mid = background.darker(130);
    const QColor midLight = mid.lighter(110);
    const QColor base = Qt::white;
    const QColor dark = background.darker(150);
    const QColor darkDisabled = QColor(209, 209, 209).darker(110);
    const QColor text = Qt::black;
    const QColor highlight(48, 140, 198);
    const QColor disabledText(190, 190, 190);
    const QColor shadow = dark.darker(135);
    QColor placeholder = text;
    placeholder.setAlpha(128);

    QPalette palette(windowText, background, light, dark, mid, text, base);
    palette.setBrush(QPalette::Midlight, midLight);
    palette.setBrush(QPalette::Button, background);
    palette.setBrush(QPalette::Shadow, shadow);
    palette.setBrush(QPalette::HighlightedText, QColor(Qt::white));

    palette.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setBrush(QPalette::Disabled, QPalette::Base, background);
    palette.setBrush(QPalette::Disabled, QPalette::Dark, darkDisabled);
    palette.setBrush(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));

    palette.setBrush(QPalette::Active, QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, highlight);
    palette.setBrush(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));

    palette.setBrush(QPalette::PlaceholderText, placeholder);
    return palette;
}
